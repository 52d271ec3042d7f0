// The map-index converter dialogs, offscreen with scripted answers: their kept texts, the
// folders they fill in, their errors, the file names they show, and the exports that show
// them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <clocale>
#include <filesystem>

#include "kml/gui/ConverterDialogs.h"
#include "kml/library/QuenloLibrary.h"
#include "kml/maps/KmlTables.h"
#include "kml/maps/ToolSettings.h"
#include "platform/FileUtil.h"
#include "platform/SettingsStore.h"
#include "platform/UiService.h"
#include "shared/KmlTypes.h"
#include "tests/common/ShownText.h"
#include "tests/common/TestSupport.h"
#include "tests/kml/converters/ConverterFixture.h"
#include "tests/common/WindowChild.h"

namespace fs = std::filesystem;

namespace {

using zeltest::gufPackage;
using zeltest::gufTitle;

// A dialog's edits and buttons, by the object names their settings are stored under.
QLineEdit* edit(const QWidget& form, const char* name) { return zeltest::child<QLineEdit>(form, name); }
// Both helpers look the widget up among the form's children by object name, the same names under
// which the dialogs keep their texts.
QPushButton* button(const QWidget& form, const char* name) { return zeltest::child<QPushButton>(form, name); }

// Each test gets the shared converter fixture: its own temporary folder with this prefix, the
// decimal-comma locale, and the scripted UI whose messages the tests read back.
class ConverterDialogs : public zeltest::ConverterFixture {
 protected:
  ConverterDialogs() : ConverterFixture("kml_converter_dialogs_") {}
};

TEST_F(ConverterDialogs, GufDialogKeepsItsTextsAndRuns) {
  // Two different presets are set so the check below can show that the dialog for this collection
  // takes the rule-3 folder and not the default one.
  settings.gufDefaultFolder = "/preset/";
  settings.gufRule3Folder = "/rule3/";
  put("in/GeoGREIF__2649_Nechlin.GUF", gufPackage(gufTitle("2649Nechlin.jpg", "13,25", "54,5")));
  {
    // Deleting the dialog's stored section and committing it makes the first dialog fall back to
    // the presets; otherwise text kept by an earlier run could stand in the edit.
    zel::SettingsStore store("Quenlo");
    store.deleteKey("F_GK1910");
    store.commit();
  }
  // Entry 2 of the collection table is the rule-3 collection, the same one the converter tests use
  // for the rule-3 description.
  KmlMapParameters p = collections[2];
  KmlTables dm;
  {
    // The first dialog lives in its own block, so the second one is built only after it is
    // destroyed and has to get its texts from storage.
    Gk1910Dialog form(dm, settings, p);
    form.show();
    EXPECT_EQ(edit(form, "ElFoNE_GUF_Path")->text(), "/rule3/");
    edit(form, "ElFoNE_GUF_Path")->setText(QString::fromStdString(path("in")));
    edit(form, "ElFNE_Ausgabedatei")->setText(QString::fromStdString(path("list.txt")));
    edit(form, "ElFileNameEdit_Morvaine_Indexfile")->setText(QString::fromStdString(path("3.001")));
    // The conversion runs inside the click: the single scripted message is already there on the
    // next line.
    button(form, "ElPB_Convert")->click();
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, "done");
    EXPECT_EQ(form.listParams().listFile, path("list.txt"));
    form.reject();
  }
  // Both outputs exist even though the form was rejected and not accepted, so Convert writes them
  // itself.
  EXPECT_TRUE(fs::exists(path("list.txt")));
  EXPECT_TRUE(fs::exists(path("3.001")));
  Gk1910Dialog again(dm, settings, p);
  again.show();
  EXPECT_EQ(edit(again, "ElFoNE_GUF_Path")->text().toStdString(), path("in")) << "stored text replaces the preset";
  EXPECT_EQ(edit(again, "ElFileNameEdit_Morvaine_Indexfile")->text().toStdString(), path("3.001"));
  again.reject();
}

