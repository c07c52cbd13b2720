#pragma once
// The user manual, docs/manual.html, as it ships with the program: beside the program in the build
// tree, in share/doc/velkado/ once installed.
#include <QString>

namespace velkado::ui {

// The manual's path for a program in `programFolder`, or an empty text when it is in neither place.
QString FindManual(const QString& programFolder);

}  // namespace velkado::ui
