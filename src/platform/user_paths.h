#pragma once
#include <string>

namespace velkado {

// The user's data folder for Velkado: $XDG_DATA_HOME/velkado, else ~/.local/share/velkado
// (created when missing). Empty when neither is known.
std::string UserDataFolder();

// The persistent cookie file shared by the HTTP client and the login browser.
std::string DefaultCookieFilePath();

}  // namespace velkado
