#pragma once
// What velkado-cli says and returns once a run is over: the summary of a list and the exit status.
#include <cstdint>
#include <string>
#include <vector>

#include "core/app_state.h"

namespace velkado {

class RunContext;

// What a run came to, taken from the run's state once every thread has ended.
struct RunTally {
  ProductTally products;
  std::uint32_t picturesSaved = 0, picturesSkipped = 0, picturesFailed = 0;
  bool jobEnded = false;  // a download job ran to its end
  // Each product that could not be read: its address and why.
  std::vector<std::pair<std::u16string, std::u16string>> failures;
  // The products a wall left unread, the walled one first, in list order.
  std::vector<std::u16string> unread;
};

RunTally TallyOfRun(const RunContext& context, bool jobEnded);

// The summary lines: the products, each failed one, the pictures.
std::vector<std::u16string> SummaryLines(const RunTally& tally);

// 0: every product read (or done before) and every album downloaded to its end; 3: some products
// or pictures failed and others succeeded; 1: nothing succeeded; 4: a login or verification wall
// left products unread (whatever was listed before it was downloaded).
inline constexpr int kExitWalled = 4;
int ExitStatusOf(const RunTally& tally);

}  // namespace velkado
