/*
 * Reader threads claim indices from next_ under mutex_, read the page with the lock released and
 * store the result in the slot of that index in reads_. Take waits for its slot, empties it and
 * moves taken_ on, which gives the readers room for another product. Both sides sleep on changed_.
 */
#include "analysis/product_read_ahead.h"

#include <utility>

#include "core/run_context.h"

namespace velkado {
namespace {

// Two readers keep both page-read slots busy; reading further ahead than this only holds pages.
constexpr std::size_t kReaders = 2;
constexpr std::size_t kMostAhead = 4;

}  // namespace

ProductReadAhead::ProductReadAhead(RunContext& context, std::vector<std::u16string> addresses, bool more)
    : context_(context), addresses_(std::move(addresses)), reads_(addresses_.size()), closed_(!more) {
  // With `more`, both readers start even for an empty list, since addresses can still come.
  for (std::size_t i = 0; i < kReaders && (more || i < addresses_.size()); ++i) {
    std::thread reader;
    // Without a thread the product is read by Take itself.
    if (StartSystemThread(reader, [this] { ReadLoop(); })) readers_.push_back(std::move(reader));
  }
}

ProductReadAhead::~ProductReadAhead() {
  // Stop has to precede the joins: a reader waiting for room or for an address would otherwise
  // never return.
  Stop();
  for (std::thread& reader : readers_) reader.join();
}

void ProductReadAhead::Add(std::u16string address) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    addresses_.push_back(std::move(address));
    reads_.emplace_back();
  }
  changed_.notify_all();
}

void ProductReadAhead::Close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
}

void ProductReadAhead::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
}

ProductRead ProductReadAhead::ReadOne(const std::u16string& address) {
  if (context_.http == nullptr) return {};
  context_.pageReadSlots.acquire();
  ProductRead read = ReadProduct(context_, address);
  context_.pageReadSlots.release();
  return read;
}

void ProductReadAhead::ReadLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] {
      // With taken_ at 0 the readers claim 0 to 3; index 4 waits until Take(0) sets taken_ to 1.
      return stopping_ || (closed_ && next_ >= addresses_.size()) ||
             (next_ < addresses_.size() && next_ < taken_ + kMostAhead);
    });
    if (stopping_ || next_ >= addresses_.size()) return;
    const std::size_t index = next_++;
    const std::u16string address = addresses_[index];  // the vector may grow meanwhile
    lock.unlock();
    ProductRead read = ReadOne(address);
    lock.lock();
    // Looked up by index only now, since Add may have moved the slots during the read.
    reads_[index] = std::move(read);
    changed_.notify_all();
  }
}

ProductRead ProductReadAhead::Take(std::size_t index) {
  std::unique_lock lock(mutex_);
  if (readers_.empty() && next_ == index) {
    ++next_;
    const std::u16string address = addresses_[index];
    lock.unlock();
    ProductRead read = ReadOne(address);
    lock.lock();
    reads_[index] = std::move(read);
  }
  // After Stop, a claimed index is still waited for, as its reader will store a result; an
  // unclaimed one never gets any.
  changed_.wait(lock, [&] { return reads_[index].has_value() || (stopping_ && index >= next_); });
  if (!reads_[index]) return {};  // stopped before it was read
  ProductRead read = std::move(*reads_[index]);
  reads_[index].reset();
  taken_ = index + 1;
  changed_.notify_all();
  return read;
}

}  // namespace velkado
