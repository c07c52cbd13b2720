#pragma once
// Running a command as a child and measuring it: wall time and the child's peak memory.
#include <string>
#include <vector>

namespace velkado::bench {

struct RunResult {
  double seconds = 0;
  long peakKB = 0;  // largest resident set of the child (or of its largest descendant)
  int status = -1;
};

// Standard output and error of the child go to /dev/null.
RunResult RunCommand(const std::vector<std::string>& argv);
double Median(std::vector<double> values);

}  // namespace velkado::bench
