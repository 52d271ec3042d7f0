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

class StylesDialogTest : public ::testing::Test {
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
      dlg->button2->click();
      EXPECT_FALSE(files[0].ini || files[1].ini) << "closing releases both files";
      EXPECT_EQ(zel::readFile(base + "_System.ini"), systemBefore) << "the system file is never written";
    }
    dlg.reset();
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }
  StylesDialog& open() {
    dlg = std::make_unique<StylesDialog>(files, defaultStyle);
    dlg->stylesFolder = base;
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
  StyleFiles files;
  const KmlStyle defaultStyle = makeDefaultStyle();
  std::unique_ptr<StylesDialog> dlg;
};

TEST_F(StylesDialogTest, ListsAndLoadsStyles) {
  StylesDialog& d = open();
  EXPECT_EQ(d.windowTitle(), "Style administration");
  EXPECT_EQ(d.pagesAdministration->currentWidget(), d.pagesAdministrationPageStyles);
  EXPECT_EQ(texts(d.lbStylesUser), (QStringList{"Empty", "OnlyIcon", "Ortsuche", "Städte"}));
  EXPECT_TRUE(texts(d.lbStylesSystem).contains("_Std"));
  EXPECT_FALSE(texts(d.lbStylesSystem).contains("_Variables"));
  EXPECT_EQ(texts(d.lbVariablesUser), (QStringList{"$url=http://example.org/$base", "$base=D:\\Icons"}));
  EXPECT_EQ(texts(d.lbVariablesSystem), (QStringList{"$base=/usr/share/icons"}));
  // Design values until a style is loaded.
  EXPECT_EQ(d.seIconStyleHotSpotX->value(), 6);
  EXPECT_FALSE(d.gbColorRbNo->isChecked() || d.gbColorRbAssigned->isChecked() || d.gbColorRbColor->isChecked());
  EXPECT_EQ(d.ccLabelStyleTextColor->colorValue(), -1);

  click(d.lbStylesUser, "Ortsuche");
  EXPECT_EQ(d.eId->text(), "Ortsuche");
  EXPECT_EQ(d.eIconStyleIconHref->text(), "$BASE\\icon_$number.png");
  EXPECT_EQ(d.labelIconStyleIconHrefAnzeige->text(), "(D:\\Icons\\icon_$number.png)");
  EXPECT_DOUBLE_EQ(d.fseIconStyleScale->value(), 1.5);
  EXPECT_EQ(d.seIconStyleOpacity->value(), 80);
  EXPECT_TRUE(d.gbColorRbColor->isChecked());
  EXPECT_EQ(d.ccIconStyleColorStyleColorKindColorColor->colorValue(), 255);
  EXPECT_EQ(d.ccIconStyleColorStyleColorKindColorColor->currentText(), "Red");
  EXPECT_EQ(d.seIconStyleHotSpotX->value(), 2) << "2.5 rounds to the even neighbour";
  EXPECT_EQ(d.seIconStyleHotSpotY->value(), 7);
  EXPECT_EQ(d.ccLabelStyleTextColor->colorValue(), 0x00FF00);
  EXPECT_DOUBLE_EQ(d.fseLabelStyleScale->value(), 0.8);
  EXPECT_EQ(d.seLabelStyleOpacity->value(), 100);
  EXPECT_EQ(d.ccBalloonStyleBgColor->colorValue(), -16777211);
  EXPECT_EQ(d.ccBalloonStyleBgColor->currentText(), "Window");
  EXPECT_EQ(d.seBalloonStyleOpacity->value(), 50);
  EXPECT_EQ(d.ccBalloonStyleTextColor->colorValue(), 16711680);
  EXPECT_EQ(d.eBalloonStyleText->text(), "<b>$[name]</b>");

  // Kind 2 checks "Assigned" and leaves the combo showing the colour loaded before.
  click(d.lbStylesUser, "OnlyIcon");
  EXPECT_TRUE(d.gbColorRbAssigned->isChecked());
  EXPECT_EQ(d.ccIconStyleColorStyleColorKindColorColor->colorValue(), 255);
  EXPECT_EQ(d.labelIconStyleIconHrefAnzeige->text(), "(http://example.org/D:\\Icons/pin.png)");
  EXPECT_EQ(d.seIconStyleHotSpotX->value(), 0);

  click(d.lbStylesUser, "Städte");
  EXPECT_EQ(d.seIconStyleHotSpotX->value(), 4) << "3.5 rounds to the even neighbour";

  // A system name reads the system file and its variables; a name without "_" in the system
  // list reads the user file, which lacks it: the defaults.
  click(d.lbStylesSystem, "_Std");
  EXPECT_EQ(d.labelIconStyleIconHrefAnzeige->text(), "(/usr/share/icons/std.png)");
  click(d.lbStylesSystem, "Plain");
  EXPECT_EQ(d.seIconStyleOpacity->value(), 100);
  EXPECT_EQ(d.ccBalloonStyleBgColor->colorValue(), 0xFFFFFF);
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(StylesDialogTest, SaveWritesTheEditorIntoTheUserFile) {
  StylesDialog& d = open();
  click(d.lbStylesUser, "Ortsuche");
  d.eId->setText("  Neu Stil ");
  d.gbColorRbNo->setChecked(true);
  d.bSave->click();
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
  EXPECT_TRUE(texts(d.lbStylesUser).contains("Neu Stil"));
  EXPECT_NE(section("Ortsuche"), "<missing>") << "saving under a new name keeps the old style";

  // Saving a style again replaces its whole section: the line keys are gone.
  click(d.lbStylesUser, "Ortsuche");
  d.gbColorRbColor->setChecked(true);
  d.ccIconStyleColorStyleColorKindColorColor->setColorValue(0x800000);
  d.bSave->click();
  EXPECT_NE(section("Ortsuche").find("IconStyle_ColorStyle_colorKind_Color_Color=8388608\r\n"), std::string::npos);
  EXPECT_EQ(section("Ortsuche").find("LineStyle_"), std::string::npos);
  KmlStyle s;
  GetStyle(s, base, "Ortsuche", 0);
  EXPECT_TRUE(files[0].ini) << "a lookup leaves the form's open files alone";
  EXPECT_EQ(s.iconStyle.colorStyle.colorKindColor, 0x800000);
  EXPECT_EQ(s.lineStyle.width, defaultStyle.lineStyle.width);

  // A fresh editor has no colour kind: neither kind key is written, GetStyle gives kind 2.
  d.button2->click();
  StylesDialog& fresh = open();
  fresh.eId->setText("Fresh");
  fresh.bSave->click();
  EXPECT_EQ(section("Fresh").find("colorKind"), std::string::npos);
  EXPECT_NE(section("Fresh").find("IconStyle_hotSpot_x=6\r\n"), std::string::npos);
  GetStyle(s, base, "Fresh", 0x0000FF);
  EXPECT_EQ(s.iconStyle.colorStyle.colorKind, 2);
  EXPECT_EQ(s.iconStyle.colorStyle.color, 0x0000FF);
  EXPECT_TRUE(ui->messages.empty());

  // No name: nothing happens. A name with "_" first: an error, nothing written.
  const std::string before = user();
  fresh.eId->setText("");
  fresh.bSave->click();
  EXPECT_TRUE(ui->messages.empty());
  fresh.eId->setText("_Mine");
  fresh.bSave->click();
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].type, zel::MsgType::Error);
  EXPECT_EQ(ui->messages[0].text, "\"_\" not allowed as first char of name");
  // A name the file cannot hold is refused with an error box, not half written.
  fresh.eId->setText("a]b");
  fresh.bSave->click();
  EXPECT_EQ(ui->messages.size(), 2u);
  EXPECT_EQ(user(), before);
}

