/*
 * Runs one connection attempt and, when its check shows an untrusted server, asks the user one
 * question in the words of the site's service, keeps a Yes in the trust store and runs the attempt
 * exactly once more. SiteQuestions binds one TrustTexts set (chosen by the site's service), the
 * site, the store's folder and the log callback for the span of one connectTrusting call, and
 * turns the set's entries into translated questions, log lines and refusal words. There are two
 * paths: a certificate question and a question about going without encryption. A refusal on either
 * fills `failure` and returns the first attempt's check without a second attempt.
 */
#include "app/core/tng/SiteTrust.h"

#include <QCoreApplication>

#include "app/core/tng/TngExchange.h"
#include "platform/FileUtil.h"
#include "platform/TextCodec.h"
#include "platform/Translation.h"
#include "platform/UiService.h"

namespace {

// The words of one service's questions and refusals, each translated under the service's own
// context. %1 is the host as the user wrote it. A log line that is null is not written.
struct TrustTexts {
  // The translation context handed to QCoreApplication::translate; it must match the context the
  // set's QT_TRANSLATE_NOOP entries are marked with, or the texts stay untranslated.
  const char* context;
  const char* expiredFailure;  // %2: the end of validity
  // Each *Log entry reaches only the log callback, and each *Failure entry only `failure`. The
  // MySQL set leaves every log entry null, so for MySQL only refusal words reach the caller.
  const char* expiredLog;
  const char* changedQuestion;     // %2: the fingerprint trusted until now, %3: the new certificate
  const char* unverifiedQuestion;  // %2: the certificate
  const char* certificateTitle;
  const char* notTrustedLog;
  const char* notTrustedFailure;
  const char* trustedLog;  // %1: the file the certificate is kept in
  const char* withdrawnFailure;
  const char* withdrawnLog;
  const char* plainQuestion;
  const char* plainTitle;
  const char* plainRefusedLog;
  const char* plainRefusedFailure;
  const char* plainLog;
  // Without a trust store nothing is asked: the refusals then (null: the caller's words).
  const char* unverifiedNotAsked;
  const char* plainNotAsked;
};

// The FTP set leaves both "not asked" entries null, so without a trust store an FTP refusal sets
// `failure` to an empty string, and the caller words it.
const TrustTexts FtpTexts{
    "Routinen_TNG_ExchangeU",
    QT_TRANSLATE_NOOP("Routinen_TNG_ExchangeU",
                      "The certificate of the FTP server \"%1\" expired on %2, so the connection cannot be trusted. "
                      "Ask your site's provider to renew it. Your password was not sent."),
    QT_TRANSLATE_NOOP("Routinen_TNG_ExchangeU", "FTP: The server's certificate has expired"),
    QT_TRANSLATE_NOOP(
        "Routinen_TNG_ExchangeU",
        "The certificate of the FTP server \"%1\" has changed since you trusted it. A provider renews its "
        "certificate now and then, but a changed certificate can also mean that someone else answers in "
        "the server's place. Trust the new certificate only when its fingerprint is the one your site's "
        "provider gives.\n\nTrusted until now (SHA-256 fingerprint):\n%2\n\nNew certificate:\n%3\n\n"
        "Trust the new certificate and connect? Your password is sent only after that."),
    QT_TRANSLATE_NOOP("Routinen_TNG_ExchangeU",
                      "The FTP server \"%1\" shows a certificate that cannot be verified. Trust it only when its "
                      "fingerprint is the one your site's provider gives.\n\n%2\n\nTrust this certificate and connect? "
                      "Your password is sent only after that."),
    QT_TRANSLATE_NOOP("Routinen_TNG_ExchangeU", "FTP server certificate"),
    QT_TRANSLATE_NOOP("Routinen_TNG_ExchangeU", "FTP: The server's certificate was not trusted"),
    QT_TRANSLATE_NOOP("Routinen_TNG_ExchangeU", "You did not trust the certificate of the FTP server \"%1\"."),
    QT_TRANSLATE_NOOP("Routinen_TNG_ExchangeU", "FTP: The server's certificate is trusted (%1)"),
    QT_TRANSLATE_NOOP("Routinen_TNG_ExchangeU",
                      "The FTP server \"%1\" no longer offers encryption, although it showed a certificate you "
                      "trusted. Someone may be answering in the server's place. Your password was not sent."),
    QT_TRANSLATE_NOOP("Routinen_TNG_ExchangeU", "FTP: The server no longer offers encryption"),
    QT_TRANSLATE_NOOP("Routinen_TNG_ExchangeU",
                      "The FTP server \"%1\" offers no encryption. Your user name and password would cross the "
                      "network unencrypted, readable to anyone on the way, and so would the site's places.\n\nSend "
                      "them unencrypted to this server? Only a Yes is kept for this server: after a No you are asked "
                      "again the next time."),
    QT_TRANSLATE_NOOP("Routinen_TNG_ExchangeU", "FTP without encryption"),
    QT_TRANSLATE_NOOP("Routinen_TNG_ExchangeU", "FTP: The password was not sent unencrypted"),
    QT_TRANSLATE_NOOP("Routinen_TNG_ExchangeU",
                      "The FTP server \"%1\" offers no encryption, and you chose not to send your password "
                      "unencrypted."),
    QT_TRANSLATE_NOOP("Routinen_TNG_ExchangeU", "FTP: The login is sent unencrypted"),
    nullptr,
    nullptr,
};

// The MySQL refusals are reasons: they follow "could not be connected:".
const TrustTexts MySqlTexts{
    "SQLU",
    QT_TRANSLATE_NOOP("SQLU",
                      "the certificate of the MySQL server \"%1\" expired on %2 and can no longer be trusted, so no "
                      "login was sent. Ask your site's provider to renew the certificate."),
    nullptr,
    QT_TRANSLATE_NOOP("SQLU",
                      "The certificate of the MySQL server \"%1\" has changed since you trusted it. A provider renews "
                      "its certificate now and then, but a changed certificate can also mean that someone else answers "
                      "in the server's place. Trust the new certificate only when its fingerprint is the one your "
                      "site's provider gives.\n\nTrusted until now (SHA-256 fingerprint):\n%2\n\nNew certificate:\n%3"
                      "\n\nTrust the new certificate and connect? Your password is sent only after that."),
    QT_TRANSLATE_NOOP("SQLU",
                      "The MySQL server \"%1\" shows a certificate that cannot be verified. Trust it only when its "
                      "fingerprint is the one your site's provider gives.\n\n%2\n\nTrust this certificate and "
                      "connect? Your user name and password are sent only after that."),
    QT_TRANSLATE_NOOP("SQLU", "MySQL server certificate"),
    nullptr,
    QT_TRANSLATE_NOOP("SQLU", "you did not trust the certificate of the MySQL server \"%1\", so no login was sent."),
    nullptr,
    QT_TRANSLATE_NOOP("SQLU",
                      "the MySQL server \"%1\" no longer offers encryption, although it showed a certificate you "
                      "trusted. Someone may be answering in the server's place. No login was sent."),
    nullptr,
    QT_TRANSLATE_NOOP("SQLU",
                      "The MySQL server \"%1\" offers no encryption. Your user name, a proof of your password and the "
                      "site's places would cross the network unencrypted: anyone on the way could read them, try to "
                      "guess your password from the proof, or use your login while you connect.\n\nSend the login "
                      "unencrypted to this server? Only a Yes is kept for this server: after a No you are asked again "
                      "the next time."),
    QT_TRANSLATE_NOOP("SQLU", "MySQL without encryption"),
    nullptr,
    QT_TRANSLATE_NOOP("SQLU",
                      "the MySQL server \"%1\" offers no encryption, and you chose not to send your login "
                      "unencrypted."),
    nullptr,
    QT_TRANSLATE_NOOP("SQLU", "the certificate of the MySQL server \"%1\" cannot be verified, so no login was sent."),
    QT_TRANSLATE_NOOP("SQLU", "the MySQL server \"%1\" offers no encryption, so no login was sent."),
};

// One site's questions: its texts, its host and the store.
class SiteQuestions {
 public:
  // Keeps references to the members of `trust` and to `log`, so the object must not outlive them;
  // connectTrusting keeps it only for its own call. Any service other than Ftp gets the MySQL
  // texts.
  SiteQuestions(const SiteTrust& trust, const std::function<void(const QString&)>& log)
      : texts_(trust.site.service == zel::TrustedService::Ftp ? FtpTexts : MySqlTexts),
        site_(trust.site),
        folder_(trust.folder),
        host_(zel::toQString(trust.host)),
        log_(log) {}

