#pragma once
// The KML library's data module: the map list of a historic-map collection and the meta
// data tables of the converters. An export that needs the tables creates one module for
// the duration of the call (TExportTables in kml/library/QuenloLibrary.h) and hands it to
// the routines.
#include <QAbstractTableModel>
#include <string>
#include <vector>

#include "platform/MemTable.h"

// A grid's view of an in-memory table: the visible (not filtered out) records, one column
// per configured field. Shows nothing while disabled. Changes of the table reach the view
// through Refresh.
class TKML_TableDataSource : public QAbstractTableModel {
 public:
  struct Column {
    std::string fieldName;
    QString title;
  };
  explicit TKML_TableDataSource(zel::MemTable& table, QObject* parent = nullptr);

  zel::MemTable& DataSet() const { return table_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  void SetColumns(std::vector<Column> columns);
  // Re-reads the visible records after the table's records or filter changed.
  void Refresh();
  // The record shown in a view row.
  std::size_t RecordOfRow(int row) const { return rows_.at(static_cast<std::size_t>(row)); }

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

class TDM_KML {
 public:
  TDM_KML();
  TDM_KML(const TDM_KML&) = delete;
  TDM_KML& operator=(const TDM_KML&) = delete;

  // The map list: "Description", "FileName_img", "north", "south", "east", "west",
  // "rotation", "selected", "Place", "BlattNr". Open from the start; sort field
  // "Description".
  zel::MemTable T_Karten{"T_Karten"};
  zel::CsvFormat CSV_Karten;
  // The map list for the selection dialog's grid.
  TKML_TableDataSource DS_Karten{T_Karten};

  // Meta data of a sheet collection: "BlattNr", "Ort", "Jahr", "Dateiname".
  zel::MemTable T_GeoGREIF_META{"T_GeoGREIF_META"};
  zel::CsvFormat CSV_GeoGREIF_META;
  // Meta data the image converter looks sheets up in: "Dateiname", "Jahr", "Ort",
  // "BlattNr", "DPI".
  zel::MemTable T_META{"T_META"};
  zel::CsvFormat CSV_META;
};
