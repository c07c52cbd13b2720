/*
 * Turns counts into the album list's captions and box state, keeping none itself.
 */
#include "core/selection_count.h"

#include "text/text_helpers.h"

namespace velkado {

std::u16string SelectionCountText(std::int32_t chosen, std::int32_t total) {
  return u"已选" + NumberText(chosen) + u"/" + NumberText(total);
}

SelectAllState SelectAllStateOf(std::int32_t chosen, std::int32_t total) {
  if (chosen <= 0 || total <= 0) return SelectAllState::None;
  // More chosen than exist still gives All: 2 of 3 is Some, 4 of 3 is All.
  return chosen >= total ? SelectAllState::All : SelectAllState::Some;
}

std::u16string FilterCountText(std::int32_t shown, std::int32_t total) {
  return u"筛选：显示" + NumberText(shown) + u"/" + NumberText(total) + u"个";
}

}  // namespace velkado
