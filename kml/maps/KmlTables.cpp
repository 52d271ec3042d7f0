#include "kml/maps/KmlTables.h"

#include <QFont>

#include "platform/TextCodec.h"

namespace {

zel::FieldDef text(const char* name, int size) {
  zel::FieldDef f;
  f.name = name;
  f.type = zel::FieldType::String;
  f.size = size;
  return f;
}

zel::FieldDef typed(const char* name, zel::FieldType type) {
  zel::FieldDef f;
  f.name = name;
  f.type = type;
  return f;
}

}  // namespace

// ----- KmlTableDataSource

KmlTableDataSource::KmlTableDataSource(zel::MemTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {}

void KmlTableDataSource::setEnabled(bool enabled) {
  enabled_ = enabled;
  refresh();
}

void KmlTableDataSource::setColumns(std::vector<Column> columns) {
  beginResetModel();
  columns_ = std::move(columns);
  endResetModel();
}

void KmlTableDataSource::refresh() {
  beginResetModel();
  rows_.clear();
  if (enabled_ && table_.active()) rows_ = table_.visibleRows();
  endResetModel();
}

int KmlTableDataSource::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int KmlTableDataSource::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant KmlTableDataSource::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  const int field = table_.fieldIndex(columns_[static_cast<std::size_t>(index.column())].fieldName);
  if (field < 0) return {};
  return zel::toQString(table_.asString(recordOfRow(index.row()), field));
}

QVariant KmlTableDataSource::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount()) return {};
  return columns_[static_cast<std::size_t>(section)].title;
}

// ----- KmlTables

KmlTables::KmlTables() {
  using zel::FieldType;
  mapsTable.setFieldDefs({text("Description", 255), text("FileName_img", 255), typed("north", FieldType::Float),
                          typed("south", FieldType::Float), typed("east", FieldType::Float),
                          typed("west", FieldType::Float), typed("rotation", FieldType::Float),
                          typed("selected", FieldType::Boolean), text("Place", 255), text("BlattNr", 10)});
  mapsTable.setSortFields({"Description"});
  mapsTable.open();

  geoGREIFMeta.setFieldDefs({text("BlattNr", 20), text("Ort", 100), text("Jahr", 20), text("Dateiname", 200)});
  csvGeoGREIFMeta.fieldDelimiter = ';';

  meta.setFieldDefs({text("Dateiname", 255), text("Jahr", 20), text("Ort", 200), text("BlattNr", 20), text("DPI", 20)});
  csvMeta.fieldDelimiter = ';';
}
