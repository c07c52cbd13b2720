#pragma once
// The main window's menu bar: its popups, items, separators and grayed entries. Every item is
// named after what it does, carries its command as its data and reports that command when
// chosen; every popup of the bar reports its opening, so the window can set the check marks and
// enabled states from the current settings slot first.
#include <functional>
#include <optional>

#include "core/menu_command.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace velkado::ui {

QMenuBar* BuildMenuBar(QWidget* parent, const std::function<void(MenuCommand)>& onCommand,
                       const std::function<void(QMenu*)>& onPopup);

// The command an item of the bar carries; none for a separator or any other action.
std::optional<MenuCommand> CommandOf(const QAction& action);

}  // namespace velkado::ui
