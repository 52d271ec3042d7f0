#include "app/gui/SpecialConversionsPage.h"

#include "app/gui/MainWindowAccess.h"
#include "app/core/gedcom/SpecialConversions.h"
#include "app/gui/StatusLogView.h"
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
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using zel::named;
using DisabledWhile = zel::DisabledWhile;

const char* const SettingsDeliverable = "Zelvora";

}  // namespace

SpecialConversionsPage::SpecialConversionsPage(QWidget* parent, FileNameSource gedcomFile,
                                               FileNameSource destinationFile, const QString& settingsForm)
    : QWidget(parent),
      gedcomFile_(std::move(gedcomFile)),
      destinationFile_(std::move(destinationFile)),
      settingsForm_(settingsForm) {
  setObjectName("F_SpecialConversions");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  // ORDI to MARR: the explanation and the button beside it.
  groupBoxSpecialConversionORDIToMARR = named(new QGroupBox(this), "ElGroupBoxSpecialConversionORDIToMARR");
  {
    auto* row = new QHBoxLayout(groupBoxSpecialConversionORDIToMARR);
    labelSpecialConversionORDIToMARRInfo =
        named(new QLabel(groupBoxSpecialConversionORDIToMARR), "ElLabelSpecialConversionORDIToMARRInfo");
    labelSpecialConversionORDIToMARRInfo->setWordWrap(true);
    graphicButtonSpecialConversionORDIToMARRConvert = named(new QPushButton(groupBoxSpecialConversionORDIToMARR),
                                                            "ElGraphicButtonSpecialConversionORDIToMARRConvert");
    row->addWidget(labelSpecialConversionORDIToMARRInfo, 1);
    row->addWidget(graphicButtonSpecialConversionORDIToMARRConvert, 0, Qt::AlignTop);
  }
  layout->addWidget(groupBoxSpecialConversionORDIToMARR);

  // Call name underlining: quote and codes in one row, the option, the RTF file, the steps.
  groupBoxSpecialConversionCallNameUnderlining =
      named(new QGroupBox(this), "ElGroupBoxSpecialConversionCallNameUnderlining");
  {
    QGroupBox* g = groupBoxSpecialConversionCallNameUnderlining;
    auto* grid = new QGridLayout(g);
    labelCallNameQuote = named(new QLabel(g), "ElLabelCallNameQuote");
    editCallNameQuote = named(new QLineEdit(g), "ElEditCallNameQuote");
    label1 = named(new QLabel(g), "ElLabel1");
    editCallNameUnderliningStartCode = named(new QLineEdit(g), "ElEditCallNameUnderliningStartCode");
    labelCallNameUnderliningEndCode = named(new QLabel(g), "ElLabelCallNameUnderliningEndCode");
    editCallNameUnderliningEndCode = named(new QLineEdit(g), "ElEditCallNameUnderliningEndCode");
    checkBoxCallNameUnderliningFirstPosition = named(new QCheckBox(g), "ElCheckBoxCallNameUnderliningFirstPosition");
    labelCallNameUnderliningRTF = named(new QLabel(g), "ElLabelCallNameUnderliningRTF");
    fileNameEditCallNameUnderliningRTF =
        named(new zel::FileNameEdit(g, zel::FileNameEdit::Mode::Open), "ElFileNameEditCallNameUnderliningRTF");
    graphicButtonSpecialConversionCallNameUnderliningPrepare =
        named(new QPushButton(g), "ElGraphicButtonSpecialConversionCallNameUnderliningPrepare");
    graphicButtonSpecialConversionCallNameUnderliningUnderlining =
        named(new QPushButton(g), "ElGraphicButtonSpecialConversionCallNameUnderliningUnderlining");

    labelCallNameQuote->setBuddy(editCallNameQuote);
    label1->setBuddy(editCallNameUnderliningStartCode);
    labelCallNameUnderliningEndCode->setBuddy(editCallNameUnderliningEndCode);
    labelCallNameUnderliningRTF->setBuddy(fileNameEditCallNameUnderliningRTF);
    for (QLineEdit* e : {editCallNameQuote, editCallNameUnderliningStartCode, editCallNameUnderliningEndCode})
      e->setMaximumWidth(70);

    auto* codes = new QHBoxLayout;
    codes->addWidget(editCallNameQuote);
    codes->addSpacing(16);
    codes->addWidget(label1);
    codes->addWidget(editCallNameUnderliningStartCode);
    codes->addSpacing(16);
    codes->addWidget(labelCallNameUnderliningEndCode);
    codes->addWidget(editCallNameUnderliningEndCode);
    codes->addStretch(1);
    grid->addWidget(labelCallNameQuote, 0, 0);
    grid->addLayout(codes, 0, 1);
    grid->addWidget(checkBoxCallNameUnderliningFirstPosition, 1, 1);
    grid->addWidget(labelCallNameUnderliningRTF, 2, 0);
    grid->addWidget(fileNameEditCallNameUnderliningRTF, 2, 1);
    auto* steps = new QHBoxLayout;
    steps->addWidget(graphicButtonSpecialConversionCallNameUnderliningPrepare);
    steps->addWidget(graphicButtonSpecialConversionCallNameUnderliningUnderlining);
    steps->addStretch(1);
    grid->addLayout(steps, 3, 1);
    grid->setColumnStretch(1, 1);
  }
  layout->addWidget(groupBoxSpecialConversionCallNameUnderlining);

  labelSpecialConversionsStatus = named(new QLabel(this), "ElLabelSpecialConversionsStatus");
  memoSpecialConversionsStatus = named(new StatusLogView(this), "ElMemoSpecialConversionsStatus");
  statusSink = std::make_unique<MemoStatusSink>(memoSpecialConversionsStatus);
  labelSpecialConversionsStatus->setBuddy(memoSpecialConversionsStatus);
  layout->addWidget(labelSpecialConversionsStatus);
  layout->addWidget(memoSpecialConversionsStatus, 1);

  // Design defaults; the codes are changed only after a double click on their label.
  editCallNameQuote->setText(QStringLiteral("'"));
  editCallNameUnderliningStartCode->setText(QStringLiteral("[!"));
  editCallNameUnderliningEndCode->setText(QStringLiteral("!]"));
  editCallNameUnderliningStartCode->setEnabled(false);
  editCallNameUnderliningEndCode->setEnabled(false);
  label1->installEventFilter(this);

  for (QPushButton* b :
       {graphicButtonSpecialConversionORDIToMARRConvert, graphicButtonSpecialConversionCallNameUnderliningPrepare,
        graphicButtonSpecialConversionCallNameUnderliningUnderlining})
    b->setMinimumWidth(100);

  QWidget* owner = parent ? parent->window() : this;
  connect(graphicButtonSpecialConversionORDIToMARRConvert, &QPushButton::clicked, this,
          zel::guardedSlot(owner, [this] { graphicButtonSpecialConversionORDIToMARRConvertClick(); }));
  connect(graphicButtonSpecialConversionCallNameUnderliningPrepare, &QPushButton::clicked, this,
          zel::guardedSlot(owner, [this] { graphicButtonSpecialConversionCallNameUnderliningPrepareClick(); }));
  connect(graphicButtonSpecialConversionCallNameUnderliningUnderlining, &QPushButton::clicked, this,
          zel::guardedSlot(owner, [this] { graphicButtonSpecialConversionCallNameUnderliningUnderliningClick(); }));

  // The inputs are stored as the window is hidden.
  if (parent) {
    watchedWindow_ = parent->window();
    watchedWindow_->installEventFilter(this);
  }

  retranslate();
  restoreSettings();
}

