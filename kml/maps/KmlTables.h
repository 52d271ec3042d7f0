#pragma once
// The KML library's data module: the map list of a historic-map collection and the meta
// data tables of the converters. An export that needs the tables creates one module for
// the duration of the call (ExportTables in kml/library/QuenloLibrary.h) and hands it to
// the routines.
#include <QAbstractTableModel>
#include <string>
#include <vector>

#include "platform/MemTable.h"

// A grid's view of an in-memory table: the visible (not filtered out) records, one column
// per configured field. Shows nothing while disabled. Changes of the table reach the view
// through Refresh.
class KmlTableDataSource : public QAbstractTableModel {
 public:
  struct Column {
    std::string fieldName;
    QString title;
  };
  explicit KmlTableDataSource(zel::MemTable& table, QObject* parent = nullptr);

  zel::MemTable& dataSet() const { return table_; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  void setColumns(std::vector<Column> columns);
  // Re-reads the visible records after the table's records or filter changed.
  void refresh();
  // The record shown in a view row.
  std::size_t recordOfRow(int row) const { return rows_.at(static_cast<std::size_t>(row)); }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  zel::MemTable& table_;
  bool enabled_ = false;
  std::vector<Column> columns_;
  std::vector<std::size_t> rows_;
};

class KmlTables {
 public:
  KmlTables();
  KmlTables(const KmlTables&) = delete;
  KmlTables& operator=(const KmlTables&) = delete;

  // The map list: "Description", "FileName_img", "north", "south", "east", "west",
  // "rotation", "selected", "Place", "BlattNr". Open from the start; sort field
  // "Description".
  zel::MemTable mapsTable{"T_Karten"};
  zel::CsvFormat csvMaps;
  // The map list for the selection dialog's grid.
  KmlTableDataSource dsMaps{mapsTable};

  // Meta data of a sheet collection: "BlattNr", "Ort", "Jahr", "Dateiname".
  zel::MemTable geoGREIFMeta{"T_GeoGREIF_META"};
  zel::CsvFormat csvGeoGREIFMeta;
  // Meta data the image converter looks sheets up in: "Dateiname", "Jahr", "Ort",
  // "BlattNr", "DPI".
  zel::MemTable meta{"T_META"};
  zel::CsvFormat csvMeta;
};
