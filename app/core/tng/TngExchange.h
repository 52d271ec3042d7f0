#pragma once
// Exchange of the TNG places file with a TNG site: download of the site's place backup
// over FTP, the same layout fetched by SQL, and the completed table written and uploaded
// in place of the site's backup.
#include "app/core/tng/TngDatabase.h"

#include "platform/Ftp.h"
#include "platform/MemTable.h"

#include <memory>
#include <string>
#include <string_view>

class StatusSink;

// The site's backup file on the FTP server.
inline constexpr const char* TngPlacesBackupName = "tng_places.bak";

// Access data of the FTP server, from a tab's edits.
struct TngFtpAccess {
  std::string host;  // "TNG Url:", a host name, optionally with ":port"
  std::string backupDirectory;
  std::string user;
  std::string password;
  // Where a server certificate the user chose to trust is written ("": beside the places file).
  std::string dataFolder;
};

// The FTP connection of one run: opened by downloadTngPlacesFile, closed at the end of
// the run.
struct TngFtpSession {
  std::unique_ptr<zel::ftp::Client> client;
  std::string backupDirectory;
  bool connected() const { return client && client->connected(); }
  void disconnect() {
    if (client) client->disconnect();
  }
};

// Where the settings store keeps a certificate file that the FTP exchange trusts (a PEM
// file, e.g. the self-signed certificate of the site's server).
inline constexpr const char* TngFtpSettingsKey = "TNG";
inline constexpr const char* TngFtpTrustedCertificateValue = "FTPTrustedCertificateFile";
// The file, in the data folder, into which the program writes a certificate the user trusts.
inline constexpr const char* TngFtpTrustedCertificateName = "tng_ftp_certificate.pem";

// Settings of the FTP client for the access data: passive data connections, TLS whenever
// the server offers it, the server's certificate verified against the trusted certificate
// file of the settings store or, when none is set, the system's authorities. A certificate
// the user trusted through the question (the program's own file) is pinned: the server must
// show it, under whatever name.
zel::ftp::Settings tngFtpSettings(const TngFtpAccess& access);

// The local TNG places file to use: the named file, or dataFolder + "tng_places.bak" when
// none is named.
std::string tngPlacesFileOrDefault(const std::string& fileName, const std::string& dataFolder);

// The completed places file: the file name's ".bak" (letter case ignored) replaced by
// "_01.bak", or "_01.bak" appended when the name does not end with ".bak"; folders are
// never changed.
std::string completedPlacesFileName(const std::string& placesFile);

// Logs in, changes to the backup directory and downloads "tng_places.bak" into the places
// file, replacing it only once the whole file has arrived. A login that fails is logged
// with its reason and leaves the file as it was. When the server's certificate cannot be
// verified, its subject and fingerprint are shown and the user is asked whether to trust
// it: yes writes it into the data folder, makes it the trusted certificate and connects
// again; no leaves it untrusted. The password is sent only over a verified connection. With `closeAfter` the connection
// is closed and that is logged; otherwise it stays open in the session for the upload. A refused folder or a missing
// remote file throws.
void downloadTngPlacesFile(TngFtpSession& session, const TngFtpAccess& access, const std::string& placesFile,
                           bool closeAfter, StatusSink* statusMemo);

// The TNG places file of a table: one line per row, eight values, every value that is not
// empty in double quotes (a quote inside doubled), "," between values, each line ending
// with CR, CR, LF. Values are written as they stand.
std::string tngPlacesText(const zel::MemTable& table);

// When the places file exists: writes the table to the completed places file and, when the
// session is connected, puts that file on the server as "tng_places.bak" in the backup
// directory (uploaded under a temporary name and renamed, so a failed upload keeps the
// site's file). Without a places file nothing is written or uploaded. Disconnects at the end.
// Returns whether the site's file was replaced.
bool uploadCompletedPlaces(TngFtpSession& session, const zel::MemTable& table, const std::string& placesFile);

// Reads all rows of the site's place table over SQL into the places file (in the layout of
// the TNG places file). A failed connection shows the error box and leaves the file as it
// was. Returns whether the file was written.
bool fetchTngPlacesBySql(const SqlParameter& parameter, const std::string& placesFile, StatusSink* statusMemo);
