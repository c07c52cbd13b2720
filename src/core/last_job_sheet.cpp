/*
 * Holds one shared sheet under a mutex; Get gives null until Keep has stored one.
 */
#include "core/last_job_sheet.h"

#include <utility>

namespace velkado {

void LastJobSheet::Keep(std::shared_ptr<JobSheet> sheet) {
  std::lock_guard lock(mutex_);
  sheet_ = std::move(sheet);
}

std::shared_ptr<JobSheet> LastJobSheet::Get() const {
  std::lock_guard lock(mutex_);
  return sheet_;
}

}  // namespace velkado
