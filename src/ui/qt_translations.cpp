#include "ui/qt_translations.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace velkado::ui {

std::unique_ptr<QTranslator> QtChineseTranslator() {
  auto translator = std::make_unique<QTranslator>();
  // The window speaks Chinese whatever the desktop's language: Qt's words follow it, not the locale.
  // "qt" is the catalogue that pulls in qtbase's and the other modules' own.
  const QLocale chinese(QLocale::Chinese, QLocale::China);
  if (!translator->load(chinese, QStringLiteral("qt"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    return nullptr;
  }
  return translator;
}

}  // namespace velkado::ui
