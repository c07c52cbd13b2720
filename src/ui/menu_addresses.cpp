#include "ui/menu_addresses.h"

#include "text/program_key.h"
#include "ui/menu_ids.h"

namespace velkado::ui {
namespace {

struct Protected {
  int command;
  const char16_t* text;  // made with tools/protect_text
};

// Each site's own login page. Tencent Weibo closed in 2020; its accounts were QQ accounts, so its
// command opens the QQ login. The QQ Zone address takes a QQ number at its end.
constexpr Protected kLoginPages[] = {
    {kCmdLoginQzone, u"23313C683B32692D37215E42644A55314468722234022D4F2714"},  // https://user.qzone.qq.com/
    {kCmdLoginTencentWeibo, u"23313C683B32692D2B7C4A416458403305"},             // https://i.qq.com/
    {kCmdLoginBaidu,                                                            // https://passport.baidu.com/v2/?login
     u"23313C683B32692D323348433A545D2A046F3D3A21596043255664300C28737A236E575A"},
    {kCmdLoginNetEase, u"23313C683B32692D2F33525C640A196D046E333E6A"},                // https://mail.163.com/
    {kCmdLoginRenren, u"23313C683B32692D35254C1E385E412C4F6372302A4161"},             // https://www.renren.com/
    {kCmdLoginYupoo, u"23313C683B32692D3A7C42453A5440704962317C2943294924"},          // https://x.yupoo.com/login
    {kCmdLoginMoko, u"23313C683B32692D35254C1E27544431046E3F7C"},                     // https://www.moko.cc/
    {kCmdLoginSinaWeibo, u"23313C683B32692D3537525225154C314722303C2245200E3A533B"},  // https://weibo.com/login.php
    {kCmdLoginTaobao, u"23313C683B32692D2E3D5C5924155B3F456F3D3C6B4F214D65"},         // https://login.taobao.com/
    {kCmdLogin56, u"23313C683B32692D35254C1E7F0D013D456073"},                         // https://www.56.com/
    {kCmdLoginHupu,  // https://passport.hupu.com/pc/login
     u"23313C683B32692D323348433A545D2A0465292330022D4F27143B25116B23712567"},
    {kCmdLoginJd,  // https://passport.jd.com/new/login.aspx
     u"23313C683B32692D323348433A545D2A0467387D2643230F245E3C6952682B7F22275F474B5C"},
};

// Sections of the manual; "使用说明" opens its beginning.
constexpr Protected kManualSections[] = {
    {kCmdManual, u""},
    {kCmdConsulting, u"2D2439"},          // faq
    {kCmdFeedback, u"2D202D7C2A692569"},  // feedback
    {kCmdFileProcessing, u"2D2C247D3B"},  // files
    {kCmdLoginCustom, u"272A2F7126"},     // login
};

template <std::size_t N>
const Protected* Find(const Protected (&table)[N], int command) {
  for (const Protected& entry : table) {
    if (entry.command == command) return &entry;
  }
  return nullptr;
}

}  // namespace

bool IsLoginCommand(int command) { return command == kCmdLoginCustom || Find(kLoginPages, command) != nullptr; }

std::u16string LoginPageAddress(int command) {
  const Protected* entry = Find(kLoginPages, command);
  return entry ? RevealProgramText(entry->text) : std::u16string();
}

bool OpensManual(int command) { return Find(kManualSections, command) != nullptr; }

std::u16string ManualSection(int command) {
  const Protected* entry = Find(kManualSections, command);
  return entry ? RevealProgramText(entry->text) : std::u16string();
}

}  // namespace velkado::ui