  // Qt's translate returns the source text itself when the catalogue has no translation for it.
  QString text(const char* source) const { return QCoreApplication::translate(texts_.context, source); }
  // Writes nothing for a null entry or an empty callback. An empty `argument` leaves the text's %1
  // unreplaced.
  void log(const char* line, const QString& argument = {}) const {
    if (!line || !log_) return;
    log_(argument.isEmpty() ? text(line) : text(line).arg(argument));
  }
  // A refusal's words, with the host as %1; null words leave `failure` empty.
  QString words(const char* source) const { return source ? text(source).arg(host_) : QString(); }

  // Whether the user trusts the certificate; a Yes keeps it for the site.
  bool trustCertificate(const zel::ServerCertificate& shown, QString& failure) const {
    // With no file for the site, or no certificate parsed from it, `before` stays empty and the
    // plain "cannot be verified" question is asked.
    const std::optional<std::string> file = zel::trustedCertificateFile(folder_, site_);
    std::optional<zel::ServerCertificate> before;
    if (file) before = zel::certificateFromPem(zel::readFile(*file));
    const QString details = certificateDetails(shown);
    // With a fingerprint A in the store and B shown, the changed question names A and the details
    // of B. With nothing stored, or with A shown again, the unverified question is asked.
    const QString question =
        before && before->sha256Fingerprint != shown.sha256Fingerprint
            ? text(texts_.changedQuestion).arg(host_, zel::toQString(before->sha256Fingerprint), details)
            : text(texts_.unverifiedQuestion).arg(host_, details);
    // Trusting is never the answer by reflex: Enter answers No.
    if (zel::ui().message(nullptr, zel::MsgType::Confirmation, question, zel::MsgButtons::YesNoDefaultNo,
                          text(texts_.certificateTitle)) != zel::MsgAnswer::Yes) {
      // Any answer but Yes, closing the box included, is a refusal, and nothing is stored.
      log(texts_.notTrustedLog);
      failure = words(texts_.notTrustedFailure);
      return false;
    }
    // The store keeps the shown PEM for the site, and the file it returns is logged as %1.
    log(texts_.trustedLog, zel::toQString(zel::trustCertificate(folder_, site_, shown.pem)));
    return true;
  }