// Builds the collection table from stored folders, then checks that picking another collection's
// radio button changes the index file, source folder and list file together, and that a missing
// source folder gives one error message.
TEST_F(ConverterDialogs, I2GDialogFillsEditsByCollectionAndChecksTheFolder) {
  settings.indexFileFolder = "/index/";
  KmlMapCollectionSettings st;
  st.mapListFolder = "/lists/";
  // Only source folder 7 is set, yet the dialog shows it for radio button 3, so button numbers and
  // source-folder slots do not match one to one.
  st.sourceFolder[7] = "/sources/p500k/";
  const KmlMapCollections stored = buildMapCollections(st);
  KmlTables dm;
  I2gDialog form(dm, settings, stored);
  form.show();
  // With no click yet, the first collection is selected, and its list name and index file are
  // built from the stored folders.
  EXPECT_EQ(edit(form, "ElFNE_TXT")->text(), "/lists/KwR100k.txt");
  EXPECT_EQ(edit(form, "ElFileNameEdit_Morvaine_Indexfile")->text(), "/index/5.001");
  zeltest::child<QRadioButton>(form, "ElRG_Sammlungen_3")->click();
  EXPECT_EQ(edit(form, "ElFileNameEdit_Morvaine_Indexfile")->text(), "/index/28.001");
  EXPECT_EQ(edit(form, "ElFoNE_I2G_Path")->text(), "/sources/p500k/");
  EXPECT_EQ(edit(form, "ElFNE_TXT")->text(), "/lists/Polen500k.txt");

  // The folder is never created, so Convert has to stop at the folder check.
  edit(form, "ElFoNE_I2G_Path")->setText(QString::fromStdString(path("missing")));
  button(form, "ElPB_Convert")->click();
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].type, zel::MsgType::Error);
  EXPECT_EQ(ui->messages[0].text, "Inputpath not exists!");
  form.reject();
}

// A truncated KML file makes the conversion fail. The error must name the file, the dialog must
// stay visible with Convert enabled, and the file-name label must still show the file that failed.
TEST_F(ConverterDialogs, KmlDialogShowsErrorsAndStaysOpen) {
  put("in/bad.kml", "<kml>");
  KmlTables dm;
  KmlMapParameters p;
  p.listFile = path("AMZP.txt");
  AmzpDialog form(dm, settings, p);
  form.show();
  edit(form, "ElFoNE_KML_Path")->setText(QString::fromStdString(path("in")));
  button(form, "ElPB_Convert")->click();
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].type, zel::MsgType::Error);
  EXPECT_TRUE(ui->messages[0].text.contains("bad.kml"));
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(button(form, "ElPB_Convert")->isEnabled());
  EXPECT_EQ(zeltest::child<QLabel>(form, "ElL_Dateiname")->text(), "bad.kml");
  form.reject();
}

// A file whose name looks like markup is named as it is while it is converted, and the
// label loads nothing.
TEST_F(ConverterDialogs, KmlDialogShowsFileNamesAsTheyAre) {
  KmlTables dm;
  KmlMapParameters p;
  p.listFile = path("AMZP.txt");
  AmzpDialog form(dm, settings, p);
  form.show();
  // Each name carries tags, an entity or a link. If the label rendered rich text, the shown text
  // would differ from the name, or the label would ask for a resource.
  const QStringList names{"<img src=\"hostname\">.kml", "<b>x<b>.kml", "&amp;.kml", "<a href=\"x\">here<a>.kml",
                          "<p style='white-space:pre'>x  y<p>.kml"};
  for (int i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i].toStdString());
    // Each name gets its own folder, so each conversion sees only that one file.
    const std::string folder = "in" + std::to_string(i);
    fs::create_directories(path(folder));
    put(folder + "/" + names[i].toStdString(), "<kml>");  // its error keeps the name in view
    edit(form, "ElFoNE_KML_Path")->setText(QString::fromStdString(path(folder)));
    button(form, "ElPB_Convert")->click();
    const QLabel* label = zeltest::child<QLabel>(form, "ElL_Dateiname");
    // ShownText takes the label's text together with its text format, which gives the text a user
    // sees and any resources it would request.
    const zeltest::ShownText shown(label->text(), label->textFormat());
    EXPECT_EQ(shown.text().toStdString(), names[i].toStdString());
    EXPECT_TRUE(shown.requested().isEmpty()) << shown.requested().join(' ').toStdString();
  }
  form.reject();
}

