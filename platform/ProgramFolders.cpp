#include "ProgramFolders.h"

#include <QStandardPaths>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace zel {

namespace {
std::string withSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}
}  // namespace

std::string programFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return withSlash(std::filesystem::current_path(ec).string());
  return withSlash(exe.parent_path().string());
}

std::string installedShareFolder(const std::string& programFolder) {
  if (programFolder.empty()) return {};
  std::filesystem::path bin = std::filesystem::path(programFolder).lexically_normal();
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
  if (installedShareFolder(programFolder).empty() && ::access(programFolder.c_str(), W_OK) == 0)
    return withSlash(programFolder);
  return userDataFolder();
}

}  // namespace zel
