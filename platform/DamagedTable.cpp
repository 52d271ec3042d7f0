/*
 * Moves an unreadable table file aside under a free, time-stamped name, and builds the user's
 * messages about it and about data folders that cannot be created or written. keepDamagedTable
 * ties the steps together: it turns the read error into a reason and moves the file with
 * keepDamagedFile. It then returns the original name, kept name and reason for
 * damagedTableWarning, or throws a runtime_error holding the full message. Each text goes through
 * the caller's translator, or the application's, in the TableStorage context.
 */
#include "platform/DamagedTable.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <unistd.h>

#include "platform/FileUtil.h"
#include "platform/TextCodec.h"
#include "platform/UiService.h"

namespace zel {

namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The fallback translator ignores the owner pointer and asks the application's installed
// translations.
QString applicationText(const char* context, const char* text, const void*) {
  return QCoreApplication::translate(context, text);
}

// The "TableStorage" texts through the caller's translator, the application's when it gives
// none. Not named tr: lupdate reads the marked texts only outside a tr() call.
auto tableWords(TableTextTranslator translate, const void* owner) {
  if (!translate) translate = applicationText;
  // The returned callable holds the translator and owner by value, so it stays usable after the
  // call, and it fixes the context every text is looked up in.
  return [translate, owner](const char* text) { return translate("TableStorage", text, owner); };
}

}  // namespace

std::string keepDamagedFile(const std::string& file, const QDateTime& when) {
  const std::string base = file + ".damaged-" + fromQString(when.toString(QStringLiteral("yyyyMMdd-HHmmss")));
  // The first try is the plain name, file.damaged-<stamp>; later tries append -2, -3 and so on up
  // to -9999.
  for (int n = 1; n < 10000; ++n) {
    const std::string target = n == 1 ? base : base + "-" + std::to_string(n);
    // A hard link is made only under a free name, so no file is ever replaced; then the
    // old name goes.
    if (::link(file.c_str(), target.c_str()) == 0) {
      if (::unlink(file.c_str()) != 0) {
        // errno is saved before the clean-up unlink can change it. Removing the new link leaves
        // the file under its old name only.
        const int error = errno;
        ::unlink(target.c_str());
        throw std::system_error(error, std::generic_category(), "Cannot move \"" + file + "\" aside");
      }
      return target;
    }
    // EEXIST means the name is taken, so the next number is tried. EPERM, ENOTSUP and EXDEV fall
    // through to rename; any other error throws.
    if (errno == EEXIST) continue;
    if (errno != EPERM && errno != ENOTSUP && errno != EXDEV)
      throw std::system_error(errno, std::generic_category(), "Cannot move \"" + file + "\" aside");
    // A file system without hard links: a rename under a name checked to be free.
    if (fileExists(target)) continue;
    // rename would replace an existing target, hence the existence check just before it.
    if (std::rename(file.c_str(), target.c_str()) != 0)
      throw std::system_error(errno, std::generic_category(), "Cannot move \"" + file + "\" aside");
    return target;
  }
  // A runtime_error rather than a system_error, which keepDamagedTable turns into the no-free-name
  // message.
  throw std::runtime_error("Cannot move \"" + file + "\" aside: no free name");
}

QString tableReadProblem(const std::exception& error, TableTextTranslator translate, const void* owner) {
  const auto words = tableWords(translate, owner);
  const std::string_view text = error.what();
  // The tests run in order and the first match wins, so a text containing both "too large" and
  // "field count" gets the size message.
  if (contains(text, "too large") || contains(text, "is longer than"))
    return words(QT_TRANSLATE_NOOP("TableStorage", "the file is larger than a table file can be"));
  if (contains(text, "field count") || contains(text, "Table definition") || contains(text, "field name") ||
      contains(text, "Field name") || contains(text, "field type") || contains(text, "field size") ||
      contains(text, "declares more than") || contains(text, "names none of its fields"))
    return words(QT_TRANSLATE_NOOP(
        "TableStorage", "the description of its columns at the beginning of the file is missing or damaged"));
  if (contains(text, "is not a valid") || contains(text, "too short") || text.starts_with("Record has"))
    return words(QT_TRANSLATE_NOOP("TableStorage", "a record holds a value that does not fit its column"));
  if (text.starts_with("Cannot open") || text.starts_with("Cannot read")) {
    // The system's own reason comes last, after the file's name.
    const std::size_t cut = text.rfind(": ");
    // rfind finds the last ": ", so "Cannot open a: b: c" yields c; a text with none is shown
    // whole.
    return words(QT_TRANSLATE_NOOP("TableStorage", "the file cannot be read: %1"))
        .arg(toQString(cut == std::string_view::npos ? text : text.substr(cut + 2)));
  }
  return words(QT_TRANSLATE_NOOP("TableStorage", "its content is not a table"));
}

