#include "app/gui/SpecialConversionsPage.h"

#include "app/gui/MainWindowAccess.h"
#include "app/core/gedcom/SpecialConversions.h"
#include "app/gui/StatusLogView.h"
#include "app/gui/WindowLayout.h"
#include "platform/WidgetUtil.h"

#include "platform/BusyCursor.h"
#include "platform/FileNameEdit.h"
#include "platform/Guard.h"
#include "platform/FormPersist.h"
#include "platform/TextCodec.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using zel::named;
using DisabledWhile = zel::DisabledWhile;

const char* const SettingsDeliverable = "Zelvora";

}  // namespace

SpecialConversionsPage::SpecialConversionsPage(QWidget* parent, FileNameSource gedcomFile,
                                               FileNameSource destinationFile, const QString& settingsForm,
                                               std::function<void()> narrowLayout)
    : QWidget(parent),
      gedcomFile_(std::move(gedcomFile)),
      destinationFile_(std::move(destinationFile)),
      settingsForm_(settingsForm),
      narrowLayout_(std::move(narrowLayout)) {
  setObjectName("F_SpecialConversions");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  // ORDI to MARR: the explanation and the button beside it.
  groupBoxSpecialConversionORDIToMARR_ = named(new QGroupBox(this), "ElGroupBoxSpecialConversionORDIToMARR");
  {
    auto* row = new QHBoxLayout(groupBoxSpecialConversionORDIToMARR_);
    labelSpecialConversionORDIToMARRInfo_ =
        named(new QLabel(groupBoxSpecialConversionORDIToMARR_), "ElLabelSpecialConversionORDIToMARRInfo");
    labelSpecialConversionORDIToMARRInfo_->setWordWrap(true);
    graphicButtonSpecialConversionORDIToMARRConvert_ = named(new QPushButton(groupBoxSpecialConversionORDIToMARR_),
                                                             "ElGraphicButtonSpecialConversionORDIToMARRConvert");
    row->addWidget(labelSpecialConversionORDIToMARRInfo_, 1);
    row->addWidget(graphicButtonSpecialConversionORDIToMARRConvert_, 0, Qt::AlignTop);
  }
  layout->addWidget(groupBoxSpecialConversionORDIToMARR_);

  // Call name underlining: quote and codes in one row, the option, the RTF file, the steps.
  groupBoxSpecialConversionCallNameUnderlining_ =
      named(new QGroupBox(this), "ElGroupBoxSpecialConversionCallNameUnderlining");
  {
    QGroupBox* g = groupBoxSpecialConversionCallNameUnderlining_;
    auto* grid = new QGridLayout(g);
    labelCallNameQuote_ = named(new QLabel(g), "ElLabelCallNameQuote");
    editCallNameQuote_ = named(new QLineEdit(g), "ElEditCallNameQuote");
    labelUnderliningStartCode_ = named(new QLabel(g), "ElLabel1");
    editCallNameUnderliningStartCode_ = named(new QLineEdit(g), "ElEditCallNameUnderliningStartCode");
    labelCallNameUnderliningEndCode_ = named(new QLabel(g), "ElLabelCallNameUnderliningEndCode");
    editCallNameUnderliningEndCode_ = named(new QLineEdit(g), "ElEditCallNameUnderliningEndCode");
    checkBoxCallNameUnderliningFirstPosition_ = named(new QCheckBox(g), "ElCheckBoxCallNameUnderliningFirstPosition");
    labelCallNameUnderliningRTF_ = named(new QLabel(g), "ElLabelCallNameUnderliningRTF");
    fileNameEditCallNameUnderliningRTF_ =
        named(new zel::FileNameEdit(g, zel::FileNameEdit::Mode::Open), "ElFileNameEditCallNameUnderliningRTF");
    graphicButtonSpecialConversionCallNameUnderliningPrepare_ =
        named(new QPushButton(g), "ElGraphicButtonSpecialConversionCallNameUnderliningPrepare");
    graphicButtonSpecialConversionCallNameUnderliningUnderlining_ =
        named(new QPushButton(g), "ElGraphicButtonSpecialConversionCallNameUnderliningUnderlining");

    labelCallNameQuote_->setBuddy(editCallNameQuote_);
    labelUnderliningStartCode_->setBuddy(editCallNameUnderliningStartCode_);
    labelCallNameUnderliningEndCode_->setBuddy(editCallNameUnderliningEndCode_);
    labelCallNameUnderliningRTF_->setBuddy(fileNameEditCallNameUnderliningRTF_);
    for (QLineEdit* e : {editCallNameQuote_, editCallNameUnderliningStartCode_, editCallNameUnderliningEndCode_})
      e->setMaximumWidth(70);

    auto* codes = new QHBoxLayout;
    codes->addWidget(editCallNameQuote_);
    codes->addSpacing(16);
    codes->addWidget(labelUnderliningStartCode_);
    codes->addWidget(editCallNameUnderliningStartCode_);
    codes->addSpacing(16);
    codes->addWidget(labelCallNameUnderliningEndCode_);
    codes->addWidget(editCallNameUnderliningEndCode_);
    codes->addStretch(1);
    grid->addWidget(labelCallNameQuote_, 0, 0);
    grid->addLayout(codes, 0, 1);
    grid->addWidget(checkBoxCallNameUnderliningFirstPosition_, 1, 1);
    grid->addWidget(labelCallNameUnderliningRTF_, 2, 0);
    grid->addWidget(fileNameEditCallNameUnderliningRTF_, 2, 1);
    auto* steps = new QHBoxLayout;
    steps->addWidget(graphicButtonSpecialConversionCallNameUnderliningPrepare_);
    steps->addWidget(graphicButtonSpecialConversionCallNameUnderliningUnderlining_);
    steps->addStretch(1);
    grid->addLayout(steps, 3, 1);
    grid->setColumnStretch(1, 1);
  }
  layout->addWidget(groupBoxSpecialConversionCallNameUnderlining_);

  labelSpecialConversionsStatus_ = named(new QLabel(this), "ElLabelSpecialConversionsStatus");
  memoSpecialConversionsStatus_ = named(new StatusLogView(this), "ElMemoSpecialConversionsStatus");
  statusSink_ = std::make_unique<MemoStatusSink>(memoSpecialConversionsStatus_);
  labelSpecialConversionsStatus_->setBuddy(memoSpecialConversionsStatus_);
  layout->addWidget(labelSpecialConversionsStatus_);
  layout->addWidget(memoSpecialConversionsStatus_, 1);

  // Design defaults; the codes are changed only after a double click on their label.
  editCallNameQuote_->setText(QStringLiteral("'"));
  editCallNameUnderliningStartCode_->setText(QStringLiteral("[!"));
  editCallNameUnderliningEndCode_->setText(QStringLiteral("!]"));
  editCallNameUnderliningStartCode_->setEnabled(false);
  editCallNameUnderliningEndCode_->setEnabled(false);
  labelUnderliningStartCode_->installEventFilter(this);
  labelCallNameUnderliningRTF_->installEventFilter(this);

  for (QPushButton* b :
       {graphicButtonSpecialConversionORDIToMARRConvert_, graphicButtonSpecialConversionCallNameUnderliningPrepare_,
        graphicButtonSpecialConversionCallNameUnderliningUnderlining_})
    b->setMinimumWidth(100);

  QWidget* owner = parent ? parent->window() : this;
  connect(graphicButtonSpecialConversionORDIToMARRConvert_, &QPushButton::clicked, this,
          zel::guardedSlot(owner, [this] { runOrdiToMarr(); }));
  connect(graphicButtonSpecialConversionCallNameUnderliningPrepare_, &QPushButton::clicked, this,
          zel::guardedSlot(owner, [this] { runCallNamePreparation(); }));
  connect(graphicButtonSpecialConversionCallNameUnderliningUnderlining_, &QPushButton::clicked, this,
          zel::guardedSlot(owner, [this] { runUnderlining(); }));

  // The inputs are stored as the window is hidden.
  if (parent) {
    watchedWindow_ = parent->window();
    watchedWindow_->installEventFilter(this);
  }

  retranslate();
  restoreSettings();
}

