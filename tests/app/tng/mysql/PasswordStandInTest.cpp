// The login against a MySQL stand-in on 127.0.0.1 (mysql_standin.py) that demands full
// authentication, the method that hands the password itself to the server. The stand-in's log
// of everything it received is the evidence whether the password arrived.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/core/tng/TngDatabase.h"
#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "platform/TrustedCertificates.h"
#include "platform/UiService.h"
#include "tests/app/tng/mysql/MySqlFixture.h"

namespace {

constexpr const char* Password = "Fu11-Auth-S3cret";

// The stand-in, started for one test and stopped with it.
class StandIn {
 public:
  explicit StandIn(const QStringList& options) {
    process_.setProgram(QStringLiteral("/usr/bin/python3"));
    process_.setArguments(QStringList{QStringLiteral(ZELVORA_TEST_DATA "/mysql_standin.py"), state_.path()} + options);
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    process_.start();
    for (int i = 0; i < 200 && port_ == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
      if (zel::fileExists(folder() + "port"))
        port_ = static_cast<unsigned>(zel::parseInt(zel::readFile(folder() + "port")).value_or(0));
    }
  }
  ~StandIn() {
    process_.kill();
    process_.waitForFinished(5000);
  }
  unsigned port() const { return port_; }
  std::string folder() const { return state_.path().toStdString() + "/"; }
  // Everything the stand-in received from its clients (decrypted).
  std::string received() const {
    const std::string log = folder() + "received.log";
    return zel::fileExists(log) ? zel::readFile(log) : std::string();
  }
  std::string certificate() const { return zel::readFile(folder() + "cert.pem"); }

 private:
  QTemporaryDir state_;
  QProcess process_;
  unsigned port_ = 0;
};

class PasswordStandInTest : public ::testing::Test {
 protected:
  AppHolder app_;
  QTemporaryDir trust_;
  zel::ScopedScriptedUi ui_;

  std::string trustFolder() const { return trust_.path().toStdString() + "/"; }
  SqlParameter parameter(const StandIn& server) const {
    SqlParameter p{"127.0.0.1", static_cast<std::int32_t>(server.port()), "zelvora", Password, "tng", {}};
    p.trustFolder = trustFolder();
    return p;
  }
  zel::TrustedSite site(unsigned port) const {
    return zel::TrustedSite{zel::TrustedService::MySql, "127.0.0.1", static_cast<int>(port)};
  }
  int questions() {
    int n = 0;
    for (const auto& m : ui_->messages) n += m.type == zel::MsgType::Confirmation;
    return n;
  }
};

}  // namespace

// Whatever the certificate's state and the user's answer: without a certificate that verifies
// or that the user trusted, the password never reaches the server, and the reason says why and
// what to do. An expired certificate is never offered for trust.
TEST_F(PasswordStandInTest, NoPasswordReachesAServerWhoseCertificateIsNotTrusted) {
  struct Case {
    const char* what;
    QStringList options;
    // The certificate trusted before: none, this stand-in's for another port or for its own
    // (expired), another valid one, or another that has expired.
    enum { None, OtherPort, Same, Other, OtherExpired } trustedBefore;
    zel::MsgAnswer answer;
    bool asked;
    const char* reason;  // part of the failure's words
  } cases[] = {
      {"self-signed, the user does not trust it", {}, Case::None, zel::MsgAnswer::No, true, "is not trusted"},
      {"trusted for another port only", {}, Case::OtherPort, zel::MsgAnswer::No, true, "is not trusted"},
      {"another certificate trusted before", {}, Case::Other, zel::MsgAnswer::No, true, "is not trusted"},
      {"no TLS offered",
       {QStringLiteral("--no-tls")},
       Case::None,
       zel::MsgAnswer::Yes,
       false,
       "offers no secure connection"},
      {"expired self-signed certificate",
       {QStringLiteral("--certificate"), QStringLiteral("expired")},
       Case::None,
       zel::MsgAnswer::Yes,
       false,
       "expired on "},
      {"expired certificate trusted before, shown still",
       {QStringLiteral("--certificate"), QStringLiteral("expired")},
       Case::Same,
       zel::MsgAnswer::Yes,
       false,
       "expired on "},
      {"expired certificate trusted before, the server shows a new one",
       {},
       Case::OtherExpired,
       zel::MsgAnswer::No,
       true,
       "is not trusted"},
  };
  StandIn other({});
  StandIn otherExpired({QStringLiteral("--certificate"), QStringLiteral("expired")});
  ASSERT_NE(other.port(), 0u);
  ASSERT_NE(otherExpired.port(), 0u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui_->messages.clear();
    ui_->answers = {c.answer};
    StandIn server(c.options);
    ASSERT_NE(server.port(), 0u);
    if (c.trustedBefore == Case::OtherPort)
      zel::trustCertificate(trustFolder(), site(other.port()), server.certificate());
    if (c.trustedBefore == Case::Same) zel::trustCertificate(trustFolder(), site(server.port()), server.certificate());
    if (c.trustedBefore == Case::Other) zel::trustCertificate(trustFolder(), site(server.port()), other.certificate());
    if (c.trustedBefore == Case::OtherExpired)
      zel::trustCertificate(trustFolder(), site(server.port()), otherExpired.certificate());

    TngDatabaseConnection connection = connectTngDatabase(parameter(server));
    // The stand-in's log: the password never came.
    EXPECT_EQ(server.received().find(Password), std::string::npos);
    EXPECT_FALSE(connection);
    EXPECT_NE(connection.error.find(c.reason), std::string::npos) << connection.error;
    if (c.options.contains(QStringLiteral("expired"))) {
      EXPECT_NE(connection.error.find("2025"), std::string::npos) << connection.error;
    }
    EXPECT_EQ(questions(), c.asked ? 1 : 0);
    if (c.asked && questions() == 1) {
      const QString question = ui_->messages.at(0).text;
      EXPECT_TRUE(question.contains(QStringLiteral("SHA-256")));
      EXPECT_EQ(question.contains(QStringLiteral("has changed")),
                c.trustedBefore == Case::Other || c.trustedBefore == Case::OtherExpired)
          << question.toStdString();
    }
    EXPECT_EQ(connection.error.find(Password), std::string::npos);
    // A refused certificate is not kept.
    const std::optional<std::string> kept = zel::trustedCertificateFile(trustFolder(), site(server.port()));
    if (c.trustedBefore == Case::None || c.trustedBefore == Case::OtherPort) {
      EXPECT_FALSE(kept);
    }
  }
  EXPECT_EQ(other.received().find(Password), std::string::npos);
}

