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
  explicit MapDelegate(MapSelectionDialog* form) : QStyledItemDelegate(form), form_(form) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    form_->dbgDrawColumnCell(*option, index);
  }

 private:
  MapSelectionDialog* form_;
};

KmlTableDataSource* dataSource(const QTableView* grid) { return dynamic_cast<KmlTableDataSource*>(grid->model()); }

}  // namespace

MapSelectionDialog::MapSelectionDialog(KmlTables& tables, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), tables(tables) {
  setObjectName("F_Kartenauswahl");
  setWindowTitle(QString::fromUtf8("Kartenauswahl"));

  dbg = new QTableView(this);
  dbg->setObjectName("DBG");
  dbg->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dbg->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbg->setSelectionMode(QAbstractItemView::SingleSelection);
  dbg->setShowGrid(true);
  dbg->setTabKeyNavigation(true);
  dbg->setWordWrap(false);
  dbg->verticalHeader()->hide();
  dbg->verticalHeader()->setDefaultSectionSize(dbg->fontMetrics().height() + 6);
  dbg->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  dbg->horizontalHeader()->setStretchLastSection(true);
  dbg->setItemDelegate(new MapDelegate(this));
  dbg->installEventFilter(this);

  label1 = new QLabel(QString::fromUtf8("(Doppelklick markieren/demarkieren)"), this);
  label1->setObjectName("ElLabel1");
  label1->setBuddy(dbg);

  cbNurMarkierte = new QCheckBox(QString::fromUtf8("nur markierte anzeigen"), this);
  cbNurMarkierte->setObjectName("ElCB_nur_markierte");
  cbNurMarkierte->setChecked(false);

  popupButton1 = new QPushButton(QString::fromUtf8("OK"), this);
  popupButton1->setObjectName("ElPopupButton1");
  popupButton1->setDefault(true);
  popupButton1->setAutoDefault(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(6);
  layout->addWidget(dbg, 1);
  layout->addWidget(label1);
  layout->addWidget(cbNurMarkierte);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(popupButton1);
  layout->addLayout(buttons);

  resize(282, 464);

  connect(dbg, &QAbstractItemView::doubleClicked, this, [this] { guarded([this] { dbgDblClick(); }); });
  connect(cbNurMarkierte, &QCheckBox::clicked, this, [this] { guarded([this] { cbNurMarkierteClick(); }); });
  connect(popupButton1, &QPushButton::clicked, this, &QDialog::accept);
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
  if (!event->spontaneous()) guarded([this] { formShow(); });
}

void MapSelectionDialog::formShow() {
  if (dbg->model() != &tables.dsMaps) {
    tables.dsMaps.setColumns({{"Description", QString::fromUtf8("Bezeichnung")}});
    dbg->setModel(&tables.dsMaps);
    dbg->setColumnWidth(0, 243);
    if (tables.dsMaps.rowCount() > 0) dbg->setCurrentIndex(tables.dsMaps.index(0, 0));
  }
  if (QScreen* screen = this->screen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
}

void MapSelectionDialog::refreshGrid() {
  KmlTableDataSource* ds = dataSource(dbg);
  if (!ds) return;
  const int row = dbg->currentIndex().row();
  ds->refresh();
  if (ds->rowCount() > 0) dbg->setCurrentIndex(ds->index(std::clamp(row, 0, ds->rowCount() - 1), 0));
}

void MapSelectionDialog::dbgDblClick() {
  KmlTableDataSource* ds = dataSource(dbg);
  const QModelIndex current = dbg->currentIndex();
  if (!ds || !current.isValid()) return;
  zel::MemTable& t = ds->dataSet();
  const std::size_t record = ds->recordOfRow(current.row());
  const int selected = t.field("selected");
  t.set(record, selected, !t.asBool(record, selected));
  refreshGrid();
}

void MapSelectionDialog::dbgDrawColumnCell(QStyleOptionViewItem& option, const QModelIndex& index) const {
  KmlTableDataSource* ds = dataSource(dbg);
  if (!ds || !index.isValid() || index.row() >= ds->rowCount()) return;
  const zel::MemTable& t = ds->dataSet();
  const int selected = t.fieldIndex("selected");
  if (selected >= 0 && t.asBool(ds->recordOfRow(index.row()), selected)) option.font.setBold(true);
}

void MapSelectionDialog::cbNurMarkierteClick() {
  zel::MemTable& t = tables.mapsTable;
  if (cbNurMarkierte->isChecked()) {
    t.setFilter([](const zel::MemTable& table, std::size_t row) {
      const int selected = table.fieldIndex("selected");
      return selected >= 0 && table.asBool(row, selected);
    });
  } else {
    t.clearFilter();
  }
  refreshGrid();
}

void MapSelectionDialog::dbgDeleteRecord() {
  KmlTableDataSource* ds = dataSource(dbg);
  const QModelIndex current = dbg->currentIndex();
  if (!ds || !current.isValid()) return;
  if (zel::ui().message(this, zel::MsgType::Confirmation, QString::fromUtf8("Datensatz löschen?"),
                        zel::MsgButtons::YesNo) != zel::MsgAnswer::Yes)
    return;
  ds->dataSet().deleteRecord(ds->recordOfRow(current.row()));
  refreshGrid();
}

bool MapSelectionDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == dbg && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier)) {
      guarded([this] { dbgDeleteRecord(); });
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
