// The style administration dialog, driven through its controls with scripted answers.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <clocale>
#include <filesystem>
#include <memory>

#include "kml/gui/StylesDialog.h"
#include "platform/FileUtil.h"
#include "shared/KmlTypes.h"
#include "kml/library/QuenloLibrary.h"
#include "kml/styles/StyleFiles.h"
#include "kml/gui/StyleWidgets.h"
#include "platform/UiService.h"
#include "tests/common/TestSupport.h"

namespace fs = std::filesystem;

namespace {

QApplication* application() {
  // The test program's one application object, made by its main.
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  return app;
}

QStringList texts(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

QListWidgetItem* itemOf(QListWidget* list, const QString& text) {
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text() == text) return list->item(i);
  ADD_FAILURE() << "no entry " << text.toStdString();
  return nullptr;
}

// A mouse click on the entry, as the user makes it.
void click(QListWidget* list, const QString& text) {
  QListWidgetItem* item = itemOf(list, text);
  if (!item) return;
  list->scrollToItem(item);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

void doubleClick(QListWidget* list, const QString& text) {
  QListWidgetItem* item = itemOf(list, text);
  if (!item) return;
  const QPoint at = list->visualItemRect(item).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

class StylesDialog : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { application(); }
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "locale de_DE.UTF-8 missing";
    for (const char* f : {"GE_Styles_User.ini", "GE_Styles_System.ini"})
      fs::copy_file(fs::path(ZELVORA_TEST_DATA) / f, dir / f);
    base = (dir / "GE_Styles").string();
    systemBefore = zel::readFile(base + "_System.ini");
  }
  void TearDown() override {
    if (dlg) {
      dlg->Button2->click();
      EXPECT_FALSE(files[0].Ini || files[1].Ini) << "closing releases both files";
      EXPECT_EQ(zel::readFile(base + "_System.ini"), systemBefore) << "the system file is never written";
    }
    dlg.reset();
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }
  TF_Styles& open() {
    dlg = std::make_unique<TF_Styles>(files, defaultStyle);
    dlg->StylesFolder = base;
    dlg->show();
    return *dlg;
  }
  std::string user() const { return zel::readFile(base + "_User.ini"); }
  std::string section(const std::string& name) const {
    const std::string text = user();
    std::size_t at = text.find("[" + name + "]\r\n");
    if (at == std::string::npos) return "<missing>";
    std::size_t end = text.find("\r\n[", at + 1);
    return text.substr(at, end == std::string::npos ? std::string::npos : end + 2 - at);
  }

  zeltest::TempDir temp{"styles_dialog_tests_"};
  const fs::path dir = temp.path();
  std::string base;
  std::string systemBefore;
  zel::ScopedScriptedUi ui;
  // The style files and the default style handed to the dialogs the tests make.
  TStyleFiles files;
  const TKML_Style defaultStyle = makeDefaultStyle();
  std::unique_ptr<TF_Styles> dlg;
};

TEST_F(StylesDialog, ListsAndLoadsStyles) {
  TF_Styles& d = open();
  EXPECT_EQ(d.windowTitle(), "Style administration");
  EXPECT_EQ(d.ElPC_Administration->currentWidget(), d.ElPC_Administration_TS_Styles);
  EXPECT_EQ(texts(d.ElLB_Styles_User), (QStringList{"Empty", "OnlyIcon", "Ortsuche", "Städte"}));
  EXPECT_TRUE(texts(d.ElLB_Styles_System).contains("_Std"));
  EXPECT_FALSE(texts(d.ElLB_Styles_System).contains("_Variables"));
  EXPECT_EQ(texts(d.ElLB_Variables_User), (QStringList{"$url=http://example.org/$base", "$base=D:\\Icons"}));
  EXPECT_EQ(texts(d.ElLB_Variables_System), (QStringList{"$base=/usr/share/icons"}));
  // Design values until a style is loaded.
  EXPECT_EQ(d.ElSE_IconStyle_hotSpot_x->value(), 6);
  EXPECT_FALSE(d.ElGB_Color_RB_No->isChecked() || d.ElGB_Color_RB_Assigned->isChecked() ||
               d.ElGB_Color_RB_Color->isChecked());
  EXPECT_EQ(d.ElCC_LabelStyle_textColor->colorValue(), -1);

  click(d.ElLB_Styles_User, "Ortsuche");
  EXPECT_EQ(d.ElE_ID->text(), "Ortsuche");
  EXPECT_EQ(d.ElE_IconStyle_Icon_href->text(), "$BASE\\icon_$number.png");
  EXPECT_EQ(d.ElL_IconStyle_Icon_href_Anzeige->text(), "(D:\\Icons\\icon_$number.png)");
  EXPECT_DOUBLE_EQ(d.ElFSE_IconStyle_scale->value(), 1.5);
  EXPECT_EQ(d.ElSE_IconStyle_opacity->value(), 80);
  EXPECT_TRUE(d.ElGB_Color_RB_Color->isChecked());
  EXPECT_EQ(d.ElCC_IconStyle_ColorStyle_colorKind_Color_Color->colorValue(), 255);
  EXPECT_EQ(d.ElCC_IconStyle_ColorStyle_colorKind_Color_Color->currentText(), "Red");
  EXPECT_EQ(d.ElSE_IconStyle_hotSpot_x->value(), 2) << "2.5 rounds to the even neighbour";
  EXPECT_EQ(d.ElSE_IconStyle_hotSpot_y->value(), 7);
  EXPECT_EQ(d.ElCC_LabelStyle_textColor->colorValue(), 0x00FF00);
  EXPECT_DOUBLE_EQ(d.ElFSE_LabelStyle_scale->value(), 0.8);
  EXPECT_EQ(d.ElSE_LabelStyle_opacity->value(), 100);
  EXPECT_EQ(d.ElCC_BalloonStyle_bgColor->colorValue(), -16777211);
  EXPECT_EQ(d.ElCC_BalloonStyle_bgColor->currentText(), "Window");
  EXPECT_EQ(d.ElSE_BalloonStyle_opacity->value(), 50);
  EXPECT_EQ(d.ElCC_BalloonStyle_textColor->colorValue(), 16711680);
  EXPECT_EQ(d.ElE_BalloonStyle_text->text(), "<b>$[name]</b>");

  // Kind 2 checks "Assigned" and leaves the combo showing the colour loaded before.
  click(d.ElLB_Styles_User, "OnlyIcon");
  EXPECT_TRUE(d.ElGB_Color_RB_Assigned->isChecked());
  EXPECT_EQ(d.ElCC_IconStyle_ColorStyle_colorKind_Color_Color->colorValue(), 255);
  EXPECT_EQ(d.ElL_IconStyle_Icon_href_Anzeige->text(), "(http://example.org/D:\\Icons/pin.png)");
  EXPECT_EQ(d.ElSE_IconStyle_hotSpot_x->value(), 0);

  click(d.ElLB_Styles_User, "Städte");
  EXPECT_EQ(d.ElSE_IconStyle_hotSpot_x->value(), 4) << "3.5 rounds to the even neighbour";

  // A system name reads the system file and its variables; a name without "_" in the system
  // list reads the user file, which lacks it: the defaults.
  click(d.ElLB_Styles_System, "_Std");
  EXPECT_EQ(d.ElL_IconStyle_Icon_href_Anzeige->text(), "(/usr/share/icons/std.png)");
  click(d.ElLB_Styles_System, "Plain");
  EXPECT_EQ(d.ElSE_IconStyle_opacity->value(), 100);
  EXPECT_EQ(d.ElCC_BalloonStyle_bgColor->colorValue(), 0xFFFFFF);
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(StylesDialog, SaveWritesTheEditorIntoTheUserFile) {
  TF_Styles& d = open();
  click(d.ElLB_Styles_User, "Ortsuche");
  d.ElE_ID->setText("  Neu Stil ");
  d.ElGB_Color_RB_No->setChecked(true);
  d.B_Save->click();
  EXPECT_EQ(section("Neu Stil"),
            "[Neu Stil]\r\n"
            "IconStyle_Icon_href=$BASE\\icon_$number.png\r\n"
            "IconStyle_scale=1,5\r\n"
            "IconStyle_opacity=80\r\n"
            "IconStyle_ColorStyle_colorKind=1\r\n"
            "IconStyle_ColorStyle_colorKind_Color_Color=16777215\r\n"  // the combo still shows red
            "IconStyle_hotSpot_x=2\r\n"
            "IconStyle_hotSpot_y=7\r\n"
            "LabelStyle_ColorStyle_color=65280\r\n"
            "LabelStyle_scale=0,8\r\n"
            "LabelStyle_opacity=100\r\n"
            "BalloonStyle_bgColor=-16777211\r\n"
            "BalloonStyle_opacity=50\r\n"
            "BalloonStyle_textColor=16711680\r\n"
            "BalloonStyle_text=<b>$[name]</b>\r\n");
  EXPECT_TRUE(texts(d.ElLB_Styles_User).contains("Neu Stil"));
  EXPECT_NE(section("Ortsuche"), "<missing>") << "saving under a new name keeps the old style";

  // Saving a style again replaces its whole section: the line keys are gone.
  click(d.ElLB_Styles_User, "Ortsuche");
  d.ElGB_Color_RB_Color->setChecked(true);
  d.ElCC_IconStyle_ColorStyle_colorKind_Color_Color->setColorValue(0x800000);
  d.B_Save->click();
  EXPECT_NE(section("Ortsuche").find("IconStyle_ColorStyle_colorKind_Color_Color=8388608\r\n"), std::string::npos);
  EXPECT_EQ(section("Ortsuche").find("LineStyle_"), std::string::npos);
  TKML_Style s;
  GetStyle(s, base, "Ortsuche", 0);
  EXPECT_TRUE(files[0].Ini) << "a lookup leaves the form's open files alone";
  EXPECT_EQ(s.IconStyle.ColorStyle.colorKind_Color, 0x800000);
  EXPECT_EQ(s.LineStyle.width, defaultStyle.LineStyle.width);

  // A fresh editor has no colour kind: neither kind key is written, GetStyle gives kind 2.
  d.Button2->click();
  TF_Styles& fresh = open();
  fresh.ElE_ID->setText("Fresh");
  fresh.B_Save->click();
  EXPECT_EQ(section("Fresh").find("colorKind"), std::string::npos);
  EXPECT_NE(section("Fresh").find("IconStyle_hotSpot_x=6\r\n"), std::string::npos);
  GetStyle(s, base, "Fresh", 0x0000FF);
  EXPECT_EQ(s.IconStyle.ColorStyle.colorKind, 2);
  EXPECT_EQ(s.IconStyle.ColorStyle.color, 0x0000FF);
  EXPECT_TRUE(ui->messages.empty());

  // No name: nothing happens. A name with "_" first: an error, nothing written.
  const std::string before = user();
  fresh.ElE_ID->setText("");
  fresh.B_Save->click();
  EXPECT_TRUE(ui->messages.empty());
  fresh.ElE_ID->setText("_Mine");
  fresh.B_Save->click();
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].type, zel::MsgType::Error);
  EXPECT_EQ(ui->messages[0].text, "\"_\" not allowed as first char of name");
  // A name the file cannot hold is refused with an error box, not half written.
  fresh.ElE_ID->setText("a]b");
  fresh.B_Save->click();
  EXPECT_EQ(ui->messages.size(), 2u);
  EXPECT_EQ(user(), before);
}

