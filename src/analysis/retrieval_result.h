#pragma once
// What a retrieval hands back to whoever started it; apart from the retrieval itself, so that a
// list's retrieval and the retrieval of one product can both give it without including each other.
#include <cstdint>
#include <vector>

namespace velkado {

struct RetrievalResult {
  // The retrieval listed albums, was not stopped and no download takes them yet: these albums
  // (all that were listed from products read) are to be downloaded at once.
  bool downloadNow = false;
  std::vector<std::int32_t> albums;
};

}  // namespace velkado
