#pragma once
// FTP on libcurl: one client per exchange with a server, connected for one run and
// disconnected at its end (the connection is kept between the operations of the run).
//
// - The password is handed to libcurl only; it never appears in an address, an error text
//   or a log line.
// - Passive data connections by default; downloads bounded. Each operation has a deadline for
//   all of it; one that outlasts it fails with a text that says so. When the user cancels the
//   run an operation belongs to (zel::CancellableRun), it ends at once with OperationCancelled,
//   and the client sends nothing more (every later operation ends the same way).
// - Explicit TLS (AUTH TLS) is required, so that the login and the files do not cross the
//   network in clear: a server that refuses it gets no user name and no password, unless the
//   user agreed that this server may be used without encryption (plainAllowed). The
//   certificate of a server that speaks TLS is always verified (see trustedCertificateFile),
//   on the control connection and on every data connection, which must show the same one.
//   The certificate is taken from the TLS handshake while it is verified, so that when it
//   cannot be verified it can be shown to the user, with no login of any kind sent.
// - Remote names are taken as plain names: a folder path is split at "/" and each part
//   encoded, so no text from a setting can reach the server as a command of its own.
#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/TrustedCertificates.h"

namespace zel::ftp {

// A failed operation (refused login, missing file or folder, time-out, ...). The text
// names the operation and the server's reason, never the password.
class FtpError : public std::runtime_error {
 public:
  FtpError(const std::string& what, int code) : std::runtime_error(what), code_(code) {}
  // libcurl's result code.
  int code() const { return code_; }

 private:
  int code_;
};

struct Settings {
  // Host name, optionally with ":port"; an "ftp://" in front and a path behind are ignored.
  std::string host;
  int port = 21;  // used when the host names none
  std::string user;
  std::string password;
  bool passive = true;
  // A PEM file of certificates to trust in place of the system's authorities, e.g. the
  // authority of a company's own servers. Empty: the system's authorities.
  std::string trustedCertificateFile;
  // The trusted certificate file holds the one certificate the user chose to trust for this
  // server: the server must show exactly that certificate, whatever name it is made out to;
  // no other passes, whoever issued it.
  bool certificatePinned = false;
  // The folder of the system's authorities, used when no trusted certificate file is set
  // ("": libcurl's own). Tests put an authority of their own in its place.
  std::string authorityFolder;
  // The user agreed that this server may be used without encryption: TLS is then still used
  // whenever the server offers it, but a server that refuses it gets the login in clear.
  bool plainAllowed = false;
  long connectTimeoutMs = 15000;  // the connection to the server, and each of its answers
  // The whole time one operation may take: the connection and login, a command (change of
  // folder, rename, delete), a transfer (download, upload, list). A server that answers a
  // byte at a time cannot hold the program beyond them.
  long loginDeadlineMs = 30000;
  long commandDeadlineMs = 30000;
  long totalTimeoutMs = 300000;  // a transfer
  std::size_t maxDownloadSize = 256u << 20;
};

// What the verification of a client's TLS handshakes keeps and compares (see Ftp.cpp).
struct HandshakeCheck;

class Client {
 public:
  explicit Client(Settings settings);
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Logs in. True when the server accepted the login; otherwise lastError() tells why.
  bool connect();
  bool connected() const { return connected_; }
  void disconnect();
  const std::string& lastError() const { return lastError_; }
  // Whether the last connect failed because the server's certificate could not be verified
  // (nothing but the TLS handshake took place: no user name, no password was sent).
  bool certificateRejected() const { return certificateRejected_; }
  // Whether the certificate the server showed in the last connect has expired (then it was
  // rejected, whatever was trusted: no trust can make it pass).
  bool certificateExpired() const { return certificateExpired_; }
  // Whether the last connect failed because the server offers no encryption (it refused
  // AUTH TLS) and plainAllowed was not set: no user name, no password was sent.
  bool encryptionRefused() const { return encryptionRefused_; }
  // The certificate the server showed in the TLS handshake of the last connect, kept also
  // when it failed the verification (then no command but AUTH TLS reached the server).
  // nullopt when there was no TLS handshake.
  std::optional<ServerCertificate> serverCertificate() const;

  // Makes `folder` ("" the login folder; "/..." from the server's root) the folder of the
  // following operations. Throws FtpError when the server refuses it.
  void changeDir(const std::string& folder);

  // The file's content. Throws FtpError (missing file, larger than maxDownloadSize, ...).
  std::string download(const std::string& name);
  // Puts `data` on the server as `name`: written to a temporary name first and renamed
  // over `name` once it is complete, so a failed upload leaves the server's file as it was.
  // On a server that does not rename over an existing file, `name` is renamed aside, the
  // new file renamed into its place, and only then the old one deleted. `name` is never
  // deleted before its replacement stands: when the rename cannot be done, the server's
  // file stays and the FtpError names the uploaded temporary file.
  void upload(const std::string& name, std::string_view data);
  // Deletes a file. Throws FtpError.
  void remove(const std::string& name);
  // Names in the current folder.
  std::vector<std::string> list();

 private:
  struct Impl;
  std::string url(const std::string& name) const;
  void ensureConnected() const;
  // The failure of an operation in words: a data connection that showed another certificate
  // than the control connection is named as such, with that certificate.
  QString failureText(int code) const;
  Settings settings_;
  std::unique_ptr<Impl> d_;  // the connection's handle, null while disconnected
  bool connected_ = false;
  bool certificateRejected_ = false;
  bool certificateExpired_ = false;
  bool encryptionRefused_ = false;
  std::string dir_;
  std::string lastError_;
  std::unique_ptr<HandshakeCheck> handshakes_;  // what the verification of the handshakes keeps
};

// The site a server is trusted as: the host as the settings name it (without "ftp://", a path
// or a port) and the port it is reached on.
TrustedSite trustedSite(const Settings& settings);

}  // namespace zel::ftp
