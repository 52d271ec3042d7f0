#include "app/core/maps/MapMarkerFile.h"

#include "platform/TextCodec.h"

#include <QUrl>

#include <filesystem>

#include "platform/FileUtil.h"
#include "app/core/data/Records.h"

std::string gmIconType(std::string_view fcl, long long number) {
  std::string icon = fcl.empty() ? std::string("W") : std::string(fcl.substr(0, 1));
  icon += (number >= 0 && number < 100) ? std::to_string(number) : std::string("0");
  return icon;
}

std::string gmEscape(std::string_view text) { return zel::xmlAttribute(text); }

bool MarkerFileWriter::open(const std::string& fileName) {
  open_ = false;
  fileName_.clear();
  text_.clear();
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return false;
  // The labels are written as UTF-8, and the declaration says so.
  open_ = true;
  fileName_ = fileName;
  text_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<markers>\r\n";
  return true;
}

void MarkerFileWriter::writeMarker(std::string_view lat, std::string_view lng, std::string_view icon,
                                   std::string_view label) {
  if (!open_) return;
  text_ += "  <marker lat=\"" + gmEscape(lat) + "\" lng=\"" + gmEscape(lng) + "\" icontype=\"" + gmEscape(icon) +
           "\" place=\"" + gmEscape(label) + "\"/>\r\n";
}

void MarkerFileWriter::close() {
  if (!open_) return;
  open_ = false;
  std::string text = std::move(text_);
  text_.clear();
  text += "</markers>\r\n";
  zel::writeFileAtomic(fileName_, text);
}

bool writeGmMarkersFile(const std::string& fileName, const std::vector<ResultPoint>& points, GmTree kind) {
  MarkerFileWriter writer;
  if (!writer.open(fileName)) return false;
  for (const ResultPoint& point : points) {
    if (kind == GmTree::Searchresults) {
      writer.writeMarker(point.latitude, point.longitude, gmIconType(point.fcl, point.number), point.label);
    } else {
      if (point.latitude.empty() || point.longitude.empty()) continue;
      writer.writeMarker(point.latitude, point.longitude, "P0", point.label);
    }
  }
  writer.close();
  return true;
}

QString gmPageUrl(const std::string& gmFolder, int browserHeight) {
  QString folder = QString::fromStdString(gmFolder);
  folder.replace('\\', '/');
  if (!folder.endsWith('/')) folder += '/';
  // QUrl gives a folder with blanks or "#" in its name a valid address.
  QString url = QUrl::fromLocalFile(folder + GmPageFileName).toString(QUrl::FullyEncoded);
  return url + "?height=" + QString::number(browserHeight - 4);
}