TEST_F(StylesDialogTest, NewCopyAndDeleteUserStyles) {
  StylesDialog& d = open();
  d.bStyleUserNew->click();
  const std::string fresh = section("New");
  EXPECT_NE(fresh.find("IconStyle_Icon_href=" + defaultStyle.iconStyle.href + "\r\n"), std::string::npos);
  EXPECT_NE(fresh.find("IconStyle_ColorStyle_colorKind=2\r\nIconStyle_ColorStyle_colorKind_Color_Color=16777215\r\n"
                       "IconStyle_hotSpot_x=0\r\nIconStyle_hotSpot_y=0\r\n"),
            std::string::npos);
  EXPECT_NE(fresh.find("BalloonStyle_text=$[name]<p>$[description]</p>\r\n"), std::string::npos);
  EXPECT_TRUE(texts(d.lbStylesUser).contains("New"));
  EXPECT_EQ(d.lbStylesUser->currentItem(), nullptr) << "the new style is neither selected nor loaded";
  EXPECT_EQ(d.eId->text(), "");

  // "New" again replaces a changed "New" without asking.
  click(d.lbStylesUser, "New");
  d.seIconStyleOpacity->setValue(5);
  d.bSave->click();
  d.bStyleUserNew->click();
  EXPECT_EQ(section("New"), fresh);

  // Copies of a user style get " new" until the name is free; the copy is selected and loaded.
  click(d.lbStylesUser, "Ortsuche");
  d.bStyleUserCopy->click();
  click(d.lbStylesUser, "Ortsuche");
  d.bStyleUserCopy->click();
  EXPECT_EQ(d.eId->text(), "Ortsuche new new");
  EXPECT_EQ(d.lbStylesUser->currentItem()->text(), "Ortsuche new new");
  EXPECT_EQ(d.seIconStyleOpacity->value(), 80);
  EXPECT_NE(section("Ortsuche new new").find("LineStyle_width=5\r\n"), std::string::npos) << "every key is copied";
  KmlStyle original, copy;
  GetStyle(original, base, "Ortsuche", 0);
  GetStyle(copy, base, "Ortsuche new new", 0);
  copy.id = original.id;
  EXPECT_EQ(copy, original);

  // A system style's copy drops the "_" (all of them: the copy must stay a user style); the
  // copy of a copy gets " new".
  click(d.lbStylesSystem, "__Twice");
  d.bStyleSystemCopy->click();
  EXPECT_EQ(d.eId->text(), "Twice");
  EXPECT_EQ(d.seIconStyleOpacity->value(), 20);
  click(d.lbStylesSystem, "_Std");
  d.bStyleSystemCopy->click();
  click(d.lbStylesSystem, "_Std");
  d.bStyleSystemCopy->click();
  EXPECT_EQ(section("Std"), "[Std]\r\nIconStyle_Icon_href=$base/std.png\r\nIconStyle_ColorStyle_colorKind=2\r\n\r\n");
  EXPECT_EQ(d.eId->text(), "Std new");
  // Loaded from the user file now: the user's $base.
  EXPECT_EQ(d.labelIconStyleIconHrefAnzeige->text(), "(D:\\Icons/std.png)");
  EXPECT_TRUE(ui->messages.empty());

  // Delete asks first; "No" keeps the style, "Yes" removes it. The editor keeps its content.
  click(d.lbStylesUser, "Std");
  ui->answers = {zel::MsgAnswer::No, zel::MsgAnswer::Yes};
  d.bStyleUserDelete->click();
  EXPECT_NE(section("Std"), "<missing>");
  d.bStyleUserDelete->click();
  EXPECT_EQ(section("Std"), "<missing>");
  ASSERT_EQ(ui->messages.size(), 2u);
  EXPECT_EQ(ui->messages[0].type, zel::MsgType::Confirmation);
  EXPECT_EQ(ui->messages[0].text, "Really delete the style Std?");
  EXPECT_FALSE(texts(d.lbStylesUser).contains("Std"));
  EXPECT_EQ(d.eId->text(), "Std");

  // A section head without entries can be deleted too.
  click(d.lbStylesUser, "Empty");
  d.bStyleUserDelete->click();
  EXPECT_FALSE(texts(d.lbStylesUser).contains("Empty"));

  // Without a selection the buttons do nothing.
  const std::string before = user();
  d.lbStylesUser->clearSelection();
  d.bStyleUserDelete->click();
  d.bStyleUserCopy->click();
  EXPECT_EQ(user(), before);
  EXPECT_EQ(ui->messages.size(), 3u);
}