  // Whether the user agrees to use the server without encryption; only a Yes is kept.
  bool goUnencrypted(QString& failure) const {
    // A certificate kept for the site means it offered encryption when trusted. The refusal
    // therefore comes without a question, and no permission to go unencrypted is asked for or
    // stored.
    if (zel::trustedCertificateFile(folder_, site_)) {
      failure = words(texts_.withdrawnFailure);
      log(texts_.withdrawnLog);
      return false;
    }
    // The question names only the host, so `words` fills its %1.
    if (zel::ui().message(nullptr, zel::MsgType::Confirmation, words(texts_.plainQuestion),
                          zel::MsgButtons::YesNoDefaultNo, text(texts_.plainTitle)) != zel::MsgAnswer::Yes) {
      log(texts_.plainRefusedLog);
      failure = words(texts_.plainRefusedFailure);
      return false;
    }
    // The permission is stored only here, after a Yes. A No stores nothing, so the next run asks
    // again.
    zel::allowUnencrypted(folder_, site_);
    log(texts_.plainLog);
    return true;
  }

  // Lets connectTrusting build the expiry refusal, which needs a second argument that `words`
  // cannot give.
  const TrustTexts& texts() const { return texts_; }
  const QString& host() const { return host_; }

 private:
  const TrustTexts& texts_;
  // These three references point into the SiteTrust and the callback given to the constructor.
  const zel::TrustedSite& site_;
  const std::string& folder_;
  // A converted copy, so each question reuses it without converting again.
  QString host_;
  const std::function<void(const QString&)>& log_;
};

}  // namespace

// `failure` is written only on a refusal reached here. On Connected, Failed, or after a Yes, it
// keeps whatever the caller passed in.
TrustCheck connectTrusting(const SiteTrust& trust, const std::function<TrustAttempt()>& attempt,
                           const std::function<void(const QString&)>& log, QString& failure) {
  const SiteQuestions questions(trust, log);
  const TrustTexts& texts = questions.texts();
  // The first attempt reads the store as it stands. Only the decision made below can change what
  // the second attempt finds.
  const TrustAttempt first = attempt();
  switch (first.check) {
    // Nothing here is about trust, so no question is asked and `failure` is left to the caller.
    case TrustCheck::Connected:
    case TrustCheck::Failed:
      return first.check;
    case TrustCheck::CertificateExpired:
      // No answer can make an expired certificate pass, so nothing is asked. Without a shown
      // certificate the expiry is built from 0.
      failure = questions.text(texts.expiredFailure)
                    .arg(questions.host(), certificateExpiryText(first.certificate ? first.certificate->expiresUtc : 0,
                                                                 zel::Translation::programLocale()));
      questions.log(texts.expiredLog);
      return first.check;
    case TrustCheck::CertificateNotVerified:
      // With no certificate there is nothing to show or keep, so the attempt's check is returned
      // and `failure` is left untouched.
      if (!first.certificate) return first.check;
      // An empty folder means there is no store to ask into or keep in. The refusal uses the
      // service's "not asked" words, which are empty for FTP.
      if (trust.folder.empty()) {
        failure = questions.words(texts.unverifiedNotAsked);
        return first.check;
      }
      // Only a Yes reaches the break and, with it, the single second attempt below.
      if (!questions.trustCertificate(*first.certificate, failure)) return first.check;
      break;
    case TrustCheck::NoEncryption:
      // Without a store the question about going unencrypted is never asked.
      if (trust.folder.empty()) {
        failure = questions.words(texts.plainNotAsked);
        return first.check;
      }
      // This covers both a refusal because a certificate was trusted before and a No from the
      // user; either one returns without a second attempt.
      if (!questions.goUnencrypted(failure)) return first.check;
      // Both Yes paths meet here. The second attempt's check is returned as it is, and no question
      // is asked again however it ends, so the caller words a second refusal.
      break;
  }
  // Once more, with what the user decided: a second refusal is told by the caller.
  return attempt().check;
}
