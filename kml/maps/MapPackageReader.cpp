/*
 * Finds a package's title by checking the file size first, then reading the whole file into memory
 * and cutting out the text that starts at the first "##001=" marker. The stop is the end marker or
 * a NUL byte, whichever comes first. Every failure throws std::runtime_error with a translated
 * message that names the file.
 */
#include "kml/maps/MapPackageReader.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <QtGlobal>

#include "kml/library/LibraryTranslation.h"
#include "platform/FileUtil.h"

std::string mapPackageTitle(const std::string& fileName) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(fileName, ec);
  if (ec)
    throw std::runtime_error(quenloMessage("MapConverters",
                                           QT_TRANSLATE_NOOP("MapConverters", "The package \"%1\" cannot be read: %2"),
                                           {fileName, ec.message()}));
  // The size is checked before the read, so a package larger than MaxMapPackageSize is never
  // loaded whole.
  if (size > MaxMapPackageSize)
    throw std::runtime_error(quenloMessage(
        "MapConverters", QT_TRANSLATE_NOOP("MapConverters", "The package \"%1\" is too large."), {fileName}));
  const std::string data = zel::readFile(fileName);
  const std::size_t start = data.find("##001=");
  if (start == std::string::npos)
    throw std::runtime_error(
        quenloMessage("MapConverters",
                      QT_TRANSLATE_NOOP("MapConverters", "The package \"%1\" holds no readable title."), {fileName}));
  std::size_t end = data.find("##999=ENDE", start);
  const std::size_t nul = data.find('\0', start);
  // This also works when end is npos, since any found NUL compares smaller; with neither stop
  // found, the title runs to the end of the file.
  if (nul < end) end = nul;
  if (end == std::string::npos) return data.substr(start);
  return data.substr(start, end - start);
}
