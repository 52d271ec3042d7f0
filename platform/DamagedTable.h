#pragma once
// A table file that cannot be read at start: kept aside for the user under a name that says
// so, and the reader's error told in words a user understands. Also a data folder that cannot
// be created or written at start, told with its cause and what the user can do.
#include <QString>
#include <exception>
#include <string>

class QDateTime;

namespace zel {

// Moves a damaged file aside, to "<file>.damaged-<yyyyMMdd-HHmmss>" of the given time, or with
// "-2", "-3", ... appended when that name is taken; an existing file is never replaced.
// Returns the new name; throws std::system_error (with the system's error code) when the
// file cannot be moved, std::runtime_error when no name is free.
std::string keepDamagedFile(const std::string& file, const QDateTime& when);

// Translates a text of the context "TableStorage"; a library passes its own catalogue.
using TableTextTranslator = QString (*)(const char* context, const char* text, const void* owner);

// The error of a table file's reader in words for the user; the reader's own texts are not
// meant for users. Without a translator the application's installed catalogues are used.
QString tableReadProblem(const std::exception& error, TableTextTranslator translate = nullptr,
                         const void* owner = nullptr);

// A table file that could not be read at start: kept under another name, so that its table
// can start empty in its place.
struct DamagedTableFile {
  std::string file;    // the table's file
  std::string keptAs;  // where the damaged file is now
  QString reason;      // why it could not be read, in words for the user (translated)
};

// Keeps the file that failed to read with `error` aside (keepDamagedFile, at the UI service's
// time) and tells why. When the file cannot be moved (a folder the user may not write), it
// throws std::runtime_error with damagedTableNotKeptError as its text: the start cannot go on.
DamagedTableFile keepDamagedTable(const std::string& file, const std::exception& error,
                                  TableTextTranslator translate = nullptr, const void* owner = nullptr);

// The error that stops the start when the damaged table `file` (unreadable for `reason`, in
// words) cannot be kept aside: which file is damaged and why, why it cannot be moved
// (`moveError`, the system's error code; 0 when no free name was found) and what the user
// can do.
QString damagedTableNotKeptError(const std::string& file, const QString& reason, int moveError,
                                 TableTextTranslator translate = nullptr, const void* owner = nullptr);

// Why a folder could not be written or created (`error`, the system's error code), in words
// for the user.
QString folderWriteProblem(int error, TableTextTranslator translate = nullptr, const void* owner = nullptr);

// The error that stops the start when the data folder `folder` cannot be created (`error`,
// the system's error code): the folder, the folder above it the program would write in, why,
// and what the user can do.
QString dataFolderNotCreatedError(const std::string& folder, int error, TableTextTranslator translate = nullptr,
                                  const void* owner = nullptr);

// The error that stops the start when the existing data folder `folder` cannot be written
// (`error`, the system's error code, as folderWriteError gives it): the folder, why, and what
// the user can do.
QString dataFolderNotWritableError(const std::string& folder, int error, TableTextTranslator translate = nullptr,
                                   const void* owner = nullptr);

// The warning that tells the user which table file was damaged, why, and where it is now.
QString damagedTableWarning(const DamagedTableFile& damaged, TableTextTranslator translate = nullptr,
                            const void* owner = nullptr);

}  // namespace zel
