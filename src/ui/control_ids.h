#pragma once
// The dialogs' control ids. Each control's objectName is "ctl" + its id.
#include <QString>

namespace velkado::ui {

inline QString ControlName(int id) { return QStringLiteral("ctl") + QString::number(id); }

}  // namespace velkado::ui
