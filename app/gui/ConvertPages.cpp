#include "app/gui/ConvertPages.h"

#include "app/gui/MainWindowAccess.h"
#include "app/gui/StatusLogView.h"
#include "app/gui/StatusMemo.h"
#include "app/core/tng/TngPlacesFile.h"
#include "app/core/tng/TngExchange.h"
#include "app/core/startup/AppContext.h"
#include "platform/WidgetUtil.h"

#include "platform/BusyCursor.h"
#include "platform/FileNameEdit.h"
#include "platform/Guard.h"
#include "platform/TextCodec.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

using zel::named;
using Disabled_While = zel::DisabledWhile;

TStatus_Log_View* Status_Memo(QWidget* parent, const char* name) { return named(new TStatus_Log_View(parent), name); }


}  // namespace

TConvert_Pages::TConvert_Pages(MainWindowAccess& main) : QObject(main.mainWidget()), Main(main) {
  setObjectName("Convert_Pages");

  // Page "Convert": the button on top, the status memo below it.
  {
    QWidget* page = main.page(MainWindowAccess::Page::SearchConvert);
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    ElGraphicButton_Place_Search_Convert_Convert =
        named(new QPushButton(page), "ElGraphicButton_Place_Search_Convert_Convert");
    auto* row = new QHBoxLayout;
    row->addWidget(ElGraphicButton_Place_Search_Convert_Convert);
    row->addStretch(1);
    layout->addLayout(row);
    ElLabel_Place_Search_Convert_Status = named(new QLabel(page), "ElLabel_Place_Search_Convert_Status");
    ElMemo_Place_Search_Convert_Status = Status_Memo(page, "ElMemo_Place_Search_Convert_Status");
    ElLabel_Place_Search_Convert_Status->setBuddy(ElMemo_Place_Search_Convert_Status);
    layout->addWidget(ElLabel_Place_Search_Convert_Status);
    layout->addWidget(ElMemo_Place_Search_Convert_Status, 1);
  }

  // Tab "Places - local file": the TNG places file.
  {
    QWidget* page = main.page(MainWindowAccess::Page::TngToFormatLocal);
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    ElLabel_TNG_Places = named(new QLabel(page), "ElLabel_TNG_Places");
    ElFileNameEdit_TNG_Places =
        named(new zel::FileNameEdit(page, zel::FileNameEdit::Mode::Open), "ElFileNameEdit_TNG_Places");
    ElLabel_TNG_Places->setBuddy(ElFileNameEdit_TNG_Places);
    layout->addWidget(ElLabel_TNG_Places);
    layout->addWidget(ElFileNameEdit_TNG_Places);
    layout->addStretch(1);
  }

  // Page "5.5 To Format": below the source tabs the button and the status memo.
  {
    QWidget* page = main.page(MainWindowAccess::Page::TngToFormat);
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    ElGraphicButton_Convert = named(new QPushButton(page), "ElGraphicButton_Convert");
    auto* row = new QHBoxLayout;
    row->addWidget(ElGraphicButton_Convert);
    row->addStretch(1);
    layout->addLayout(row);
    ElLabel_TNG_To_Format_Status = named(new QLabel(page), "ElLabel_TNG_To_Format_Status");
    ElMemo_TNG_To_Format_Status = Status_Memo(page, "ElMemo_TNG_To_Format_Status");
    ElLabel_TNG_To_Format_Status->setBuddy(ElMemo_TNG_To_Format_Status);
    layout->addWidget(ElLabel_TNG_To_Format_Status);
    layout->addWidget(ElMemo_TNG_To_Format_Status, 1);
  }

  connect(ElGraphicButton_Place_Search_Convert_Convert, &QPushButton::clicked, this,
          zel::guardedSlot(main.mainWidget(), [this] { ElGraphicButton_Place_Search_Convert_ConvertClick(); }));
  connect(ElGraphicButton_Convert, &QPushButton::clicked, this,
          zel::guardedSlot(main.mainWidget(), [this] { ElGraphicButton_ConvertClick(); }));
  main.whenRetranslated(this, [this] { Retranslate(); });
  Retranslate();
}

