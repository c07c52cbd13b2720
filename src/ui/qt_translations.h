#pragma once
// Qt's own words (the standard buttons "确定", "取消", "是", the file dialogs) in Chinese, as every
// other word of the window is: the translations Qt ships (Debian's qt6-translations-l10n), from
// the folder Qt was installed with.
#include <memory>

class QTranslator;

namespace velkado::ui {

// Qt's Chinese catalogue, loaded; null when it is not installed (the words stay English).
std::unique_ptr<QTranslator> QtChineseTranslator();

}  // namespace velkado::ui
