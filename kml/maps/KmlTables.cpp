/*
 * Shows an in-memory zel::MemTable as a read-only Qt table model and builds the library's map and
 * metadata tables. The model caches the table's visible rows only in refresh(), so it shows a
 * change in the table only after refresh() or setEnabled() is called. Each view column names a
 * table field, which is looked up by name for every cell and shown as its string value. KmlTables
 * gives the map list and the two metadata tables their fields and sets ';' as the delimiter of the
 * CSV readers.
 */
#include "kml/maps/KmlTables.h"

#include <QFont>

#include "platform/PlainToolTip.h"
#include "platform/TextCodec.h"

// ----- KmlTableDataSource

KmlTableDataSource::KmlTableDataSource(zel::MemTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {}

void KmlTableDataSource::setEnabled(bool enabled) {
  // Turning the model off empties its rows at once through refresh().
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
  // The rows are cleared first, so a disabled model or an inactive table shows no rows.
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
  // The bounds are checked against the cached rows and columns, not against the table.
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  // A column whose field name the table lacks gives -1 and shows an empty cell.
  const int field = table_.fieldIndex(columns_[static_cast<std::size_t>(index.column())].fieldName);
  if (field < 0) return {};
  const QString text = zel::toQString(table_.asString(recordOfRow(index.row()), field));
  // The tables come from map lists and index files: their texts are shown as they are.
  return role == Qt::ToolTipRole ? zel::plainToolTip(text) : text;
}

QVariant KmlTableDataSource::headerData(int section, Qt::Orientation orientation, int role) const {
  // Only horizontal display headers have text. Rows get no header.
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount()) return {};
  return columns_[static_cast<std::size_t>(section)].title;
}

// ----- KmlTables

KmlTables::KmlTables() {
  using zel::FieldType;
  // Only mapsTable is opened here, sorted by Description. The metadata tables get their field
  // definitions only.
  mapsTable.setFieldDefs(
      {zel::fieldDef("Description", FieldType::String, 255), zel::fieldDef("FileName_img", FieldType::String, 255),
       zel::fieldDef("north", FieldType::Float), zel::fieldDef("south", FieldType::Float),
       zel::fieldDef("east", FieldType::Float), zel::fieldDef("west", FieldType::Float),
       zel::fieldDef("rotation", FieldType::Float), zel::fieldDef("selected", FieldType::Boolean),
       zel::fieldDef("Place", FieldType::String, 255), zel::fieldDef("BlattNr", FieldType::String, 10)});
  mapsTable.setSortFields({"Description"});
  mapsTable.open();

  geoGREIFMeta.setFieldDefs({zel::fieldDef("BlattNr", FieldType::String, 20),
                             zel::fieldDef("Ort", FieldType::String, 100), zel::fieldDef("Jahr", FieldType::String, 20),
                             zel::fieldDef("Dateiname", FieldType::String, 200)});
  // Both metadata CSV readers split fields on ';'.
  csvGeoGREIFMeta.fieldDelimiter = ';';

  meta.setFieldDefs({zel::fieldDef("Dateiname", FieldType::String, 255), zel::fieldDef("Jahr", FieldType::String, 20),
                     zel::fieldDef("Ort", FieldType::String, 200), zel::fieldDef("BlattNr", FieldType::String, 20),
                     zel::fieldDef("DPI", FieldType::String, 20)});
  csvMeta.fieldDelimiter = ';';
}
