#pragma once
// Where the menu's login and help commands lead. The addresses are kept protected in the program
// (text/protected_texts.txt) and revealed when a command is chosen.
#include <string>

#include "core/menu_command.h"

namespace velkado::ui {

// The commands of the "<登录>" popup.
bool IsLoginCommand(MenuCommand command);
// The login page (https) of a login command's site; empty for the custom login, which opens the
// manual's section on logging in, and for other commands.
std::u16string LoginPageAddress(MenuCommand command);

// The commands that open the user manual: the three help pages, "文件处理" and the custom login.
bool OpensManual(MenuCommand command);
// The section of the manual the command opens; empty for the manual's beginning.
std::u16string ManualSection(MenuCommand command);

}  // namespace velkado::ui
