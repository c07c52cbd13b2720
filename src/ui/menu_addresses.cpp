#include "ui/menu_addresses.h"

#include <string_view>

#include "text/program_key.h"
#include "text/protected_texts.h"

namespace velkado::ui {
namespace {

struct Protected {
  MenuCommand command;
  std::u16string_view text;
};

// Each site's own login page (Tencent Weibo's accounts were QQ accounts: it opens the QQ login).
constexpr Protected kLoginPages[] = {
    {MenuCommand::LoginQzone, ADDRESS_LOGIN_QZONE},
    {MenuCommand::LoginTencentWeibo, ADDRESS_LOGIN_QQ},
    {MenuCommand::LoginBaidu, ADDRESS_LOGIN_BAIDU},
    {MenuCommand::LoginNetEase, ADDRESS_LOGIN_NETEASE},
    {MenuCommand::LoginRenren, ADDRESS_LOGIN_RENREN},
    {MenuCommand::LoginYupoo, ADDRESS_LOGIN_YUPOO},
    {MenuCommand::LoginMoko, ADDRESS_LOGIN_MOKO},
    {MenuCommand::LoginSinaWeibo, ADDRESS_LOGIN_SINA_WEIBO},
    {MenuCommand::LoginTaobao, ADDRESS_LOGIN_TAOBAO},
    {MenuCommand::Login56, ADDRESS_LOGIN_56},
    {MenuCommand::LoginHupu, ADDRESS_LOGIN_HUPU},
    {MenuCommand::LoginJd, ADDRESS_LOGIN_JD},
};

// Sections of the manual; "使用说明" opens its beginning.
constexpr Protected kManualSections[] = {
    {MenuCommand::Manual, {}},
    {MenuCommand::Consulting, MANUAL_SECTION_FAQ},
    {MenuCommand::Feedback, MANUAL_SECTION_FEEDBACK},
    {MenuCommand::FileProcessing, MANUAL_SECTION_FILES},
    {MenuCommand::LoginCustom, MANUAL_SECTION_LOGIN},
};

template <std::size_t N>
const Protected* Find(const Protected (&table)[N], MenuCommand command) {
  for (const Protected& entry : table) {
    if (entry.command == command) return &entry;
  }
  return nullptr;
}

}  // namespace

bool IsLoginCommand(MenuCommand command) {
  return command == MenuCommand::LoginCustom || Find(kLoginPages, command) != nullptr;
}

std::u16string LoginPageAddress(MenuCommand command) {
  const Protected* entry = Find(kLoginPages, command);
  return entry ? RevealProgramText(entry->text) : std::u16string();
}

bool OpensManual(MenuCommand command) { return Find(kManualSections, command) != nullptr; }

std::u16string ManualSection(MenuCommand command) {
  const Protected* entry = Find(kManualSections, command);
  return entry ? RevealProgramText(entry->text) : std::u16string();
}

}  // namespace velkado::ui
