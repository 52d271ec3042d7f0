/*
 * Checks that the network, database and folder failure routines turn a failure code and the
 * outside library's or server's text into a sentence in the user's language, with that text in
 * parentheses behind it. Each test fills a table of cases and runs it under a Translation set to
 * "en" and then "de", picking the matching expected column. The excerpt test feeds the same
 * hostile texts to networkFailure and databaseFailure and expects the same bounded, escaped detail
 * from both.
 */
#include <gtest/gtest.h>

#include <string>

#include <curl/curl.h>

#include "platform/NetworkError.h"
#include "platform/TextCodec.h"
#include "platform/Translation.h"

// The cases no stand-in on loopback gives (a certificate, a login): in words, the library's
// text behind; a case without words of its own still says that the transfer failed.
TEST(NetworkFailure, CommonCasesInWordsWithTheLibrarysTextAsDetail) {
  // One libcurl code with the library's own text and the full expected message in each language,
  // detail included.
  struct Case {
    CURLcode code;
    // May be empty, and may end in a line break, as the first case's does.
    const char* libraryText;
    const char* english;
    const char* german;
  } cases[] = {
      {CURLE_PEER_FAILED_VERIFICATION, "SSL certificate problem: self-signed certificate\n",
       "the server's certificate is not trusted (SSL certificate problem: self-signed certificate)",
       "dem Zertifikat des Servers wird nicht vertraut (SSL certificate problem: self-signed certificate)"},
      {CURLE_LOGIN_DENIED, "Access denied: 530", "the server refused the login (Access denied: 530)",
       "der Server hat die Anmeldung abgelehnt (Access denied: 530)"},
      {CURLE_COULDNT_CONNECT, "Failed to connect to example.org port 21 after 3 ms: No route to host",
       "no connection to the server could be made (Failed to connect to example.org port 21 after 3 ms: No route "
       "to host)",
       "es konnte keine Verbindung zum Server hergestellt werden (Failed to connect to example.org port 21 after 3 "
       "ms: No route to host)"},
      {CURLE_BAD_CONTENT_ENCODING, "",
       "the network transfer failed (Unrecognized or bad HTTP Content or "
       "Transfer-Encoding)",
       "die Übertragung über das Netz ist fehlgeschlagen (Unrecognized or bad HTTP Content or Transfer-Encoding)"},
  };
  // Each pass makes its own Translation and sets its language before any call, so every expected
  // string is checked under the language whose column is picked below.
  for (const char* language : {"en", "de"}) {
    zel::Translation translation("Zelvora");
    translation.setLanguage(language);
    // The first case shows the trailing line break dropped from the detail, not escaped. The last
    // case, with empty library text, expects libcurl's generic text for the code as the detail.
    for (const Case& c : cases)
      EXPECT_EQ(zel::networkFailure(c.code, c.libraryText).toStdString(),
                language == std::string("de") ? c.german : c.english);
  }
}

// The MySQL connector's failures, each shape as the connector gives it: in the same words,
// its message behind. The system's error number at the end of a failed connection's message
// tells a refused connection from one that timed out.
TEST(DatabaseFailure, ConnectorFailuresInWordsWithTheConnectorsTextAsDetail) {
  // Case numbers are the connector's error numbers, paired with the message text the connector
  // gives for them.
  struct Case {
    unsigned number;
    const char* libraryText;
    // The detail is always the library text in full, so only the words are stored per case.
    const char* english;  // the words in front of the detail
    const char* german;
  } cases[] = {
      {2005, "Unknown server host 'nohost.invalid' (-2)", "the server was not found",
       "der Server wurde nicht gefunden"},
      {2002, "Can't connect to server on '127.0.0.1' (111)", "the server refused the connection",
       "der Server hat die Verbindung abgelehnt"},
      {2002, "Can't connect to server on '127.0.0.1' (110)", "the server did not answer in time",
       "der Server hat nicht rechtzeitig geantwortet"},
      {2002, "Can't connect to server on '127.0.0.1' (115)", "no connection to the server could be made",
       "es konnte keine Verbindung zum Server hergestellt werden"},
      {2003, "Can't connect to MySQL server on 'example.org' (113)", "no connection to the server could be made",
       "es konnte keine Verbindung zum Server hergestellt werden"},
      {2013, "Lost connection to server at 'handshake: reading initial communication packet', system error: 110",
       "the connection was broken off", "die Verbindung wurde abgebrochen"},
      {2006, "Server has gone away", "the connection was broken off", "die Verbindung wurde abgebrochen"},
      {2026, "SSL connection error: Fingerprint verification of server certificate failed",
       "no secure connection to the server could be made",
       "es konnte keine sichere Verbindung zum Server hergestellt werden"},
      {1045, "Access denied for user 'zelvora'@'localhost' (using password: YES)", "the server refused the login",
       "der Server hat die Anmeldung abgelehnt"},
      {1044, "Access denied for user 'zelvora'@'%' to database 'tng'", "the server refused access",
       "der Server hat den Zugriff verweigert"},
      {1049, "Unknown database 'tng'", "the database does not exist on the server",
       "die Datenbank gibt es auf dem Server nicht"},
      {1130, "Host '10.0.0.5' is not allowed to connect to this MariaDB server",
       "the server does not accept connections from this computer",
       "der Server nimmt keine Verbindungen von diesem Rechner an"},
      {1040, "Too many connections", "the server has too many connections", "der Server hat zu viele Verbindungen"},
      {5010, "Authentication plugin 'dialog' couldn't be found in restricted_auth plugin list.",
       "the server asks for a login method that this program does not use",
       "der Server verlangt eine Anmeldeart, die dieses Programm nicht verwendet"},
      {1146, "Table 'tng.tng_places' doesn't exist", "the table does not exist in the database",
       "die Tabelle gibt es in der Datenbank nicht"},
      {1064, "You have an error in your SQL syntax", "the database server reported an error",
       "der Datenbankserver hat einen Fehler gemeldet"},
  };
  // Trace for 2002: "(111)" gives refused, "(110)" gives did not answer in time, and "(115)" falls
  // back to the plain no-connection words. The 2013 case ends in "system error: 110" yet stays
  // "broken off", so the trailing number decides only for the failed-connection cases.
  for (const char* language : {"en", "de"}) {
    zel::Translation translation("Zelvora");
    translation.setLanguage(language);
    for (const Case& c : cases) {
      // Names the failing text, since several cases share the same number.
      SCOPED_TRACE(c.libraryText);
      const std::string words = language == std::string("de") ? c.german : c.english;
      EXPECT_EQ(zel::databaseFailure(c.number, c.libraryText).toStdString(), words + " (" + c.libraryText + ")");
    }
  }
}

