/*
 * Checks what the keyboard filter does with a key: post it to the target window, hand it to the
 * next hook, or drop it. The FilterTest cases bind a RecordingHost, whose callbacks turn each
 * request into a line of text that is compared with the expected lines. The last test runs the
 * filter as a hook of the simulated desktop and looks at the editor and at the messages a window
 * receives. The filter's window, hook, mode and watched keys are set through free functions and
 * outlive a test, so each test has to put back what it changed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hook/zo_hook.h"
#include "platform/sim/sim_desktop.h"

namespace zo {
namespace {

// A host that remembers what the filter asked of it.
struct RecordingHost {
    std::vector<std::string> calls;
    // The host carries this object's address, which the callbacks get back as self. A copy of the
    // struct would still record into the original, so it is used in place.
    ZoHookHost host{this, &Post, &Next, &Send};

    // The line reads window, message, key, data: "post 9 1025 122 ..." is key 122 (0x7A) posted to
    // window 9 as message 1025.
    static void Post(void* self, uintptr_t window, uint32_t message, uint32_t vk, uint32_t data) {
        static_cast<RecordingHost*>(self)->calls.push_back("post " + std::to_string(window) + " " +
                                                           std::to_string(message) + " " +
                                                           std::to_string(vk) + " " + std::to_string(data));
    }
    static void Next(void* self, uintptr_t hook, int code, uint32_t vk, uint32_t data) {
        static_cast<RecordingHost*>(self)->calls.push_back("next " + std::to_string(hook) + " " +
                                                           std::to_string(code) + " " + std::to_string(vk) +
                                                           " " + std::to_string(data));
    }
    static void Send(void* self, uint8_t vk, int up, uint16_t scan) {
        static_cast<RecordingHost*>(self)->calls.push_back("send " + std::to_string(vk) + " " +
                                                           std::to_string(up) + " " + std::to_string(scan));
    }
};

class FilterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ZoHookBindHost(&recorder.host);
        // Slot 0 watches 0x7B and slots 1 to 4 all watch 0x7A, so changing one of those four
        // leaves 0x7A watched.
        const unsigned char defaults[] = {0x7B, 0x7A, 0x7A, 0x7A, 0x7A};
        for (ZOK_KEYS slot = 0; slot < 5; ++slot) ZoKbFilterSetKey(defaults[slot], slot);
    }
    void TearDown() override {
        // Unbound first, because the host lives in the recorder, which is destroyed with the
        // fixture. The watched keys are not reset here; SetUp writes all five slots again.
        ZoHookBindHost(nullptr);
        ZoKbFilterSet(0);
        ZoKbFilterSetHook(0);
        ZoKbFilterActif(0);
    }
    RecordingHost recorder;
};

TEST_F(FilterTest, PostsOrPassesOnByModeKeyAndCode) {
    struct Case {
        int passAll;
        unsigned vk;
        // 0 is a key really taken. A code above 0 is never posted: a watched key is dropped, an
        // unwatched one goes down the chain. Below 0 the key goes to the next hook even in
        // pass-all mode, provided there is a hook handle.
        int code;
        uintptr_t window, hook;
        std::vector<std::string> expected;
    };
    const uint32_t release = ZO_KEYDATA_RELEASED | 1;
    const std::vector<Case> cases = {
        // watched-keys mode: F11 and F12 are posted, pressed or released; others go down the chain
        {0, 0x7A, 0, 9, 5, {"post 9 1025 122 " + std::to_string(release)}},
        {0, 0x7B, 0, 9, 5, {"post 9 1025 123 " + std::to_string(release)}},
        {0, 0x41, 0, 9, 5, {"next 5 0 65 " + std::to_string(release)}},
        {0, 0x41, 0, 9, 0, {}},  // no hook handle: not passed on either
        {0, 0x7A, 3, 9, 5, {}},  // only peeked at: neither posted nor passed on
        {0, 0x41, 3, 9, 5, {"next 5 3 65 " + std::to_string(release)}},
        {0, 0x7A, -1, 9, 5, {"next 5 -1 122 " + std::to_string(release)}},
        {0, 0x7A, -1, 9, 0, {}},
        {0, 0x7A, 0, 0, 5, {}},  // no target window: dropped
        // pass-all mode: every key is posted, never passed on
        {1, 0x41, 0, 9, 5, {"post 9 1025 65 " + std::to_string(release)}},
        {1, 0x41, 3, 9, 5, {}},
        {1, 0x41, -2, 9, 5, {"next 5 -2 65 " + std::to_string(release)}},
        {1, 0x41, 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        // The calls are cleared and the mode, window and hook set anew for each row, so no row
        // depends on the one before it.
        recorder.calls.clear();
        ZoKbFilterActif(c.passAll);
        ZoKbFilterSet(c.window);
        ZoKbFilterSetHook(c.hook);
        // The result is 0 in each row, whether the key was posted, passed on or dropped; what
        // became of it shows only in the calls.
        EXPECT_EQ(ZOKBFILTER(c.code, c.vk, release), 0);
        EXPECT_EQ(recorder.calls, c.expected) << "mode " << c.passAll << " vk " << c.vk << " code " << c.code
                                              << " window " << c.window << " hook " << c.hook;
    }
}

TEST_F(FilterTest, WatchedKeysFollowTheSettersAndIgnoreBadSlots) {
    // No hook is set, so an unwatched key leaves no call at all and the list shows the watched
    // ones alone.
    ZoKbFilterSet(9);
    ZoKbFilterSetKey(0x41, ZOK_LOAD);
    // Valid slots run from 0 to 4. 5 is the first one past the end and 0xFFFF the largest 16-bit
    // value; neither setter may make its key watched.
    ZoKbFilterSetKey(0x42, 5);
    ZoKbFilterSetKey(0x43, 0xFFFF);
    ZOKBFILTER(0, 0x41, 0);
    ZOKBFILTER(0, 0x42, 0);
    ZOKBFILTER(0, 0x43, 0);
    ZOKBFILTER(0, 0x7A, 0);  // still watched in slots 1 to 3
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"post 9 1025 65 0", "post 9 1025 122 0"}));
    // The whole 16-bit key is compared: 0x141 is not 0x41.
    recorder.calls.clear();
    ZOKBFILTER(0, 0x141, 0);
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(FilterTest, SendCharReachesTheHost) {
    ZoSendChar(0x08, 0, 0);
    // Any up value other than 0 reaches the host as 1, here 7, while the scan code 14 arrives
    // unchanged.
    ZoSendChar(0x08, 7, 14);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"send 8 0 0", "send 8 1 14"}));
}

// A window of the program that keeps every message it receives.
struct Inbox : MessageHandler {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> keys;
    void OnMessage(std::uint32_t message, std::uint32_t first, std::uint32_t second) override {
        // Messages with another number are left out, so the size of keys counts key events alone.
        if (message == ZO_WM_KEYEVENT) keys.emplace_back(first, second);
    }
};

TEST(FilterOnSimDesktop, SynthesizedBackspaceIsTypedAndPostedBackInPassAllMode) {
    sim::SimDesktop desktop;
    Inbox inbox;
    const WindowHandle window = desktop.CreateWindowTarget(inbox);
    const HookHandle hook = desktop.InstallKeyboardHook(&ZOKBFILTER);
    ASSERT_NE(hook, 0u);
    // The filter needs the handle that installing it returned, so this can only follow
    // InstallKeyboardHook.
    ZoKbFilterSetHook(hook);
    ZoKbFilterSet(window);
    ZoKbFilterActif(1);
    desktop.editor().SetText("ab");

    ZoSendChar(0x08, 0, 0);
    ZoSendChar(0x08, 1, 0);
    // Posted messages wait in the desktop's queue; the inbox is filled only when they are
    // dispatched.
    desktop.DispatchWaitingMessages();

    // One character is gone after a press and a release, so the key acted once, and posting it to
    // the window did not keep it from the editor.
    EXPECT_EQ(desktop.editor().Text(), "a");
    ASSERT_EQ(inbox.keys.size(), 2u);
    EXPECT_EQ(inbox.keys[0], (std::pair<std::uint32_t, std::uint32_t>{0x08, 1}));
    EXPECT_EQ(inbox.keys[1], (std::pair<std::uint32_t, std::uint32_t>{
                                 0x08, ZO_KEYDATA_RELEASED | ZO_KEYDATA_PREVIOUS_DOWN | 1}));
    EXPECT_EQ(desktop.TakeReceived(), (std::vector<std::string>{"+08", "-08"}));

    // This test has no fixture to tidy up after it, and the window and hook handles mean nothing
    // once the desktop is gone.
    ZoKbFilterActif(0);
    ZoKbFilterSet(0);
    ZoKbFilterSetHook(0);
    desktop.RemoveHook(hook);
}

}  // namespace
}  // namespace zo
