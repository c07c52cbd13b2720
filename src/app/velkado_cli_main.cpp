// velkado-cli: the download of a product's gallery pictures from a terminal.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_run.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return velkado::RunCli(args, stdout, stderr);
}