void SpecialConversionsPage::retranslate() {
  groupBoxSpecialConversionORDIToMARR->setTitle(translated("Convert Tag ORDI to MARR"));
  labelSpecialConversionORDIToMARRInfo->setText(
      translated("This function convert the 'ORDI' tags in PRO-GEN GEDCOM files in 'MARR' tags with additional "
                 "'TYPE Religious' line."));
  graphicButtonSpecialConversionORDIToMARRConvert->setText(translated("Convert"));
  groupBoxSpecialConversionCallNameUnderlining->setTitle(translated("Call name underlining "));
  labelCallNameQuote->setText(translated("Call name quote:"));
  label1->setText(translated("Underlining start code:"));
  labelCallNameUnderliningEndCode->setText(translated("Underlining end code:"));
  checkBoxCallNameUnderliningFirstPosition->setText(translated("Call name at first position"));
  labelCallNameUnderliningRTF->setText(translated("RTF-File:"));
  fileNameEditCallNameUnderliningRTF->setFilter(translated("RTF files (*.rtf);;All files (*)"));
  fileNameEditCallNameUnderliningRTF->setDialogCaption(translated("RTF-File"));
  graphicButtonSpecialConversionCallNameUnderliningPrepare->setText(translated("Prepare"));
  graphicButtonSpecialConversionCallNameUnderliningUnderlining->setText(translated("Underlining"));
  labelSpecialConversionsStatus->setText(translated("Status:"));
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
  table.text(editCallNameQuote)
      .text(editCallNameUnderliningStartCode)
      .text(editCallNameUnderliningEndCode)
      .text(fileNameEditCallNameUnderliningRTF)
      .checked(checkBoxCallNameUnderliningFirstPosition);
}

