#pragma once
// Runs a program of ours as a user would, in an environment of the test's choosing.
#include <string>
#include <vector>

namespace velkado::test {

// Runs `program` with `args` and exactly the environment `env` ("NAME=value"), standard output
// thrown away; its exit status, or -1 when it could not be run or did not exit.
int RunProgram(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env);

}  // namespace velkado::test
