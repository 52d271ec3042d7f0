/*
 * POSIX file helpers: an owning descriptor, a reader that retries interrupted reads, and an atomic
 * writer. The writer fills a locked temporary file beside the target and renames it into place.
 * AtomicFileWriter::open removes stale temporaries of the same target, then creates and locks a
 * new one with a random suffix. write and writePieces buffer data or write it through. commit
 * flushes, syncs, renames and syncs the folder. Each failure goes through fail(), which removes
 * the temporary and throws. The folder helpers create paths with a given mode and test whether a
 * folder is writable by creating a probe file.
 */
#include "platform/FileUtil.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace zel {

namespace {
// The error of a file operation: "<what> \"<file>\": <the system's reason>".
std::runtime_error fileError(const std::string& what, const std::string& fileName, int err) {
  return std::runtime_error(what + " \"" + fileName + "\": " + std::strerror(err));
}
}  // namespace

// The descriptor held before is closed before the new one is taken; -1 means none.
void FileDescriptor::reset(int fd) noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

int FileDescriptor::release() noexcept {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

// The object is emptied first, so it holds nothing whatever close returns.
int FileDescriptor::close() noexcept { return ::close(release()); }

InputFile::InputFile(const std::string& fileName)
    : fileName_(fileName), fd_(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC)) {
  if (!fd_.isOpen()) throw fileError("Cannot open file", fileName, errno);
}

std::size_t InputFile::read(char* buffer, std::size_t n) {
  for (;;) {
    // Only EINTR is retried; a result of 0 means the end of the file.
    const ssize_t got = ::read(fd_.get(), buffer, n);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) throw fileError("Cannot read file", fileName_, errno);
  }
}

void InputFile::rewind() {
  if (::lseek(fd_.get(), 0, SEEK_SET) != 0) throw fileError("Cannot read file", fileName_, errno);
}

std::size_t InputFile::size() const {
  struct stat st {};
  if (::fstat(fd_.get(), &st) != 0) throw fileError("Cannot read file", fileName_, errno);
  return static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0);
}

std::string readFile(const std::string& fileName) {
  InputFile file(fileName);
  std::string data;
  // Reads in 64 KiB pieces until read() gives 0, without relying on size().
  char buf[1 << 16];
  while (const std::size_t n = file.read(buf, sizeof buf)) data.append(buf, n);
  return data;
}

void writeFileAtomic(const std::string& fileName, std::string_view data) {
  AtomicFileWriter file;
  file.open(fileName);
  file.write(data);
  file.commit();
}

// With an explicit mode the file gets exactly that mode, even when it replaces an existing one.
void writeFileAtomic(const std::string& fileName, std::string_view data, unsigned mode) {
  AtomicFileWriter file;
  file.open(fileName, mode, true);
  file.write(data);
  file.commit();
}

namespace {
constexpr std::size_t WriteBuffer = 1 << 16;
constexpr const char* TempInfix = ".tmp";
constexpr std::size_t TempDigits = 6;  // the random suffix is below 10^6

// The owner of an open folder listing.
struct FolderListingClose {
  void operator()(DIR* listing) const { ::closedir(listing); }
};
using FolderListing = std::unique_ptr<DIR, FolderListingClose>;

// Whether `entry` is a temporary file name of the writer for `target`:
// "." + target + ".tmp" + 1 to 6 digits, nothing else.
bool isTempOf(const std::string& entry, const std::string& target) {
  // Example for target "t.csv": ".t.csv.tmp42" matches, but ".t.csv.tmp" (no digits) and
  // ".t.csv.tmp1234567" (seven digits) do not.
  const std::string prefix = "." + target + TempInfix;
  if (entry.size() <= prefix.size() || entry.size() > prefix.size() + TempDigits) return false;
  if (entry.compare(0, prefix.size(), prefix) != 0) return false;
  for (std::size_t i = prefix.size(); i < entry.size(); ++i)
    if (entry[i] < '0' || entry[i] > '9') return false;
  return true;
}

// Removes the temporary files that writers of `target` left behind when they were killed.
// A live writer holds a lock on its file, so a file that cannot be locked is in use.
void removeStaleTemps(const std::filesystem::path& dir, const std::string& target) {
  const FolderListing listing(::opendir(dir.c_str()));
  if (!listing) return;
  while (dirent* e = ::readdir(listing.get())) {
    const std::string name = e->d_name;
    if (!isTempOf(name, target)) continue;
    const std::string path = (dir / name).string();
    struct stat st;
    // lstat skips links and anything that is not a regular file, so no link target is opened.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!file.isOpen()) continue;
    struct stat opened;
    // The file is removed only when its lock is free and the opened file is still the one under
    // that name (same inode and device). A file swapped in after lstat is left alone.
    if (::flock(file.get(), LOCK_EX | LOCK_NB) == 0 && ::fstat(file.get(), &opened) == 0 &&
        opened.st_ino == st.st_ino && opened.st_dev == st.st_dev)
      ::unlink(path.c_str());
  }
}

// Syncs the folder so that a rename in it survives a crash; file systems that cannot sync a
// folder are taken as they are.
void syncFolder(const std::filesystem::path& dir) {
  const FileDescriptor folder(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.isOpen()) ::fsync(folder.get());
}

std::filesystem::path folderOf(const std::string& target) {
  std::filesystem::path dir = std::filesystem::path(target).parent_path();
  // A bare file name has an empty parent, so the current folder is used.
  return dir.empty() ? std::filesystem::path(".") : dir;
}
}  // namespace

