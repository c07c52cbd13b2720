#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace velkado {

// velkado-cli without its main: `args` without the program name. Returns the exit status.
int RunCli(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace velkado
