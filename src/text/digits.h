#pragma once
#include <string_view>

namespace velkado {

// True for a non-empty text of ASCII digits only (a product number, a video id, a QQ number).
bool IsAllDigits(std::u16string_view text);

}  // namespace velkado
