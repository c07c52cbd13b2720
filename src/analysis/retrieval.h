#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace velkado {

class RunContext;

// What a retrieval leaves for whoever started it.
struct RetrievalResult {
  // The retrieval listed exactly one product and was not stopped: these albums (all that were
  // listed) are to be downloaded at once.
  bool downloadNow = false;
  std::vector<std::int32_t> albums;
};

// The retrieval thread's body: the typed address becomes listed albums, with their rows, the
// count texts and the address history. Runs in the retrieving state and leaves retrievalState idle.
RetrievalResult RunRetrieval(RunContext& context, const std::u16string& typedAddress);

}  // namespace velkado
