#pragma once
// File search on std::filesystem. Results come in a fixed order on every run, whatever
// order the file system lists a folder in: within each folder its files sorted by name
// (byte order), then its subfolders sorted by name, each searched the same way (depth
// first). Links to files and folders are followed; a folder reached a second time (through
// a link loop or two links to it) is not searched again.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zel {

struct FoundFile {
  std::string folder;  // ends with "/"
  std::string name;    // file name without folder
  std::string path() const { return folder + name; }
};

// True when `name` matches the mask: "*" stands for any run of characters, "?" for any one
// character; ASCII letters match without regard to case ("*.TXT" finds "a.txt").
bool matchesMask(std::string_view name, std::string_view mask);

using FileFoundHandler = std::function<void(const FoundFile&)>;

// Calls `onFound` once per regular file below `folder` whose name matches `mask`, in the
// order described above; with `recursive` false only the folder itself is searched.
// A folder that does not exist yields nothing. Returns one message per folder that exists
// but could not be read (the message names the folder); the search goes on with the rest.
// An exception thrown by `onFound` ends the search and propagates.
std::vector<std::string> searchFiles(const std::string& folder, std::string_view mask, bool recursive,
                                     const FileFoundHandler& onFound);

}  // namespace zel
