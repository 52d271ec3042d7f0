/*
 * Is the main window's page of special conversions. It holds a group that converts ORDI tags to
 * MARR, and a group for call name underlining in two steps: Prepare works on the GEDCOM file, then
 * Underlining works on the RTF file. Each button builds its parameters from the inputs at click
 * time and runs the routine while the button is disabled and the busy cursor shows. The routines
 * write their messages to the page's status log through the sink the page owns. The inputs are
 * restored at construction and saved when the main window is hidden by the program, both through
 * the same list of fields.
 */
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

// Given to every FormPersist together with the form name, so restore and save use the same store.
const char* const SettingsDeliverable = "Zelvora";

}  // namespace

// gedcomFile and destinationFile are callbacks read when a run starts, so a run always uses the
// main window's current file names.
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
  // No margins, so the page lines up with the page it is placed on.
  layout->setContentsMargins(0, 0, 0, 0);

  // ORDI to MARR: the explanation and the button beside it.
  ordiToMarrGroup_ = named(new QGroupBox(this), "ElGroupBoxSpecialConversionORDIToMARR");
  {
    auto* row = new QHBoxLayout(ordiToMarrGroup_);
    ordiToMarrInfoLabel_ = named(new QLabel(ordiToMarrGroup_), "ElLabelSpecialConversionORDIToMARRInfo");
    ordiToMarrInfoLabel_->setWordWrap(true);
    ordiToMarrButton_ = named(new QPushButton(ordiToMarrGroup_), "ElGraphicButtonSpecialConversionORDIToMARRConvert");
    // The explanation takes all spare width and wraps. The button keeps its size and sits at the
    // top.
    row->addWidget(ordiToMarrInfoLabel_, 1);
    row->addWidget(ordiToMarrButton_, 0, Qt::AlignTop);
  }
  layout->addWidget(ordiToMarrGroup_);

  // Call name underlining: quote and codes in one row, the option, the RTF file, the steps.
  callNameGroup_ = named(new QGroupBox(this), "ElGroupBoxSpecialConversionCallNameUnderlining");
  {
    QGroupBox* g = callNameGroup_;
    auto* grid = new QGridLayout(g);
    callNameQuoteLabel_ = named(new QLabel(g), "ElLabelCallNameQuote");
    callNameQuoteEdit_ = named(new QLineEdit(g), "ElEditCallNameQuote");
    underlineStartLabel_ = named(new QLabel(g), "ElLabel1");
    underlineStartEdit_ = named(new QLineEdit(g), "ElEditCallNameUnderliningStartCode");
    underlineEndLabel_ = named(new QLabel(g), "ElLabelCallNameUnderliningEndCode");
    underlineEndEdit_ = named(new QLineEdit(g), "ElEditCallNameUnderliningEndCode");
    firstPositionCheck_ = named(new QCheckBox(g), "ElCheckBoxCallNameUnderliningFirstPosition");
    rtfFileLabel_ = named(new QLabel(g), "ElLabelCallNameUnderliningRTF");
    rtfFileEdit_ =
        named(new zel::FileNameEdit(g, zel::FileNameEdit::Mode::Open), "ElFileNameEditCallNameUnderliningRTF");
    prepareUnderliningButton_ = named(new QPushButton(g), "ElGraphicButtonSpecialConversionCallNameUnderliningPrepare");
    underlineButton_ = named(new QPushButton(g), "ElGraphicButtonSpecialConversionCallNameUnderliningUnderlining");

    callNameQuoteLabel_->setBuddy(callNameQuoteEdit_);
    underlineStartLabel_->setBuddy(underlineStartEdit_);
    underlineEndLabel_->setBuddy(underlineEndEdit_);
    rtfFileLabel_->setBuddy(rtfFileEdit_);
    // The quote and the codes are a few characters long, so their edits stay narrow.
    for (QLineEdit* e : {callNameQuoteEdit_, underlineStartEdit_, underlineEndEdit_}) e->setMaximumWidth(70);

    auto* codes = new QHBoxLayout;
    codes->addWidget(callNameQuoteEdit_);
    codes->addSpacing(16);
    codes->addWidget(underlineStartLabel_);
    codes->addWidget(underlineStartEdit_);
    codes->addSpacing(16);
    codes->addWidget(underlineEndLabel_);
    codes->addWidget(underlineEndEdit_);
    codes->addStretch(1);
    // Column 0 holds the labels and column 1 the inputs. Only column 1 stretches.
    grid->addWidget(callNameQuoteLabel_, 0, 0);
    grid->addLayout(codes, 0, 1);
    grid->addWidget(firstPositionCheck_, 1, 1);
    grid->addWidget(rtfFileLabel_, 2, 0);
    grid->addWidget(rtfFileEdit_, 2, 1);
    auto* steps = new QHBoxLayout;
    steps->addWidget(prepareUnderliningButton_);
    steps->addWidget(underlineButton_);
    steps->addStretch(1);
    grid->addLayout(steps, 3, 1);
    grid->setColumnStretch(1, 1);
  }
  layout->addWidget(callNameGroup_);

  statusLabel_ = named(new QLabel(this), "ElLabelSpecialConversionsStatus");
  statusLog_ = named(new StatusLogView(this), "ElMemoSpecialConversionsStatus");
  // The page owns the sink, and its raw pointer goes into every parameter set. It stays valid
  // because run() calls the routine directly within the click.
  statusSink_ = std::make_unique<MemoStatusSink>(statusLog_);
  statusLabel_->setBuddy(statusLog_);
  layout->addWidget(statusLabel_);
  layout->addWidget(statusLog_, 1);

  // Design defaults; the codes are changed only after a double click on their label.
  callNameQuoteEdit_->setText(QStringLiteral("'"));
  underlineStartEdit_->setText(QStringLiteral("[!"));
  underlineEndEdit_->setText(QStringLiteral("!]"));
  // The codes stay locked until the start code's label is double-clicked (see eventFilter).
  underlineStartEdit_->setEnabled(false);
  underlineEndEdit_->setEnabled(false);
  underlineStartLabel_->installEventFilter(this);
  // A press on the RTF label can trigger the narrow layout preset.
  rtfFileLabel_->installEventFilter(this);

  for (QPushButton* b : {ordiToMarrButton_, prepareUnderliningButton_, underlineButton_}) b->setMinimumWidth(100);

  // Without a parent, the page itself serves as the owner of the guarded routines.
  QWidget* owner = parent ? parent->window() : this;
  connect(ordiToMarrButton_, &QPushButton::clicked, this, zel::guardedSlot(owner, [this] { runOrdiToMarr(); }));
  connect(prepareUnderliningButton_, &QPushButton::clicked, this,
          zel::guardedSlot(owner, [this] { runCallNamePreparation(); }));
  connect(underlineButton_, &QPushButton::clicked, this, zel::guardedSlot(owner, [this] { runUnderlining(); }));

  // The inputs are stored as the window is hidden.
  if (parent) {
    // The filter on the main window lets a non-spontaneous Hide save the inputs.
    watchedWindow_ = parent->window();
    watchedWindow_->installEventFilter(this);
  }

  retranslate();
  // Texts are set first, then the stored inputs replace the defaults set above.
  restoreSettings();
}