TEST_F(StylesDialog, NewCopyAndDeleteUserStyles) {
  TF_Styles& d = open();
  d.B_Style_User_New->click();
  const std::string fresh = section("New");
  EXPECT_NE(fresh.find("IconStyle_Icon_href=" + defaultStyle.IconStyle.href + "\r\n"), std::string::npos);
  EXPECT_NE(fresh.find("IconStyle_ColorStyle_colorKind=2\r\nIconStyle_ColorStyle_colorKind_Color_Color=16777215\r\n"
                       "IconStyle_hotSpot_x=0\r\nIconStyle_hotSpot_y=0\r\n"),
            std::string::npos);
  EXPECT_NE(fresh.find("BalloonStyle_text=$[name]<p>$[description]</p>\r\n"), std::string::npos);
  EXPECT_TRUE(texts(d.ElLB_Styles_User).contains("New"));
  EXPECT_EQ(d.ElLB_Styles_User->currentItem(), nullptr) << "the new style is neither selected nor loaded";
  EXPECT_EQ(d.ElE_ID->text(), "");

  // "New" again replaces a changed "New" without asking.
  click(d.ElLB_Styles_User, "New");
  d.ElSE_IconStyle_opacity->setValue(5);
  d.B_Save->click();
  d.B_Style_User_New->click();
  EXPECT_EQ(section("New"), fresh);

  // Copies of a user style get " new" until the name is free; the copy is selected and loaded.
  click(d.ElLB_Styles_User, "Ortsuche");
  d.B_Style_User_Copy->click();
  click(d.ElLB_Styles_User, "Ortsuche");
  d.B_Style_User_Copy->click();
  EXPECT_EQ(d.ElE_ID->text(), "Ortsuche new new");
  EXPECT_EQ(d.ElLB_Styles_User->currentItem()->text(), "Ortsuche new new");
  EXPECT_EQ(d.ElSE_IconStyle_opacity->value(), 80);
  EXPECT_NE(section("Ortsuche new new").find("LineStyle_width=5\r\n"), std::string::npos) << "every key is copied";
  TKML_Style original, copy;
  GetStyle(original, base, "Ortsuche", 0);
  GetStyle(copy, base, "Ortsuche new new", 0);
  copy.id = original.id;
  EXPECT_EQ(copy, original);

  // A system style's copy drops the "_" (all of them: the copy must stay a user style); the
  // copy of a copy gets " new".
  click(d.ElLB_Styles_System, "__Twice");
  d.B_Style_System_Copy->click();
  EXPECT_EQ(d.ElE_ID->text(), "Twice");
  EXPECT_EQ(d.ElSE_IconStyle_opacity->value(), 20);
  click(d.ElLB_Styles_System, "_Std");
  d.B_Style_System_Copy->click();
  click(d.ElLB_Styles_System, "_Std");
  d.B_Style_System_Copy->click();
  EXPECT_EQ(section("Std"), "[Std]\r\nIconStyle_Icon_href=$base/std.png\r\nIconStyle_ColorStyle_colorKind=2\r\n\r\n");
  EXPECT_EQ(d.ElE_ID->text(), "Std new");
  // Loaded from the user file now: the user's $base.
  EXPECT_EQ(d.ElL_IconStyle_Icon_href_Anzeige->text(), "(D:\\Icons/std.png)");
  EXPECT_TRUE(ui->messages.empty());

  // Delete asks first; "No" keeps the style, "Yes" removes it. The editor keeps its content.
  click(d.ElLB_Styles_User, "Std");
  ui->answers = {zel::MsgAnswer::No, zel::MsgAnswer::Yes};
  d.B_Style_User_Delete->click();
  EXPECT_NE(section("Std"), "<missing>");
  d.B_Style_User_Delete->click();
  EXPECT_EQ(section("Std"), "<missing>");
  ASSERT_EQ(ui->messages.size(), 2u);
  EXPECT_EQ(ui->messages[0].type, zel::MsgType::Confirmation);
  EXPECT_EQ(ui->messages[0].text, "Really delete the style Std?");
  EXPECT_FALSE(texts(d.ElLB_Styles_User).contains("Std"));
  EXPECT_EQ(d.ElE_ID->text(), "Std");

  // A section head without entries can be deleted too.
  click(d.ElLB_Styles_User, "Empty");
  d.B_Style_User_Delete->click();
  EXPECT_FALSE(texts(d.ElLB_Styles_User).contains("Empty"));

  // Without a selection the buttons do nothing.
  const std::string before = user();
  d.ElLB_Styles_User->clearSelection();
  d.B_Style_User_Delete->click();
  d.B_Style_User_Copy->click();
  EXPECT_EQ(user(), before);
  EXPECT_EQ(ui->messages.size(), 3u);
}

