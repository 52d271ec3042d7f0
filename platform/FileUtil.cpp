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
std::runtime_error fileError(const std::string& what, const std::string& fileName, int err) {
  return std::runtime_error(what + " \"" + fileName + "\": " + std::strerror(err));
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
  AtomicFileWriter file;
  file.open(fileName, mode, true);
  file.write(data);
  file.commit(true);
}

namespace {
constexpr std::size_t kWriteBuffer = 1 << 16;
}  // namespace

void AtomicFileWriter::open(const std::string& target, unsigned mode, bool exactMode) {
  discard();
  fileName_ = target;
  const std::filesystem::path path(target);
  std::filesystem::path dir = path.parent_path();
  if (dir.empty()) dir = ".";
  if (path.filename().empty()) throw fileError("Cannot create " + kind_, target, EISDIR);
  static std::mt19937_64 rng{std::random_device{}()};
  int fd = -1;
  int err = 0;
  std::string temp;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp = (dir / ("." + path.filename().string() + ".tmp" + std::to_string(rng() % 1000000))).string();
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    err = errno;
    if (fd < 0 && err != EEXIST) break;
  }
  if (fd < 0) throw fileError("Cannot create " + kind_, target, err);
  fd_ = fd;
  tempName_ = temp;
  exactMode_ = mode;
  chmod_ = exactMode;
}

void AtomicFileWriter::write(std::string_view data) {
  if (!isOpen()) throw std::runtime_error("Cannot write " + kind_ + " \"" + fileName_ + "\": it is not open");
  if (buffer_.size() + data.size() < kWriteBuffer) {
    buffer_.append(data);
    return;
  }
  flushBuffer();
  if (data.size() < kWriteBuffer) {
    buffer_.append(data);
    return;
  }
  writeOut(data);
}

void AtomicFileWriter::flushBuffer() {
  writeOut(buffer_);
  buffer_.clear();
}

void AtomicFileWriter::writeOut(std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd_, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("Cannot write", errno);
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

void AtomicFileWriter::commit(bool sync) {
  if (!isOpen()) throw std::runtime_error("Cannot write " + kind_ + " \"" + fileName_ + "\": it is not open");
  flushBuffer();
  if (sync && ::fsync(fd_) != 0) fail("Cannot write", errno);
  std::string().swap(buffer_);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    const int e = errno;
    ::unlink(tempName_.c_str());
    throw fileError("Cannot write " + kind_, fileName_, e);
  }
  if (chmod_) ::chmod(tempName_.c_str(), exactMode_);
  if (::rename(tempName_.c_str(), fileName_.c_str()) != 0) {
    const int e = errno;
    ::unlink(tempName_.c_str());
    throw fileError("Cannot write " + kind_, fileName_, e);
  }
}

void AtomicFileWriter::fail(const char* what, int err) {
  discard();
  throw fileError(std::string(what) + " " + kind_, fileName_, err);
}

void AtomicFileWriter::discard() noexcept {
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(tempName_.c_str());
    fd_ = -1;
  }
  std::string().swap(buffer_);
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