void AtomicFileWriter::open(const std::string& target, unsigned mode, bool exactMode) {
  // A writer that was already open drops its unfinished temporary first.
  discard();
  fileName_ = target;
  const std::filesystem::path path(target);
  const std::filesystem::path dir = folderOf(target);
  // A target that ends in a slash names no file.
  if (path.filename().empty()) throw fileError("Cannot create " + kind_, target, EISDIR);
  const std::string name = path.filename().string();
  removeStaleTemps(dir, name);
  // A replaced file keeps its permissions; until they are set the file is its owner's only.
  int keepMode = -1;
  struct stat st;
  if (exactMode)
    keepMode = static_cast<int>(mode & 07777);
  else if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    keepMode = static_cast<int>(st.st_mode & 07777);
  // Example: replacing a file with mode 0644 creates the temporary as 0600, and fchmod later sets
  // 0644. A new file is created with `mode`, to which the umask applies.
  const unsigned createMode = keepMode >= 0 ? 0600 : mode;
  // One generator per process, seeded once and shared by all writers.
  static std::mt19937_64 rng{std::random_device{}()};
  FileDescriptor file;
  int err = 0;
  std::string temp;
  // Up to 16 random names are tried. Only EEXIST leads to another try; any other error stops at
  // once.
  for (int attempt = 0; attempt < 16 && !file.isOpen(); ++attempt) {
    // The dot-prefixed name matches isTempOf(), so a later open of the same target removes it if
    // its writer was killed.
    temp = (dir / ("." + name + TempInfix + std::to_string(rng() % 1000000))).string();
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
    err = errno;
    if (fd < 0 && err != EEXIST) break;
    if (fd < 0) continue;
    file.reset(fd);
    // The lock marks the file as being written. Should another writer's clean-up have removed
    // it between creation and lock, a new one is made.
    struct stat mine, named;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &mine) != 0 || ::stat(temp.c_str(), &named) != 0 ||
        mine.st_ino != named.st_ino || mine.st_dev != named.st_dev) {
      file.reset();
      // A lost race counts like a taken name, so running out of attempts reports EEXIST.
      err = EEXIST;
    }
  }
  if (!file.isOpen()) throw fileError("Cannot create " + kind_, target, err);
  // Permissions are set on the descriptor before any data is written. On failure the temporary is
  // removed.
  if (keepMode >= 0 && ::fchmod(file.get(), static_cast<mode_t>(keepMode)) != 0) {
    const int e = errno;
    file.reset();
    ::unlink(temp.c_str());
    throw fileError("Cannot create " + kind_, target, e);
  }
  tempName_ = std::move(temp);
  fd_.reset(file.release());
}

void AtomicFileWriter::write(std::string_view data) {
  if (!isOpen()) throw std::runtime_error("Cannot write " + kind_ + " \"" + fileName_ + "\": it is not open");
  // Small writes gather while the buffer stays below 64 KiB. Example: with 60 KiB buffered, a 10
  // KiB write flushes the 60 and starts a new buffer with the 10, while a 100 KiB write goes
  // straight out after the flush.
  if (buffer_.size() + data.size() < WriteBuffer) {
    buffer_.append(data);
    return;
  }
  flushBuffer();
  if (data.size() < WriteBuffer) {
    buffer_.append(data);
    return;
  }
  writeOut(data);
}

