/*
 * Keeps pages by album index, with their text deflated by zlib, until they are taken. Keep packs
 * the text and stores it with its length in code units; Take removes the entry and unpacks it with
 * that length, so a second Take for the same album finds nothing. One mutex guards the map, while
 * packing and unpacking run outside it.
 */
#include "core/kept_pages.h"

#include <zlib.h>

#include <utility>

namespace velkado {
namespace {

// A page compresses to a fifth or less at the fastest level, in a millisecond or so.
constexpr int kPackLevel = 1;

std::string Pack(const std::u16string& text) {
  const auto* bytes = reinterpret_cast<const Bytef*>(text.data());
  const uLong size = static_cast<uLong>(text.size() * sizeof(char16_t));
  std::string packed(compressBound(size), '\0');
  uLongf packedSize = static_cast<uLongf>(packed.size());
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, bytes, size, kPackLevel) != Z_OK) {
    // Never for want of room (compressBound); only for want of memory, which ends the program elsewhere.
    return std::string(reinterpret_cast<const char*>(bytes), size);
  }
  packed.resize(packedSize);
  // The buffer was sized for the worst case, which is larger than the text itself; this asks for
  // the spare room back.
  packed.shrink_to_fit();
  return packed;
}

// `length` must be the code unit count of the text that was packed, since it sizes the buffer:
// 1,000 units give uncompress room for 2,000 bytes.
std::u16string Unpack(const std::string& packed, std::size_t length) {
  std::u16string text(length, u'\0');
  uLongf size = static_cast<uLongf>(length * sizeof(char16_t));
  if (uncompress(reinterpret_cast<Bytef*>(text.data()), &size, reinterpret_cast<const Bytef*>(packed.data()),
                 static_cast<uLong>(packed.size())) != Z_OK) {
    // Stored as it was (see Pack).
    if (packed.size() == length * sizeof(char16_t)) packed.copy(reinterpret_cast<char*>(text.data()), packed.size());
  }
  return text;
}

}  // namespace

void KeptPages::Keep(std::int32_t albumIndex, KeptPage page) {
  Stored stored{Pack(page.text), page.text.size(), std::move(page.url), page.source};
  // Swapping with an empty string frees the buffer, which clear() need not do, before this thread
  // waits for the lock.
  std::u16string().swap(page.text);
  std::lock_guard lock(mutex_);
  pages_[albumIndex] = std::move(stored);
}

std::optional<KeptPage> KeptPages::Take(std::int32_t albumIndex) {
  Stored stored;
  {
    std::lock_guard lock(mutex_);
    const auto found = pages_.find(albumIndex);
    if (found == pages_.end()) return std::nullopt;
    // Finding, moving out and erasing happen under one lock, so two threads never get the same
    // page.
    stored = std::move(found->second);
    pages_.erase(found);
  }
  return KeptPage{Unpack(stored.packed, stored.length), std::move(stored.url), stored.source};
}

bool KeptPages::Holds(std::int32_t albumIndex) const {
  std::lock_guard lock(mutex_);
  return pages_.contains(albumIndex);
}

std::size_t KeptPages::Count() const {
  std::lock_guard lock(mutex_);
  return pages_.size();
}

std::size_t KeptPages::StoredBytes() const {
  std::lock_guard lock(mutex_);
  std::size_t bytes = 0;
  for (const auto& [index, stored] : pages_) bytes += stored.packed.size();
  return bytes;
}

void KeptPages::Clear() {
  std::lock_guard lock(mutex_);
  pages_.clear();
}

}  // namespace velkado
