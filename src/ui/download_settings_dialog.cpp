#include "ui/download_settings_dialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/settings_input.h"
#include "ui/desktop.h"

namespace velkado::ui {
namespace {

QLineEdit* NumberEdit(const char* name, std::uint16_t value) {
  auto* edit = new QLineEdit(QString::number(value));
  edit->setObjectName(QString::fromLatin1(name));
  edit->setMinimumWidth(120);
  return edit;
}

}  // namespace

DownloadSettingsDialog::DownloadSettingsDialog(DownloadLimits& entry, Desktop& desktop, QWidget* parent)
    : QDialog(parent),
      entry_(entry),
      desktop_(desktop),
      threadCount_(NumberEdit("threadCountEdit", entry.threadCount)),
      timeoutSec_(NumberEdit("timeoutEdit", entry.timeoutSec)),
      minSizeKB_(NumberEdit("minSizeEdit", entry.minSizeKB)),
      maxSizeKB_(NumberEdit("maxSizeEdit", entry.maxSizeKB)) {
  setObjectName(QStringLiteral("downloadSettings"));
  setWindowTitle(QStringLiteral("设置"));

  auto* group = new QGroupBox(QStringLiteral("下载参数设置"));
  auto* fields = new QFormLayout(group);
  fields->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  fields->setVerticalSpacing(10);
  fields->addRow(QStringLiteral("线程数(1~15)："), threadCount_);
  fields->addRow(QStringLiteral("超时(S, >=10)："), timeoutSec_);
  fields->addRow(QStringLiteral("图片最小值(K)："), minSizeKB_);
  fields->addRow(QStringLiteral("图片最大值(K)："), maxSizeKB_);

  auto* ok = new QPushButton(QStringLiteral("确 定"));
  ok->setObjectName(QStringLiteral("okButton"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &DownloadSettingsDialog::OnOk);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void DownloadSettingsDialog::OnOk() {
  const std::optional<DownloadLimits> param =
      ReadDownloadLimits({threadCount_->text().toStdU16String(), timeoutSec_->text().toStdU16String(),
                     minSizeKB_->text().toStdU16String(), maxSizeKB_->text().toStdU16String()});
  if (!param) {
    desktop_.Inform(this, QStringLiteral("参数错误"));
    return;
  }
  entry_ = *param;
  accept();
}

}  // namespace velkado::ui
