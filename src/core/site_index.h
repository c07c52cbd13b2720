#pragma once

namespace velkado {

// Settings slots, one per site the settings file knows; 17 to 23 name no site.
inline constexpr int kSiteCount = 24;
// The only site this program reads: every settings slot lookup outside the settings file uses it.
inline constexpr int SITE_JD = 16;
// The folder level between the save folder and the album folders, and the naming escape ?8: the
// site's own folder, so that albums of one shop stay together however many jobs fill the save folder.
inline constexpr char16_t kJdSiteFolder[] = u"京东/";

}  // namespace velkado
