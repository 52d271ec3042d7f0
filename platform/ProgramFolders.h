#pragma once
// Where the deliverables find their files. A program started from its build folder, or from
// a copy the user unpacked into a folder of their own, keeps everything beside itself. An
// installed program ("<prefix>/bin/zelvora" with "<prefix>/share/zelvora/") reads what is
// installed from the share folder and writes below the user's data folder
// ($XDG_DATA_HOME/Zelvora/); so does a program whose folder the user may not write to.
#include <string>

namespace zel {

// Folder of the running program file, ending with "/".
std::string programFolder();
// "<prefix>/share/zelvora/" when the program in `programFolder` is installed (its folder is
// a "bin" folder with "../share/zelvora/" beside it); "" otherwise.
std::string installedShareFolder(const std::string& programFolder);
// Folder of the read-only files installed with the program (catalogues, map page, flags,
// system styles): the share folder of an installation, else the program folder itself.
std::string readOnlyFolder(const std::string& programFolder);
std::string readOnlyFolder();
// Root of the folders the program writes: the program folder when it is not installed and
// the user may write to it, else the user's data folder "$XDG_DATA_HOME/Zelvora/".
std::string writableFolderRoot(const std::string& programFolder);
// The user's data folder "$XDG_DATA_HOME/Zelvora/" (through Qt's standard paths).
std::string userDataFolder();

}  // namespace zel
