#pragma once
// The KML writer: one KML file being written, the class writer's line buffer and its
// settings, and the record writer's operations (one record at a time into the file). The
// exports of the record writer (shared/KmlTypes.h) run on the library object's writer
// (kml/library/QuenloLibrary.h); the class writer (KmlClasses.h) is handed a writer.
#include <string>
#include <vector>

#include "kml/writer/KmlFormat.h"
#include "kml/writer/KmlOutputFile.h"
#include "shared/KmlTypes.h"

class KmlWriter {
 public:
  KmlWriter() = default;
  // Drops an unfinished document.
  ~KmlWriter();
  KmlWriter(const KmlWriter&) = delete;
  KmlWriter& operator=(const KmlWriter&) = delete;

  // The KML file being written, opened by Open (Datei_erstellen) and finished by Commit
  // (Datei_schliessen).
  KMLOutputFile file;
  // Lines of the class writer waiting for its next flush.
  std::vector<std::string> lineBuffer;
  // Set: the class writer trims every line instead of indenting it.
  bool removeBlanks = false;
  // Put in front of the "#" of the class writer's style references.
  std::string styleFilePrefix = "styles.kml";

  // Starts a new KML file (see Datei_erstellen).
  void open(const std::string& fileName);
  // Finishes the file and puts it in place (see Datei_schliessen).
  void commit();
  // Drops an unfinished file and releases the buffered lines.
  void discard() noexcept;

  // The record writer: the operations of the exports of the same names in KmlTypes.h.
  void kmlBegin();
  void kmlEnd();
  void folderBegin(const KmlFolder& folder);
  void folderEnd(const KmlFolder& folder);
  void documentBegin(const KmlDocument& document);
  void documentEnd();
  void placemark(const KmlPlacemark& placemark, const KmlStyle& style);
  void line(const KmlLine& line, const KmlStyle& style);
  void groundOverlay(const KmlGroundOverlay& overlay);
  void screenOverlay(const KmlScreenOverlay& overlay);
};

// Blanks in front of every line of an element of the record writer.
inline constexpr int PlacemarkIndent = 6;
inline constexpr int LineIndent = 6;
inline constexpr int GroundOverlayIndent = 6;
inline constexpr int ScreenOverlayIndent = 6;
inline constexpr int StyleBlockIndent = 8;
inline constexpr int StyleMapIndent = 8;
