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
class TKartenDelegate : public QStyledItemDelegate {
 public:
  explicit TKartenDelegate(TF_Kartenauswahl* form) : QStyledItemDelegate(form), form_(form) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    form_->DBGDrawColumnCell(*option, index);
  }

 private:
  TF_Kartenauswahl* form_;
};

TKML_TableDataSource* dataSource(const QTableView* grid) {
  return dynamic_cast<TKML_TableDataSource*>(grid->model());
}

}  // namespace

TF_Kartenauswahl::TF_Kartenauswahl(TDM_KML& tables, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), Tables(tables) {
  setObjectName("F_Kartenauswahl");
  setWindowTitle(QString::fromUtf8("Kartenauswahl"));

  DBG = new QTableView(this);
  DBG->setObjectName("DBG");
  DBG->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBG->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBG->setSelectionMode(QAbstractItemView::SingleSelection);
  DBG->setShowGrid(true);
  DBG->setTabKeyNavigation(true);
  DBG->setWordWrap(false);
  DBG->verticalHeader()->hide();
  DBG->verticalHeader()->setDefaultSectionSize(DBG->fontMetrics().height() + 6);
  DBG->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  DBG->horizontalHeader()->setStretchLastSection(true);
  DBG->setItemDelegate(new TKartenDelegate(this));
  DBG->installEventFilter(this);

  ElLabel1 = new QLabel(QString::fromUtf8("(Doppelklick markieren/demarkieren)"), this);
  ElLabel1->setObjectName("ElLabel1");
  ElLabel1->setBuddy(DBG);

  ElCB_nur_markierte = new QCheckBox(QString::fromUtf8("nur markierte anzeigen"), this);
  ElCB_nur_markierte->setObjectName("ElCB_nur_markierte");
  ElCB_nur_markierte->setChecked(false);

  ElPopupButton1 = new QPushButton(QString::fromUtf8("OK"), this);
  ElPopupButton1->setObjectName("ElPopupButton1");
  ElPopupButton1->setDefault(true);
  ElPopupButton1->setAutoDefault(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(6);
  layout->addWidget(DBG, 1);
  layout->addWidget(ElLabel1);
  layout->addWidget(ElCB_nur_markierte);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ElPopupButton1);
  layout->addLayout(buttons);

  resize(282, 464);

  connect(DBG, &QAbstractItemView::doubleClicked, this, [this] { guarded([this] { DBGDblClick(); }); });
  connect(ElCB_nur_markierte, &QCheckBox::clicked, this, [this] { guarded([this] { ElCB_nur_markierteClick(); }); });
  connect(ElPopupButton1, &QPushButton::clicked, this, &QDialog::accept);
}

template <class F>
void TF_Kartenauswahl::guarded(F&& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    zel::ui().message(this, zel::MsgType::Error, QString::fromUtf8(e.what()));
  }
}

void TF_Kartenauswahl::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) guarded([this] { FormShow(); });
}

void TF_Kartenauswahl::FormShow() {
  if (DBG->model() != &Tables.DS_Karten) {
    Tables.DS_Karten.SetColumns({{"Description", QString::fromUtf8("Bezeichnung")}});
    DBG->setModel(&Tables.DS_Karten);
    DBG->setColumnWidth(0, 243);
    if (Tables.DS_Karten.rowCount() > 0) DBG->setCurrentIndex(Tables.DS_Karten.index(0, 0));
  }
  if (QScreen* screen = this->screen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
}

void TF_Kartenauswahl::refreshGrid() {
  TKML_TableDataSource* ds = dataSource(DBG);
  if (!ds) return;
  const int row = DBG->currentIndex().row();
  ds->Refresh();
  if (ds->rowCount() > 0) DBG->setCurrentIndex(ds->index(std::clamp(row, 0, ds->rowCount() - 1), 0));
}

void TF_Kartenauswahl::DBGDblClick() {
  TKML_TableDataSource* ds = dataSource(DBG);
  const QModelIndex current = DBG->currentIndex();
  if (!ds || !current.isValid()) return;
  zel::MemTable& t = ds->DataSet();
  const std::size_t record = ds->RecordOfRow(current.row());
  const int selected = t.field("selected");
  t.set(record, selected, !t.asBool(record, selected));
  refreshGrid();
}

void TF_Kartenauswahl::DBGDrawColumnCell(QStyleOptionViewItem& option, const QModelIndex& index) const {
  TKML_TableDataSource* ds = dataSource(DBG);
  if (!ds || !index.isValid() || index.row() >= ds->rowCount()) return;
  const zel::MemTable& t = ds->DataSet();
  const int selected = t.fieldIndex("selected");
  if (selected >= 0 && t.asBool(ds->RecordOfRow(index.row()), selected)) option.font.setBold(true);
}

void TF_Kartenauswahl::ElCB_nur_markierteClick() {
  zel::MemTable& t = Tables.T_Karten;
  if (ElCB_nur_markierte->isChecked()) {
    t.setFilter([](const zel::MemTable& table, std::size_t row) {
      const int selected = table.fieldIndex("selected");
      return selected >= 0 && table.asBool(row, selected);
    });
  } else {
    t.clearFilter();
  }
  refreshGrid();
}

void TF_Kartenauswahl::DBGDeleteRecord() {
  TKML_TableDataSource* ds = dataSource(DBG);
  const QModelIndex current = DBG->currentIndex();
  if (!ds || !current.isValid()) return;
  if (zel::ui().message(this, zel::MsgType::Confirmation, QString::fromUtf8("Datensatz löschen?"),
                        zel::MsgButtons::YesNo) != zel::MsgAnswer::Yes)
    return;
  ds->DataSet().deleteRecord(ds->RecordOfRow(current.row()));
  refreshGrid();
}

bool TF_Kartenauswahl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == DBG && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier)) {
      guarded([this] { DBGDeleteRecord(); });
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

ZELVORA_EXPORT void Kartenauswahl(QWidget* AppHandle, const std::string& ListFile) {
  QuenloLibrary& library = CurrentQuenloLibrary();
  TAppHandleScope handle(library.AppHandle, AppHandle);
  TExportTables dm(library);
  LoadMapList(*dm, ListFile);
  dm->DS_Karten.SetEnabled(true);
  {
    TF_Kartenauswahl form(*dm, library.AppHandle);
    form.exec();
  }
  SaveMapList(*dm, ListFile);
}