void SpecialConversionsPage::retranslate() {
  ordiToMarrGroup_->setTitle(translated("Convert Tag ORDI to MARR"));
  ordiToMarrInfoLabel_->setText(
      translated("Converts the 'ORDI' tags of a PRO-GEN GEDCOM file into 'MARR' tags, each with an additional "
                 "line 'TYPE Religious'."));
  ordiToMarrButton_->setText(translated("Convert"));
  callNameGroup_->setTitle(translated("Call name underlining "));
  callNameQuoteLabel_->setText(translated("Call name quote:"));
  underlineStartLabel_->setText(translated("Underlining start code:"));
  underlineEndLabel_->setText(translated("Underlining end code:"));
  firstPositionCheck_->setText(translated("Call name at first position"));
  rtfFileLabel_->setText(translated("RTF-File:"));
  rtfFileEdit_->setFilter(translated("RTF files (*.rtf);;All files (*)"));
  rtfFileEdit_->setDialogCaption(translated("RTF-File"));
  prepareUnderliningButton_->setText(translated("Prepare"));
  underlineButton_->setText(translated("Underlining"));
  statusLabel_->setText(translated("Status:"));
}

void SpecialConversionsPage::restoreSettings() {
  // restoreSettings and saveSettings both fill the table through addStored, so they cover the same
  // five inputs.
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
  table.text(callNameQuoteEdit_)
      .text(underlineStartEdit_)
      .text(underlineEndEdit_)
      .text(rtfFileEdit_)
      .checked(firstPositionCheck_);
}

