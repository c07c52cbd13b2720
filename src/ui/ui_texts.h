#pragma once
// The window's own texts that are kept protected in the program (text/protected_texts.txt) and
// revealed when shown.
#include <string>

namespace velkado::ui {

std::u16string StartupNoticeText();  // over the status lines until the first retrieval
std::u16string SplashText();
std::u16string AboutText();
std::u16string MakerLinkText();

}  // namespace velkado::ui
