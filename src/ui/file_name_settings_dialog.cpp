#include "ui/file_name_settings_dialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/settings_input.h"
#include "download/naming_preview.h"
#include "ui/desktop.h"

namespace velkado::ui {
namespace {

QLineEdit* TextEdit(const char* name, const NamingText& field) {
  auto* edit = new QLineEdit(QString::fromStdU16String(FixedText(field)));
  edit->setObjectName(QString::fromLatin1(name));
  edit->setMinimumWidth(150);
  return edit;
}

// A radio group whose buttons have the ids 0, 1, ...; the stored value's button is checked, and
// none when the value is out of range (OK then says so).
QButtonGroup* RadioGroup(QWidget* owner, QHBoxLayout* row,
                         std::initializer_list<std::pair<const char*, const char16_t*>> buttons, int value) {
  auto* group = new QButtonGroup(owner);
  int id = 0;
  for (const auto& [name, text] : buttons) {
    auto* button = new QRadioButton(QString::fromUtf16(text));
    button->setObjectName(QString::fromLatin1(name));
    group->addButton(button, id);
    button->setChecked(id == value);
    row->addWidget(button);
    ++id;
  }
  row->addStretch(1);
  return group;
}

QLabel* Label(const QString& text) {
  auto* label = new QLabel(text);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

}  // namespace

QString FileNameSettingsDialog::HelpText() {
  return QStringLiteral(
      "设置前后缀，可以在图片本来的文件名前后加上指定的字符\n如：图片本来的文件名为：mirel.jpg，如果前缀为空，后缀为_"
      "com\n"
      "则最后图片名将变为mirel_com.jpg\n"
      "如果前缀为www_，后缀为_com\n则最后图片名将变为www_mirel_com.jpg\n"
      "相册名那里前后缀一样\n同时，支持转义字符，当前后缀中含有转义字符时，程序会将转义字符转换为转义字符所表示的字符串"
      "\n"
      "转义字符如下（问号为英文的问号，相册名的转义字符只支持?1,?3,?9）：\n"
      "?1:相册名称\n?2:图片在相册中的序号\n?3:相册在列表中的序号(格式为：1,2,3...)\n?4:未定义\n?5:未定义\n"
      "?6:选中的相册数\n?7:总共的相册数(选中的+未选中的)\n?9:相册在列表中的序号(格式为：0001,0002,0003...)");
}

FileNameSettingsDialog::FileNameSettingsDialog(NamingRules& entry, Desktop& desktop, QWidget* parent)
    : QDialog(parent),
      entry_(entry),
      desktop_(desktop),
      namePrefix_(TextEdit("namePrefixEdit", entry.namePrefix)),
      nameSuffix_(TextEdit("nameSuffixEdit", entry.nameSuffix)),
      replaceFrom_(TextEdit("replaceFromEdit", entry.replaceFrom)),
      replaceTo_(TextEdit("replaceToEdit", entry.replaceTo)),
      folderPrefix_(TextEdit("folderPrefixEdit", entry.folderPrefix)),
      folderSuffix_(TextEdit("folderSuffixEdit", entry.folderSuffix)),
      preview_(new QLabel) {
  setObjectName(QStringLiteral("saveSettings"));
  setWindowTitle(QStringLiteral("设置"));

  auto* names = new QGroupBox(QStringLiteral("文件名"));
  auto* nameGrid = new QGridLayout(names);
  nameGrid->setHorizontalSpacing(8);
  nameGrid->setVerticalSpacing(10);
  nameGrid->addWidget(Label(QStringLiteral("前缀")), 0, 0);
  nameGrid->addWidget(namePrefix_, 0, 1);
  nameGrid->addWidget(Label(QStringLiteral("后缀")), 0, 2);
  nameGrid->addWidget(nameSuffix_, 0, 3);
  nameGrid->addWidget(Label(QStringLiteral("替换")), 1, 0);
  nameGrid->addWidget(replaceFrom_, 1, 1);
  nameGrid->addWidget(Label(QStringLiteral("替换为")), 1, 2);
  nameGrid->addWidget(replaceTo_, 1, 3);
  auto* baseRow = new QHBoxLayout;
  baseRow->addWidget(new QLabel(QStringLiteral("文件名依据：")));
  nameBase_ = RadioGroup(
      this, baseRow,
      {{"nameByDescriptionButton", u"描述"}, {"nameByNumberButton", u"序号"}, {"nameByAddressButton", u"网址"}},
      entry.nameBase);
  nameGrid->addLayout(baseRow, 2, 0, 1, 4);

  auto* folders = new QGroupBox(QStringLiteral("相册路径(相册名)"));
  auto* folderGrid = new QGridLayout(folders);
  folderGrid->setHorizontalSpacing(8);
  folderGrid->setVerticalSpacing(10);
  folderGrid->addWidget(Label(QStringLiteral("前缀")), 0, 0);
  folderGrid->addWidget(folderPrefix_, 0, 1);
  folderGrid->addWidget(Label(QStringLiteral("后缀")), 0, 2);
  folderGrid->addWidget(folderSuffix_, 0, 3);
  auto* modeRow = new QHBoxLayout;
  modeRow->addWidget(new QLabel(QStringLiteral("相册文件夹：")));
  folderMode_ = RadioGroup(this, modeRow, {{"albumNameFolderButton", u"相册名"}, {"noAlbumFolderButton", u"无"}},
                           entry.folderMode);
  folderGrid->addLayout(modeRow, 1, 0, 1, 4);
  // Both groups line their labels and edits up in the same columns.
  for (QGridLayout* grid : {nameGrid, folderGrid}) {
    grid->setColumnMinimumWidth(0, 48);
    grid->setColumnMinimumWidth(2, 48);
  }

  auto* help = new QLabel(QStringLiteral("<a href=\"#\">前后缀说明</a>"));
  help->setObjectName(QStringLiteral("helpLink"));
  help->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  connect(help, &QLabel::linkActivated, this, [this] { desktop_.Inform(this, HelpText()); });
  auto* ok = new QPushButton(QStringLiteral("确 定"));
  ok->setObjectName(QStringLiteral("okButton"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &FileNameSettingsDialog::OnOk);
  auto* cancel = new QPushButton(QStringLiteral("取消"));
  cancel->setObjectName(QStringLiteral("cancelButton"));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(help);
  bottom->addStretch(1);
  bottom->addWidget(ok);
  bottom->addWidget(cancel);

  auto* sample = new QGroupBox(QStringLiteral("示例（第3个相册的第3张图片）"));
  auto* sampleRow = new QHBoxLayout(sample);
  preview_->setObjectName(QStringLiteral("namePreview"));
  preview_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  preview_->setWordWrap(true);
  preview_->setMinimumWidth(420);
  sampleRow->addWidget(preview_);
  for (QLineEdit* edit : {namePrefix_, nameSuffix_, replaceFrom_, replaceTo_, folderPrefix_, folderSuffix_}) {
    connect(edit, &QLineEdit::textChanged, this, &FileNameSettingsDialog::UpdatePreview);
  }
  for (QButtonGroup* group : {nameBase_, folderMode_}) {
    connect(group, &QButtonGroup::idClicked, this, &FileNameSettingsDialog::UpdatePreview);
  }
  UpdatePreview();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(names);
  layout->addWidget(folders);
  layout->addWidget(sample);
  layout->addLayout(bottom);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

NamingRulesInput FileNameSettingsDialog::Input() const {
  NamingRulesInput input;
  input.namePrefix = namePrefix_->text().toStdU16String();
  input.nameSuffix = nameSuffix_->text().toStdU16String();
  input.replaceFrom = replaceFrom_->text().toStdU16String();
  input.replaceTo = replaceTo_->text().toStdU16String();
  input.folderPrefix = folderPrefix_->text().toStdU16String();
  input.folderSuffix = folderSuffix_->text().toStdU16String();
  input.nameBase = nameBase_->checkedId();
  input.folderMode = folderMode_->checkedId();
  return input;
}

void FileNameSettingsDialog::UpdatePreview() {
  const NamingRulesInput input = Input();
  switch (CheckNamingRules(input)) {
    case NamingRulesProblem::kNameBase:
      preview_->setText(QStringLiteral("请选择文件名依据"));
      return;
    case NamingRulesProblem::kFolderMode:
      preview_->setText(QStringLiteral("请选择相册文件夹"));
      return;
    case NamingRulesProblem::kNone:
      break;
  }
  preview_->setText(QString::fromStdU16String(NamingPreview(ApplyNamingRules(entry_, input))));
}

void FileNameSettingsDialog::OnOk() {
  const NamingRulesInput input = Input();
  switch (CheckNamingRules(input)) {
    case NamingRulesProblem::kNameBase:
      desktop_.Inform(this, QString::fromStdU16String(RangeMessage(0, 2)));
      return;
    case NamingRulesProblem::kFolderMode:
      desktop_.Inform(this, QString::fromStdU16String(RangeMessage(0, 1)));
      return;
    case NamingRulesProblem::kNone:
      break;
  }
  entry_ = ApplyNamingRules(entry_, input);
  accept();
}

}  // namespace velkado::ui
