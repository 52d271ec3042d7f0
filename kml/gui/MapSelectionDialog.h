#pragma once
// The map selection dialog: the sheets of one map list, marked and unmarked by double
// click, in the map list table mapsTable of the tables handed to it. A tool of the collection
// maintainer; its texts come from the library's catalogues, in the program's language.
#include <QDialog>

#include "kml/library/LibraryTranslation.h"

class QCheckBox;
class KmlTables;
class QLabel;
class QPushButton;
class QStyleOptionViewItem;
class QTableView;

class MapSelectionDialog : public QDialog {
 public:
  explicit MapSelectionDialog(KmlTables& tables, QWidget* owner = nullptr);

  // Turns the mark of the current sheet over (an empty mark counts as unmarked); what a
  // double click in the grid does.
  void toggleMark();
  // Marked sheets are drawn in bold: the grid's delegate asks for each cell.
  void styleCell(QStyleOptionViewItem& option, const QModelIndex& index) const;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Shows the map list in the grid and centres the form.
  void showMapList();
  // Checked: only the marked sheets show; unchecked: all of them.
  void applyMarkedOnlyFilter();
  // Ctrl+Delete in the grid: deletes the current sheet after a confirmation.
  void deleteCurrentSheet();
  // Runs a handler; an error is shown in a message box and goes no further.
  template <class F>
  void guarded(F&& handler);
  // The text in the form's language.
  QString t(const char* sourceText) const;
  // Refreshes the grid and keeps the cursor on the same row number, as far as it exists.
  void refreshGrid();

  KmlTables& tables_;
  // The library's catalogues of the form's texts, loaded when the form is made.
  QuenloTranslations translations_;
  QTableView* sheetGrid_ = nullptr;
  QLabel* hintLabel_ = nullptr;
  QCheckBox* markedOnlyCheck_ = nullptr;
  QPushButton* okButton_ = nullptr;
};
