#include "ui/ui_texts.h"

#include "text/program_key.h"

namespace velkado::ui {
namespace {

// Made with tools/protect_text.
// 使用方法… (the start-up notice)
constexpr char16_t kStartupNotice[] =
    u"81FC9BDB48CEB5F1AAE1E8EFEAAE94EF9EECFA8A83F1DEF18AF492FDEDF7CB8AA19EBA9D988390EB33CC81C79AF9E3B8"
    u"8AE4E6F1FD9FF0C19E98FC9FFBDC83F49D9029CEB8D99593E4E9B084C7968493F6E384F3DA8AAE97F78B96FA98E8BC8A"
    u"A4E649CCFABA8496EB9399849FB3FEDD889988B09391EAEA9EE285E88DDC49CC8AFB30CEBE83BF8E89D8F0C05CCE53CE"
    u"928DF1C787E98188FEDAF98F90B09AA2";
// the splash text
constexpr char16_t kSplash[] =
    u"1D202473296C2922E3F61B8EE38D8491CABFBD9C87F89681E9EEB692E4B18DDEEDCCDAE2F8F7D683AC8A91EDEB8FFEF0"
    u"E99AC3E5E882D98498F195";
// the About box text
constexpr char16_t kAbout[] =
    u"1D202473296C292242CD838599FC90E692ECBA8EE0F0E898D78787FB46CDFAE4F9D28F09CCFDCF82C2E9C18FC1EE82E1"
    u"82888BF0E0999289E0E5E189AE84EA959C9AEA95C8CE8C30CE8A888B86CD82F0E5BBED899D9938CCE3E4FD9FE7FABCF8"
    u"C88EE192E088A58ABAEF9B9F39CCFEE26A4D2F425D67383C662A425A6BE688F18AFB95";
// https://www.velkado.example/ (a placeholder on the reserved example host: the maker puts the real page here)
constexpr char16_t kMakerAddress[] =
    u"23313C683B32692D35254C1E3C5E43354B69337D20542F4D3A572E69";
// Velkado 主页
constexpr char16_t kMakerLinkText[] =
    u"1D202473296C292294A5E983";

}  // namespace

std::u16string StartupNoticeText() { return RevealProgramText(kStartupNotice); }

std::u16string SplashText() { return RevealProgramText(kSplash); }

std::u16string AboutText() { return RevealProgramText(kAbout); }

std::u16string MakerAddress() { return RevealProgramText(kMakerAddress); }

std::u16string MakerLinkText() { return RevealProgramText(kMakerLinkText); }

}  // namespace velkado::ui
