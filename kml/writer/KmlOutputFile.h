#pragma once
// A text file written line by line (each line ended by CR LF) into a temporary file in the
// target's folder and renamed into place when it is committed. Until then the target keeps
// its earlier content; a failure removes the temporary file and leaves nothing open.
#include <string>
#include <string_view>

#include "platform/FileUtil.h"

class KMLOutputFile {
 public:
  KMLOutputFile() = default;
  ~KMLOutputFile();
  KMLOutputFile(const KMLOutputFile&) = delete;
  KMLOutputFile& operator=(const KMLOutputFile&) = delete;

  bool isOpen() const { return file_.isOpen(); }
  const std::string& fileName() const { return file_.fileName(); }

  // Creates the temporary file; an earlier unfinished file is discarded first. Throws
  // std::runtime_error when the file cannot be created.
  void open(const std::string& fileName);
  // Appends one line. Throws when no file is open or it cannot be written (then the file
  // is discarded).
  void writeLine(std::string_view line);
  // Writes the rest, syncs and renames the file into place. Throws when no file is open or
  // this fails (then the file is discarded and the target keeps its earlier content).
  void commit();
  // Drops the unfinished file.
  void discard() noexcept;

 private:
  zel::AtomicFileWriter file_{"KML file"};
};
