/*
 * Shows the map list in a one-column grid where the user marks maps. Double-clicking a row toggles
 * its "selected" field, and marked rows are drawn bold. A check box filters the table down to
 * marked rows, and Ctrl+Delete deletes the current record after a confirmation. Every handler runs
 * through guarded, which shows any std::exception as an error message instead of letting it leave
 * the slot. Kartenauswahl loads the list file into the tables, runs the dialog and then saves the
 * list back to the same file.
 */
#include "kml/gui/MapSelectionDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "kml/maps/KmlTables.h"
#include "shared/KmlTypes.h"
#include "kml/library/QuenloLibrary.h"
#include "kml/maps/MapListFiles.h"
#include "platform/UiService.h"
#include "shared/ProxyProperties.h"

namespace {

// Lets the form decide how each cell of the grid is drawn.
class MapDelegate : public QStyledItemDelegate {
 public:
  // Parented to the form, so it is deleted with the form.
  explicit MapDelegate(MapSelectionDialog* form) : QStyledItemDelegate(form), form_(form) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // The form adds its bold marking after the default options are filled in.
    form_->styleCell(*option, index);
  }

 private:
  MapSelectionDialog* form_;
};

// Null when no model is set or the model is not a KmlTableDataSource.
KmlTableDataSource* dataSource(const QTableView* grid) { return dynamic_cast<KmlTableDataSource*>(grid->model()); }

}  // namespace

// CustomizeWindowHint with only a title hint gives a title bar without close, minimize or maximize
// buttons.
MapSelectionDialog::MapSelectionDialog(KmlTables& tables, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), tables_(tables) {
  setObjectName("F_Kartenauswahl");
  translations_.load();
  setWindowTitle(t(QT_TRANSLATE_NOOP("MapSelectionDialog", "Map selection")));

  sheetGrid_ = new QTableView(this);
  sheetGrid_->setObjectName("DBG");
  sheetGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sheetGrid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  sheetGrid_->setSelectionMode(QAbstractItemView::SingleSelection);
  sheetGrid_->setShowGrid(true);
  sheetGrid_->setTabKeyNavigation(true);
  sheetGrid_->setWordWrap(false);
  sheetGrid_->verticalHeader()->hide();
  sheetGrid_->verticalHeader()->setDefaultSectionSize(sheetGrid_->fontMetrics().height() + 6);
  sheetGrid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  sheetGrid_->horizontalHeader()->setStretchLastSection(true);
  sheetGrid_->setItemDelegate(new MapDelegate(this));
  // The filter catches Ctrl+Delete before the grid handles it.
  sheetGrid_->installEventFilter(this);

  hintLabel_ = new QLabel(t(QT_TRANSLATE_NOOP("MapSelectionDialog", "(double-click to mark or unmark)")), this);
  hintLabel_->setObjectName("ElLabel1");
  hintLabel_->setBuddy(sheetGrid_);

  markedOnlyCheck_ = new QCheckBox(t(QT_TRANSLATE_NOOP("MapSelectionDialog", "show marked only")), this);
  markedOnlyCheck_->setObjectName("ElCB_nur_markierte");
  markedOnlyCheck_->setChecked(false);

  okButton_ = new QPushButton(t(QT_TRANSLATE_NOOP("MapSelectionDialog", "OK")), this);
  okButton_->setObjectName("ElPopupButton1");
  okButton_->setDefault(true);
  okButton_->setAutoDefault(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(6);
  layout->addWidget(sheetGrid_, 1);
  layout->addWidget(hintLabel_);
  layout->addWidget(markedOnlyCheck_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(okButton_);
  layout->addLayout(buttons);

  resize(282, 464);

  // toggleMark acts on the current index, which the double-click has already moved to the clicked
  // row.
  connect(sheetGrid_, &QAbstractItemView::doubleClicked, this, [this] { guarded([this] { toggleMark(); }); });
  connect(markedOnlyCheck_, &QCheckBox::clicked, this, [this] { guarded([this] { applyMarkedOnlyFilter(); }); });
  connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
}

QString MapSelectionDialog::t(const char* sourceText) const {
  return translations_.text("MapSelectionDialog", sourceText);
}

template <class F>
void MapSelectionDialog::guarded(F&& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    zel::ui().message(this, zel::MsgType::Error, QString::fromUtf8(e.what()));
  }
}

void MapSelectionDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Each programmatic show calls showMapList; the model is set up only once, but the dialog is
  // centred each time.
  if (!event->spontaneous()) guarded([this] { showMapList(); });
}