TEST_F(StylesDialogTest, UserVariables) {
  StylesDialog& d = open();
  click(d.lbStylesUser, "Ortsuche");
  d.pagesAdministration->setCurrentWidget(d.pagesAdministrationPageVariables);

  // "$" is put in front of a name without it; an empty value stores nothing.
  ui->inputs = {QString("x"), QString("1"), QString("$y"), QString("2"),
                QString("z"), std::nullopt, std::nullopt,  QString("3")};
  for (int i = 0; i < 4; ++i) d.bVariableNew->click();
  EXPECT_EQ(texts(d.lbVariablesUser),
            (QStringList{"$url=http://example.org/$base", "$base=D:\\Icons", "$x=1", "$y=2"}));
  EXPECT_NE(user().find("$x=1\r\n$y=2\r\n\r\n[Ortsuche]"), std::string::npos);

  // A double click changes a value; cancelling or an empty answer changes nothing.
  ui->inputs = {std::nullopt, QString(""), QString("E:\\Pins")};
  for (int i = 0; i < 3; ++i) doubleClick(d.lbVariablesUser, d.lbVariablesUser->item(1)->text());
  EXPECT_EQ(d.lbVariablesUser->item(1)->text(), "$base=E:\\Pins");
  EXPECT_NE(user().find("[_Variables]\r\n$url=http://example.org/$base\r\n$base=E:\\Pins\r\n$x=1\r\n$y=2\r\n"),
            std::string::npos);

  // The preview follows once the page changes back.
  d.pagesAdministration->setCurrentWidget(d.pagesAdministrationPageStyles);
  EXPECT_EQ(d.labelIconStyleIconHrefAnzeige->text(), "(E:\\Pins\\icon_$number.png)");

  // Delete asks, then removes the key.
  d.pagesAdministration->setCurrentWidget(d.pagesAdministrationPageVariables);
  click(d.lbVariablesUser, "$x=1");
  d.bVariableDelete->click();
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "Really delete the variable $x?");
  EXPECT_EQ(user().find("$x="), std::string::npos);
  EXPECT_FALSE(texts(d.lbVariablesUser).contains("$x=1"));

  // A name the file cannot hold is refused with an error box.
  const std::string before = user();
  ui->inputs = {QString("a=b"), QString("1")};
  d.bVariableNew->click();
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
    if (auto* c = qobject_cast<const ColorCombo*>(o))
      for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
  }
  return out;
}

