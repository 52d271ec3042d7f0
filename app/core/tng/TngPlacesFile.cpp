#include "TngPlacesFile.h"

#include "GedcomConverter.h"

#include <FileUtil.h>
#include <Numbers.h>
#include <TextCodec.h>

#include <QCoreApplication>
#include <array>
#include <stdexcept>
#include <vector>

zel::MemTable T_Places("T_Places");

namespace {

QString tr(const char* text) { return QCoreApplication::translate("Routinen_TNG_PlacesU", text); }

constexpr int Column_Count = 8;

// The widths the site's table gives are not imposed: values are kept whole, so that they
// can go back to the site as they came.
std::vector<zel::FieldDef> T_Places_Fields() {
  auto text = [](const char* name, int size) {
    zel::FieldDef d;
    d.name = name;
    d.type = zel::FieldType::String;
    d.size = size;
    return d;
  };
  auto whole = [](const char* name) {
    zel::FieldDef d;
    d.name = name;
    d.type = zel::FieldType::Integer;
    return d;
  };
  return {whole("ID"),  text("Stammbaum", 20), text("Ort", 100),       text("LNG", 100),
          text("LAT", 100), whole("Zoom"),       whole("Ortsebene"), text("Notiz", 20)};
}

using Row = std::array<zel::Value, Column_Count>;

// Splits one line into its values by position.
void Parse_Line(std::string_view line, Row& row) {
  const std::size_t n = line.size();
  std::size_t pos = 0;
  for (int col = 0; col < Column_Count; ++col) {
    if (pos < n && line[pos] == '"') {
      std::string value;
      std::size_t i = pos + 1;
      for (;;) {
        std::size_t q = line.find('"', i);
        if (q == std::string_view::npos) {  // no closing quote: the value runs to the line end
          value.append(line.substr(i));
          i = n;
          break;
        }
        value.append(line.substr(i, q - i));
        if (q + 1 < n && line[q + 1] == '"') {
          value += '"';
          i = q + 2;
          continue;
        }
        i = q + 1;
        break;
      }
      row[col] = std::move(value);
      pos = line.find(',', i);
    } else {
      std::size_t e = line.find(',', pos);
      std::string_view value = line.substr(pos, e == std::string_view::npos ? n - pos : e - pos);
      if (!value.empty()) row[col] = std::string(value);
      pos = e;
    }
    if (pos == std::string_view::npos) break;
    ++pos;  // the comma
  }
}

}  // namespace

void Prepare_T_Places(zel::MemTable& table) {
  if (table.fieldCount() == 0) table.setFieldDefs(T_Places_Fields());
  if (!table.active()) table.open();
}

void Read_TNG_Places(zel::MemTable& table, std::string_view data) {
  Prepare_T_Places(table);
  const auto& defs = table.fieldDefs();
  std::vector<Row> rows;
  std::size_t pos = 0;
  const std::size_t n = data.size();
  while (pos < n) {
    while (pos < n && (data[pos] == '\r' || data[pos] == '\n')) ++pos;
    if (pos >= n) break;
    std::size_t e = data.find_first_of("\r\n", pos);
    if (e == std::string_view::npos) e = n;
    Row row;
    Parse_Line(data.substr(pos, e - pos), row);
    for (int col = 0; col < Column_Count && col < static_cast<int>(defs.size()); ++col) {
      auto* text = std::get_if<std::string>(&row[col]);
      if (!text || !zel::isIntegerType(defs[col].type)) continue;
      if (text->empty()) {
        row[col] = zel::Value{};
        continue;
      }
      auto number = zel::parseInt(*text);
      if (!number)
        throw std::runtime_error(zel::fromQString(
            tr("TNG places file, record %1: \"%2\" in the column %3 is not a whole number.")
                .arg(static_cast<qulonglong>(rows.size() + 1))
                .arg(zel::toQString(*text), QString::fromStdString(defs[col].name))));
      row[col] = *number;
    }
    rows.push_back(std::move(row));
    pos = e;
  }
  std::vector<std::vector<zel::Value>> records;
  records.reserve(rows.size());
  for (auto& row : rows) {
    std::vector<zel::Value> values(static_cast<std::size_t>(table.fieldCount()));
    for (int col = 0; col < Column_Count && col < table.fieldCount(); ++col) values[col] = std::move(row[col]);
    records.push_back(std::move(values));
  }
  table.emptyTable();
  table.appendRows(std::move(records));
}

void Load_T_Places(zel::MemTable& table, const std::string& fileName, TStatus_Sink* statusMemo) {
  Status_Line(statusMemo, tr("Places loading ..."));
  Prepare_T_Places(table);
  table.emptyTable();
  if (zel::fileExists(fileName)) Read_TNG_Places(table, zel::readFile(fileName));
  Status_Line(statusMemo, tr("Places loaded"));
}
