#pragma once
// libcurl's failures in words for the user, one routine for HTTP and FTP alike: the common
// cases (certificate not trusted, host not found, connection refused, time-out, ...) in the
// user's language, followed by the library's or the server's own text as a detail in
// parentheses: an excerpt (zel::excerpt), since that text comes from outside.
#include <QString>

#include <string_view>

namespace zel {

// The failure of a transfer that ended with libcurl's result `code`. `libraryText` is the
// library's error text of that transfer; empty: its general text for the code. `osError` is
// the system's error number of the connection (libcurl's CURLINFO_OS_ERRNO; 0: none), which
// tells a refused connection from one that found no way to the server.
QString networkFailure(int code, std::string_view libraryText, long osError = 0);
// The same for the last transfer on the libcurl handle `curl` (a CURL*), its system error
// number read from the handle; `errorBuffer` is the handle's error buffer.
QString transferFailure(void* curl, int code, const char* errorBuffer);

// An FTP server's refusal to change into a folder, from its last reply: `replyCode` (e.g.
// 550) and `reply`, the reply's line, kept as the detail. A 550 whose text says that the
// folder is missing ("550 No such file or directory") is told as a folder that does not
// exist, one that speaks of permission as access refused, another 550 as either; any other
// reply as access refused.
QString folderFailure(long replyCode, std::string_view reply);

// The failure of a MySQL connection or statement in the same words: `errorNumber` is the
// connector's or the server's error number (CR_..., ER_...), `libraryText` its message, kept
// as the detail; the system's error number that the connector puts at the end of a failed
// connection's message ("... (111)") tells a refused connection from a time-out; the
// connector's "(115)" (a connection still in progress when it gave up) tells neither.
QString databaseFailure(unsigned errorNumber, std::string_view libraryText);

}  // namespace zel
