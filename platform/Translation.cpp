/*
 * Loads the translation catalogues of one deliverable. setLanguage first unloads earlier
 * catalogues, then looks for catalogue files for the full language code and, if none are found,
 * for the bare language. They are installed into the application, unless an own folder was given;
 * in that case they stay private and are read only through text(). With withQtCatalogue set,
 * setLanguage also stores the code as an application property for programLanguage, sets the
 * default QLocale, and loads Qt's own catalogue. The destructor unloads.
 */
#include "platform/Translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/ProgramFolders.h"

namespace zel {

namespace {
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isLetter(char c) { return isLower(c) || (c >= 'A' && c <= 'Z'); }
}  // namespace

Translation::Translation(std::string deliverable, bool withQtCatalogue)
    : deliverable_(std::move(deliverable)), withQtCatalogue_(withQtCatalogue) {}

Translation::Translation(std::string deliverable, QString folder)
    : deliverable_(std::move(deliverable)), ownFolder_(std::move(folder)) {}

Translation::~Translation() { unload(); }

QString textFrom(const std::vector<std::unique_ptr<QTranslator>>& catalogues, const char* context,
                 const char* sourceText) {
  // Catalogues are asked in load order, and the first non-empty answer wins; the source text is
  // returned when none has one.
  for (const auto& t : catalogues) {
    QString s = t->translate(context, sourceText);
    if (!s.isEmpty()) return s;
  }
  return QString::fromUtf8(sourceText);
}

QString Translation::text(const char* context, const char* sourceText) const {
  return textFrom(translators_, context, sourceText);
}

bool Translation::isValidLanguageCode(std::string_view code) {
  std::size_t n = 0;
  while (n < code.size() && isLower(code[n])) ++n;
  // Accepts two or three lowercase letters, optionally followed by "_" and two letters of either
  // case: "de", "deu", "de_DE" and "de_ch" pass, while "DE" and "de-DE" fail.
  if (n < 2 || n > 3) return false;
  if (n == code.size()) return true;
  return code.size() == n + 3 && code[n] == '_' && isLetter(code[n + 1]) && isLetter(code[n + 2]);
}

std::string Translation::systemLanguage() { return QLocale::system().name().toStdString(); }

QString Translation::translationsFolder() {
  const QString beside = QCoreApplication::applicationDirPath() + "/translations/";
  // A translations folder beside the executable takes precedence.
  if (QDir(beside).exists()) return beside;
  return QString::fromStdString(readOnlyFolder(programFolder())) + "translations/";
}

void Translation::unload() {
  // At exit the application may be gone already, and its translators with it.
  if (QCoreApplication::instance() && ownFolder_.isEmpty())
    for (auto& t : translators_) QCoreApplication::removeTranslator(t.get());
  translators_.clear();
}

namespace {
constexpr const char* ProgramLanguageProperty = "zelvoraProgramLanguage";
}

std::string Translation::programLanguage() {
  return QCoreApplication::instance()
             ? QCoreApplication::instance()->property(ProgramLanguageProperty).toString().toStdString()
             : std::string();
}

QLocale Translation::programLocale() {
  const std::string code = programLanguage();
  // An empty or invalid code gives the default QLocale.
  return isValidLanguageCode(code) ? QLocale(QString::fromStdString(code)) : QLocale();
}

QStringList Translation::cataloguePatterns(const std::string& deliverable, const QString& code) {
  return {QString::fromStdString(deliverable) + "_*_" + code + ".qm", "Platform_*_" + code + ".qm"};
}

int Translation::setLanguage(const std::string& code) {
  unload();
  language_ = code;
  if (withQtCatalogue_ && QCoreApplication::instance())
    QCoreApplication::instance()->setProperty(ProgramLanguageProperty, QString::fromStdString(code));
  // The numbers, dates and times the windows show follow the program's language, not the
  // system's locale (an unknown code: the system's). Files keep their own formats.
  if (withQtCatalogue_)
    QLocale::setDefault(isValidLanguageCode(code) ? QLocale(QString::fromStdString(code)) : QLocale::system());
  // An invalid code loads no catalogues and returns 0, though the locale above has already been
  // set.
  if (!isValidLanguageCode(code)) return 0;
  QDir dir(ownFolder_.isEmpty() ? translationsFolder() : ownFolder_);
  QStringList candidates{QString::fromStdString(code)};
  // "de_DE" gives the candidates "de_DE" and then "de".
  if (auto p = code.find('_'); p != std::string::npos) candidates << QString::fromStdString(code.substr(0, p));
  for (const QString& c : candidates) {
    // The code is checked above, so it cannot widen the pattern or leave the folder.
    const QStringList files =
        dir.entryList(cataloguePatterns(deliverable_, c), QDir::Files | QDir::CaseSensitive, QDir::Name);
    for (const QString& f : files) {
      auto t = std::make_unique<QTranslator>();
      // Without an own folder, a catalogue is kept only once the application has installed it.
      if (t->load(dir.filePath(f)) && (!ownFolder_.isEmpty() || QCoreApplication::installTranslator(t.get())))
        translators_.push_back(std::move(t));
    }
    // The bare language is tried only when the full code found nothing.
    if (!translators_.empty()) break;
  }
  // The count excludes Qt's own catalogue.
  const int own = static_cast<int>(translators_.size());
  if (withQtCatalogue_) {
    // QTranslator tries "qtbase_de_DE" and then "qtbase_de" itself.
    auto t = std::make_unique<QTranslator>();
    if (t->load(QStringLiteral("qtbase_") + QString::fromStdString(code),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(t.get()))
      translators_.push_back(std::move(t));
  }
  return own;
}

}  // namespace zel
