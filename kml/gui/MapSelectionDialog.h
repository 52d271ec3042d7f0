#pragma once
// The map selection dialog: the sheets of one map list, marked and unmarked by double
// click, in the map list table T_Karten of the tables handed to it. A tool of the collection
// maintainer; its texts are German and not translated.
#include <QDialog>

class QCheckBox;
class TDM_KML;
class QLabel;
class QPushButton;
class QStyleOptionViewItem;
class QTableView;

class TF_Kartenauswahl : public QDialog {
 public:
  explicit TF_Kartenauswahl(TDM_KML& tables, QWidget* owner = nullptr);

  TDM_KML& Tables;

  QTableView* DBG;
  QLabel* ElLabel1;
  QCheckBox* ElCB_nur_markierte;
  QPushButton* ElPopupButton1;

  // Handlers.
  void FormShow();
  // Turns the mark of the current sheet over (an empty mark counts as unmarked).
  void DBGDblClick();
  // Marked sheets are drawn in bold.
  void DBGDrawColumnCell(QStyleOptionViewItem& option, const QModelIndex& index) const;
  // On: only the marked sheets show; off: all of them.
  void ElCB_nur_markierteClick();
  // Ctrl+Delete in the grid: deletes the current sheet after a confirmation.
  void DBGDeleteRecord();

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
