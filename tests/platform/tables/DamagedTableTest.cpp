// Damaged table files: kept aside under a free name, and the reader's errors in words.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QTranslator>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "platform/DamagedTable.h"
#include "platform/FileUtil.h"
#include "platform/MemTable.h"
#include "tests/common/TestSupport.h"

namespace fs = std::filesystem;

// A kept-aside file is renamed to the original name plus ".damaged-" and the date and time. When
// that name is taken, a "-2", "-3" suffix is added, and an existing file is never overwritten.
TEST(DamagedTable, KeptUnderAFreeNameThatNeverReplacesOne) {
  zeltest::TempDir dir("damaged-");
  const std::string file = dir.folder() + "T_GEDCOM_Places.txt";
  // A fixed time makes the kept name predictable: 1 Dec 2026 23:59:58 gives "20261201-235958".
  const QDateTime when(QDate(2026, 12, 1), QTime(23, 59, 58));
  const std::string base = file + ".damaged-20261201-235958";
  // A file of that name is there already (from an earlier start in the same second).
  zel::writeFileAtomic(base, "earlier");
  // The plain name is taken by "earlier", so the first kept copy gets -2 and the second -3,
  // because -2 is then taken too.
  const std::vector<std::string> expected = {base + "-2", base + "-3"};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const std::string content = "damaged " + std::to_string(i);
    // The file is written again on each pass because keeping it moves it away, as the next checks
    // show.
    zel::writeFileAtomic(file, content);
    EXPECT_EQ(zel::keepDamagedFile(file, when), expected[i]);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(zel::readFile(expected[i]), content);
  }
  // The occupant of the plain name keeps its content.
  EXPECT_EQ(zel::readFile(base), "earlier");
  // A source that does not exist is an error, not a silent no-op.
  EXPECT_THROW(zel::keepDamagedFile(dir.folder() + "missing.txt", when), std::runtime_error);
}

// tableReadProblem maps a reader message to a phrase for the user. Only the start is compared,
// since most phrases go on with more words.
TEST(DamagedTable, ReaderErrorsInWordsForTheUser) {
  struct Case {
    const char* readerText;
    const char* words;
  } const cases[] = {
      {"Couldnt determine field count for load.", "the description of its columns"},
      {"Unknown field type (Widget) in CSV file. (X=Widget,1)", "the description of its columns"},
      {"Table definition in CSV file is not complete.", "the description of its columns"},
      {"The header line of the table file (line 1) names none of its fields.", "the description of its columns"},
      {"'abc' is not a valid integer value for field 'geonameid'", "a record holds a value"},
      {"Table file \"/x\" is too large (5 bytes).", "the file is larger than a table file can be"},
      {"Cannot read \"/x/y.txt\": Permission denied", "the file cannot be read: Permission denied"},
      {"Cannot open", "the file cannot be read: Cannot open"},
      {"something new", "its content is not a table"},
  };
  for (const Case& c : cases) {
    // Trace: a reader text carrying a reason after a colon keeps that reason. "Cannot open", with
    // no colon, is carried whole. An unknown text gives the generic "its content is not a table".
    const QString words = zel::tableReadProblem(zel::TableError(c.readerText));
    EXPECT_TRUE(words.startsWith(QString::fromUtf8(c.words))) << c.readerText << " -> " << words.toStdString();
  }
  // A library passes its own catalogue; the texts are looked up there, under "TableStorage".
  const auto own = [](const char* context, const char* text, const void* owner) {
    // The lookup is echoed as owner, context and source text, so the expectation below shows which
    // catalogue, context and full English text were asked for.
    return QString::fromUtf8(static_cast<const char*>(owner)) + context + ":" + text;
  };
  EXPECT_EQ(zel::tableReadProblem(zel::TableError("Couldnt determine field count for load."), own, "lib "),
            "lib TableStorage:the description of its columns at the beginning of the file is missing or damaged");
}

