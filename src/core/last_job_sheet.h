#pragma once
// What the last download job recorded for its workbook, kept for "导出商品表…" until the next job
// replaces it. The job hands it over as it ends; the window takes its own reference.
#include <memory>
#include <mutex>

namespace velkado {

class JobSheet;

class LastJobSheet {
 public:
  void Keep(std::shared_ptr<JobSheet> sheet);
  std::shared_ptr<JobSheet> Get() const;

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<JobSheet> sheet_;
};

}  // namespace velkado
