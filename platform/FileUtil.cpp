#include "FileUtil.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace zel {

namespace {
std::runtime_error fileError(const char* what, const std::string& fileName, int err) {
  return std::runtime_error(std::string(what) + " \"" + fileName + "\": " + std::strerror(err));
}
}  // namespace

std::string readFile(const std::string& fileName) {
  int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw fileError("Cannot open file", fileName, errno);
  std::string data;
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      throw fileError("Cannot read file", fileName, e);
    }
    if (n == 0) break;
    data.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return data;
}

void writeFileAtomic(const std::string& fileName, std::string_view data, unsigned mode) {
  std::filesystem::path target(fileName);
  std::filesystem::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  static std::mt19937_64 rng{std::random_device{}()};
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    tmp = (dir / ("." + target.filename().string() + ".tmp" + std::to_string(rng() % 1000000))).string();
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) throw fileError("Cannot create file", fileName, errno);
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      throw fileError("Cannot write file", fileName, e);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    int e = errno;
    ::unlink(tmp.c_str());
    throw fileError("Cannot write file", fileName, e);
  }
  ::chmod(tmp.c_str(), mode);
  if (::rename(tmp.c_str(), fileName.c_str()) != 0) {
    int e = errno;
    ::unlink(tmp.c_str());
    throw fileError("Cannot write file", fileName, e);
  }
}

bool fileExists(const std::string& fileName) {
  struct stat st;
  return ::stat(fileName.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool forceDirectories(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return std::filesystem::is_directory(folder, ec);
}

}  // namespace zel
