#pragma once
// Whole-file reading and atomic writing. Every file the system writes goes to a temporary
// file in the same folder and is renamed into place, so a failed write leaves the previous
// file as it was.
#include <string>
#include <string_view>

namespace zel {

// Reads the whole file; throws std::runtime_error naming the file when it cannot be read.
std::string readFile(const std::string& fileName);
// Writes data atomically (temporary file + rename); throws std::runtime_error naming the
// file on failure, leaving any earlier file untouched. `mode` applies to the new file.
void writeFileAtomic(const std::string& fileName, std::string_view data, unsigned mode = 0644);
bool fileExists(const std::string& fileName);
// Creates the folder and any missing parents; returns false when it could not.
bool forceDirectories(const std::string& folder);

}  // namespace zel