TEST_F(StylesDialog, UserVariables) {
  TF_Styles& d = open();
  click(d.ElLB_Styles_User, "Ortsuche");
  d.ElPC_Administration->setCurrentWidget(d.ElPC_Administration_TS_Variables);

  // "$" is put in front of a name without it; an empty value stores nothing.
  ui->inputs = {QString("x"), QString("1"), QString("$y"), QString("2"), QString("z"), std::nullopt,
                std::nullopt, QString("3")};
  for (int i = 0; i < 4; ++i) d.B_Variable_New->click();
  EXPECT_EQ(texts(d.ElLB_Variables_User),
            (QStringList{"$url=http://example.org/$base", "$base=D:\\Icons", "$x=1", "$y=2"}));
  EXPECT_NE(user().find("$x=1\r\n$y=2\r\n\r\n[Ortsuche]"), std::string::npos);

  // A double click changes a value; cancelling or an empty answer changes nothing.
  ui->inputs = {std::nullopt, QString(""), QString("E:\\Pins")};
  for (int i = 0; i < 3; ++i) doubleClick(d.ElLB_Variables_User, d.ElLB_Variables_User->item(1)->text());
  EXPECT_EQ(d.ElLB_Variables_User->item(1)->text(), "$base=E:\\Pins");
  EXPECT_NE(user().find("[_Variables]\r\n$url=http://example.org/$base\r\n$base=E:\\Pins\r\n$x=1\r\n$y=2\r\n"),
            std::string::npos);

  // The preview follows once the page changes back.
  d.ElPC_Administration->setCurrentWidget(d.ElPC_Administration_TS_Styles);
  EXPECT_EQ(d.ElL_IconStyle_Icon_href_Anzeige->text(), "(E:\\Pins\\icon_$number.png)");

  // Delete asks, then removes the key.
  d.ElPC_Administration->setCurrentWidget(d.ElPC_Administration_TS_Variables);
  click(d.ElLB_Variables_User, "$x=1");
  d.B_Variable_Delete->click();
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "Really delete the variable $x?");
  EXPECT_EQ(user().find("$x="), std::string::npos);
  EXPECT_FALSE(texts(d.ElLB_Variables_User).contains("$x=1"));

  // A name the file cannot hold is refused with an error box.
  const std::string before = user();
  ui->inputs = {QString("a=b"), QString("1")};
  d.B_Variable_New->click();
  ASSERT_EQ(ui->messages.size(), 2u);
  EXPECT_EQ(ui->messages[1].type, zel::MsgType::Error);
  EXPECT_EQ(user(), before);
}