bool SpecialConversionsPage::eventFilter(QObject* watched, QEvent* event) {
  // The double click is consumed. Both code edits are enabled and stay enabled for the rest of the
  // page's life.
  if (watched == underlineStartLabel_ && event->type() == QEvent::MouseButtonDblClick) {
    enableCodeEdits();
    return true;
  }
  // The press is not consumed and still reaches the label after the preset runs.
  if (watched == rtfFileLabel_ && event->type() == QEvent::MouseButtonPress && narrowLayout_ &&
      isLayoutPresetClick(*static_cast<QMouseEvent*>(event)))
    zel::guarded(window(), [this] { narrowLayout_(); });
  // Only a Hide from the program (e.g. closing the window) saves. A spontaneous Hide from the
  // window system does not.
  if (watched == watchedWindow_ && event->type() == QEvent::Hide && !event->spontaneous())
    zel::guarded(watchedWindow_, [this] { saveSettings(); });
  return QWidget::eventFilter(watched, event);
}

void SpecialConversionsPage::enableCodeEdits() {
  underlineStartEdit_->setEnabled(true);
  underlineEndEdit_->setEnabled(true);
}

// ORDI to MARR needs only the GEDCOM file and the status sink.
SpecialParameters SpecialConversionsPage::ordiParameters() const {
  SpecialParameters p;
  p.sourceFile = zel::fromQString(gedcomFile_());
  p.statusSink = statusSink_.get();
  return p;
}

// Preparing reads the GEDCOM file, writes the destination file, and takes the quote, both codes
// and the first-position option.
SpecialParameters SpecialConversionsPage::prepareParameters() const {
  SpecialParameters p;
  p.sourceFile = zel::fromQString(gedcomFile_());
  p.destinationFile = zel::fromQString(destinationFile_());
  p.statusSink = statusSink_.get();
  p.codes.quote = zel::fromQString(callNameQuoteEdit_->text());
  p.codes.startCode = zel::fromQString(underlineStartEdit_->text());
  p.codes.endCode = zel::fromQString(underlineEndEdit_->text());
  p.codes.firstPosition = firstPositionCheck_->isChecked();
  return p;
}

// Underlining works on the chosen RTF file and needs only the start and end codes, the same codes
// that Prepare used.
SpecialParameters SpecialConversionsPage::underliningParameters() const {
  SpecialParameters p;
  p.sourceFile = zel::fromQString(rtfFileEdit_->text());
  p.statusSink = statusSink_.get();
  p.codes.startCode = zel::fromQString(underlineStartEdit_->text());
  p.codes.endCode = zel::fromQString(underlineEndEdit_->text());
  return p;
}

// The guard objects live for as long as routine runs and end with this scope.
template <class Fn>
void SpecialConversionsPage::run(QPushButton* button, Fn routine) {
  DisabledWhile disabled(button);
  zel::BusyCursor busy;
  routine();
}

void SpecialConversionsPage::runOrdiToMarr() {
  run(ordiToMarrButton_, [this] { convertOrdiToMarr(ordiParameters()); });
}

void SpecialConversionsPage::runCallNamePreparation() {
  run(prepareUnderliningButton_, [this] { prepareCallNameUnderlining(prepareParameters()); });
}

void SpecialConversionsPage::runUnderlining() {
  run(underlineButton_, [this] { underlineRtf(underliningParameters()); });
}

// The page is built inside the main window's Special page and stores its settings under the form
// "F_Main". The file callbacks keep a pointer to `main`, so `main` must outlive the page. A
// language switch calls retranslate.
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
