#pragma once
// The exchange's built-in texts. Those the functions give are kept protected in the program
// (text/protected_texts.txt) and revealed with the program's key when used.
#include <string>
#include <vector>

#include "velkado_version.h"

namespace velkado {

// This build's version as the service's version field is compared with it.
inline constexpr char16_t kLocalVersionText[] = u"版本号：" VELKADO_VERSION;

// The product code sent in place of the listed addresses' placeholder: name "_" site index.
std::u16string ProductCode();
// Shown before the update page opens and the program ends.
std::u16string UpdateNoticeText();
// The service notice's caption after a complete exchange, and after one that brought nothing.
std::u16string UpToDateCaption();
std::u16string NoConfigCaption();

}  // namespace velkado
