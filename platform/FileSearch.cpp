/*
 * Lists the matching files below a folder, depth first, using a wildcard match that ignores ASCII
 * case. searchFiles() checks that the root is a folder and hands one shared Search state to
 * searchFolder(). That function collects a folder's matching files and its subfolders, sorts both,
 * reports the files, then goes into each subfolder. The set of canonical paths lives for the whole
 * search, so each real folder is listed once. Problems gather one message per folder that could
 * not be read.
 */
#include "platform/FileSearch.h"

#include <algorithm>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace zel {

namespace {

unsigned char foldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

// Subfolder paths are built as folder + name + "/", so the root needs its slash as well.
std::string withSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string describe(const std::string& folder, const std::error_code& ec) {
  return "Cannot read folder \"" + folder + "\": " + ec.message();
}

struct Search {
  std::string_view mask;
  bool recursive;
  const FileFoundHandler& onFound;
  std::vector<std::string> problems;
  std::set<fs::path> visited;  // real paths of the folders searched so far
};

void searchFolder(const std::string& folder, Search& s) {
  std::error_code ec;
  // Resolving links makes two paths to one folder compare equal in `visited`.
  fs::path real = fs::canonical(fs::path(folder), ec);
  if (ec) {
    s.problems.push_back(describe(folder, ec));
    return;
  }
  if (!s.visited.insert(real).second) return;  // reached again through a link
  fs::directory_iterator it(fs::path(folder), ec);
  if (ec) {
    s.problems.push_back(describe(folder, ec));
    return;
  }
  std::vector<std::string> files;
  std::vector<std::string> folders;
  // An error while stepping is kept in `ec` and reported once after the loop.
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    std::error_code typeEc;
    const fs::directory_entry& entry = *it;
    std::string name = entry.path().filename().string();
    fs::file_status status = entry.status(typeEc);  // follows links; a broken link is skipped
    if (typeEc) continue;
    if (fs::is_directory(status)) {
      if (s.recursive) folders.push_back(std::move(name));
    } else if (fs::is_regular_file(status) && matchesMask(name, s.mask)) {
      files.push_back(std::move(name));
    }
  }
  if (ec) s.problems.push_back(describe(folder, ec));
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
  for (std::string& name : files) s.onFound(FoundFile{folder, std::move(name)});
  for (const std::string& sub : folders) searchFolder(folder + sub + "/", s);
}

}  // namespace

// After a mismatch that follows a "*", the star takes one more character of the name and matching
// resumes behind it. Example: for "*.txt" and "a.b.txt", the star takes "a" and then "a." before
// "a.b", after which ".txt" matches.
bool matchesMask(std::string_view name, std::string_view mask) {
  // Iterative wildcard match with one backtrack point for the last "*".
  std::size_t n = 0, m = 0, starM = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      starM = m++;
      starN = n;
    } else if (m < mask.size() && (mask[m] == '?' || foldAscii(static_cast<unsigned char>(mask[m])) ==
                                                         foldAscii(static_cast<unsigned char>(name[n])))) {
      ++m;
      ++n;
    } else if (starM != std::string_view::npos) {
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  // Trailing stars match an empty rest. An empty mask matches only an empty name.
  return m == mask.size();
}

std::vector<std::string> searchFiles(const std::string& folder, std::string_view mask, bool recursive,
                                     const FileFoundHandler& onFound) {
  Search s{mask, recursive, onFound, {}, {}};
  std::string root = withSlash(folder);
  std::error_code ec;
  // A missing root, or one that is not a folder, gives no calls and no problems.
  if (!fs::is_directory(fs::path(root), ec)) return {};
  searchFolder(root, s);
  return std::move(s.problems);
}

}  // namespace zel
