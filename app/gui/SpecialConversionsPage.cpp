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
using Disabled_While = zel::DisabledWhile;


const char* const Settings_Deliverable = "Zelvora";

}  // namespace

TF_SpecialConversions::TF_SpecialConversions(QWidget* parent, FileNameSource gedcomFile, FileNameSource destinationFile,
                                             const QString& settingsForm)
    : QWidget(parent),
      GEDCOM_File(std::move(gedcomFile)),
      Destination_File(std::move(destinationFile)),
      Settings_Form(settingsForm) {
  setObjectName("F_SpecialConversions");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  // ORDI to MARR: the explanation and the button beside it.
  ElGroupBoxSpecialConversionORDIToMARR = named(new QGroupBox(this), "ElGroupBoxSpecialConversionORDIToMARR");
  {
    auto* row = new QHBoxLayout(ElGroupBoxSpecialConversionORDIToMARR);
    ElLabelSpecialConversionORDIToMARRInfo =
        named(new QLabel(ElGroupBoxSpecialConversionORDIToMARR), "ElLabelSpecialConversionORDIToMARRInfo");
    ElLabelSpecialConversionORDIToMARRInfo->setWordWrap(true);
    ElGraphicButtonSpecialConversionORDIToMARRConvert = named(new QPushButton(ElGroupBoxSpecialConversionORDIToMARR),
                                                              "ElGraphicButtonSpecialConversionORDIToMARRConvert");
    row->addWidget(ElLabelSpecialConversionORDIToMARRInfo, 1);
    row->addWidget(ElGraphicButtonSpecialConversionORDIToMARRConvert, 0, Qt::AlignTop);
  }
  layout->addWidget(ElGroupBoxSpecialConversionORDIToMARR);

  // Call name underlining: quote and codes in one row, the option, the RTF file, the steps.
  ElGroupBoxSpecialConversionCallNameUnderlining =
      named(new QGroupBox(this), "ElGroupBoxSpecialConversionCallNameUnderlining");
  {
    QGroupBox* g = ElGroupBoxSpecialConversionCallNameUnderlining;
    auto* grid = new QGridLayout(g);
    ElLabelCallNameQuote = named(new QLabel(g), "ElLabelCallNameQuote");
    ElEditCallNameQuote = named(new QLineEdit(g), "ElEditCallNameQuote");
    ElLabel1 = named(new QLabel(g), "ElLabel1");
    ElEditCallNameUnderliningStartCode = named(new QLineEdit(g), "ElEditCallNameUnderliningStartCode");
    ElLabelCallNameUnderliningEndCode = named(new QLabel(g), "ElLabelCallNameUnderliningEndCode");
    ElEditCallNameUnderliningEndCode = named(new QLineEdit(g), "ElEditCallNameUnderliningEndCode");
    ElCheckBoxCallNameUnderliningFirstPosition = named(new QCheckBox(g), "ElCheckBoxCallNameUnderliningFirstPosition");
    ElLabelCallNameUnderliningRTF = named(new QLabel(g), "ElLabelCallNameUnderliningRTF");
    ElFileNameEditCallNameUnderliningRTF =
        named(new zel::FileNameEdit(g, zel::FileNameEdit::Mode::Open), "ElFileNameEditCallNameUnderliningRTF");
    ElGraphicButtonSpecialConversionCallNameUnderliningPrepare =
        named(new QPushButton(g), "ElGraphicButtonSpecialConversionCallNameUnderliningPrepare");
    ElGraphicButtonSpecialConversionCallNameUnderliningUnderlining =
        named(new QPushButton(g), "ElGraphicButtonSpecialConversionCallNameUnderliningUnderlining");

    ElLabelCallNameQuote->setBuddy(ElEditCallNameQuote);
    ElLabel1->setBuddy(ElEditCallNameUnderliningStartCode);
    ElLabelCallNameUnderliningEndCode->setBuddy(ElEditCallNameUnderliningEndCode);
    ElLabelCallNameUnderliningRTF->setBuddy(ElFileNameEditCallNameUnderliningRTF);
    for (QLineEdit* e : {ElEditCallNameQuote, ElEditCallNameUnderliningStartCode, ElEditCallNameUnderliningEndCode})
      e->setMaximumWidth(70);

    auto* codes = new QHBoxLayout;
    codes->addWidget(ElEditCallNameQuote);
    codes->addSpacing(16);
    codes->addWidget(ElLabel1);
    codes->addWidget(ElEditCallNameUnderliningStartCode);
    codes->addSpacing(16);
    codes->addWidget(ElLabelCallNameUnderliningEndCode);
    codes->addWidget(ElEditCallNameUnderliningEndCode);
    codes->addStretch(1);
    grid->addWidget(ElLabelCallNameQuote, 0, 0);
    grid->addLayout(codes, 0, 1);
    grid->addWidget(ElCheckBoxCallNameUnderliningFirstPosition, 1, 1);
    grid->addWidget(ElLabelCallNameUnderliningRTF, 2, 0);
    grid->addWidget(ElFileNameEditCallNameUnderliningRTF, 2, 1);
    auto* steps = new QHBoxLayout;
    steps->addWidget(ElGraphicButtonSpecialConversionCallNameUnderliningPrepare);
    steps->addWidget(ElGraphicButtonSpecialConversionCallNameUnderliningUnderlining);
    steps->addStretch(1);
    grid->addLayout(steps, 3, 1);
    grid->setColumnStretch(1, 1);
  }
  layout->addWidget(ElGroupBoxSpecialConversionCallNameUnderlining);

  ElLabelSpecialConversionsStatus = named(new QLabel(this), "ElLabelSpecialConversionsStatus");
  ElMemoSpecialConversionsStatus = named(new TStatus_Log_View(this), "ElMemoSpecialConversionsStatus");
  Status_Sink = std::make_unique<TMemo_Status_Sink>(ElMemoSpecialConversionsStatus);
  ElMemoSpecialConversionsStatus->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  ElLabelSpecialConversionsStatus->setBuddy(ElMemoSpecialConversionsStatus);
  layout->addWidget(ElLabelSpecialConversionsStatus);
  layout->addWidget(ElMemoSpecialConversionsStatus, 1);

  // Design defaults; the codes are changed only after a double click on their label.
  ElEditCallNameQuote->setText(QStringLiteral("'"));
  ElEditCallNameUnderliningStartCode->setText(QStringLiteral("[!"));
  ElEditCallNameUnderliningEndCode->setText(QStringLiteral("!]"));
  ElEditCallNameUnderliningStartCode->setEnabled(false);
  ElEditCallNameUnderliningEndCode->setEnabled(false);
  ElLabel1->installEventFilter(this);

  for (QPushButton* b : {ElGraphicButtonSpecialConversionORDIToMARRConvert,
                         ElGraphicButtonSpecialConversionCallNameUnderliningPrepare,
                         ElGraphicButtonSpecialConversionCallNameUnderliningUnderlining})
    b->setMinimumWidth(100);

  QWidget* owner = parent ? parent->window() : this;
  connect(ElGraphicButtonSpecialConversionORDIToMARRConvert, &QPushButton::clicked, this,
          zel::guardedSlot(owner, [this] { ElGraphicButtonSpecialConversionORDIToMARRConvertClick(); }));
  connect(ElGraphicButtonSpecialConversionCallNameUnderliningPrepare, &QPushButton::clicked, this,
          zel::guardedSlot(owner, [this] { ElGraphicButtonSpecialConversionCallNameUnderliningPrepareClick(); }));
  connect(ElGraphicButtonSpecialConversionCallNameUnderliningUnderlining, &QPushButton::clicked, this,
          zel::guardedSlot(owner, [this] { ElGraphicButtonSpecialConversionCallNameUnderliningUnderliningClick(); }));

  // The inputs are stored as the window is hidden.
  if (parent) {
    Watched_Window = parent->window();
    Watched_Window->installEventFilter(this);
  }

  Retranslate();
  Restore_Settings();
}

