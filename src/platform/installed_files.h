#pragma once
// Files that ship with the programs: found from where the running program is, so a build tree, a
// prefix install (~/.local, /usr/local) and the Debian package (/usr) all work without settings.
#include <string>

namespace velkado {

// The folder of the running program's executable, without a trailing "/"; empty when unknown.
std::string ExecutableFolder();

// The user manual for a program in `executableFolder`: manual.html beside it (the build tree), else
// ../share/doc/velkado/manual.html (an install). Its canonical path, or empty when in neither.
std::string FindManualFile(const std::string& executableFolder);

}  // namespace velkado
