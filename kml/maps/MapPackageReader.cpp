#include "kml/maps/MapPackageReader.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/FileUtil.h"

std::string BackupFile::title(const std::string& fileName) const {
  std::error_code ec;
  const auto size = std::filesystem::file_size(fileName, ec);
  if (ec) throw std::runtime_error("Das Paket \"" + fileName + "\" kann nicht gelesen werden: " + ec.message());
  if (size > MaxPackageSize) throw std::runtime_error("Das Paket \"" + fileName + "\" ist zu gro\xc3\x9f.");
  const std::string data = zel::readFile(fileName);
  const std::size_t start = data.find("##001=");
  if (start == std::string::npos)
    throw std::runtime_error("Das Paket \"" + fileName + "\" enth\xc3\xa4lt keinen lesbaren Titel.");
  std::size_t end = data.find("##999=ENDE", start);
  const std::size_t nul = data.find('\0', start);
  if (nul < end) end = nul;
  if (end == std::string::npos) return data.substr(start);
  return data.substr(start, end - start);
}