// Trusted through the question, the certificate is kept for this host and port: the login goes
// on and the password is handed over (the stand-in shows that it would have seen it), and the
// next connection asks no more.
TEST_F(PasswordStandInTest, ACertificateTheUserTrustsIsKeptForTheSiteAndUsed) {
  StandIn server({});
  ASSERT_NE(server.port(), 0u);
  ui_->answers = {zel::MsgAnswer::Yes};
  {
    TngDatabaseConnection connection = connectTngDatabase(parameter(server));
    ASSERT_TRUE(connection) << connection.error;
  }
  EXPECT_EQ(questions(), 1);
  const std::optional<std::string> kept = zel::trustedCertificateFile(trustFolder(), site(server.port()));
  ASSERT_TRUE(kept);
  EXPECT_EQ(zel::readFile(*kept), server.certificate());
  EXPECT_NE(server.received().find(Password), std::string::npos);

  ui_->messages.clear();
  TngDatabaseConnection again = connectTngDatabase(parameter(server));
  EXPECT_TRUE(again) << again.error;
  EXPECT_TRUE(ui_->messages.empty());
}

// A certificate that the system's authorities vouch for and that names the host needs no
// question. (The authorities are the stand-in's own, through OpenSSL's SSL_CERT_FILE.)
TEST_F(PasswordStandInTest, ACertificateTheAuthoritiesVouchForNeedsNoQuestion) {
  StandIn server({QStringLiteral("--certificate"), QStringLiteral("authority")});
  ASSERT_NE(server.port(), 0u);
  const char* before = std::getenv("SSL_CERT_FILE");
  const std::string saved = before ? before : "";
  ::setenv("SSL_CERT_FILE", (server.folder() + "authority.pem").c_str(), 1);
  TngDatabaseConnection connection = connectTngDatabase(parameter(server));
  if (before)
    ::setenv("SSL_CERT_FILE", saved.c_str(), 1);
  else
    ::unsetenv("SSL_CERT_FILE");
  EXPECT_TRUE(connection) << connection.error;
  EXPECT_TRUE(ui_->messages.empty());
  EXPECT_FALSE(zel::trustedCertificateFile(trustFolder(), site(server.port())));
}

// A server whose greeting names caching_sha2_password, for an account that uses
// mysql_native_password: the login goes through with the hash alone, no question asked.
TEST_F(PasswordStandInTest, AnAccountWithTheHashingMethodLogsInWithoutQuestion) {
  StandIn server({QStringLiteral("--native-account")});
  ASSERT_NE(server.port(), 0u);
  TngDatabaseConnection connection = connectTngDatabase(parameter(server));
  EXPECT_TRUE(connection) << connection.error;
  EXPECT_TRUE(ui_->messages.empty());
  EXPECT_NE(server.received().find("zelvora"), std::string::npos);
  EXPECT_EQ(server.received().find(Password), std::string::npos);
}
