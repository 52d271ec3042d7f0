#pragma once
// The KML library's own translations: its windows look their texts up in the library's
// catalogues ("Quenlo_<area>_<language>.qm" in the "translations" folder beside the library
// or the program), never through the program's translators, so the program's language
// switch and the library's texts stay apart. English texts are the source.
#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

class QTranslator;

// The catalogues a window of the library loaded; released with the object.
class QuenloTranslations {
 public:
  QuenloTranslations();
  ~QuenloTranslations();
  QuenloTranslations(const QuenloTranslations&) = delete;
  QuenloTranslations& operator=(const QuenloTranslations&) = delete;

  // Loads the catalogues of the program's language (zel::Translation::programLocale(): the
  // language the program was last switched to, else the default locale), dropping those
  // loaded before. English loads none.
  void load();
  void unload();
  // The text in the loaded language, or the English source text.
  QString text(const char* context, const char* sourceText) const;

 private:
  std::vector<std::unique_ptr<QTranslator>> translators_;
};

// Folders searched for the catalogues, in order, each ending with "/".
QStringList quenloTranslationFolders();

// A message of the routines without a window (their errors), in the current language: the
// source text looked up under `context` in the library's catalogues (loaded for the call),
// with "%1", "%2", ... replaced by `args` as they are, bytes unchanged.
std::string quenloMessage(const char* context, const char* sourceText, const std::vector<std::string>& args = {});