void SpecialConversionsPage::retranslate() {
  groupBoxSpecialConversionORDIToMARR_->setTitle(translated("Convert Tag ORDI to MARR"));
  labelSpecialConversionORDIToMARRInfo_->setText(
      translated("This function convert the 'ORDI' tags in PRO-GEN GEDCOM files in 'MARR' tags with additional "
                 "'TYPE Religious' line."));
  graphicButtonSpecialConversionORDIToMARRConvert_->setText(translated("Convert"));
  groupBoxSpecialConversionCallNameUnderlining_->setTitle(translated("Call name underlining "));
  labelCallNameQuote_->setText(translated("Call name quote:"));
  labelUnderliningStartCode_->setText(translated("Underlining start code:"));
  labelCallNameUnderliningEndCode_->setText(translated("Underlining end code:"));
  checkBoxCallNameUnderliningFirstPosition_->setText(translated("Call name at first position"));
  labelCallNameUnderliningRTF_->setText(translated("RTF-File:"));
  fileNameEditCallNameUnderliningRTF_->setFilter(translated("RTF files (*.rtf);;All files (*)"));
  fileNameEditCallNameUnderliningRTF_->setDialogCaption(translated("RTF-File"));
  graphicButtonSpecialConversionCallNameUnderliningPrepare_->setText(translated("Prepare"));
  graphicButtonSpecialConversionCallNameUnderliningUnderlining_->setText(translated("Underlining"));
  labelSpecialConversionsStatus_->setText(translated("Status:"));
}