void TF_SpecialConversions::Retranslate() {
  ElGroupBoxSpecialConversionORDIToMARR->setTitle(tr("Convert Tag ORDI to MARR"));
  ElLabelSpecialConversionORDIToMARRInfo->setText(
      tr("This function convert the 'ORDI' tags in PRO-GEN GEDCOM files in 'MARR' tags with additional "
         "'TYPE Religious' line."));
  ElGraphicButtonSpecialConversionORDIToMARRConvert->setText(tr("Convert"));
  ElGroupBoxSpecialConversionCallNameUnderlining->setTitle(tr("Call name underlining "));
  ElLabelCallNameQuote->setText(tr("Call name quote:"));
  ElLabel1->setText(tr("Underlining start code:"));
  ElLabelCallNameUnderliningEndCode->setText(tr("Underlining end code:"));
  ElCheckBoxCallNameUnderliningFirstPosition->setText(tr("Call name at first position"));
  ElLabelCallNameUnderliningRTF->setText(tr("RTF-File:"));
  ElFileNameEditCallNameUnderliningRTF->setFilter(tr("RTF files (*.rtf);;All files (*)"));
  ElFileNameEditCallNameUnderliningRTF->setDialogCaption(tr("RTF-File"));
  ElGraphicButtonSpecialConversionCallNameUnderliningPrepare->setText(tr("Prepare"));
  ElGraphicButtonSpecialConversionCallNameUnderliningUnderlining->setText(tr("Underlining"));
  ElLabelSpecialConversionsStatus->setText(tr("Status:"));
}

