/*
 * Writes a KML file through a hidden temporary file in the target's folder, so the target is
 * replaced only when the whole file is written. The call order is open, writeLine any number of
 * times, then commit. Each line is buffered with CRLF and written once the buffer reaches 64 KiB.
 * commit flushes the buffer, syncs, closes and renames the temporary file over the target. Any
 * write error and the destructor call discard, which closes and deletes an uncommitted temporary
 * file.
 */
#include "KMLOutputFileU.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <unistd.h>

namespace {
constexpr std::size_t kFlushSize = 1 << 16;

std::runtime_error notOpenError() {
  return std::runtime_error("No KML file is open for writing.");
}
}  // namespace

TKMLOutputFile::~TKMLOutputFile() { discard(); }

void TKMLOutputFile::open(const std::string& fileName) {
  discard();
  std::filesystem::path target(fileName);
  std::filesystem::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  if (target.filename().empty())
    throw std::runtime_error("Cannot create KML file \"" + fileName + "\": " + std::strerror(EISDIR));
  static std::mt19937_64 rng{std::random_device{}()};
  int fd = -1;
  int err = 0;
  std::string temp;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    // A name such as "out/.a.kml.tmp123456" for "out/a.kml". Only EEXIST tries another name, up to
    // 16 times; O_EXCL keeps an existing file from ever being reused.
    temp = (dir / ("." + target.filename().string() + ".tmp" + std::to_string(rng() % 1000000))).string();
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    err = errno;
    if (fd < 0 && err != EEXIST) break;
  }
  if (fd < 0) {
    throw std::runtime_error("Cannot create KML file \"" + fileName + "\": " + std::strerror(err));
  }
  fd_ = fd;
  fileName_ = fileName;
  tempName_ = temp;
  buffer_.clear();
}

void TKMLOutputFile::writeLine(std::string_view line) {
  if (!isOpen()) throw notOpenError();
  buffer_.append(line);
  buffer_.append("\r\n");
  if (buffer_.size() >= kFlushSize) flushBuffer();
}

void TKMLOutputFile::flushBuffer() {
  const char* p = buffer_.data();
  std::size_t left = buffer_.size();
  // write may take fewer bytes than asked, so the loop advances by n until nothing is left; EINTR
  // retries the same bytes.
  while (left > 0) {
    ssize_t n = ::write(fd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("Cannot write KML file", errno);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  buffer_.clear();
}

void TKMLOutputFile::commit() {
  if (!isOpen()) throw notOpenError();
  flushBuffer();
  if (::fsync(fd_) != 0) fail("Cannot write KML file", errno);
  buffer_.shrink_to_fit();
  int fd = fd_;
  // fd_ is cleared before close, so a failing close is not closed again by discard in the
  // destructor.
  fd_ = -1;
  if (::close(fd) != 0) {
    int e = errno;
    ::unlink(tempName_.c_str());
    throw std::runtime_error("Cannot write KML file \"" + fileName_ + "\": " + std::strerror(e));
  }
  if (::rename(tempName_.c_str(), fileName_.c_str()) != 0) {
    int e = errno;
    ::unlink(tempName_.c_str());
    throw std::runtime_error("Cannot write KML file \"" + fileName_ + "\": " + std::strerror(e));
  }
}

void TKMLOutputFile::fail(const char* what, int err) {
  std::string name = fileName_;
  discard();
  throw std::runtime_error(std::string(what) + " \"" + name + "\": " + std::strerror(err));
}

void TKMLOutputFile::discard() noexcept {
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(tempName_.c_str());
    fd_ = -1;
  }
  buffer_.clear();
  buffer_.shrink_to_fit();
}
