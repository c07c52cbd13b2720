#pragma once
// Reads the products of a list ahead of whoever lists them: at most two pages at once (the run's
// page-read slots), never more than a few products beyond the one being listed, so that a long
// list keeps only a handful of pages in memory.
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "analysis/product_page_reader.h"

namespace velkado {

class RunContext;

class ProductReadAhead {
 public:
  // Starts reading `addresses` in order; with `more`, further addresses may be added until Close.
  ProductReadAhead(RunContext& context, std::vector<std::u16string> addresses, bool more = false);
  // Waits for the reads under way; starts none.
  ~ProductReadAhead();
  ProductReadAhead(const ProductReadAhead&) = delete;
  ProductReadAhead& operator=(const ProductReadAhead&) = delete;

  // Product `index` as it was read, waiting for it when it is not read yet. Taken in order from 0;
  // each once; a product not read
  // before Stop comes back as a failed read.
  ProductRead Take(std::size_t index);
  // Reads `address` after every address before it (only when constructed with `more`).
  void Add(std::u16string address);
  // No address is added any more.
  void Close();
  // No further read starts; the ones under way end as they will.
  void Stop();

 private:
  void ReadLoop();
  ProductRead ReadOne(const std::u16string& address);

  RunContext& context_;
  std::vector<std::u16string> addresses_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::optional<ProductRead>> reads_;
  std::size_t next_ = 0;   // the next product to read
  std::size_t taken_ = 0;  // products handed out so far
  bool stopping_ = false;
  bool closed_ = true;  // no address is added any more
  std::vector<std::thread> readers_;
};

}  // namespace velkado