void TF_SpecialConversions::Restore_Settings() {
  zel::FormPersist table(Settings_Form.toStdString(), Settings_Deliverable);
  Add_Stored(table);
  table.Restore();
}

void TF_SpecialConversions::Save_Settings() {
  zel::FormPersist table(Settings_Form.toStdString(), Settings_Deliverable);
  Add_Stored(table);
  table.Save();
}

void TF_SpecialConversions::Add_Stored(zel::FormPersist& table) {
  table.Text(ElEditCallNameQuote)
      .Text(ElEditCallNameUnderliningStartCode)
      .Text(ElEditCallNameUnderliningEndCode)
      .Text(ElFileNameEditCallNameUnderliningRTF)
      .Checked(ElCheckBoxCallNameUnderliningFirstPosition);
}

bool TF_SpecialConversions::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ElLabel1 && event->type() == QEvent::MouseButtonDblClick) {
    ElLabel1DblClick();
    return true;
  }
  if (watched == Watched_Window && event->type() == QEvent::Hide && !event->spontaneous())
    zel::guarded(Watched_Window, [this] { Save_Settings(); });
  return QWidget::eventFilter(watched, event);
}

void TF_SpecialConversions::ElLabel1DblClick() {
  ElEditCallNameUnderliningStartCode->setEnabled(true);
  ElEditCallNameUnderliningEndCode->setEnabled(true);
}

TConvert_Parameters TF_SpecialConversions::ORDI_Parameters() const {
  TConvert_Parameters P;
  P.SourceFile = zel::fromQString(GEDCOM_File());
  P.StatusMemo = Status_Sink.get();
  return P;
}

TConvert_Parameters TF_SpecialConversions::Prepare_Parameters() const {
  TConvert_Parameters P;
  P.SourceFile = zel::fromQString(GEDCOM_File());
  P.DestinationFile = zel::fromQString(Destination_File());
  P.StatusMemo = Status_Sink.get();
  P.CallNameQuote = zel::fromQString(ElEditCallNameQuote->text());
  P.StartCode = zel::fromQString(ElEditCallNameUnderliningStartCode->text());
  P.EndCode = zel::fromQString(ElEditCallNameUnderliningEndCode->text());
  P.FirstPosition = ElCheckBoxCallNameUnderliningFirstPosition->isChecked();
  return P;
}

TConvert_Parameters TF_SpecialConversions::Underlining_Parameters() const {
  TConvert_Parameters P;
  P.SourceFile = zel::fromQString(ElFileNameEditCallNameUnderliningRTF->text());
  P.StatusMemo = Status_Sink.get();
  P.StartCode = zel::fromQString(ElEditCallNameUnderliningStartCode->text());
  P.EndCode = zel::fromQString(ElEditCallNameUnderliningEndCode->text());
  return P;
}

template <class Fn>
void TF_SpecialConversions::Run(QPushButton* button, Fn routine) {
  Disabled_While disabled(button);
  zel::BusyCursor busy;
  routine();
}

void TF_SpecialConversions::ElGraphicButtonSpecialConversionORDIToMARRConvertClick() {
  Run(ElGraphicButtonSpecialConversionORDIToMARRConvert, [this] { Convert_ORDI_To_MARR(ORDI_Parameters()); });
}

void TF_SpecialConversions::ElGraphicButtonSpecialConversionCallNameUnderliningPrepareClick() {
  Run(ElGraphicButtonSpecialConversionCallNameUnderliningPrepare,
      [this] { Prepare_Call_Name_Underlining(Prepare_Parameters()); });
}

void TF_SpecialConversions::ElGraphicButtonSpecialConversionCallNameUnderliningUnderliningClick() {
  Run(ElGraphicButtonSpecialConversionCallNameUnderliningUnderlining, [this] { Underline_RTF(Underlining_Parameters()); });
}

TF_SpecialConversions* Create_Special_Conversions_Page(MainWindowAccess& main) {
  QWidget* page = main.page(MainWindowAccess::Page::Special);
  MainWindowAccess* window = &main;
  auto* p = new TF_SpecialConversions(
      page, [window] { return window->inputFile(); }, [window] { return window->destinationFile(); });
  page->layout()->addWidget(p);
  main.whenRetranslated(p, [p] { p->Retranslate(); });
  return p;
}
