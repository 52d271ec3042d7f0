#include "Routinen_GoogleMapsU.h"

#include "TextCodec.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>
#include <QUrl>

#include <filesystem>
#include <optional>

#include "FileUtil.h"
#include "Routinen_SearchresultsU.h"
#include "TCU.h"

namespace {

struct TGM_Markers_File {
  std::string fileName;
  std::string text;
};
std::optional<TGM_Markers_File> markersFile;

std::string cellText(const QTreeWidgetItem* item, int column) { return item->text(column).toUtf8().toStdString(); }

}  // namespace

std::string GM_Icon_Type(std::string_view fcl, long long number) {
  std::string icon = fcl.empty() ? std::string("W") : std::string(fcl.substr(0, 1));
  icon += (number >= 0 && number < 100) ? std::to_string(number) : std::string("0");
  return icon;
}

std::string GM_Escape(std::string_view text) { return zel::xmlEscape(text); }

bool Open_GM_Markers_File(const std::string& FileName) {
  markersFile.reset();
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::path(FileName).parent_path();
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return false;
  // The labels are written as UTF-8, and the declaration says so.
  markersFile = TGM_Markers_File{FileName, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<markers>\r\n"};
  return true;
}

void Write_GM_Marker(std::string_view lat, std::string_view lng, std::string_view icon, std::string_view label) {
  if (!markersFile) return;
  std::string& t = markersFile->text;
  t += "  <marker lat=\"" + GM_Escape(lat) + "\" lng=\"" + GM_Escape(lng) + "\" icontype=\"" + GM_Escape(icon) +
       "\" place=\"" + GM_Escape(label) + "\"/>\r\n";
}

void Close_GM_Markers_File() {
  if (!markersFile) return;
  TGM_Markers_File file = std::move(*markersFile);
  markersFile.reset();
  file.text += "</markers>\r\n";
  zel::writeFileAtomic(file.fileName, file.text);
}

bool Write_GM_Markers_File(const std::string& FileName, const QTreeWidget* Tree, TGM_Tree kind) {
  if (!Open_GM_Markers_File(FileName)) return false;
  for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(Tree)); *it; ++it) {
    const QTreeWidgetItem* item = *it;
    if (kind == TGM_Tree::Searchresults) {
      if (Item_Level(item) != 2) continue;
      const long long number = item->data(Col_Searchresult, Result_Tag_Role).toLongLong();
      Write_GM_Marker(cellText(item, Col_Latitude), cellText(item, Col_Longitude),
                      GM_Icon_Type(cellText(item, Col_Fcl), number),
                      cellText(item, Col_Searchresult) + " (" + cellText(item, Col_Number) + ")");
    } else {
      // Columns 1 and 2 of that tree hold latitude and longitude; the place's name is the label.
      const std::string lat = cellText(item, 1), lng = cellText(item, 2);
      if (lat.empty() || lng.empty()) continue;
      Write_GM_Marker(lat, lng, "P0", cellText(item, 0));
    }
  }
  Close_GM_Markers_File();
  return true;
}

QString GM_Page_Url(const std::string& gmFolder, int browserHeight) {
  QString folder = QString::fromStdString(gmFolder);
  folder.replace('\\', '/');
  if (!folder.endsWith('/')) folder += '/';
  // QUrl gives a folder with blanks or "#" in its name a valid address.
  QString url = QUrl::fromLocalFile(folder + GM_Page_File_Name).toString(QUrl::FullyEncoded);
  return url + "?height=" + QString::number(browserHeight - 4);
}
