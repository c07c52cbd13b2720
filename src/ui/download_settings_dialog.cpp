#include "ui/download_settings_dialog.h"

#include <QComboBox>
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

DownloadSettingsDialog::DownloadSettingsDialog(DownloadLimits& entry, ReadingPace& pace, std::uint16_t& maxPages,
                                               BrowserReading& reading, Desktop& desktop, QWidget* parent)
    : QDialog(parent),
      entry_(entry),
      pace_(pace),
      maxPages_(maxPages),
      reading_(reading),
      desktop_(desktop),
      threadCount_(NumberEdit("threadCountEdit", entry.threadCount)),
      timeoutSec_(NumberEdit("timeoutEdit", entry.timeoutSec)),
      minSizeKB_(NumberEdit("minSizeEdit", entry.minSizeKB)),
      maxSizeKB_(NumberEdit("maxSizeEdit", entry.maxSizeKB)),
      pageGapSec_(NumberEdit("pageGapEdit", pace.pageGapSec)),
      wallWaitSec_(NumberEdit("wallWaitEdit", pace.wallWaitSec)),
      maxPagesEdit_(NumberEdit("maxPagesEdit", maxPages)),
      readingCombo_(new QComboBox) {
  setObjectName(QStringLiteral("downloadSettings"));
  setWindowTitle(QStringLiteral("设置"));

  auto* group = new QGroupBox(QStringLiteral("下载参数设置"));
  auto* fields = new QFormLayout(group);
  fields->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  fields->setVerticalSpacing(10);
  fields->addRow(QStringLiteral("同时下载的图片数（1~15张）："), threadCount_);
  fields->addRow(QStringLiteral("超时时间（秒，至少10）："), timeoutSec_);
  fields->addRow(QStringLiteral("图片最小（KB，0为不限）："), minSizeKB_);
  fields->addRow(QStringLiteral("图片最大（KB，0为不限）："), maxSizeKB_);
  // JD walls a program that reads its pages quickly: a list reads one page per gap.
  pageGapSec_->setToolTip(QStringLiteral("读取商品页面之间的间隔（前6个页面不等待）；0为不限速"));
  wallWaitSec_->setToolTip(QStringLiteral("京东提示访问过于频繁后，暂停读取页面的时间"));
  fields->addRow(QStringLiteral("页面间隔（秒，0~60，0为不等待）："), pageGapSec_);
  fields->addRow(QStringLiteral("被限制后等待（秒，1~3600）："), wallWaitSec_);
  maxPagesEdit_->setToolTip(QStringLiteral("买家晒图等分页列表最多读取的页数"));
  fields->addRow(QStringLiteral("分页列表最多读取（页，1~50）："), maxPagesEdit_);
  // In the order of BrowserReading's numbers.
  readingCombo_->setObjectName(QStringLiteral("readingCombo"));
  readingCombo_->addItems({QStringLiteral("自动"), QStringLiteral("总是经浏览器"), QStringLiteral("不用浏览器")});
  readingCombo_->setCurrentIndex(static_cast<int>(reading));
  readingCombo_->setToolTip(QStringLiteral("自动：商品页面读不到相册时，经内置浏览器读取"));
  fields->addRow(QStringLiteral("读取方式："), readingCombo_);

  auto* ok = new QPushButton(QStringLiteral("确 定"));
  ok->setObjectName(QStringLiteral("okButton"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &DownloadSettingsDialog::OnOk);
  auto* cancel = new QPushButton(QStringLiteral("取消"));
  cancel->setObjectName(QStringLiteral("cancelButton"));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void DownloadSettingsDialog::OnOk() {
  const DownloadLimitsInput limits{threadCount_->text().toStdU16String(), timeoutSec_->text().toStdU16String(),
                                   minSizeKB_->text().toStdU16String(), maxSizeKB_->text().toStdU16String()};
  const std::u16string pageGap = pageGapSec_->text().toStdU16String();
  const std::u16string wallWait = wallWaitSec_->text().toStdU16String();
  const std::u16string pages = maxPagesEdit_->text().toStdU16String();
  const std::optional<DownloadLimits> param = ReadDownloadLimits(limits);
  const std::optional<ReadingPace> pace = ReadReadingPace(pageGap, wallWait);
  const std::optional<std::uint16_t> maxPages = ReadMaxPages(pages);
  if (!param || !pace || !maxPages) {
    desktop_.Inform(this, QString::fromStdU16String(DownloadSettingsProblem(limits, pageGap, wallWait, pages)));
    return;
  }
  entry_ = *param;
  pace_ = *pace;
  maxPages_ = *maxPages;
  reading_ = static_cast<BrowserReading>(readingCombo_->currentIndex());
  accept();
}

}  // namespace velkado::ui
