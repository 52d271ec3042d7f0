#pragma once
// Start-up and shut-down of the program, and small text routines used throughout.
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>

namespace zel {
class Translation;
}
struct AppContext;
struct AppFolders;

// The libraries' own start-up, once the QApplication exists (`programFolder` empty: the folder
// of the executable; `language` as setStartLanguage gave it). The program can do without the
// search in GOV: when its library cannot start (its data folder cannot be created or written),
// the user is told why and what to do, and the program starts without it. Returns that
// reason, empty when the library started. A failure of the other libraries throws.
QString startLibraries(const std::string& programFolder, const std::string& language);
// The libraries' exit work, in the reverse order.
void stopLibraries();

// The start-up loader: sets the context's folders (the program folder is the folder of the
// executable), creates the folders the program writes (beside it when the user may write
// there and it is not installed, else below the user's data folder), upgrades and opens the
// place tables and loads the map archives. Needs the QApplication.
void initApplication(AppContext& context);
// The same with an explicit program folder (tests pass a temporary folder).
void initApplication(AppContext& context, const std::string& programFolder);
// Puts what the program's written folders need from the installed files in place: the map
// page into the gm folder (when missing or different) and, when the user has no style file
// yet, the initial one with the installed numbered icons. Called by initApplication.
void installUserFiles(const AppFolders& folders, const std::string& readOnlyFolder);

// The program's own translation catalogues (the libraries keep theirs).
zel::Translation& programTranslation();
// The language at start: the first command-line argument after the program, lower-cased
// ("EN" selects "en"); without one the user's system language. An unknown or malformed code
// leaves the English texts. Returns the code that was set.
std::string setStartLanguage(const QStringList& arguments);
