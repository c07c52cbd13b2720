#pragma once
// Running a command as a child and measuring it: wall time and the child's peak memory.
#include <cstdint>
#include <string>
#include <vector>

namespace velkado::bench {

struct RunResult {
  double seconds = 0;
  long peakKB = 0;  // largest resident set of the child (or of its largest descendant)
  int status = -1;
};

// A listening socket on 127.0.0.1 at a free port, which goes to `port`.
int ListenOnLoopback(std::uint16_t& port);

// Standard output and error of the child go to /dev/null.
RunResult RunCommand(const std::vector<std::string>& argv);
double Median(std::vector<double> values);

// The `--peak-of FILE COMMAND...` mode of a benchmark: runs COMMAND and writes its peak resident
// size in KB to FILE. A child forked straight from a benchmark that holds every reply body would
// count those pages as its own until it execs; a fresh, small copy of the benchmark does not.
int PeakOf(char** argv);

}  // namespace velkado::bench
