#include "kml/writer/KmlOutputFile.h"

#include <stdexcept>

namespace {
std::runtime_error notOpenError() {
  return std::runtime_error("No KML file is open for writing.");
}
}  // namespace

TKMLOutputFile::~TKMLOutputFile() { discard(); }

void TKMLOutputFile::open(const std::string& fileName) { file_.open(fileName, 0666); }

void TKMLOutputFile::writeLine(std::string_view line) {
  if (!isOpen()) throw notOpenError();
  file_.write(line);
  file_.write("\r\n");
}

void TKMLOutputFile::commit() {
  if (!isOpen()) throw notOpenError();
  file_.commit();
}

void TKMLOutputFile::discard() noexcept { file_.discard(); }
