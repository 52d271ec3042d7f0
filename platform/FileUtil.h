#pragma once
// Whole-file reading and atomic writing. Every file the system writes goes to a temporary
// file in the same folder and is renamed into place, so a failed write leaves the previous
// file as it was.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace zel {

// The owner of an open file descriptor (a file, a folder, a socket): it closes the descriptor
// exactly once, when it goes or by reset() or close(). An owner holding -1 holds none.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) noexcept : fd_(fd) {}
  ~FileDescriptor() { reset(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const noexcept { return fd_; }
  bool isOpen() const noexcept { return fd_ >= 0; }
  // Closes the descriptor held, if any, and takes `fd`.
  void reset(int fd = -1) noexcept;
  // Hands the descriptor to the caller, who closes it; the owner holds none after.
  int release() noexcept;
  // Closes the descriptor now and returns the system's answer (0, or -1 with errno set), for a
  // writer that must know whether the last of its data arrived.
  int close() noexcept;

 private:
  int fd_;
};

// A file opened for reading and closed when it goes. Errors are std::runtime_error texts
// "Cannot open|read file \"<name>\": <reason>".
class InputFile {
 public:
  explicit InputFile(const std::string& fileName);
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Reads up to n bytes (an interrupted read is repeated); 0 at the end of the file.
  std::size_t read(char* buffer, std::size_t n);
  // Goes back to the start, for a second pass.
  void rewind();
  // The file's size as it stands now.
  std::size_t size() const;

 private:
  std::string fileName_;
  FileDescriptor fd_;
};

// Reads the whole file; throws std::runtime_error naming the file when it cannot be read.
std::string readFile(const std::string& fileName);
// Writes data atomically (temporary file + rename); throws std::runtime_error naming the
// file on failure, leaving any earlier file untouched. A replaced file keeps its permissions,
// a new one gets 0666 less the umask.
void writeFileAtomic(const std::string& fileName, std::string_view data);
// The same with the permissions `mode` as they stand, for a new and a replaced file alike.
void writeFileAtomic(const std::string& fileName, std::string_view data, unsigned mode);
bool fileExists(const std::string& fileName);

// A file written piece by piece into a temporary file in the target's folder and renamed
// into place by commit(). Until then the target keeps its earlier content; a failure, or
// destroying the writer before commit(), removes the temporary file. Errors are
// std::runtime_error texts "Cannot create|write <kind> \"<target>\": <reason>".
//
// The temporary file is named ".<target name>.tmp<digits>". Such files left behind by a
// writer that was killed are removed by the next open() for the same target; one that a live
// writer holds (it keeps a lock on it) is left alone.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(std::string kind = "file") : kind_(std::move(kind)) {}
  ~AtomicFileWriter() { discard(); }
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  bool isOpen() const { return fd_.isOpen(); }
  const std::string& fileName() const { return fileName_; }

  // Creates the temporary file (an unfinished earlier one is discarded first). The file gets
  // the permissions of the target it replaces, or `mode` less the umask when there is none
  // yet; with `exactMode` it gets `mode` as it stands in either case.
  void open(const std::string& target, unsigned mode = 0666, bool exactMode = false);
  // Appends data through a buffer; a failure discards the file.
  void write(std::string_view data);
  // Appends the pieces in their order, handed to the system as they are (no copy into the
  // buffer); for large outputs gathered from many places.
  void writePieces(const std::string_view* pieces, std::size_t count);
  // Writes the rest, syncs the file to disk, renames it into place and syncs the folder, so
  // that after a crash the target holds either the old or the whole new content.
  void commit();
  // Drops the unfinished file.
  void discard() noexcept;

 private:
  void flushBuffer();
  void writeOut(std::string_view data);
  [[noreturn]] void fail(const char* what, int err);

  std::string kind_;
  std::string fileName_;
  std::string tempName_;
  std::string buffer_;
  FileDescriptor fd_;
};
// Creates the folder and any missing parents; returns false when it could not.
bool forceDirectories(const std::string& folder);
// The same; when it could not, `error` holds the system's reason (0 when it gave none).
bool forceDirectories(const std::string& folder, int& error);
// The same, creating each missing folder with the permissions `mode` as they stand (0700 for
// folders only their owner may read).
bool forceDirectories(const std::string& folder, unsigned mode);
// Whether a file can be written in the existing folder, tried with a small file of its own
// that is removed at once: 0, or the system's reason why not (a folder without write
// permission, on a read-only file system, full).
int folderWriteError(const std::string& folder);

}  // namespace zel
