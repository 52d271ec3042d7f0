/*
 * Writes the marker file for the map page and builds the page's address. MarkerFileWriter gathers
 * the XML in memory between open and close, then writes it in one piece at close.
 * writeGmMarkersFile drives the writer over the result rows and keeps each row whose coordinates
 * fail the check. It names those rows in a warning after the file is written. gmPageUrl builds the
 * address of the local page with the browser height and the page's texts in the user's language.
 */
#include "app/core/maps/MapMarkerFile.h"

#include "platform/TextCodec.h"

#include <QCoreApplication>
#include <QStringList>
#include <QUrl>

#include <filesystem>

#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "platform/UiService.h"
#include "app/core/data/Records.h"

namespace {

QString tr(const char* text) { return QCoreApplication::translate("Routinen_GoogleMapsU", text); }

bool validCoordinates(std::string_view lat, std::string_view lng) {
  return zel::parseCoordinate(lat, zel::CoordinateAxis::Latitude) &&
         zel::parseCoordinate(lng, zel::CoordinateAxis::Longitude);
}

// One warning for the rows left off the map, each named with the values it has.
void reportLeftOut(const std::vector<const ResultPoint*>& leftOut) {
  // At most ten rows are named: with twelve left out, the warning lists ten and then an ellipsis
  // line.
  constexpr std::size_t MaxNamed = 10;
  QStringList rows;
  for (std::size_t i = 0; i < leftOut.size() && i < MaxNamed; ++i)
    rows << tr("%1 (latitude \"%2\", longitude \"%3\")")
                .arg(zel::toQString(leftOut[i]->label), zel::toQString(leftOut[i]->latitude),
                     zel::toQString(leftOut[i]->longitude));
  if (leftOut.size() > MaxNamed) rows << QStringLiteral("\u2026");
  zel::ui().message(nullptr, zel::MsgType::Warning,
                    tr("Left off the map, since their coordinates are not valid (no number, or beyond the range "
                       "of latitude or longitude):") +
                        QStringLiteral("\n\n") + rows.join(QLatin1Char('\n')));
}

}  // namespace

std::string gmIconType(std::string_view fcl, long long number) {
  // The first letter of the feature class, or "W" when there is none, then the number from 0 to
  // 99, else "0": class "P" with 5 gives "P5", with 150 gives "P0".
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
  // The file's folder must already exist, and a name without a folder part is refused; nothing
  // reaches the disk before close.
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return false;
  // The labels are written as UTF-8, and the declaration says so.
  open_ = true;
  fileName_ = fileName;
  text_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<markers>\r\n";
  return true;
}

bool MarkerFileWriter::writeMarker(std::string_view lat, std::string_view lng, std::string_view icon,
                                   std::string_view label) {
  // The check runs even on a closed writer, so callers still learn which rows are invalid; a valid
  // row on a closed writer returns true and is dropped.
  if (!validCoordinates(lat, lng)) return false;
  if (!open_) return true;
  text_ += "  <marker lat=\"" + gmEscape(lat) + "\" lng=\"" + gmEscape(lng) + "\" icontype=\"" + gmEscape(icon) +
           "\" place=\"" + gmEscape(label) + "\"/>\r\n";
  return true;
}

void MarkerFileWriter::close() {
  if (!open_) return;
  open_ = false;
  // Moving the text out leaves the writer empty and closed before the write, so a second close
  // does nothing.
  std::string text = std::move(text_);
  text_.clear();
  text += "</markers>\r\n";
  zel::writeFileAtomic(fileName_, text);
}

bool writeGmMarkersFile(const std::string& fileName, const std::vector<ResultPoint>& points, GmTree kind) {
  MarkerFileWriter writer;
  // False only when the folder is missing; rows left off the map still give true.
  if (!writer.open(fileName)) return false;
  std::vector<const ResultPoint*> leftOut;
  for (const ResultPoint& point : points) {
    bool written;
    if (kind == GmTree::Searchresults) {
      written = writer.writeMarker(point.latitude, point.longitude, gmIconType(point.fcl, point.number), point.label);
    } else {
      // In the other tree kind a row without coordinates is skipped silently and never reported.
      if (point.latitude.empty() || point.longitude.empty()) continue;  // a place without coordinates
      written = writer.writeMarker(point.latitude, point.longitude, "P0", point.label);
    }
    if (!written) leftOut.push_back(&point);
  }
  writer.close();
  if (!leftOut.empty()) reportLeftOut(leftOut);
  return true;
}

QString gmPageUrl(const std::string& gmFolder, int browserHeight) {
  QString folder = QString::fromStdString(gmFolder);
  folder.replace('\\', '/');
  if (!folder.endsWith('/')) folder += '/';
  // QUrl gives a folder with blanks or "#" in its name a valid address.
  QString url = QUrl::fromLocalFile(folder + GmPageFileName).toString(QUrl::FullyEncoded);
  // The page's own texts come in the user's language with its address; every character that
  // means something in an address is encoded ("+" too, which a page would read as a blank).
  const auto text = [](const char* source) { return QString::fromLatin1(QUrl::toPercentEncoding(tr(source))); };
  // The page gets 4 pixels less than the browser: 600 gives height=596.
  return url + "?height=" + QString::number(browserHeight - 4) +
         "&loading=" + text(QT_TRANSLATE_NOOP("Routinen_GoogleMapsU", "Loading the map ...")) +
         "&unavailable=" + text(QT_TRANSLATE_NOOP("Routinen_GoogleMapsU", "The map service is not available."));
}
