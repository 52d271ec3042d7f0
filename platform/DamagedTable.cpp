#include "platform/DamagedTable.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <unistd.h>

#include "platform/FileUtil.h"
#include "platform/TextCodec.h"
#include "platform/UiService.h"

namespace zel {

namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

QString applicationText(const char* context, const char* text, const void*) {
  return QCoreApplication::translate(context, text);
}

}  // namespace

std::string keepDamagedFile(const std::string& file, const QDateTime& when) {
  const std::string base = file + ".damaged-" + fromQString(when.toString(QStringLiteral("yyyyMMdd-HHmmss")));
  for (int n = 1; n < 10000; ++n) {
    const std::string target = n == 1 ? base : base + "-" + std::to_string(n);
    // A hard link is made only under a free name, so no file is ever replaced; then the
    // old name goes.
    if (::link(file.c_str(), target.c_str()) == 0) {
      if (::unlink(file.c_str()) != 0) {
        const int error = errno;
        ::unlink(target.c_str());
        throw std::runtime_error("Cannot move \"" + file + "\" aside: " + std::strerror(error));
      }
      return target;
    }
    if (errno == EEXIST) continue;
    if (errno != EPERM && errno != ENOTSUP && errno != EXDEV)
      throw std::runtime_error("Cannot move \"" + file + "\" aside: " + std::strerror(errno));
    // A file system without hard links: a rename under a name checked to be free.
    if (fileExists(target)) continue;
    if (std::rename(file.c_str(), target.c_str()) != 0)
      throw std::runtime_error("Cannot move \"" + file + "\" aside: " + std::strerror(errno));
    return target;
  }
  throw std::runtime_error("Cannot move \"" + file + "\" aside: no free name");
}

QString tableReadProblem(const std::exception& error, TableTextTranslator translate, const void* owner) {
  if (!translate) translate = applicationText;
  const auto tr = [translate, owner](const char* text) { return translate("TableStorage", text, owner); };
  const std::string_view text = error.what();
  if (contains(text, "too large") || contains(text, "is longer than"))
    return tr(QT_TRANSLATE_NOOP("TableStorage", "the file is larger than a table file can be"));
  if (contains(text, "field count") || contains(text, "Table definition") || contains(text, "field name") ||
      contains(text, "Field name") || contains(text, "field type") || contains(text, "field size") ||
      contains(text, "declares more than") || contains(text, "names none of its fields"))
    return tr(QT_TRANSLATE_NOOP("TableStorage",
                                "the description of its columns at the beginning of the file is missing or damaged"));
  if (contains(text, "is not a valid") || contains(text, "too short") || text.starts_with("Record has"))
    return tr(QT_TRANSLATE_NOOP("TableStorage", "a record holds a value that does not fit its column"));
  if (text.starts_with("Cannot open") || text.starts_with("Cannot read")) {
    // The system's own reason comes last, after the file's name.
    const std::size_t cut = text.rfind(": ");
    return tr(QT_TRANSLATE_NOOP("TableStorage", "the file cannot be read: %1"))
        .arg(toQString(cut == std::string_view::npos ? text : text.substr(cut + 2)));
  }
  return tr(QT_TRANSLATE_NOOP("TableStorage", "its content is not a table"));
}

DamagedTableFile keepDamagedTable(const std::string& file, const std::exception& error, TableTextTranslator translate,
                                  const void* owner) {
  // The reason first: `error` may name the file that is about to move.
  QString reason = tableReadProblem(error, translate, owner);
  return {file, keepDamagedFile(file, ui().now()), std::move(reason)};
}

QString damagedTableWarning(const DamagedTableFile& damaged, TableTextTranslator translate, const void* owner) {
  if (!translate) translate = applicationText;
  return translate("TableStorage",
                   QT_TRANSLATE_NOOP("TableStorage",
                                     "The table file \"%1\" could not be read: %2.\n\n"
                                     "The damaged file was kept as \"%3\". The program starts with "
                                     "an empty table in its place."),
                   owner)
      .arg(toQString(damaged.file), damaged.reason, toQString(damaged.keptAs));
}

}  // namespace zel
