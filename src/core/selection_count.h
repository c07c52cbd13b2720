#pragma once
// What the album list says of its selection: "已选N/M" and the state of its "全选" box; and of a
// filter, how many albums it kept.
#include <cstdint>
#include <string>

namespace velkado {

// "已选<chosen>/<total>".
std::u16string SelectionCountText(std::int32_t chosen, std::int32_t total);

enum class SelectAllState : std::uint8_t { None, Some, All };
// All only when there is something to choose and every album is chosen.
SelectAllState SelectAllStateOf(std::int32_t chosen, std::int32_t total);

// "筛选：显示<shown>/<total>个".
std::u16string FilterCountText(std::int32_t shown, std::int32_t total);

}  // namespace velkado
