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
  TKMLOutputFile File;
  // Lines of the class writer waiting for its next flush.
  std::vector<std::string> LineBuffer;
  // Set: the class writer trims every line instead of indenting it.
  bool RemoveBlanks = false;
  // Put in front of the "#" of the class writer's style references.
  std::string StyleFilePrefix = "styles.kml";

  // Starts a new KML file (see Datei_erstellen).
  void Open(const std::string& FileName);
  // Finishes the file and puts it in place (see Datei_schliessen).
  void Commit();
  // Drops an unfinished file and releases the buffered lines.
  void Discard() noexcept;

  // The record writer: the operations of the exports of the same names in KmlTypes.h.
  void KmlBegin();
  void KmlEnd();
  void FolderBegin(const TKML_Folder& Folder);
  void FolderEnd(const TKML_Folder& Folder);
  void DocumentBegin(const TKML_Document& Document);
  void DocumentEnd();
  void Placemark(const TKML_Placemark& Placemark, const TKML_Style& Style);
  void Line(const TKML_Line& Line, const TKML_Style& Style);
  void GroundOverlay(const TKML_GroundOverlay& Overlay);
  void ScreenOverlay(const TKML_ScreenOverlay& Overlay);
};

// Blanks in front of every line of an element of the record writer.
inline constexpr int PlacemarkIndent = 6;
inline constexpr int LineIndent = 6;
inline constexpr int GroundOverlayIndent = 6;
inline constexpr int ScreenOverlayIndent = 6;
inline constexpr int StyleBlockIndent = 8;
inline constexpr int StyleMapIndent = 8;
