/*
 * Finds the folders that hold the library's translation catalogues, loads the ".qm" catalogues of
 * the program's language into a QuenloTranslations and looks texts up in them. quenloMessage does
 * this for one message and then fills its "%1" to "%9" with arguments.
 */
#include "kml/library/LibraryTranslation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>
#include <dlfcn.h>
#include <memory>
#include <string>
#include <vector>

#include "platform/ProgramFolders.h"
#include "platform/Translation.h"

namespace {
// Folder of the file this function was loaded from: the library, or a program that holds
// the library's objects itself.
QString libraryFolder() {
  Dl_info info{};
  // dladdr on the address of quenloTranslationFolders names the file that maps it. On failure or
  // no name the result is empty, and quenloTranslationFolders skips it.
  if (dladdr(reinterpret_cast<void*>(&quenloTranslationFolders), &info) == 0 || !info.dli_fname) return {};
  return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}
}  // namespace

QStringList quenloTranslationFolders() {
  QStringList folders;
  // The library's folder is searched before the program's, and a folder already listed is not
  // added again, which happens when the program holds the library's objects itself.
  for (const QString& base : {libraryFolder(), QCoreApplication::applicationDirPath()}) {
    if (base.isEmpty()) continue;
    QString f = base + "/translations/";
    if (!folders.contains(f)) folders << f;
  }
  // An installed program keeps the catalogues in its share folder.
  const QString installed = QString::fromStdString(zel::readOnlyFolder()) + "translations/";
  if (!folders.contains(installed)) folders << installed;
  return folders;
}

QuenloTranslations::QuenloTranslations() = default;

QuenloTranslations::~QuenloTranslations() = default;

void QuenloTranslations::load() {
  translators_.clear();
  const QString name = zel::Translation::programLocale().name();  // "de_DE"
  QStringList languages{name};
  // A locale such as "de_DE" is tried as "de_DE" first, then as "de".
  if (name.contains('_')) languages << name.section('_', 0, 0);
  for (const QString& lang : languages) {
    // Returning with no translators makes text() give the English source text.
    if (lang == "C" || lang.startsWith("en")) return;  // the source texts are English
    for (const QString& folder : quenloTranslationFolders()) {
      QDir dir(folder);
      for (const QString& f :
           dir.entryList({"Quenlo_*_" + lang + ".qm"}, QDir::Files | QDir::CaseSensitive, QDir::Name)) {
        auto t = std::make_unique<QTranslator>();
        if (t->load(dir.filePath(f))) translators_.push_back(std::move(t));
      }
      // The search stops at the first folder that yields at least one catalogue. The bare language
      // is tried only if no folder had one for the full name.
      if (!translators_.empty()) return;
    }
  }
}

void QuenloTranslations::unload() { translators_.clear(); }

QString QuenloTranslations::text(const char* context, const char* sourceText) const {
  return zel::textFrom(translators_, context, sourceText);
}

std::string quenloMessage(const char* context, const char* sourceText, const std::vector<std::string>& args) {
  QuenloTranslations translations;
  translations.load();
  const std::string text = translations.text(context, sourceText).toStdString();
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // n is the digit after '%' less '1', so "%2" gives 1. At the end of the text, and for a
    // character below '1' (which wraps to a huge value), n fails the n < args.size() test.
    const std::size_t n = i + 1 < text.size() ? static_cast<std::size_t>(text[i + 1] - '1') : args.size();
    // With args {"a","b"}, "%2" becomes "b" and both characters are skipped. A placeholder with no
    // matching argument is copied as it stands.
    if (text[i] == '%' && n < args.size() && n < 9) {
      out += args[n];
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}
