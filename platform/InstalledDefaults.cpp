/*
 * Looks up one name in a Qt resource of "name=value" lines. It reads the whole file, scans it line
 * by line and returns the trimmed value of the first line whose name matches.
 */
#include "platform/InstalledDefaults.h"

#include <QFile>

#include "platform/TextCodec.h"

namespace zel {

std::optional<std::string> installedDefault(const QString& resourcePath, std::string_view name) {
  QFile file(resourcePath);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray all = file.readAll();
  std::string_view text(all.constData(), static_cast<std::size_t>(all.size()));
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, end);
    // A "\r\n" pair leaves an empty line behind, which the check below skips. The last line needs
    // no line end.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const std::size_t eq = line.find('=');
    if (line.empty() || line[0] == '#' || eq == std::string_view::npos) continue;
    if (equalsIgnoreCase(trimmed(line.substr(0, eq)), name)) return std::string(trimmed(line.substr(eq + 1)));
  }
  return std::nullopt;
}

}  // namespace zel