QString folderWriteProblem(int error, TableTextTranslator translate, const void* owner) {
  const auto words = tableWords(translate, owner);
  switch (error) {
    case EACCES:
    case EPERM:
      return words(QT_TRANSLATE_NOOP("TableStorage", "the program may not write in this folder"));
    case EROFS:
      return words(QT_TRANSLATE_NOOP("TableStorage", "the folder lies on a read-only file system"));
    case ENOSPC:
    case EDQUOT:
      return words(QT_TRANSLATE_NOOP("TableStorage", "there is no space left for it"));
    case ENOTDIR:
    case EEXIST:
      return words(QT_TRANSLATE_NOOP("TableStorage", "a file of that name stands in the way of a folder"));
    default:
      // Any other error shows the system's own text, untranslated.
      return QString::fromLocal8Bit(std::strerror(error));
  }
}

QString dataFolderNotCreatedError(const std::string& folder, int error, TableTextTranslator translate,
                                  const void* owner) {
  // The nearest folder above that exists is the one the program needs to write in.
  std::filesystem::path above = std::filesystem::path(folder).lexically_normal();
  // A trailing slash leaves an empty last element; dropping it first makes the next parent_path
  // really go one folder up.
  if (!above.has_filename()) above = above.parent_path();
  std::error_code ec;
  // The walk stops at the root, which has no relative path, or at an empty path. The error code
  // makes is_directory return false instead of throwing, so an unreadable folder counts as
  // missing. For a/b/c/ with neither a/b nor a existing, the result is empty and is shown as ./.
  above = above.parent_path();
  while (above.has_relative_path() && !std::filesystem::is_directory(above, ec)) above = above.parent_path();
  std::string aboveText = above.empty() ? std::string(".") : above.string();
  if (aboveText.back() != '/') aboveText += '/';
  return tableWords(translate, owner)(
             QT_TRANSLATE_NOOP("TableStorage",
                               "The data folder \"%1\" cannot be created in the folder \"%2\": %3.\n\n"
                               "Get write permission for that folder, or create the data folder yourself; then "
                               "start the program again."))
      .arg(toQString(folder), toQString(aboveText), folderWriteProblem(error, translate, owner));
}

QString dataFolderNotWritableError(const std::string& folder, int error, TableTextTranslator translate,
                                   const void* owner) {
  return tableWords(translate,
                    owner)(QT_TRANSLATE_NOOP("TableStorage",
                                             "The data folder \"%1\" cannot be written: %2.\n\n"
                                             "Get write permission for this folder; then start the program again."))
      .arg(toQString(folder), folderWriteProblem(error, translate, owner));
}

QString damagedTableNotKeptError(const std::string& file, const QString& reason, int moveError,
                                 TableTextTranslator translate, const void* owner) {
  const auto words = tableWords(translate, owner);
  // moveError 0 stands for the case where no free name was found.
  const QString why = moveError != 0 ? folderWriteProblem(moveError, translate, owner)
                                     : words(QT_TRANSLATE_NOOP("TableStorage", "no free name was found for it"));
  // When file has no slash, rfind gives npos and npos + 1 wraps to 0, so the folder is empty and
  // becomes ./.
  std::string folder = file.substr(0, file.rfind('/') + 1);
  if (folder.empty()) folder = "./";
  return words(QT_TRANSLATE_NOOP("TableStorage",
                                 "The table file \"%1\" is damaged and cannot be read: %2.\n\n"
                                 "The damaged file cannot be kept aside in the folder \"%3\": %4. The program "
                                 "therefore cannot start with an empty table in its place.\n\n"
                                 "Get write permission for this folder, or move the damaged file out of it yourself "
                                 "(or repair it); then start the program again."))
      .arg(toQString(file), reason, toQString(folder), why);
}

DamagedTableFile keepDamagedTable(const std::string& file, const std::exception& error, TableTextTranslator translate,
                                  const void* owner) {
  // The reason first: `error` may name the file that is about to move.
  QString reason = tableReadProblem(error, translate, owner);
  std::string keptAs;
  // system_error derives from runtime_error, so it must be caught first; its error code supplies
  // the folder reason.
  try {
    keptAs = keepDamagedFile(file, ui().now());
  } catch (const std::system_error& e) {
    throw std::runtime_error(fromQString(damagedTableNotKeptError(file, reason, e.code().value(), translate, owner)));
  } catch (const std::runtime_error&) {
    throw std::runtime_error(fromQString(damagedTableNotKeptError(file, reason, 0, translate, owner)));
  }
  // The kept name and the reason move into the record that damagedTableWarning reads.
  return {file, std::move(keptAs), std::move(reason)};
}

QString damagedTableWarning(const DamagedTableFile& damaged, TableTextTranslator translate, const void* owner) {
  return tableWords(translate, owner)(QT_TRANSLATE_NOOP("TableStorage",
                                                        "The table file \"%1\" could not be read: %2.\n\n"
                                                        "The damaged file was kept as \"%3\". The program starts "
                                                        "with an empty table in its place."))
      .arg(toQString(damaged.file), damaged.reason, toQString(damaged.keptAs));
}

}  // namespace zel