void TConvert_Pages::Retranslate() {
  ElGraphicButton_Place_Search_Convert_Convert->setText(tr("Convert"));
  ElLabel_Place_Search_Convert_Status->setText(tr("Status:"));
  ElLabel_TNG_Places->setText(tr("Places - Local file (tng_places.bak):"));
  ElFileNameEdit_TNG_Places->setFilter(tr("TNG places file (*.bak);;All files (*)"));
  ElFileNameEdit_TNG_Places->setDialogCaption(tr("Places - Local file (tng_places.bak)"));
  ElGraphicButton_Convert->setText(tr("Convert"));
  ElLabel_TNG_To_Format_Status->setText(tr("Status:"));
}

TConvert_Window_State TConvert_Pages::Window_State(ConvertPlaceSource source) const {
  TConvert_Window_State s;
  s.GEDCOM_File = zel::fromQString(Main.inputFile());
  s.Destination_File = zel::fromQString(Main.destinationFile());
  const MainWindowAccess::DestinationFormat format = Main.destinationFormat();
  s.Format_EL = format.el;
  s.Format_551 = format.gedcom551;
  s.Format_PLAC_DEFN = format.placDefn;
  s.Format_TNG = format.tng;
  s.TNG_Places_File = zel::fromQString(ElFileNameEdit_TNG_Places->text());
  // Place source 0 is the own table, 1 the TNG places in the mode named.
  switch (source) {
    case ConvertPlaceSource::OwnTable:
      s.Places_Page = 0;
      break;
    case ConvertPlaceSource::TngLocalFile:
      s.Places_Page = 1;
      s.TNG_Mode = TTNG_Places_Mode::Local_File;
      break;
    case ConvertPlaceSource::TngFtp:
      s.Places_Page = 1;
      s.TNG_Mode = TTNG_Places_Mode::FTP;
      break;
    case ConvertPlaceSource::TngSql:
      s.Places_Page = 1;
      s.TNG_Mode = TTNG_Places_Mode::SQL;
      break;
  }
  return s;
}

ConvertPlaceSource TConvert_Pages::Tng_Place_Source() const {
  switch (Main.convertTngMode()) {
    case TTNG_Places_Mode::FTP:
      return ConvertPlaceSource::TngFtp;
    case TTNG_Places_Mode::SQL:
      return ConvertPlaceSource::TngSql;
    case TTNG_Places_Mode::Local_File:
      break;
  }
  return ConvertPlaceSource::TngLocalFile;
}

int TConvert_Pages::Start_Convert(TStatus_Log_View* statusMemo, ConvertPlaceSource source) {
  const TConvert_Window_State state = Window_State(source);
  TMemo_Status_Sink status(statusMemo);
  TConvert_Parameters P = Convert_Parameters_From(state, statusMemo ? &status : nullptr);
  AppContext& context = Main.context();
  TConvert_Sources S;
  S.Own_Table = &context.dataModule.T_GEDCOM_Places;
  S.Own_Table_File = context.folders.data + T_GEDCOM_Places_File_Name;
  S.ownTableFormat = context.dataModule.CSV_T_GEDCOM_Places;
  S.TNG_Table = &context.tngPlaces;
  S.TNG_Mode = state.TNG_Mode;
  S.tngPlacesDefaultFile = context.folders.data + TNG_Places_Backup_Name;
  MainWindowAccess* main = &Main;
  const TTNG_Places_Mode mode = state.TNG_Mode;
  S.TNG_Fetch = [main, mode](const TConvert_Parameters& fetched) { main->fetchTngPlaces(fetched, mode); };
  return Convert_GEDCOM(P, S);
}

void TConvert_Pages::Run(QPushButton* button, TStatus_Log_View* memo, ConvertPlaceSource source) {
  Disabled_While disabled(button);
  zel::BusyCursor busy;
  Start_Convert(memo, source);
}

void TConvert_Pages::ElGraphicButton_Place_Search_Convert_ConvertClick() {
  Run(ElGraphicButton_Place_Search_Convert_Convert, ElMemo_Place_Search_Convert_Status, ConvertPlaceSource::OwnTable);
}

void TConvert_Pages::ElGraphicButton_ConvertClick() {
  Run(ElGraphicButton_Convert, ElMemo_TNG_To_Format_Status, Tng_Place_Source());
}

TConvert_Pages* Create_Convert_Pages(MainWindowAccess& main) { return new TConvert_Pages(main); }
