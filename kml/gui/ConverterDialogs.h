#pragma once
// The map-index converter dialogs of the collection maintainer: GUF packages (Gk1910Dialog),
// ground-overlay KML files (AmzpDialog) and georeference files (I2gDialog). Their texts are German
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
class KmlTables;
struct QuenloToolSettings;
class QGroupBox;
class QLabel;
class QPushButton;

// An edit for a folder name with a browse button inside it.
class FolderNameEdit : public QLineEdit {
 public:
  explicit FolderNameEdit(QWidget* parent = nullptr);
  void browse();
};

// GUF packages -> map list and map-index file. The three edits keep their text between calls
// (settings "F_GK1910/<edit>", value "Text").
class Gk1910Dialog : public QDialog {
 public:
  Gk1910Dialog(KmlTables& tables, const QuenloToolSettings& settings, QWidget* owner = nullptr);

  KmlTables& tables;
  const QuenloToolSettings& settings;

  KmlMapParameters listParams;
  FolderNameEdit* foNEGufPath;
  zel::FileNameEdit* outputFileEdit;
  zel::FileNameEdit* fileNameEditMorvaineIndexfile;
  QPushButton* pbConvert;
  QPushButton* popupButton1;
  BackupFile bf;
  zel::MemTable index{"T_Index"};
  zel::CsvFormat kbmCSVStreamFormat1;

  void formShow();
  void pbConvertClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  bool shown_ = false;
};

// Ground-overlay KML files -> map list (no index file).
class AmzpDialog : public QDialog {
 public:
  AmzpDialog(KmlTables& tables, const QuenloToolSettings& settings, QWidget* owner = nullptr);

  KmlTables& tables;
  const QuenloToolSettings& settings;

  KmlMapParameters listParams;
  FolderNameEdit* foNEKmlPath;
  QLabel* fileNameLabel;
  QPushButton* pbConvert;
  QPushButton* popupButton1;

  void pbConvertClick();
};

// Georeference files of six collections -> map list and map-index file.
class I2gDialog : public QDialog {
 public:
  // `collections` gives the preset folders, list files and archive numbers of the choices.
  I2gDialog(KmlTables& tables, const QuenloToolSettings& settings, const KmlMapCollections& collections,
            QWidget* owner = nullptr);

  KmlTables& tables;
  const QuenloToolSettings& settings;

  QGroupBox* rgCollections;
  QButtonGroup* rgCollectionsItems;
  FolderNameEdit* foNEI2gPath;
  zel::FileNameEdit* fneTxt;
  zel::FileNameEdit* fileNameEditMorvaineIndexfile;
  QLabel* fileNameLabel;
  QPushButton* pbConvert;
  QPushButton* popupButton1;
  zel::MemTable index{"T_Index"};
  zel::CsvFormat kbmCSVStreamFormat1;

  // The chosen collection, 0..5.
  int itemIndex() const;

  void formShow();
  void collectionsGroupClick();
  void pbConvertClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool shown_ = false;
  const KmlMapCollections& collections_;
};