TEST_F(StylesDialogTest, GermanTextsFromTheLibrarysCatalogue) {
  const QStringList english = visibleTexts(StylesDialog(files, defaultStyle));
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  StylesDialog& d = open();
  const QStringList german = visibleTexts(d);
  ASSERT_EQ(german.size(), english.size());
  const QStringList same{"OK", "System:", "Name:", "Text:", "%", "Custom...", "Variable"};
  for (qsizetype i = 0; i < english.size(); ++i) {
    if (english[i].contains(QRegularExpression("[A-Za-z]")) && !same.contains(english[i])) {
      EXPECT_NE(german[i], english[i]) << "untranslated: " << english[i].toStdString();
    }
  }
  EXPECT_EQ(d.windowTitle(), "Stilverwaltung");
  EXPECT_EQ(d.bSave->text(), "Speichern");
  EXPECT_EQ(d.pagesAdministration->tabText(1), "Variablen");

  click(d.lbStylesUser, "Ortsuche");
  d.bStyleUserCopy->click();
  EXPECT_EQ(d.eId->text(), "Ortsuche neu");
  d.eId->setText("_x");
  d.bSave->click();
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "\"_\" ist als erstes Zeichen des Namens nicht erlaubt");
  // The program's own translators are not touched.
  EXPECT_EQ(QCoreApplication::translate("TF_Styles", "Save"), "Save");
}

TEST_F(StylesDialogTest, AdministrationExportOwnsTheDialogForTheCall) {
  base = (dir / "fresh" / "GE_Styles").string();
  fs::create_directories(dir / "fresh");
  QWidget program;
  QWidget* ownerSeen = nullptr;
  QWidget* handleSeen = nullptr;
  bool shown = false;
  QTimer::singleShot(0, &program, [&] {
    auto* form = program.findChild<StylesDialog*>();
    if (!form) {
      ADD_FAILURE() << "no style dialog owned by the program window";
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
      return;
    }
    ownerSeen = form->parentWidget();
    handleSeen = currentQuenloLibrary().appHandle;
    shown = form->isVisible();
    form->button2->click();
  });
  Style_Administration(&program, base);
  EXPECT_EQ(ownerSeen, &program);
  EXPECT_EQ(handleSeen, &program);
  EXPECT_TRUE(shown);
  EXPECT_EQ(currentQuenloLibrary().appHandle, nullptr) << "the library's own handle is back";
  EXPECT_EQ(program.findChild<StylesDialog*>(), nullptr) << "the form is released";
  EXPECT_EQ(zel::readFile(base + "_User.ini"), "");
  EXPECT_EQ(zel::readFile(base + "_System.ini"), "");
  const StyleFiles& libraryFiles = currentQuenloLibrary().styleFiles;
  EXPECT_FALSE(libraryFiles[0].ini || libraryFiles[1].ini);
  base = (dir / "GE_Styles").string();
}

TEST_F(StylesDialogTest, FilesThatCannotBeCreatedReachTheCaller) {
  QWidget program;
  EXPECT_THROW(Style_Administration(&program, (dir / "no such folder" / "GE_Styles").string()), std::runtime_error);
  EXPECT_EQ(currentQuenloLibrary().appHandle, nullptr);
  const StyleFiles& libraryFiles = currentQuenloLibrary().styleFiles;
  EXPECT_FALSE(libraryFiles[0].ini || libraryFiles[1].ini);
  EXPECT_TRUE(ui->messages.empty());
}

}  // namespace
