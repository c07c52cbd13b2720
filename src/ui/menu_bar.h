#pragma once
// The main window's menu bar: its popups, items, separators and grayed entries. Every item is
// named after what it does, carries its command id as its data and reports that id when chosen;
// every popup of the bar reports its opening, so the window can set the check marks and enabled
// states from the current settings slot first.
#include <functional>

class QMenu;
class QMenuBar;
class QWidget;

namespace velkado::ui {

QMenuBar* BuildMenuBar(QWidget* parent, const std::function<void(int)>& onCommand,
                       const std::function<void(QMenu*)>& onPopup);

}  // namespace velkado::ui
