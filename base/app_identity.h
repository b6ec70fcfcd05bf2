// Who the program is to the desktop: one reverse-DNS application id names its desktop entry, its icon, its
// AppStream component, its window class and its autostart entry. The build reads kAppId from this file.
#pragma once

namespace zo::identity {

inline constexpr const char* kAppId = "org.zokeys.ZoKeys";

// The autostart entry's name before the application id was chosen; still honoured, replaced when written.
inline constexpr const char* kLegacyEntryName = "zo-keys";

}  // namespace zo::identity
