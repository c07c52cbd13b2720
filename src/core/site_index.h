#pragma once

namespace velkado {

// Settings slots, one per site the settings file knows; 17 to 23 name no site.
inline constexpr int kSiteCount = 24;
// The only site this program reads; every slot lookup after start-up uses it.
inline constexpr int SITE_JD = 16;

}  // namespace velkado
