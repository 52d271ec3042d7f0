#pragma once
// The map-index converter dialogs of the collection maintainer: GUF packages (Gk1910Dialog),
// ground-overlay KML files (AmzpDialog) and georeference files (I2gDialog). Their texts come
// from the library's catalogues (context "ConverterDialogs"); the work is done by
// MapIndexConverters on the tables handed to the dialog, with the folders of the tool
// settings handed to it.
#include <QDialog>
#include <QLineEdit>

#include "kml/library/LibraryTranslation.h"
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

// An edit for a folder name with a browse button inside it; `chooseText` names the button
// and captions the folder choice.
class FolderNameEdit : public QLineEdit {
 public:
  FolderNameEdit(const QString& chooseText, QWidget* parent = nullptr);
  void browse();

 private:
  QString chooseText_;
};

// What the three converter dialogs share: the library's catalogues, loaded when the dialog
// is made, and their lookup under the dialogs' context.
class ConverterDialog : public QDialog {
 protected:
  explicit ConverterDialog(QWidget* owner);
  // The text in the dialog's language.
  QString t(const char* sourceText) const;

 private:
  QuenloTranslations translations_;
};

// GUF packages -> map list and map-index file. The three edits keep their text between calls
// (settings "F_GK1910/<edit>", value "Text").
class Gk1910Dialog : public ConverterDialog {
 public:
  Gk1910Dialog(KmlTables& tables, const QuenloToolSettings& settings, KmlMapParameters listParams,
               QWidget* owner = nullptr);
  // The collection's parameters; its list file is the one the last conversion wrote.
  const KmlMapParameters& listParams() const { return listParams_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  // The preset folder of the archive type, before the stored texts come.
  void presetFolder();
  void convert();

  KmlTables& tables_;
  const QuenloToolSettings& settings_;
  KmlMapParameters listParams_;
  zel::MemTable index_{"T_Index"};
  zel::CsvFormat indexFormat_;
  bool shown_ = false;

  FolderNameEdit* gufFolderEdit_ = nullptr;
  zel::FileNameEdit* listFileEdit_ = nullptr;
  zel::FileNameEdit* indexFileEdit_ = nullptr;
  QPushButton* convertButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
};

// Ground-overlay KML files -> map list (no index file).
class AmzpDialog : public ConverterDialog {
 public:
  AmzpDialog(KmlTables& tables, const QuenloToolSettings& settings, KmlMapParameters listParams,
             QWidget* owner = nullptr);

 private:
  void convert();

  KmlTables& tables_;
  KmlMapParameters listParams_;

  FolderNameEdit* kmlFolderEdit_ = nullptr;
  QLabel* currentFileLabel_ = nullptr;
  QPushButton* convertButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
};

// Georeference files of six collections -> map list and map-index file.
class I2gDialog : public ConverterDialog {
 public:
  // `collections` gives the preset folders, list files and archive numbers of the choices.
  I2gDialog(KmlTables& tables, const QuenloToolSettings& settings, const KmlMapCollections& collections,
            QWidget* owner = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The chosen collection; the first when none is checked.
  I2GChoice chosenCollection() const;
  // Fills the folder and the two files in from the chosen collection.
  void presetCollectionFiles();
  void convert();

  KmlTables& tables_;
  const QuenloToolSettings& settings_;
  const KmlMapCollections& collections_;
  zel::MemTable index_{"T_Index"};
  zel::CsvFormat indexFormat_;
  bool shown_ = false;

  QGroupBox* collectionGroup_ = nullptr;
  QButtonGroup* collectionButtons_ = nullptr;
  FolderNameEdit* i2gFolderEdit_ = nullptr;
  zel::FileNameEdit* listFileEdit_ = nullptr;
  zel::FileNameEdit* indexFileEdit_ = nullptr;
  QLabel* currentFileLabel_ = nullptr;
  QPushButton* convertButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
};