// Every text the user sees, in the order the controls were made.
QStringList visibleTexts(const QWidget& w) {
  QStringList out{w.windowTitle()};
  for (const QObject* o : w.findChildren<QObject*>()) {
    if (auto* l = qobject_cast<const QLabel*>(o)) out << l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(o)) out << b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(o)) out << g->title();
    if (auto* t = qobject_cast<const QTabWidget*>(o))
      for (int i = 0; i < t->count(); ++i) out << t->tabText(i);
    if (auto* c = qobject_cast<const TColorCombo*>(o))
      for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
  }
  return out;
}

TEST_F(StylesDialog, GermanTextsFromTheLibrarysCatalogue) {
  const QStringList english = visibleTexts(TF_Styles(files, defaultStyle));
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  TF_Styles& d = open();
  const QStringList german = visibleTexts(d);
  ASSERT_EQ(german.size(), english.size());
  const QStringList same{"OK", "System:", "Name:", "Text:", "%", "Custom...", "Variable"};
  for (qsizetype i = 0; i < english.size(); ++i) {
    if (english[i].contains(QRegularExpression("[A-Za-z]")) && !same.contains(english[i])) {
      EXPECT_NE(german[i], english[i]) << "untranslated: " << english[i].toStdString();
    }
  }
  EXPECT_EQ(d.windowTitle(), "Stilverwaltung");
  EXPECT_EQ(d.B_Save->text(), "Speichern");
  EXPECT_EQ(d.ElPC_Administration->tabText(1), "Variablen");

  click(d.ElLB_Styles_User, "Ortsuche");
  d.B_Style_User_Copy->click();
  EXPECT_EQ(d.ElE_ID->text(), "Ortsuche neu");
  d.ElE_ID->setText("_x");
  d.B_Save->click();
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "\"_\" ist als erstes Zeichen des Namens nicht erlaubt");
  // The program's own translators are not touched.
  EXPECT_EQ(QCoreApplication::translate("TF_Styles", "Save"), "Save");
}