// The dialogs' texts come from the library's catalogue: English, and in German the wording
// the dialogs have always shown.
TEST_F(ConverterDialogs, TextsInBothLanguages) {
  // A valid package lets the conversion in each language finish with that language's done message.
  put("in/GeoGREIF__2649_Nechlin.GUF", gufPackage(gufTitle("2649Nechlin.jpg", "13,25", "54,5")));
  struct Case {
    QLocale locale;
    const char* convert;
    const char* cancel;
    const char* folderLabel;
    const char* collections;
    const char* done;
  } cases[] = {
      {QLocale(QLocale::English, QLocale::UnitedStates), "Convert", "Cancel",
       "GUF folder:", "Available collections:", "done"},
      {QLocale(QLocale::German, QLocale::Germany), "Konvertieren", "Abbrechen",
       "GUF-Verzeichnis:", "Verf\xc3\xbcgbare Sammlungen:", "fertig"},
  };
  KmlTables dm;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.convert);
    // Catalogue lookups follow the default locale, so it is set before each dialog is built.
    QLocale::setDefault(c.locale);
    // The messages are cleared so that the one-message check counts only this language's run.
    ui->messages.clear();
    Gk1910Dialog form(dm, settings, collections[2]);
    EXPECT_EQ(button(form, "ElPB_Convert")->text(), c.convert);
    EXPECT_EQ(button(form, "ElPopupButton1")->text(), c.cancel);
    bool labelled = false;
    // Any label in the form may carry the folder caption; the test only checks that one does.
    for (const QLabel* l : form.findChildren<QLabel*>()) labelled |= l->text() == c.folderLabel;
    EXPECT_TRUE(labelled) << "no label " << c.folderLabel;
    edit(form, "ElFoNE_GUF_Path")->setText(QString::fromStdString(path("in")));
    edit(form, "ElFNE_Ausgabedatei")->setText(QString::fromStdString(path("list.txt")));
    edit(form, "ElFileNameEdit_Morvaine_Indexfile")->setText(QString::fromStdString(path("3.001")));
    button(form, "ElPB_Convert")->click();
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, c.done);
    I2gDialog i2g(dm, settings, collections);
    // The expected German title is given as UTF-8 bytes, so it goes through fromUtf8 before the
    // comparison.
    EXPECT_EQ(zeltest::child<QGroupBox>(i2g, "ElRG_Sammlungen")->title(), QString::fromUtf8(c.collections));
  }
  // The English default is restored so that later tests do not run in German.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// The exports own their dialog by the caller's window for the call and free their tables.
TEST_F(ConverterDialogs, ExportsShowTheirDialogOwnedByTheCaller) {
  // One owner widget stands for the caller's window across all three exports.
  QWidget owner;
  for (const char* expected : {"F_GK1910", "F_AMZP", "F_I2G"}) {
    SCOPED_TRACE(expected);
    QString shown;
    QWidget* parent = nullptr;
    bool tables = false;
    // The zero-delay timer fires once the export's modal dialog runs its event loop. It records
    // the dialog's object name, its parent and whether the library holds tables, then closes the
    // dialog so the export returns.
    QTimer::singleShot(0, [&] {
      if (QWidget* w = QApplication::activeModalWidget()) {
        shown = w->objectName();
        parent = w->parentWidget();
        tables = currentQuenloLibrary().tables != nullptr;
        w->close();
      }
    });
    const std::string name = expected;
    // Each export blocks until the timer closes its dialog.
    if (name == "F_GK1910") Convert_GUF_To_MemTable(&owner, collections[1]);
    if (name == "F_AMZP") Convert_KML_To_MemTable(&owner, collections[0]);
    if (name == "F_I2G") Convert_I2G_To_MemTable(&owner);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(parent, &owner);
    EXPECT_TRUE(tables);
    // After it returns, the export has freed its tables and cleared the app handle, although both
    // were in use while the dialog was open.
    EXPECT_EQ(currentQuenloLibrary().tables, nullptr);
    EXPECT_EQ(currentQuenloLibrary().appHandle, nullptr);
  }
}

}  // namespace