void MapSelectionDialog::showMapList() {
  if (sheetGrid_->model() != &tables_.dsMaps) {
    tables_.dsMaps.setColumns({{"Description", t(QT_TRANSLATE_NOOP("MapSelectionDialog", "Description"))}});
    sheetGrid_->setModel(&tables_.dsMaps);
    sheetGrid_->setColumnWidth(0, 243);
    if (tables_.dsMaps.rowCount() > 0) sheetGrid_->setCurrentIndex(tables_.dsMaps.index(0, 0));
  }
  if (QScreen* screen = this->screen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
}

void MapSelectionDialog::refreshGrid() {
  KmlTableDataSource* ds = dataSource(sheetGrid_);
  if (!ds) return;
  const int row = sheetGrid_->currentIndex().row();
  ds->refresh();
  // The refresh can change the row count through filtering or deletion, so the old row is clamped,
  // for example row 7 with 5 rows left becomes row 4. An empty grid gets no current index.
  if (ds->rowCount() > 0) sheetGrid_->setCurrentIndex(ds->index(std::clamp(row, 0, ds->rowCount() - 1), 0));
}

void MapSelectionDialog::toggleMark() {
  KmlTableDataSource* ds = dataSource(sheetGrid_);
  const QModelIndex current = sheetGrid_->currentIndex();
  if (!ds || !current.isValid()) return;
  zel::MemTable& t = ds->dataSet();
  // View rows and table records differ once a filter hides rows, so the row is mapped to its
  // record.
  const std::size_t record = ds->recordOfRow(current.row());
  const int selected = t.field("selected");
  t.set(record, selected, !t.asBool(record, selected));
  refreshGrid();
}

void MapSelectionDialog::styleCell(QStyleOptionViewItem& option, const QModelIndex& index) const {
  KmlTableDataSource* ds = dataSource(sheetGrid_);
  if (!ds || !index.isValid() || index.row() >= ds->rowCount()) return;
  const zel::MemTable& t = ds->dataSet();
  // Without a "selected" field no row is drawn bold.
  const int selected = t.fieldIndex("selected");
  if (selected >= 0 && t.asBool(ds->recordOfRow(index.row()), selected)) option.font.setBold(true);
}

void MapSelectionDialog::applyMarkedOnlyFilter() {
  zel::MemTable& t = tables_.mapsTable;
  if (markedOnlyCheck_->isChecked()) {
    // The filter is set on mapsTable and looks up the field for each row; a table without
    // "selected" shows no rows.
    t.setFilter([](const zel::MemTable& table, std::size_t row) {
      const int selected = table.fieldIndex("selected");
      return selected >= 0 && table.asBool(row, selected);
    });
  } else {
    t.clearFilter();
  }
  refreshGrid();
}

void MapSelectionDialog::deleteCurrentSheet() {
  KmlTableDataSource* ds = dataSource(sheetGrid_);
  const QModelIndex current = sheetGrid_->currentIndex();
  if (!ds || !current.isValid()) return;
  // Only Yes deletes; No or closing the message keeps the record.
  if (zel::ui().message(this, zel::MsgType::Confirmation, t(QT_TRANSLATE_NOOP("MapSelectionDialog", "Delete record?")),
                        zel::MsgButtons::YesNo) != zel::MsgAnswer::Yes)
    return;
  ds->dataSet().deleteRecord(ds->recordOfRow(current.row()));
  refreshGrid();
}

bool MapSelectionDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == sheetGrid_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier)) {
      guarded([this] { deleteCurrentSheet(); });
      // Returning true consumes the key, so the grid does not act on it as well; other keys go on
      // to the default handling.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

ZELVORA_EXPORT void Kartenauswahl(QWidget* appHandle, const std::string& listFile) {
  QuenloLibrary& library = currentQuenloLibrary();
  AppHandleScope handle(library.appHandle, appHandle);
  ExportTables dm(library);
  loadMapList(*dm, listFile);
  dm->dsMaps.setEnabled(true);
  {
    MapSelectionDialog form(*dm, library.appHandle);
    form.exec();
  }
  saveMapList(*dm, listFile);
}
