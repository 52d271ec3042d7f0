#pragma once
// Exchange of the TNG places file with a TNG site: download of the site's place backup
// over FTP, the same layout fetched by SQL, and the completed table written and uploaded
// in place of the site's backup.
#include "app/core/tng/TngDatabase.h"
#include "app/core/tng/TngPlacesFile.h"

#include "platform/Ftp.h"
#include "platform/MemTable.h"

#include <QLocale>
#include <QString>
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
  // Where the certificates the user chose to trust are kept, one per site, and the sites the
  // user agreed to use without encryption ("": beside the places file).
  std::string dataFolder;
};

// The FTP connection of one run: opened by downloadTngPlacesFile, closed by
// uploadCompletedPlaces or with the session.
struct TngFtpSession {
  std::unique_ptr<zel::ftp::Client> client;
  std::string backupDirectory;
  bool connected() const { return client && client->connected(); }
  void disconnect() {
    if (client) client->disconnect();
  }
};

// Where the settings store keeps a certificate file that the FTP exchange trusts for every
// site (a PEM file of authorities in place of the system's); earlier versions kept the one
// certificate the user trusted there, in the file below.
inline constexpr const char* TngFtpSettingsKey = "TNG";
inline constexpr const char* TngFtpTrustedCertificateValue = "FTPTrustedCertificateFile";
// The file, in the data folder, into which earlier versions wrote the certificate the user
// trusted: it becomes the trust of the first site it is used with.
inline constexpr const char* TngFtpTrustedCertificateName = "tng_ftp_certificate.pem";

// Settings of the FTP client for the access data: passive data connections, TLS required
// unless the user agreed to use the site without encryption (never once the site has a
// trusted certificate). A certificate the user trusted for the site (host and port) through
// the question is pinned: the server must show exactly it, under whatever name. Otherwise
// the server's certificate is verified against the trusted certificate file of the settings
// store (the program's own file of earlier versions pinned, any other one in place of the
// system's authorities) or, when none is set, the system's authorities.
zel::ftp::Settings tngFtpSettings(const TngFtpAccess& access);

// The local TNG places file to use: the named file, or dataFolder + "tng_places.bak" when
// none is named.
std::string tngPlacesFileOrDefault(const std::string& fileName, const std::string& dataFolder);

// The completed places file: the file name's ".bak" (letter case ignored) replaced by
// "_01.bak", or "_01.bak" appended when the name does not end with ".bak"; folders are
// never changed.
std::string completedPlacesFileName(const std::string& placesFile);

// The end of a certificate's validity (seconds since 1970 UTC) as the locale writes a date,
// with the time in UTC.
QString certificateExpiryText(long long expiresUtc, const QLocale& locale);
// A server's certificate as the trust questions show it: subject, issuer, end of validity in
// the program's language and SHA-256 fingerprint.
QString certificateDetails(const zel::ServerCertificate& certificate);

// Logs in, changes to the backup directory and downloads "tng_places.bak" into the places
// file, replacing it only once the whole file has arrived; fetched then. When the server cannot
// be connected (or the user refuses its certificate), the backup folder or file is missing or
// refused, the failure is logged, the file is left as it was, the connection is closed and the
// result is not fetched, with the failure that says why in the user's language. When the server's
// certificate cannot be verified, the certificate its handshake showed (no login of any kind
// was sent) is shown and the user is asked whether to trust it: yes keeps it as the site's
// trusted certificate in the data folder and connects again; no leaves it untrusted. When it
// replaces a certificate trusted before, the question says so and shows both fingerprints.
// An expired certificate is no question: the failure says when it expired. A server that
// offers no encryption gets no login either: for a site with a trusted certificate that is a
// failure; otherwise the user is asked whether to send the login unencrypted (yes is kept for
// the site). With `closeAfter` the connection is closed and that is logged; otherwise it stays
// open in the session for the upload.
TngPlacesFetched downloadTngPlacesFile(TngFtpSession& session, const TngFtpAccess& access,
                                       const std::string& placesFile, bool closeAfter, StatusSink* statusSink);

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
// the TNG places file). Fetched when the file was written; when not, the file is left as it
// was and the failure says why (a failed connection with the server's reason; a failed query
// after the query's own message).
TngPlacesFetched fetchTngPlacesBySql(const SqlParameter& parameter, const std::string& placesFile,
                                     StatusSink* statusSink);
