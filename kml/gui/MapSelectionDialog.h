#pragma once
// The map selection dialog: the sheets of one map list, marked and unmarked by double
// click, in the map list table mapsTable of the tables handed to it. A tool of the collection
// maintainer; its texts are German and not translated.
#include <QDialog>

class QCheckBox;
class KmlTables;
class QLabel;
class QPushButton;
class QStyleOptionViewItem;
class QTableView;

class MapSelectionDialog : public QDialog {
 public:
  explicit MapSelectionDialog(KmlTables& tables, QWidget* owner = nullptr);

  KmlTables& tables;

  QTableView* dbg;
  QLabel* label1;
  QCheckBox* cbNurMarkierte;
  QPushButton* popupButton1;

  // Handlers.
  void formShow();
  // Turns the mark of the current sheet over (an empty mark counts as unmarked).
  void dbgDblClick();
  // Marked sheets are drawn in bold.
  void dbgDrawColumnCell(QStyleOptionViewItem& option, const QModelIndex& index) const;
  // On: only the marked sheets show; off: all of them.
  void cbNurMarkierteClick();
  // Ctrl+Delete in the grid: deletes the current sheet after a confirmation.
  void dbgDeleteRecord();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Runs a handler; an error is shown in a message box and goes no further.
  template <class F>
  void guarded(F&& handler);
  // Refreshes the grid and keeps the cursor on the same row number, as far as it exists.
  void refreshGrid();
};
