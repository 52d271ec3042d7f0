/*
 * Forwards lines to an atomic file writer, ending each with CR LF. writeLine and commit throw the
 * same runtime_error when no file is open, while discard never throws.
 */
#include "kml/writer/KmlOutputFile.h"

#include <stdexcept>

namespace {
std::runtime_error notOpenError() { return std::runtime_error("No KML file is open for writing."); }
}  // namespace

KMLOutputFile::~KMLOutputFile() { discard(); }

void KMLOutputFile::open(const std::string& fileName) { file_.open(fileName, 0666); }

void KMLOutputFile::writeLine(std::string_view line) {
  if (!isOpen()) throw notOpenError();
  file_.write(line);
  file_.write("\r\n");
}

void KMLOutputFile::commit() {
  if (!isOpen()) throw notOpenError();
  file_.commit();
}

void KMLOutputFile::discard() noexcept { file_.discard(); }
