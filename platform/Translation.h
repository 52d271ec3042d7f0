#pragma once
// Run-time translation of a deliverable's texts. English texts are the source; a language's
// catalogues are the files "<deliverable>_<area>_<code>.qm" in the translations folder
// beside the program, and the platform layer's own texts are in "Platform_<area>_<code>.qm",
// which every deliverable loads with its own. Each deliverable (the program, each library) holds its own
// Translation, whose translators it installs and removes on its own, so switching one
// deliverable's language leaves the others' as they are.
#include <QCoreApplication>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QTranslator;

namespace zel {

// The text from the first of the catalogues that has it; else the source text.
QString textFrom(const std::vector<std::unique_ptr<QTranslator>>& catalogues, const char* context,
                 const char* sourceText);

class Translation {
 public:
  // With `withQtCatalogue` the language also loads Qt's own catalogue ("qtbase_<code>.qm"
  // from Qt's translations folder), so standard buttons and dialogs follow it, and becomes
  // the default QLocale, so the numbers the windows show follow it too.
  explicit Translation(std::string deliverable, bool withQtCatalogue = false);
  // A library's own catalogues, read from `folder` and not installed in the application: its
  // texts are looked up through text(), and the program's language switch does not reach them.
  Translation(std::string deliverable, QString folder);
  ~Translation();
  Translation(const Translation&) = delete;
  Translation& operator=(const Translation&) = delete;

  // The user's system language as a code ("de_DE" for a German desktop).
  static std::string systemLanguage();
  // The code the program's translation (the one that also loads Qt's catalogue) was last set
  // to ("" before): the libraries' windows follow it, so that a language switch reaches them.
  static std::string programLanguage();
  // The locale of the program's language (its numbers, its catalogues' language): that of
  // programLanguage() once it is set, else the default locale (the user's unless changed).
  static QLocale programLocale();
  // Folder of the catalogues, ending with "/": "translations/" beside the program, or in
  // the share folder of an installed program.
  static QString translationsFolder();

  // Makes `code` the language of this deliverable: removes the catalogues loaded before and
  // loads every catalogue of the code (for "de_DE" the region's, else those of "de").
  // An unknown or malformed code leaves the English texts. Returns the number of own
  // catalogues loaded (Qt's catalogue is not counted).
  int setLanguage(const std::string& code);
  // The code last set ("" before the first call).
  const std::string& language() const { return language_; }
  const std::string& deliverable() const { return deliverable_; }
  // The text in the language set, from this translation's own catalogues; else the source text.
  QString text(const char* context, const char* sourceText) const;

 private:
  // The file patterns of a language's catalogues of the deliverable: its own and the
  // platform's. `code` must be a valid language code.
  static QStringList cataloguePatterns(const std::string& deliverable, const QString& code);
  // A language code as the system accepts it: two or three lower-case letters, optionally
  // "_" and a two-letter region ("de", "en", "de_DE"). Nothing else selects a catalogue.
  static bool isValidLanguageCode(std::string_view code);
  void unload();
  std::string deliverable_;
  bool withQtCatalogue_ = false;
  QString ownFolder_;  // set: the catalogues of a library's own lookup, not installed
  std::string language_;
  std::vector<std::unique_ptr<QTranslator>> translators_;
};

}  // namespace zel

// For a window class whose texts the catalogues keep under another name than the class's
// own (the catalogue context): put it right after Q_OBJECT and use translated() where tr()
// would take the class name.
#define ZELVORA_TRANSLATION_CONTEXT(context)                                                        \
 public:                                                                                            \
  static QString translated(const char* source, const char* disambiguation = nullptr, int n = -1) { \
    return QCoreApplication::translate(context, source, disambiguation, n);                         \
  }                                                                                                 \
                                                                                                    \
 private:
