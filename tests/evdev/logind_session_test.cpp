// Who the setgid keyboard helper serves, from logind's facts of the caller's session, and when it keeps
// its hands off.
#include "platform/evdev/logind_session.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using zo::evdev::SessionFacts;

SessionFacts AtTheMachine() {
    SessionFacts facts;
    facts.found = facts.own = facts.active = true;
    facts.id = "3";
    facts.uid = 1000;
    facts.seat = "seat0";
    return facts;
}

TEST(HelperCaller, OnlyTheActiveLocalSessionOnSeat0OfTheRealUserIsServed) {
    EXPECT_EQ(zo::evdev::RefusalOf(AtTheMachine(), 1000), "");
    struct Case {
        const char* what;
        void (*change)(SessionFacts&);
        uid_t realUid;
        const char* says;
    };
    const Case cases[] = {
        {"no logind", [](SessionFacts& f) { f = SessionFacts(); }, 1000, "logind knows no login session"},
        {"another user's session", [](SessionFacts&) {}, 1001, "is another user's (uid 1000)"},
        {"an ssh login", [](SessionFacts& f) { f.remote = true, f.seat.clear(); }, 1000, "is a remote login"},
        {"a session without a seat", [](SessionFacts& f) { f.seat.clear(); }, 1000, "has no seat"},
        {"a second seat", [](SessionFacts& f) { f.seat = "seat1"; }, 1000, "is on seat1"},
        {"not in front", [](SessionFacts& f) { f.active = false; }, 1000, "is not the one in front"},
    };
    for (const Case& c : cases) {
        SessionFacts facts = AtTheMachine();
        c.change(facts);
        const std::string refusal = zo::evdev::RefusalOf(facts, c.realUid);
        EXPECT_NE(refusal.find(c.says), std::string::npos) << c.what << ": " << refusal;
    }
}

TEST(HelperCaller, LockedOrNotInFrontKeepsTheHandsOff) {
    EXPECT_FALSE(zo::evdev::HandsOff({false, true}));
    EXPECT_TRUE(zo::evdev::HandsOff({true, true}));
    EXPECT_TRUE(zo::evdev::HandsOff({false, false}));
}

// The facts of a real peer: where logind knows no session of this process's (here: no logind), it is
// refused for that; where one is found, it is this user's.
TEST(HelperCaller, TheSessionOfARealSocketPeer) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair), 0);
    const SessionFacts facts = zo::evdev::SessionOfCaller(pair[0], getpid(), getuid());
    close(pair[0]);
    close(pair[1]);
    if (facts.found) {
        EXPECT_EQ(facts.uid, getuid());
    } else {
        EXPECT_NE(zo::evdev::RefusalOf(facts, getuid()).find("logind knows no login session"),
                  std::string::npos);
    }
}

}  // namespace
