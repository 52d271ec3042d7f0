#include <gtest/gtest.h>

#include <string>

#include <curl/curl.h>

#include "platform/NetworkError.h"
#include "platform/Translation.h"

// The cases no stand-in on loopback gives (a certificate, a login): in words, the library's
// text behind; a case without words of its own still says that the transfer failed.
TEST(NetworkFailure, CommonCasesInWordsWithTheLibrarysTextAsDetail) {
  struct Case {
    CURLcode code;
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
  for (const char* language : {"en", "de"}) {
    zel::Translation translation("Zelvora");
    translation.setLanguage(language);
    for (const Case& c : cases)
      EXPECT_EQ(zel::networkFailure(c.code, c.libraryText).toStdString(),
                language == std::string("de") ? c.german : c.english);
  }
}
