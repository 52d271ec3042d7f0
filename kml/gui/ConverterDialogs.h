#pragma once
// The map-index converter dialogs of the collection maintainer: GUF packages (TF_GK1910),
// ground-overlay KML files (TF_AMZP) and georeference files (TF_I2G). Their texts are German
// and not translated; the work is done by MapIndexConverters on the tables handed to the
// dialog, with the folders of the tool settings handed to it.
#include <QDialog>
#include <QLineEdit>

#include "kml/maps/MapPackageReader.h"
#include "platform/FileNameEdit.h"
#include "shared/KmlTypes.h"
#include "platform/MemTable.h"
#include "kml/maps/MapIndexConverters.h"

class QButtonGroup;
class TDM_KML;
struct TQuenloToolSettings;
class QGroupBox;
class QLabel;
class QPushButton;

// An edit for a folder name with a browse button inside it.
class TFolderNameEdit : public QLineEdit {
 public:
  explicit TFolderNameEdit(QWidget* parent = nullptr);
  void browse();
};

// GUF packages -> map list and map-index file. The three edits keep their text between calls
// (settings "F_GK1910/<edit>", value "Text").
class TF_GK1910 : public QDialog {
 public:
  TF_GK1910(TDM_KML& tables, const TQuenloToolSettings& settings, QWidget* owner = nullptr);

  TDM_KML& Tables;
  const TQuenloToolSettings& Settings;

  TKML_Karten_Parameter Params;
  TFolderNameEdit* ElFoNE_GUF_Path;
  zel::FileNameEdit* ElFNE_Ausgabedatei;
  zel::FileNameEdit* ElFileNameEdit_Morvaine_Indexfile;
  QPushButton* ElPB_Convert;
  QPushButton* ElPopupButton1;
  TBackupFile BF;
  zel::MemTable T_Index{"T_Index"};
  zel::CsvFormat kbmCSVStreamFormat1;

  void FormShow();
  void ElPB_ConvertClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  bool shown_ = false;
};

// Ground-overlay KML files -> map list (no index file).
class TF_AMZP : public QDialog {
 public:
  TF_AMZP(TDM_KML& tables, const TQuenloToolSettings& settings, QWidget* owner = nullptr);

  TDM_KML& Tables;
  const TQuenloToolSettings& Settings;

  TKML_Karten_Parameter Params;
  TFolderNameEdit* ElFoNE_KML_Path;
  QLabel* ElL_Dateiname;
  QPushButton* ElPB_Convert;
  QPushButton* ElPopupButton1;

  void ElPB_ConvertClick();
};

// Georeference files of six collections -> map list and map-index file.
class TF_I2G : public QDialog {
 public:
  // `collections` gives the preset folders, list files and archive numbers of the choices.
  TF_I2G(TDM_KML& tables, const TQuenloToolSettings& settings, const TKML_MapCollections& collections,
         QWidget* owner = nullptr);

  TDM_KML& Tables;
  const TQuenloToolSettings& Settings;

  QGroupBox* ElRG_Sammlungen;
  QButtonGroup* ElRG_Sammlungen_Items;
  TFolderNameEdit* ElFoNE_I2G_Path;
  zel::FileNameEdit* ElFNE_TXT;
  zel::FileNameEdit* ElFileNameEdit_Morvaine_Indexfile;
  QLabel* ElL_Dateiname;
  QPushButton* ElPB_Convert;
  QPushButton* ElPopupButton1;
  zel::MemTable T_Index{"T_Index"};
  zel::CsvFormat kbmCSVStreamFormat1;

  // The chosen collection, 0..5.
  int ItemIndex() const;
  void SetItemIndex(int index);

  void FormShow();
  void ElRG_SammlungenClick();
  void ElPB_ConvertClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool shown_ = false;
  const TKML_MapCollections& collections_;
};
