/*
 * Finds the program's folder through /proc/self/exe and treats it as installed when it is a "bin"
 * folder with "share/zelvora" beside it. From that, read-only files come from the share folder or
 * the program folder, and writing stays beside the program only when it is not installed and is
 * writable.
 */
#include "platform/ProgramFolders.h"

#include <QStandardPaths>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace zel {

namespace {
std::string withSlash(std::string folder) {
  // An empty folder comes back as "/".
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// The user may write into the folder, or create it: the nearest folder that exists on its
// path is writable.
bool mayWrite(const std::string& folder) {
  std::filesystem::path p = std::filesystem::path(folder).lexically_normal();
  std::error_code ec;
  // Climbs to the nearest existing ancestor; "/" is its own parent, which ends the loop, and a
  // relative path can run out to empty, which counts as not writable.
  while (!p.empty() && !std::filesystem::exists(p, ec)) {
    const std::filesystem::path parent = p.parent_path();
    if (parent == p) break;
    p = parent;
  }
  return !p.empty() && ::access(p.c_str(), W_OK) == 0;
}
}  // namespace

std::string programFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // If the link cannot be read, the working folder is used instead.
  if (ec) return withSlash(std::filesystem::current_path(ec).string());
  return withSlash(exe.parent_path().string());
}

std::string installedShareFolder(const std::string& programFolder) {
  if (programFolder.empty()) return {};
  std::filesystem::path bin = std::filesystem::path(programFolder).lexically_normal();
  // A trailing slash leaves an empty filename: "/usr/bin/" becomes "/usr/bin", so "bin" is what
  // gets compared.
  if (bin.filename().empty()) bin = bin.parent_path();
  if (bin.filename() != "bin") return {};
  const std::filesystem::path share = bin.parent_path() / "share" / "zelvora";
  std::error_code ec;
  if (!std::filesystem::is_directory(share, ec)) return {};
  return withSlash(share.string());
}

std::string readOnlyFolder(const std::string& programFolder) {
  std::string share = installedShareFolder(programFolder);
  return share.empty() ? withSlash(programFolder) : share;
}

std::string readOnlyFolder() { return readOnlyFolder(programFolder()); }

std::string userDataFolder() {
  return withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString()) + "Zelvora/";
}

std::string writableFolderRoot(const std::string& programFolder) {
  if (installedShareFolder(programFolder).empty() && mayWrite(programFolder)) return withSlash(programFolder);
  return userDataFolder();
}

}  // namespace zel
