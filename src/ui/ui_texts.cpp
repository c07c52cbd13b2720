#include "ui/ui_texts.h"

#include "text/program_key.h"
#include "text/protected_texts.h"

namespace velkado::ui {

std::u16string StartupNoticeText() { return RevealProgramText(TEXT_STARTUP_NOTICE); }

std::u16string SplashText() { return RevealProgramText(TEXT_SPLASH); }

std::u16string AboutText() { return RevealProgramText(TEXT_ABOUT); }

std::u16string MakerLinkText() { return RevealProgramText(TEXT_MAKER_LINK); }

}  // namespace velkado::ui