void AtomicFileWriter::writePieces(const std::string_view* pieces, std::size_t count) {
  if (!isOpen()) throw std::runtime_error("Cannot write " + kind_ + " \"" + fileName_ + "\": it is not open");
  // Buffered data goes out first, so the pieces follow it in order.
  if (!buffer_.empty()) flushBuffer();
  constexpr std::size_t MaxPieces = 1024;  // IOV_MAX on Linux
  iovec iov[MaxPieces];
  std::size_t i = 0;
  while (i < count) {
    std::size_t n = 0, bytes = 0;
    // Empty pieces are skipped, and `i` moves only past the pieces taken, so the next batch starts
    // at the first piece not yet sent.
    for (std::size_t j = i; j < count && n < MaxPieces; ++j) {
      if (pieces[j].empty()) continue;
      iov[n].iov_base = const_cast<char*>(pieces[j].data());
      iov[n].iov_len = pieces[j].size();
      bytes += pieces[j].size();
      ++n;
      i = j + 1;
    }
    if (n == 0) break;
    iovec* at = iov;
    // writev may write less than asked, so this repeats until the whole batch is out.
    while (bytes > 0) {
      const ssize_t w = ::writev(fd_.get(), at, static_cast<int>(n));
      if (w < 0) {
        if (errno == EINTR) continue;
        fail("Cannot write", errno);
      }
      std::size_t done = static_cast<std::size_t>(w);
      bytes -= done;
      // Skips what was written: whole pieces, then the start of a partly written one.
      while (n > 0 && done >= at->iov_len) {
        done -= at->iov_len;
        ++at;
        --n;
      }
      if (n > 0) {
        // Example: with pieces of 3 and 5 bytes and 4 bytes written, the first piece is dropped
        // and the second resumes 1 byte in, with 4 bytes left.
        at->iov_base = static_cast<char*>(at->iov_base) + done;
        at->iov_len -= done;
      }
    }
  }
}

void AtomicFileWriter::flushBuffer() {
  writeOut(buffer_);
  buffer_.clear();
}

void AtomicFileWriter::writeOut(std::string_view data) {
  // Partial writes are resumed and EINTR is retried; fail() throws, so a failed write never loops.
  while (!data.empty()) {
    ssize_t n = ::write(fd_.get(), data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("Cannot write", errno);
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

void AtomicFileWriter::commit() {
  if (!isOpen()) throw std::runtime_error("Cannot write " + kind_ + " \"" + fileName_ + "\": it is not open");
  flushBuffer();
  if (::fsync(fd_.get()) != 0) fail("Cannot write", errno);
  // Releases the buffer's memory, not only its contents.
  std::string().swap(buffer_);
  // The rename happens while the lock is held, so no clean-up takes the finished file.
  if (::rename(tempName_.c_str(), fileName_.c_str()) != 0) fail("Cannot write", errno);
  const int closed = fd_.close();
  // errno is saved before syncFolder() can change it. The folder is synced even when close failed,
  // and the close error is thrown after the sync.
  const int e = errno;
  syncFolder(folderOf(fileName_));
  if (closed != 0) throw fileError("Cannot write " + kind_, fileName_, e);
}

void AtomicFileWriter::fail(const char* what, int err) {
  // Discarding first leaves no temporary behind and closes the writer, so a later write throws
  // "not open".
  discard();
  throw fileError(std::string(what) + " " + kind_, fileName_, err);
}

void AtomicFileWriter::discard() noexcept {
  // The temporary is removed only while the file is open; after commit its name belongs to the
  // target.
  if (fd_.isOpen()) {
    ::unlink(tempName_.c_str());
    fd_.reset();
  }
  std::string().swap(buffer_);
}

bool fileExists(const std::string& fileName) {
  struct stat st;
  // stat follows links, so a link to a regular file counts as a file and a folder does not.
  return ::stat(fileName.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool forceDirectories(const std::string& folder) {
  int error = 0;
  return forceDirectories(folder, error);
}

// The result is whether the folder exists afterwards, not whether creation succeeded. An existing
// folder gives true with error 0, and the creation code is kept only when the folder is still
// missing.
bool forceDirectories(const std::string& folder, int& error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  error = ec.value();
  std::error_code statError;
  const bool made = std::filesystem::is_directory(folder, statError);
  if (made) error = 0;
  return made;
}

bool forceDirectories(const std::string& folder, unsigned mode) {
  std::error_code ec;
  // An empty name gives false; an existing folder gives true and keeps its mode.
  if (folder.empty() || std::filesystem::is_directory(folder, ec)) return !folder.empty();
  const std::filesystem::path path = std::filesystem::path(folder).lexically_normal();
  std::filesystem::path parent = path.parent_path();
  if (!path.has_filename()) parent = parent.parent_path();  // "a/b/" names the folder "a/b"
  // Parents are made first, recursively and each with the same mode; `parent != path` stops at a
  // root.
  if (!parent.empty() && parent != path && !forceDirectories(parent.string(), mode)) return false;
  // mkdir applies the umask; a folder made here gets `mode` as it stands.
  if (::mkdir(path.c_str(), 0700) == 0)
    ::chmod(path.c_str(), mode);
  else if (errno != EEXIST)
    return false;
  // EEXIST is accepted, as when another process made the path, but only a folder counts as
  // success.
  return std::filesystem::is_directory(path, ec);
}

int folderWriteError(const std::string& folder) {
  // An empty name probes the current folder.
  const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder);
  std::string probe = (dir / ".write-check.XXXXXX").string();
  // Gives errno when no file can be created in the folder. The probe is unlinked at once and
  // closed when `file` goes out of scope.
  const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  const FileDescriptor file(fd);
  ::unlink(probe.c_str());
  return 0;
}

}  // namespace zel
