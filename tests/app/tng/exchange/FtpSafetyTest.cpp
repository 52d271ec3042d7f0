// The FTP exchange keeps the site's file and its login safe: a rename the server refuses
// leaves the site's backup in place, and a server that offers TLS is spoken to under TLS
// with its certificate verified.
#include "tests/app/tng/exchange/TngTestUtil.h"

#include "platform/SettingsStore.h"

#include <filesystem>

#include "app/core/tng/TngExchange.h"

namespace fs = std::filesystem;

namespace {

inline int Ftps_Port() { return Port_In(std::string(ZELVORA_FTPS_STATE) + "/port"); }

class FtpSafety : public TngFixture {
 protected:
  // The site's backup folder in the home of the server of `state`, holding Site_Places.
  std::string Site(const std::string& state) {
    const std::string backup = state + "/home/backup/";
    fs::remove_all(backup);
    zel::forceDirectories(backup);
    zel::writeFileAtomic(backup + TNG_Places_Backup_Name, Site_Places);
    return backup;
  }
  static std::vector<std::string> Files(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static void Trust(const std::string& certificateFile) {
    zel::SettingsStore store("Zelvora");
    if (certificateFile.empty())
      store.deleteValue(TNG_FTP_Settings_Key, TNG_FTP_Trusted_Certificate_Value);
    else
      store.writeText(TNG_FTP_Settings_Key, TNG_FTP_Trusted_Certificate_Value, certificateFile);
    store.commit();
  }
  void TearDown() override { Trust({}); }
  // Downloads the site's places and uploads a completed table in their place.
  void Exchange(const TTNG_FTP_Access& access, const std::string& local) {
    TTNG_FTP_Session session;
    Download_TNG_Places_File(session, access, local, false, &status);
    ASSERT_TRUE(session.Connected()) << Log().join('\n').toStdString();
    zel::MemTable places;
    Read_TNG_Places(places, Known_Places);
    Upload_Completed_Places(session, places, local);
  }
};

}  // namespace

TEST_F(FtpSafety, RefusedRenameKeepsTheSiteFileAndNamesTheUploadedFile) {
  ASSERT_NE(Ftp_Port(), 0) << "no FTP test server: run the tests through ctest";
  const std::string backup = Site(ZELVORA_FTP_STATE);
  // "keeper" may store and delete but not rename.
  const TTNG_FTP_Access access{"127.0.0.1:" + std::to_string(Ftp_Port()), "backup", "keeper", "keeper-ftp"};
  const std::string local = dir + "tng_places.bak";
  std::string error;
  try {
    Exchange(access, local);
  } catch (const zel::ftp::FtpError& e) {
    error = e.what();
  }
  EXPECT_EQ(zel::readFile(backup + TNG_Places_Backup_Name), Site_Places);
  const std::vector<std::string> files = Files(backup);
  ASSERT_EQ(files.size(), 2u);
  const std::string uploaded = files[0] == TNG_Places_Backup_Name ? files[1] : files[0];
  EXPECT_EQ(uploaded.rfind("tng_places.bak.upload-", 0), 0u) << uploaded;
  EXPECT_EQ(zel::readFile(backup + uploaded), zel::readFile(Completed_Places_File_Name(local)));
  EXPECT_NE(error.find("\"" + uploaded + "\""), std::string::npos) << error;
  EXPECT_EQ(error.find("keeper-ftp"), std::string::npos) << error;
}

TEST_F(FtpSafety, ServerWithTlsIsUsedUnderTlsWithItsCertificateVerified) {
  ASSERT_NE(Ftps_Port(), 0) << "no FTPS test server: run the tests through ctest";
  const std::string backup = Site(ZELVORA_FTPS_STATE);
  // The server takes a login only under TLS and holds a self-signed certificate.
  const TTNG_FTP_Access access{"127.0.0.1:" + std::to_string(Ftps_Port()), "backup", Ftp_User, Ftp_Password};
  const std::string local = dir + "tng_places.bak";

  // Not trusted: no connection, the site's file untouched.
  TTNG_FTP_Session refused;
  Download_TNG_Places_File(refused, access, local, true, &status);
  EXPECT_FALSE(zel::fileExists(local));
  const QString log = Log().join('\n');
  EXPECT_TRUE(log.contains("FTP: Server NOT CONNECTED")) << log.toStdString();
  EXPECT_TRUE(log.contains("certificate", Qt::CaseInsensitive)) << log.toStdString();
  EXPECT_FALSE(log.contains(Ftp_Password));

  // Trusted through the setting: download and upload as on a plain server.
  Trust(std::string(ZELVORA_FTPS_STATE) + "/cert.pem");
  EXPECT_EQ(TNG_FTP_Settings(access).trustedCertificateFile, std::string(ZELVORA_FTPS_STATE) + "/cert.pem");
  Exchange(access, local);
  EXPECT_EQ(zel::readFile(local), Site_Places);
  EXPECT_EQ(zel::readFile(backup + TNG_Places_Backup_Name), zel::readFile(Completed_Places_File_Name(local)));
  EXPECT_EQ(Files(backup), std::vector<std::string>{TNG_Places_Backup_Name});
}
