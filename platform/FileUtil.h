#pragma once
// Whole-file reading and atomic writing. Every file the system writes goes to a temporary
// file in the same folder and is renamed into place, so a failed write leaves the previous
// file as it was.
#include <string>
#include <string_view>
#include <utility>

namespace zel {

// Reads the whole file; throws std::runtime_error naming the file when it cannot be read.
std::string readFile(const std::string& fileName);
// Writes data atomically (temporary file + rename); throws std::runtime_error naming the
// file on failure, leaving any earlier file untouched. `mode` applies to the new file.
void writeFileAtomic(const std::string& fileName, std::string_view data, unsigned mode = 0644);
bool fileExists(const std::string& fileName);

// A file written piece by piece into a temporary file in the target's folder and renamed
// into place by commit(). Until then the target keeps its earlier content; a failure, or
// destroying the writer before commit(), removes the temporary file. Errors are
// std::runtime_error texts "Cannot create|write <kind> \"<target>\": <reason>".
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(std::string kind = "file") : kind_(std::move(kind)) {}
  ~AtomicFileWriter() { discard(); }
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  const std::string& fileName() const { return fileName_; }

  // Creates the temporary file (an unfinished earlier one is discarded first) with the
  // permissions `mode` less the umask; with `exactMode` the file gets `mode` as it stands.
  void open(const std::string& target, unsigned mode = 0644, bool exactMode = false);
  // Appends data through a buffer; a failure discards the file.
  void write(std::string_view data);
  // Writes the rest, syncs the file to disk when `sync` is set, and renames it into place.
  void commit(bool sync);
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
  unsigned exactMode_ = 0;
  bool chmod_ = false;
  int fd_ = -1;
};
// Creates the folder and any missing parents; returns false when it could not.
bool forceDirectories(const std::string& folder);

}  // namespace zel
