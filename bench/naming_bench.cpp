// Queuing an album's largest picture list: 65,535 pictures of distinct names ("主图_N", as a
// gallery gives them), then 2,000 more that all have one name and take counters. Prints the time
// of each part.
#include <chrono>
#include <cstdio>

#include "download/naming.h"
#include "text/text_helpers.h"

int main() {
  using namespace velkado;
  using Clock = std::chrono::steady_clock;
  TakenNames names;
  names.albumFolder = u"/tmp/velkado_naming_bench/";
  const auto started = Clock::now();
  for (int i = 1; i <= 65535; ++i) TakeName(names, FinalFileName(u"主图_" + NumberText(i), names));
  const auto distinct = Clock::now();
  for (int i = 1; i <= 2000; ++i) TakeName(names, FinalFileName(u"同名", names));
  const auto same = Clock::now();
  std::printf("65,535 distinct names: %.3f s; then 2,000 of one name: %.3f s\n",
              std::chrono::duration<double>(distinct - started).count(),
              std::chrono::duration<double>(same - distinct).count());
  return 0;
}
