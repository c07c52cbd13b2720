#pragma once
#include <string>

namespace velkado {

// Makes `text` usable as one file or folder name component. With `withFallback`, a result that is
// empty or 1000 characters or longer becomes TimeStampName().
void CleanFileName(std::u16string& text, bool withFallback);

// Local time as "%Y%m%d%H%M%S" (14 digits); empty if the time cannot be converted.
std::u16string TimeStampName();

}  // namespace velkado