TEST_F(StylesDialog, AdministrationExportOwnsTheDialogForTheCall) {
  base = (dir / "fresh" / "GE_Styles").string();
  fs::create_directories(dir / "fresh");
  QWidget program;
  QWidget* ownerSeen = nullptr;
  QWidget* handleSeen = nullptr;
  bool shown = false;
  QTimer::singleShot(0, &program, [&] {
    auto* form = program.findChild<TF_Styles*>();
    if (!form) {
      ADD_FAILURE() << "no style dialog owned by the program window";
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
      return;
    }
    ownerSeen = form->parentWidget();
    handleSeen = CurrentQuenloLibrary().AppHandle;
    shown = form->isVisible();
    form->Button2->click();
  });
  Style_Administration(&program, base);
  EXPECT_EQ(ownerSeen, &program);
  EXPECT_EQ(handleSeen, &program);
  EXPECT_TRUE(shown);
  EXPECT_EQ(CurrentQuenloLibrary().AppHandle, nullptr) << "the library's own handle is back";
  EXPECT_EQ(program.findChild<TF_Styles*>(), nullptr) << "the form is released";
  EXPECT_EQ(zel::readFile(base + "_User.ini"), "");
  EXPECT_EQ(zel::readFile(base + "_System.ini"), "");
  const TStyleFiles& libraryFiles = CurrentQuenloLibrary().StyleFiles;
  EXPECT_FALSE(libraryFiles[0].Ini || libraryFiles[1].Ini);
  base = (dir / "GE_Styles").string();
}

TEST_F(StylesDialog, FilesThatCannotBeCreatedReachTheCaller) {
  QWidget program;
  EXPECT_THROW(Style_Administration(&program, (dir / "no such folder" / "GE_Styles").string()), std::runtime_error);
  EXPECT_EQ(CurrentQuenloLibrary().AppHandle, nullptr);
  const TStyleFiles& libraryFiles = CurrentQuenloLibrary().StyleFiles;
  EXPECT_FALSE(libraryFiles[0].Ini || libraryFiles[1].Ini);
  EXPECT_TRUE(ui->messages.empty());
}

}  // namespace
