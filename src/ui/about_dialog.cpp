/*
 * Builds the whole dialog in its constructor: icon and texts side by side in a group box, the OK
 * button below. The widgets start without a parent and get one through the layouts, so the dialog
 * ends up owning them all.
 */
#include "ui/about_dialog.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "service/service_texts.h"
#include "ui/ui_texts.h"

namespace velkado::ui {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("aboutBox"));
  setWindowTitle(QStringLiteral("关于 Velkado"));

  auto* icon = new QLabel;
  icon->setPixmap(QPixmap(QStringLiteral(":/velkado/icon.png"))
                      .scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  icon->setAlignment(Qt::AlignTop);

  auto* version = new QLabel(QString::fromStdU16String(kLocalVersionText));
  version->setObjectName(QStringLiteral("versionLabel"));
  auto* words = new QLabel(QString::fromStdU16String(AboutText()));
  words->setObjectName(QStringLiteral("aboutTextLabel"));
  words->setWordWrap(true);
  // A wrapping label could otherwise come out narrow, and the fixed size set below leaves the user
  // no way to widen it.
  words->setMinimumWidth(320);

  auto* group = new QGroupBox(QStringLiteral("Velkado 京东相册下载"));
  auto* texts = new QVBoxLayout;
  texts->addWidget(version);
  texts->addWidget(words);
  // Takes up spare height, so the texts stay at the top beside the icon.
  texts->addStretch(1);
  auto* inside = new QHBoxLayout(group);
  inside->addWidget(icon);
  inside->addSpacing(12);
  inside->addLayout(texts, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  // Only the caption changes; the button keeps its accept role and still raises accepted.
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addWidget(buttons);
  // The dialog keeps to its size hint and cannot be resized by hand.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace velkado::ui