bool SpecialConversionsPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == label1 && event->type() == QEvent::MouseButtonDblClick) {
    label1DblClick();
    return true;
  }
  if (watched == watchedWindow_ && event->type() == QEvent::Hide && !event->spontaneous())
    zel::guarded(watchedWindow_, [this] { saveSettings(); });
  return QWidget::eventFilter(watched, event);
}

void SpecialConversionsPage::label1DblClick() {
  editCallNameUnderliningStartCode->setEnabled(true);
  editCallNameUnderliningEndCode->setEnabled(true);
}

SpecialParameters SpecialConversionsPage::ordiParameters() const {
  SpecialParameters p;
  p.sourceFile = zel::fromQString(gedcomFile_());
  p.statusMemo = statusSink.get();
  return p;
}

SpecialParameters SpecialConversionsPage::prepareParameters() const {
  SpecialParameters p;
  p.sourceFile = zel::fromQString(gedcomFile_());
  p.destinationFile = zel::fromQString(destinationFile_());
  p.statusMemo = statusSink.get();
  p.codes.quote = zel::fromQString(editCallNameQuote->text());
  p.codes.startCode = zel::fromQString(editCallNameUnderliningStartCode->text());
  p.codes.endCode = zel::fromQString(editCallNameUnderliningEndCode->text());
  p.codes.firstPosition = checkBoxCallNameUnderliningFirstPosition->isChecked();
  return p;
}

SpecialParameters SpecialConversionsPage::underliningParameters() const {
  SpecialParameters p;
  p.sourceFile = zel::fromQString(fileNameEditCallNameUnderliningRTF->text());
  p.statusMemo = statusSink.get();
  p.codes.startCode = zel::fromQString(editCallNameUnderliningStartCode->text());
  p.codes.endCode = zel::fromQString(editCallNameUnderliningEndCode->text());
  return p;
}

template <class Fn>
void SpecialConversionsPage::run(QPushButton* button, Fn routine) {
  DisabledWhile disabled(button);
  zel::BusyCursor busy;
  routine();
}

void SpecialConversionsPage::graphicButtonSpecialConversionORDIToMARRConvertClick() {
  run(graphicButtonSpecialConversionORDIToMARRConvert, [this] { convertOrdiToMarr(ordiParameters()); });
}

void SpecialConversionsPage::graphicButtonSpecialConversionCallNameUnderliningPrepareClick() {
  run(graphicButtonSpecialConversionCallNameUnderliningPrepare,
      [this] { prepareCallNameUnderlining(prepareParameters()); });
}

void SpecialConversionsPage::graphicButtonSpecialConversionCallNameUnderliningUnderliningClick() {
  run(graphicButtonSpecialConversionCallNameUnderliningUnderlining, [this] { underlineRtf(underliningParameters()); });
}

SpecialConversionsPage* createSpecialConversionsPage(MainWindowAccess& main) {
  QWidget* page = main.page(MainWindowAccess::Page::Special);
  MainWindowAccess* window = &main;
  auto* p = new SpecialConversionsPage(
      page, [window] { return window->inputFile(); }, [window] { return window->destinationFile(); });
  page->layout()->addWidget(p);
  main.whenRetranslated(p, [p] { p->retranslate(); });
  return p;
}
