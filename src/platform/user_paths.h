#pragma once
#include <string>

namespace velkado {

// The user's data folder for Velkado: $XDG_DATA_HOME/velkado, else ~/.local/share/velkado
// (created when missing). Empty when neither is known.
std::string UserDataFolder();

// The persistent cookie file shared by the HTTP client and the login browser.
std::string DefaultCookieFilePath();

// The program's own folder, holding "soft.dat" and "log.err", shared by the window and
// velkado-cli: $VELKADO_HOME, else $XDG_CONFIG_HOME/velkado, else ~/.config/velkado. Created when
// missing; ends with "/". Empty when none of them is known.
std::string ProgramFolder();

// Where the grid keeps its thumbnails: $XDG_CACHE_HOME/velkado/tmp, else ~/.cache/velkado/tmp.
// Not created here; ends with "/". Empty when neither is known.
std::string ThumbnailFolder();

}  // namespace velkado
