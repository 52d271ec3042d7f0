#include "Startup.h"
#include "MapArchives.h"

#include <QCoreApplication>
#include <QString>

#include "PlaceTables.h"
#include "FileUtil.h"
#include "Globals.h"
#include "TableStorage.h"
#include "TextCodec.h"
#include "Translation.h"

namespace {

std::string withSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// Letter case folding of one byte of a text that is not UTF-8 (Windows-1252).
unsigned char foldByte(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  switch (c) {
    case 0x8A: return 0x9A;  // S with caron
    case 0x8C: return 0x9C;  // OE
    case 0x8E: return 0x9E;  // Z with caron
    case 0x9F: return 0xFF;  // Y with diaeresis
    default: return c;
  }
}

std::string replaceBytesIgnoreCase(std::string_view text, std::string_view pattern,
                                   std::string_view replacement) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    bool match = i + pattern.size() <= text.size();
    for (std::size_t k = 0; match && k < pattern.size(); ++k)
      match = foldByte(static_cast<unsigned char>(text[i + k])) == foldByte(static_cast<unsigned char>(pattern[k]));
    if (match) {
      out += replacement;
      i += pattern.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

}  // namespace

std::string Replace_All(std::string_view text, std::string_view pattern, std::string_view replacement) {
  if (pattern.empty() || text.empty()) return std::string(text);
  if (zel::isValidUtf8(text) && zel::isValidUtf8(pattern) && zel::isValidUtf8(replacement)) {
    // Letters beyond ASCII (Köln, KÖLN) compare by their Unicode case.
    QString t = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    t.replace(QString::fromUtf8(pattern.data(), static_cast<qsizetype>(pattern.size())),
              QString::fromUtf8(replacement.data(), static_cast<qsizetype>(replacement.size())),
              Qt::CaseInsensitive);
    return t.toStdString();
  }
  return replaceBytesIgnoreCase(text, pattern, replacement);
}

zel::Translation& Program_Translation() {
  static zel::Translation translation("Zelvora");
  return translation;
}

std::string Set_Start_Language(const QStringList& arguments) {
  std::string code = arguments.size() > 1 ? zel::lowerAscii(arguments.at(1).toStdString())
                                          : zel::Translation::systemLanguage();
  Program_Translation().setLanguage(code);
  return code;
}

void Init_Application() {
  Init_Application(QCoreApplication::applicationDirPath().toStdString());
}

void Init_Application(const std::string& programFolder) {
  Program_Folder = withSlash(programFolder);
  Data_Folder = Program_Folder + "data/";
  KML_Folder = Program_Folder + "kml/";
  Flags_Folder = Program_Folder + "images/flags/";
  Images_Folder = Program_Folder + "images/";
  XML_Folder = Program_Folder + "xml/";
  GM_Folder = Program_Folder + "gm/";
  // A folder that cannot be created is not reported here: the first file operation in it
  // fails later with its own message.
  for (const std::string* f : {&Data_Folder, &KML_Folder, &Flags_Folder, &Images_Folder, &XML_Folder, &GM_Folder})
    zel::forceDirectories(*f);

  // Upgrades the place-table files and opens both place tables. The data module is created
  // with the main window; a caller without one (a test) gets it here.
  if (!DM) DM = new TDM;
  Update_Table_Structures();

  if (!Place_Person_List) Place_Person_List = new TPlace_Person_List;

  // The map-archive list and every map-index file below the data folder.
  Load_Maps_Archives();

  if (!Map_List) Map_List = new TMap_List;
}

void Done_Application() {
  delete Map_List;
  Map_List = nullptr;
  delete Place_Person_List;
  Place_Person_List = nullptr;
  delete DM;
  DM = nullptr;
}