// The library's or the server's text comes from outside: it reaches the message as an excerpt
// (bounded, with nothing that hides or turns the rest), in both routines alike.
TEST(NetworkFailure, OutsideTextsReachTheMessageAsExcerpts) {
  // Far above any excerpt bound, to show the cut.
  const std::string huge(1000000, '9');
  struct Case {
    const char* what;
    std::string text;
    std::string detail;  // as the message shows it
  } cases[] = {
      {"markup", "<b>Access</b> <img src=\"x\">", "<b>Access</b> <img src=\"x\">"},
      {"direction override",
       "denied \xE2\x80\xAE"
       "dlrow",
       "denied <U+202E>dlrow"},
      {"escape sequence", "stop\x1B[2J now", "stop<U+001B>[2J now"},
      {"line breaks", "first\r\nsecond\nthird", "first<U+000D><U+000A>second<U+000A>third"},
      {"a million characters", huge, std::string(zel::ExcerptLength, '9') + "\xE2\x80\xA6"},
  };
  // English only: the point here is the detail, which both languages carry unchanged.
  zel::Translation translation("Zelvora");
  translation.setLanguage("en");
  // Trace: markup passes through unchanged. The direction override, escape and line-break
  // characters each become <U+XXXX> notation. The million '9's become ExcerptLength '9's followed
  // by a closing marker.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // CURLE_LOGIN_DENIED and connector number 1045 both map to the same login words, so one
    // expected string serves both routines.
    EXPECT_EQ(zel::networkFailure(CURLE_LOGIN_DENIED, c.text).toStdString(),
              "the server refused the login (" + c.detail + ")");
    EXPECT_EQ(zel::databaseFailure(1045, c.text).toStdString(), "the server refused the login (" + c.detail + ")");
  }
}

// An FTP server's refusal of a folder: its reply tells a missing folder from one refused; a
// reply that tells neither names both.
TEST(FolderFailure, TheServersReplyTellsAMissingFolderFromARefusedOne) {
  // An FTP reply code and the server's full reply line, code included.
  struct Case {
    // Two codes appear: 550 is decided by the reply's wording, and 530 always means refused.
    long code;
    const char* reply;
    const char* english;  // the words in front of the reply
    const char* german;
  } cases[] = {
      {550, "550 No such file or directory.", "the folder does not exist on the server",
       "den Ordner gibt es auf dem Server nicht"},
      {550, "550 /backup: No such file or directory", "the folder does not exist on the server",
       "den Ordner gibt es auf dem Server nicht"},
      {550, "550 Directory not found.", "the folder does not exist on the server",
       "den Ordner gibt es auf dem Server nicht"},
      {550, "550 /backup: Permission denied", "the server refused access", "der Server hat den Zugriff verweigert"},
      {550, "550 Not enough privileges.", "the server refused access", "der Server hat den Zugriff verweigert"},
      {550, "550 Failed to change directory.",
       "the folder does not exist on the server, or the server refused access to it",
       "den Ordner gibt es auf dem Server nicht, oder der Server hat den Zugriff darauf verweigert"},
      {530, "530 Not logged in.", "the server refused access", "der Server hat den Zugriff verweigert"},
  };
  // Trace: wording like "No such file" or "not found" gives the missing folder. "Permission
  // denied" or "privileges" gives refused. "Failed to change directory." matches neither, so both
  // are named.
  for (const char* language : {"en", "de"}) {
    zel::Translation translation("Zelvora");
    translation.setLanguage(language);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.reply);
      const std::string words = language == std::string("de") ? c.german : c.english;
      // The whole reply, its code included, is the detail.
      EXPECT_EQ(zel::folderFailure(c.code, c.reply).toStdString(), words + " (" + c.reply + ")");
    }
  }
}