void SpecialConversionsPage::restoreSettings() {
  zel::FormPersist table(settingsForm_.toStdString(), SettingsDeliverable);
  addStored(table);
  table.restore();
}

void SpecialConversionsPage::saveSettings() {
  zel::FormPersist table(settingsForm_.toStdString(), SettingsDeliverable);
  addStored(table);
  table.save();
}

void SpecialConversionsPage::addStored(zel::FormPersist& table) {
  table.text(editCallNameQuote_)
      .text(editCallNameUnderliningStartCode_)
      .text(editCallNameUnderliningEndCode_)
      .text(fileNameEditCallNameUnderliningRTF_)
      .checked(checkBoxCallNameUnderliningFirstPosition_);
}

bool SpecialConversionsPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == labelUnderliningStartCode_ && event->type() == QEvent::MouseButtonDblClick) {
    enableCodeEdits();
    return true;
  }
  if (watched == labelCallNameUnderliningRTF_ && event->type() == QEvent::MouseButtonPress && narrowLayout_ &&
      isLayoutPresetClick(*static_cast<QMouseEvent*>(event)))
    zel::guarded(window(), [this] { narrowLayout_(); });
  if (watched == watchedWindow_ && event->type() == QEvent::Hide && !event->spontaneous())
    zel::guarded(watchedWindow_, [this] { saveSettings(); });
  return QWidget::eventFilter(watched, event);
}

void SpecialConversionsPage::enableCodeEdits() {
  editCallNameUnderliningStartCode_->setEnabled(true);
  editCallNameUnderliningEndCode_->setEnabled(true);
}

SpecialParameters SpecialConversionsPage::ordiParameters() const {
  SpecialParameters p;
  p.sourceFile = zel::fromQString(gedcomFile_());
  p.statusMemo = statusSink_.get();
  return p;
}

SpecialParameters SpecialConversionsPage::prepareParameters() const {
  SpecialParameters p;
  p.sourceFile = zel::fromQString(gedcomFile_());
  p.destinationFile = zel::fromQString(destinationFile_());
  p.statusMemo = statusSink_.get();
  p.codes.quote = zel::fromQString(editCallNameQuote_->text());
  p.codes.startCode = zel::fromQString(editCallNameUnderliningStartCode_->text());
  p.codes.endCode = zel::fromQString(editCallNameUnderliningEndCode_->text());
  p.codes.firstPosition = checkBoxCallNameUnderliningFirstPosition_->isChecked();
  return p;
}

SpecialParameters SpecialConversionsPage::underliningParameters() const {
  SpecialParameters p;
  p.sourceFile = zel::fromQString(fileNameEditCallNameUnderliningRTF_->text());
  p.statusMemo = statusSink_.get();
  p.codes.startCode = zel::fromQString(editCallNameUnderliningStartCode_->text());
  p.codes.endCode = zel::fromQString(editCallNameUnderliningEndCode_->text());
  return p;
}

template <class Fn>
void SpecialConversionsPage::run(QPushButton* button, Fn routine) {
  DisabledWhile disabled(button);
  zel::BusyCursor busy;
  routine();
}

void SpecialConversionsPage::runOrdiToMarr() {
  run(graphicButtonSpecialConversionORDIToMARRConvert_, [this] { convertOrdiToMarr(ordiParameters()); });
}

void SpecialConversionsPage::runCallNamePreparation() {
  run(graphicButtonSpecialConversionCallNameUnderliningPrepare_,
      [this] { prepareCallNameUnderlining(prepareParameters()); });
}

void SpecialConversionsPage::runUnderlining() {
  run(graphicButtonSpecialConversionCallNameUnderliningUnderlining_, [this] { underlineRtf(underliningParameters()); });
}

SpecialConversionsPage* createSpecialConversionsPage(MainWindowAccess& main, std::function<void()> narrowLayout) {
  QWidget* page = main.page(MainWindowAccess::Page::Special);
  MainWindowAccess* window = &main;
  auto* p = new SpecialConversionsPage(
      page, [window] { return window->inputFile(); }, [window] { return window->destinationFile(); },
      QStringLiteral("F_Main"), std::move(narrowLayout));
  page->layout()->addWidget(p);
  main.whenRetranslated(p, [p] { p->retranslate(); });
  return p;
}