// keepDamagedTable is expected to throw std::runtime_error with a full message when the move
// fails, leaving the file in place.
TEST(DamagedTable, AFileThatCannotBeKeptAsideStopsTheStartWithWordsForTheUser) {
  // A name so long that no name beside it is allowed: the file cannot be moved, as in a
  // folder the user may not write, and the error says what the user needs to know.
  zeltest::TempDir dir("damaged-");
  // A 244-character name plus ".damaged-" and a 15-character time stamp reaches 268 bytes, past
  // the 255-byte name limit common to file systems.
  const std::string file = dir.folder() + std::string(240, 't') + ".txt";
  zel::writeFileAtomic(file, "damaged");
  try {
    zel::keepDamagedTable(file, zel::TableError("Couldnt determine field count for load."));
    // Reached only if no exception was thrown.
    ADD_FAILURE() << "the file was moved";
  } catch (const std::runtime_error& e) {
    const QString text = QString::fromUtf8(e.what());
    for (const QString& part : {"The table file \"" + QString::fromStdString(file) + "\" is damaged",
                                QStringLiteral("the description of its columns"),
                                "cannot be kept aside in the folder \"" + QString::fromStdString(dir.folder()) + "\"",
                                QStringLiteral("start the program again")})
      EXPECT_TRUE(text.contains(part)) << text.toStdString();
    // The message is for the user, so the raw move error text must not appear.
    EXPECT_FALSE(text.contains("Cannot move")) << text.toStdString();
  }
  EXPECT_EQ(zel::readFile(file), "damaged");

  // Why the file could not be moved, in words for the common cases.
  struct Case {
    // An errno value, with 0 standing for "no free name was found for it".
    int error;
    const char* words;
  } const cases[] = {
      {EACCES, "the program may not write in this folder"},
      {EPERM, "the program may not write in this folder"},
      {EROFS, "the folder lies on a read-only file system"},
      {ENOSPC, "there is no space left for it"},
      {ENOTDIR, "a file of that name stands in the way of a folder"},
      {EIO, std::strerror(EIO)},
      {0, "no free name was found for it"},
  };
  for (const Case& c : cases) {
    const QString text =
        zel::damagedTableNotKeptError("/srv/zelvora/data/T_TNG_Places.txt", "its content is not a table", c.error);
    // The folder named is the file's path up to and including its last slash.
    EXPECT_TRUE(text.contains("in the folder \"/srv/zelvora/data/\": " + QString::fromUtf8(c.words) + "."))
        << text.toStdString();
  }
}

// The German catalogue is installed only around the call and removed before the checks, so later
// tests run in English. tableReadProblem runs after the install, so both parts come out in German.
TEST(DamagedTable, TheStopIsToldInGermanWithTheCatalogue) {
  QTranslator german;
  // Without the catalogue beside the test binary, the German check cannot mean anything, so the
  // test stops.
  ASSERT_TRUE(german.load(QCoreApplication::applicationDirPath() + "/translations/Platform_tables_de.qm"));
  QCoreApplication::installTranslator(&german);
  const QString text = zel::damagedTableNotKeptError("/srv/data/T_GEDCOM_Places.txt",
                                                     zel::tableReadProblem(zel::TableError("something new")), EACCES);
  QCoreApplication::removeTranslator(&german);
  EXPECT_TRUE(
      text.startsWith(QString::fromUtf8("Die Tabellendatei \"/srv/data/T_GEDCOM_Places.txt\" ist beschädigt und "
                                        "kann nicht gelesen werden: Ihr Inhalt ist keine Tabelle.")))
      << text.toStdString();
  EXPECT_TRUE(
      text.contains(QString::fromUtf8("im Ordner \"/srv/data/\" nicht aufbewahrt werden: Das Programm darf in "
                                      "diesem Ordner nicht schreiben.")))
      << text.toStdString();
}

// A data folder that cannot be made stops the start: the message names the folder, the
// folder above it the program would write in, why, and what to do, in the user's language.
TEST(DamagedTable, ADataFolderThatCannotBeCreatedIsToldWithItsCauseAndAdvice) {
  zeltest::TempDir dir("datafolder-");
  // Creates the one existing ancestor that every case reports.
  fs::create_directories(dir.folder() + "prog");
  struct Case {
    std::string folder;
    int error;
    std::string above;
    const char* english;
    const char* german;
  } const cases[] = {
      {dir.folder() + "prog/data_GOV/", EACCES, dir.folder() + "prog/", "the program may not write in this folder",
       "Das Programm darf in diesem Ordner nicht schreiben"},
      {dir.folder() + "prog/missing/deeper/data/", EROFS, dir.folder() + "prog/",
       "the folder lies on a read-only file system", "Der Ordner liegt auf einem schreibgeschützten Dateisystem"},
      {dir.folder() + "prog/data", ENOSPC, dir.folder() + "prog/", "there is no space left for it",
       "Es ist kein Platz mehr dafür frei"},
  };
  // Loaded once and installed only around the second call of each case, so the call at 307 gives
  // English.
  QTranslator german;
  ASSERT_TRUE(german.load(QCoreApplication::applicationDirPath() + "/translations/Platform_tables_de.qm"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const QString english = zel::dataFolderNotCreatedError(c.folder, c.error);
    EXPECT_EQ(english, QString::fromStdString("The data folder \"" + c.folder +
                                              "\" cannot be created in the folder \"" + c.above + "\": " + c.english +
                                              ".\n\nGet write permission for that folder, or create the data folder "
                                              "yourself; then start the program again."));
    QCoreApplication::installTranslator(&german);
    const QString text = zel::dataFolderNotCreatedError(c.folder, c.error);
    QCoreApplication::removeTranslator(&german);
    EXPECT_EQ(text, QString::fromStdString("Der Datenordner \"" + c.folder + "\" kann im Ordner \"" + c.above +
                                           "\" nicht angelegt werden: ") +
                        QString::fromUtf8(c.german) +
                        QString::fromUtf8(".\n\nVerschaffen Sie sich Schreibrechte für diesen Ordner oder legen Sie "
                                          "den Datenordner selbst an; starten Sie das Programm dann erneut."));
  }
}
