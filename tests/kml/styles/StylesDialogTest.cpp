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
#include "platform/Translation.h"
#include "shared/KmlTypes.h"
#include "kml/library/QuenloLibrary.h"
#include "kml/styles/StyleFiles.h"
#include "kml/gui/StyleWidgets.h"
#include "platform/UiService.h"
#include "tests/common/ScreenFit.h"
#include "tests/common/TestSupport.h"
#include "tests/common/WindowChild.h"

namespace fs = std::filesystem;

namespace {

// Returns the application object that the test program's main created, cast once into a
// function-local static; this is null if that instance is not a QApplication.
QApplication* application() {
  // The test program's one application object, made by its main.
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  return app;
}

// Entries are returned in the list's display order.
QStringList texts(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

// Returns the first entry whose text matches exactly. When none matches it records a non-fatal
// failure and returns null, so callers return early instead of dereferencing it.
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
  // Scrolling first puts the entry's rectangle inside the viewport, so the click at its centre
  // lands on the entry and fires the dialog's handlers as a user's click would.
  list->scrollToItem(item);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

void doubleClick(QListWidget* list, const QString& text) {
  QListWidgetItem* item = itemOf(list, text);
  if (!item) return;
  const QPoint at = list->visualItemRect(item).center();
  // A plain click at the same point makes the entry current before the double click arrives.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// The dialog's controls, found by the object names their settings are stored under.
struct Controls {
  // Every control is looked up by object name when Controls is built. The pointers stay valid only
  // while that dialog exists.
  explicit Controls(const QWidget& form) : form(form) {}
  // form must stay the first member: the other members' initializers run in declaration order and
  // use it.
  const QWidget& form;
  QWidget* stylesPage = zeltest::child<QWidget>(form, "ElPC_Administration_TS_Styles");
  QWidget* variablesPage = zeltest::child<QWidget>(form, "ElPC_Administration_TS_Variables");
  QTabWidget* pages = zeltest::child<QTabWidget>(form, "ElPC_Administration");
  QPushButton* ok = zeltest::child<QPushButton>(form, "Button2");
  QListWidget* userStyles = zeltest::child<QListWidget>(form, "ElLB_Styles_User");
  QPushButton* newUserStyle = zeltest::child<QPushButton>(form, "B_Style_User_New");
  QPushButton* copyUserStyle = zeltest::child<QPushButton>(form, "B_Style_User_Copy");
  QPushButton* deleteUserStyle = zeltest::child<QPushButton>(form, "B_Style_User_Delete");
  QListWidget* systemStyles = zeltest::child<QListWidget>(form, "ElLB_Styles_System");
  QPushButton* copySystemStyle = zeltest::child<QPushButton>(form, "B_Style_System_Copy");
  QLineEdit* name = zeltest::child<QLineEdit>(form, "ElE_ID");
  QLineEdit* iconHref = zeltest::child<QLineEdit>(form, "ElE_IconStyle_Icon_href");
  QLabel* iconHrefPreview = zeltest::child<QLabel>(form, "ElL_IconStyle_Icon_href_Anzeige");
  FloatSpinEdit* iconScale = zeltest::child<FloatSpinEdit>(form, "ElFSE_IconStyle_scale");
  QSpinBox* iconOpacity = zeltest::child<QSpinBox>(form, "ElSE_IconStyle_opacity");
  QRadioButton* noIconColor = zeltest::child<QRadioButton>(form, "ElGB_Color_RB_No");
  QRadioButton* assignedIconColor = zeltest::child<QRadioButton>(form, "ElGB_Color_RB_Assigned");
  QRadioButton* ownIconColor = zeltest::child<QRadioButton>(form, "ElGB_Color_RB_Color");
  ColorCombo* iconColor = zeltest::child<ColorCombo>(form, "ElCC_IconStyle_ColorStyle_colorKind_Color_Color");
  QSpinBox* anchorX = zeltest::child<QSpinBox>(form, "ElSE_IconStyle_hotSpot_x");
  QSpinBox* anchorY = zeltest::child<QSpinBox>(form, "ElSE_IconStyle_hotSpot_y");
  ColorCombo* labelColor = zeltest::child<ColorCombo>(form, "ElCC_LabelStyle_textColor");
  FloatSpinEdit* labelScale = zeltest::child<FloatSpinEdit>(form, "ElFSE_LabelStyle_scale");
  QSpinBox* labelOpacity = zeltest::child<QSpinBox>(form, "ElSE_LabelStyle_opacity");
  ColorCombo* balloonBackground = zeltest::child<ColorCombo>(form, "ElCC_BalloonStyle_bgColor");
  QSpinBox* balloonOpacity = zeltest::child<QSpinBox>(form, "ElSE_BalloonStyle_opacity");
  ColorCombo* balloonTextColor = zeltest::child<ColorCombo>(form, "ElCC_BalloonStyle_textColor");
  QLineEdit* balloonText = zeltest::child<QLineEdit>(form, "ElE_BalloonStyle_text");
  QPushButton* save = zeltest::child<QPushButton>(form, "B_Save");
  QListWidget* userVariables = zeltest::child<QListWidget>(form, "ElLB_Variables_User");
  QPushButton* newVariable = zeltest::child<QPushButton>(form, "B_Variable_New");
  QPushButton* deleteVariable = zeltest::child<QPushButton>(form, "B_Variable_Delete");
  QListWidget* systemVariables = zeltest::child<QListWidget>(form, "ElLB_Variables_System");
};

// Each test works on copies of the two style files in its own folder. TearDown closes any open
// dialog with OK. It then checks that both files are released and that the system file still
// matches its snapshot.
class StylesDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { application(); }
  void SetUp() override {
    // English is the Qt default so dialogs show English texts unless a test switches language.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The German C locale makes written reals use a comma, as in IconStyle_scale=1,5.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "locale de_DE.UTF-8 missing";
    for (const char* f : {"GE_Styles_User.ini", "GE_Styles_System.ini"})
      fs::copy_file(fs::path(ZELVORA_TEST_DATA) / f, dir / f);
    base = (dir / "GE_Styles").string();
    // This snapshot is compared in TearDown.
    systemBefore = zel::readFile(base + "_System.ini");
  }
  void TearDown() override {
    if (dlg) {
      // Closing with OK must release both files held in files.
      Controls(*dlg).ok->click();
      EXPECT_FALSE(files[StyleStore::User].ini || files[StyleStore::System].ini) << "closing releases both files";
      EXPECT_EQ(zel::readFile(base + "_System.ini"), systemBefore) << "the system file is never written";
    }
    // reset also runs when no dialog was opened or a test already closed it.
    dlg.reset();
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }
  // Making a new dialog destroys any earlier one held in dlg. The dialog receives files and
  // defaultStyle, which are fixture members.
  StylesDialog& open() {
    dlg = std::make_unique<StylesDialog>(files, defaultStyle, base);
    dlg->show();
    return *dlg;
  }
  std::string user() const { return zel::readFile(base + "_User.ini"); }
  // Returns the section from its head up to and including the line break before the next head, or
  // to the end of the file. "<missing>" is returned when no head matches. Example: in
  // "[A]\r\nk=1\r\n\r\n[B]" the next head's "\r\n[" starts at 10, so 12 characters
  // "[A]\r\nk=1\r\n\r\n" are returned.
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
  // The scripted UI lives for the whole test, so every box any dialog raises is recorded.
  zel::ScopedScriptedUi ui;
  // The style files and the default style handed to the dialogs the tests make.
  StyleFiles files;
  const KmlStyle defaultStyle = makeDefaultStyle();
  // dlg is declared after files and defaultStyle, so it is destroyed before the objects the dialog
  // was given.
  std::unique_ptr<StylesDialog> dlg;
};

TEST_F(StylesDialogTest, ListsAndLoadsStyles) {
  StylesDialog& d = open();
  Controls c(d);
  EXPECT_EQ(d.windowTitle(), "Style administration");
  EXPECT_EQ(c.pages->currentWidget(), c.stylesPage);
  EXPECT_EQ(texts(c.userStyles), (QStringList{"Empty", "OnlyIcon", "Ortsuche", "Städte"}));
  EXPECT_TRUE(texts(c.systemStyles).contains("_Std"));
  // The "_Variables" section holds variables and is not listed as a style.
  EXPECT_FALSE(texts(c.systemStyles).contains("_Variables"));
  EXPECT_EQ(texts(c.userVariables), (QStringList{"$url=http://example.org/$base", "$base=D:\\Icons"}));
  EXPECT_EQ(texts(c.systemVariables), (QStringList{"$base=/usr/share/icons"}));
  // Design values until a style is loaded.
  EXPECT_EQ(c.anchorX->value(), 6);
  EXPECT_FALSE(c.noIconColor->isChecked() || c.assignedIconColor->isChecked() || c.ownIconColor->isChecked());
  EXPECT_EQ(c.labelColor->colorValue(), -1);

  click(c.userStyles, "Ortsuche");
  EXPECT_EQ(c.name->text(), "Ortsuche");
  // The field keeps the stored text with $BASE. The preview shows it expanded with the user file's
  // variables, in parentheses, leaving $number as it is.
  EXPECT_EQ(c.iconHref->text(), "$BASE\\icon_$number.png");
  EXPECT_EQ(c.iconHrefPreview->text(), "(D:\\Icons\\icon_$number.png)");
  EXPECT_DOUBLE_EQ(c.iconScale->value(), 1.5);
  EXPECT_EQ(c.iconOpacity->value(), 80);
  EXPECT_TRUE(c.ownIconColor->isChecked());
  EXPECT_EQ(c.iconColor->colorValue(), 255);
  EXPECT_EQ(c.iconColor->currentText(), "Red");
  // The stored hot spot 2.5 is shown rounded half to even.
  EXPECT_EQ(c.anchorX->value(), 2) << "2.5 rounds to the even neighbour";
  EXPECT_EQ(c.anchorY->value(), 7);
  EXPECT_EQ(c.labelColor->colorValue(), 0x00FF00);
  EXPECT_DOUBLE_EQ(c.labelScale->value(), 0.8);
  EXPECT_EQ(c.labelOpacity->value(), 100);
  // The background keeps its stored negative system colour code, and the combo names it "Window".
  EXPECT_EQ(c.balloonBackground->colorValue(), -16777211);
  EXPECT_EQ(c.balloonBackground->currentText(), "Window");
  EXPECT_EQ(c.balloonOpacity->value(), 50);
  EXPECT_EQ(c.balloonTextColor->colorValue(), 16711680);
  EXPECT_EQ(c.balloonText->text(), "<b>$[name]</b>");

  // Kind 2 checks "Assigned" and leaves the combo showing the colour loaded before.
  click(c.userStyles, "OnlyIcon");
  EXPECT_TRUE(c.assignedIconColor->isChecked());
  EXPECT_EQ(c.iconColor->colorValue(), 255);
  EXPECT_EQ(c.iconHrefPreview->text(), "(http://example.org/D:\\Icons/pin.png)");
  EXPECT_EQ(c.anchorX->value(), 0);

  click(c.userStyles, "Städte");
  EXPECT_EQ(c.anchorX->value(), 4) << "3.5 rounds to the even neighbour";

  // A system name reads the system file and its variables; a name without "_" in the system
  // list reads the user file, which lacks it: the defaults.
  click(c.systemStyles, "_Std");
  EXPECT_EQ(c.iconHrefPreview->text(), "(/usr/share/icons/std.png)");
  click(c.systemStyles, "Plain");
  EXPECT_EQ(c.iconOpacity->value(), 100);
  EXPECT_EQ(c.balloonBackground->colorValue(), 0xFFFFFF);
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(StylesDialogTest, SaveWritesTheEditorIntoTheUserFile) {
  StylesDialog& d = open();
  Controls c(d);
  click(c.userStyles, "Ortsuche");
  // The surrounding spaces are trimmed, so the section is written as "[Neu Stil]".
  c.name->setText("  Neu Stil ");
  // "No colour" is written as colour kind 1.
  c.noIconColor->setChecked(true);
  c.save->click();
  // The editor has no line style controls, so a saved section holds only these keys, in this
  // order, with reals written in the German notation.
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
  EXPECT_TRUE(texts(c.userStyles).contains("Neu Stil"));
  EXPECT_NE(section("Ortsuche"), "<missing>") << "saving under a new name keeps the old style";

  // Saving a style again replaces its whole section: the line keys are gone.
  click(c.userStyles, "Ortsuche");
  c.ownIconColor->setChecked(true);
  c.iconColor->setColorValue(0x800000);
  c.save->click();
  EXPECT_NE(section("Ortsuche").find("IconStyle_ColorStyle_colorKind_Color_Color=8388608\r\n"), std::string::npos);
  EXPECT_EQ(section("Ortsuche").find("LineStyle_"), std::string::npos);
  KmlStyle s;
  // GetStyle reads the file on its own and gets the new colour. The line width falls back to the
  // default because those keys are gone.
  GetStyle(s, base, "Ortsuche", 0);
  EXPECT_TRUE(files[StyleStore::User].ini) << "a lookup leaves the form's open files alone";
  EXPECT_EQ(s.iconStyle.colorStyle.colorKindColor, 0x800000);
  EXPECT_EQ(s.lineStyle.width, defaultStyle.lineStyle.width);

  // A fresh editor has no colour kind: neither kind key is written, GetStyle gives kind 2.
  c.ok->click();
  // A fresh dialog checks no colour kind, so neither kind key is written. The hot spot x keeps its
  // design value 6.
  StylesDialog& fresh = open();
  Controls f(fresh);
  f.name->setText("Fresh");
  f.save->click();
  EXPECT_EQ(section("Fresh").find("colorKind"), std::string::npos);
  EXPECT_NE(section("Fresh").find("IconStyle_hotSpot_x=6\r\n"), std::string::npos);
  // Without kind keys GetStyle uses kind 2 and takes the assigned colour 0x0000FF.
  GetStyle(s, base, "Fresh", 0x0000FF);
  EXPECT_EQ(s.iconStyle.colorStyle.colorKind, 2);
  EXPECT_EQ(s.iconStyle.colorStyle.color, 0x0000FF);
  EXPECT_TRUE(ui->messages.empty());

  // No name: nothing happens. A name with "_" first: an error, nothing written.
  const std::string before = user();
  // An empty name is ignored without a message. A leading "_" raises one Error box and writes
  // nothing.
  f.name->setText("");
  f.save->click();
  EXPECT_TRUE(ui->messages.empty());
  f.name->setText("_Mine");
  f.save->click();
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].type, zel::MsgType::Error);
  EXPECT_EQ(ui->messages[0].text, "\"_\" not allowed as first char of name");
  // A name the file cannot hold is refused with an error box, not half written.
  f.name->setText("a]b");
  f.save->click();
  EXPECT_EQ(ui->messages.size(), 2u);
  EXPECT_EQ(user(), before);
}

TEST_F(StylesDialogTest, NewCopyAndDeleteUserStyles) {
  StylesDialog& d = open();
  Controls c(d);
  // "New" writes a section from the default style: icon address, kind 2, colour 16777215, hot spot
  // 0,0 and the default balloon text.
  c.newUserStyle->click();
  const std::string fresh = section("New");
  EXPECT_NE(fresh.find("IconStyle_Icon_href=" + defaultStyle.iconStyle.href + "\r\n"), std::string::npos);
  EXPECT_NE(fresh.find("IconStyle_ColorStyle_colorKind=2\r\nIconStyle_ColorStyle_colorKind_Color_Color=16777215\r\n"
                       "IconStyle_hotSpot_x=0\r\nIconStyle_hotSpot_y=0\r\n"),
            std::string::npos);
  EXPECT_NE(fresh.find("BalloonStyle_text=$[name]<p>$[description]</p>\r\n"), std::string::npos);
  EXPECT_TRUE(texts(c.userStyles).contains("New"));
  // The new style is only added to the list; the editor stays empty.
  EXPECT_EQ(c.userStyles->currentItem(), nullptr) << "the new style is neither selected nor loaded";
  EXPECT_EQ(c.name->text(), "");

  // "New" again replaces a changed "New" without asking.
  click(c.userStyles, "New");
  c.iconOpacity->setValue(5);
  c.save->click();
  c.newUserStyle->click();
  EXPECT_EQ(section("New"), fresh);

  // Copies of a user style get " new" until the name is free; the copy is selected and loaded.
  click(c.userStyles, "Ortsuche");
  c.copyUserStyle->click();
  click(c.userStyles, "Ortsuche");
  c.copyUserStyle->click();
  EXPECT_EQ(c.name->text(), "Ortsuche new new");
  EXPECT_EQ(c.userStyles->currentItem()->text(), "Ortsuche new new");
  EXPECT_EQ(c.iconOpacity->value(), 80);
  EXPECT_NE(section("Ortsuche new new").find("LineStyle_width=5\r\n"), std::string::npos) << "every key is copied";
  KmlStyle original, copy;
  GetStyle(original, base, "Ortsuche", 0);
  GetStyle(copy, base, "Ortsuche new new", 0);
  // Only the ids differ; once they are equal, the copy reads back identical to the original.
  copy.id = original.id;
  EXPECT_EQ(copy, original);

  // A system style's copy drops the "_" (all of them: the copy must stay a user style); the
  // copy of a copy gets " new".
  click(c.systemStyles, "__Twice");
  c.copySystemStyle->click();
  EXPECT_EQ(c.name->text(), "Twice");
  EXPECT_EQ(c.iconOpacity->value(), 20);
  // The first copy of "_Std" becomes "Std", and the second finds "Std" taken and becomes "Std
  // new". The Std section is copied verbatim, blank line included, with $base left unexpanded.
  click(c.systemStyles, "_Std");
  c.copySystemStyle->click();
  click(c.systemStyles, "_Std");
  c.copySystemStyle->click();
  EXPECT_EQ(section("Std"), "[Std]\r\nIconStyle_Icon_href=$base/std.png\r\nIconStyle_ColorStyle_colorKind=2\r\n\r\n");
  EXPECT_EQ(c.name->text(), "Std new");
  // Loaded from the user file now: the user's $base.
  EXPECT_EQ(c.iconHrefPreview->text(), "(D:\\Icons/std.png)");
  EXPECT_TRUE(ui->messages.empty());

  // Delete asks first; "No" keeps the style, "Yes" removes it. The editor keeps its content.
  click(c.userStyles, "Std");
  // Answers are used in order: the first delete gets No and keeps the style, the second gets Yes
  // and removes it.
  ui->answers = {zel::MsgAnswer::No, zel::MsgAnswer::Yes};
  c.deleteUserStyle->click();
  EXPECT_NE(section("Std"), "<missing>");
  c.deleteUserStyle->click();
  EXPECT_EQ(section("Std"), "<missing>");
  ASSERT_EQ(ui->messages.size(), 2u);
  EXPECT_EQ(ui->messages[0].type, zel::MsgType::Confirmation);
  EXPECT_EQ(ui->messages[0].text, "Really delete the style Std?");
  EXPECT_FALSE(texts(c.userStyles).contains("Std"));
  // Deleting leaves the editor's content in place.
  EXPECT_EQ(c.name->text(), "Std");

  // A section head without entries can be deleted too.
  click(c.userStyles, "Empty");
  // This delete raises the third confirmation; with the scripted answers used up it still removes
  // the entry.
  c.deleteUserStyle->click();
  EXPECT_FALSE(texts(c.userStyles).contains("Empty"));

  // Without a selection the buttons do nothing.
  const std::string before = user();
  // With no selection, delete and copy neither write nor ask, so the count stays at three.
  c.userStyles->clearSelection();
  c.deleteUserStyle->click();
  c.copyUserStyle->click();
  EXPECT_EQ(user(), before);
  EXPECT_EQ(ui->messages.size(), 3u);
}

TEST_F(StylesDialogTest, UserVariables) {
  StylesDialog& d = open();
  Controls c(d);
  click(c.userStyles, "Ortsuche");
  c.pages->setCurrentWidget(c.variablesPage);

  // "$" is put in front of a name without it; an empty value stores nothing.
  ui->inputs = {QString("x"), QString("1"), QString("$y"), QString("2"),
                QString("z"), std::nullopt, std::nullopt,  QString("3")};
  for (int i = 0; i < 4; ++i) c.newVariable->click();
  EXPECT_EQ(texts(c.userVariables), (QStringList{"$url=http://example.org/$base", "$base=D:\\Icons", "$x=1", "$y=2"}));
  // New variables are appended at the end of the _Variables section, before the blank line and the
  // next section.
  EXPECT_NE(user().find("$x=1\r\n$y=2\r\n\r\n[Ortsuche]"), std::string::npos);

  // A double click changes a value; cancelling or an empty answer changes nothing.
  ui->inputs = {std::nullopt, QString(""), QString("E:\\Pins")};
  for (int i = 0; i < 3; ++i) doubleClick(c.userVariables, c.userVariables->item(1)->text());
  EXPECT_EQ(c.userVariables->item(1)->text(), "$base=E:\\Pins");
  EXPECT_NE(user().find("[_Variables]\r\n$url=http://example.org/$base\r\n$base=E:\\Pins\r\n$x=1\r\n$y=2\r\n"),
            std::string::npos);

  // The preview follows once the page changes back.
  c.pages->setCurrentWidget(c.stylesPage);
  EXPECT_EQ(c.iconHrefPreview->text(), "(E:\\Pins\\icon_$number.png)");

  // Delete asks, then removes the key.
  c.pages->setCurrentWidget(c.variablesPage);
  // With no scripted answer left, the confirmation still lets the delete go ahead.
  click(c.userVariables, "$x=1");
  c.deleteVariable->click();
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "Really delete the variable $x?");
  EXPECT_EQ(user().find("$x="), std::string::npos);
  EXPECT_FALSE(texts(c.userVariables).contains("$x=1"));

  // A name the file cannot hold is refused with an error box.
  const std::string before = user();
  // A "=" in the name would split key and value in the file, so it is refused with an error box
  // and nothing is written.
  ui->inputs = {QString("a=b"), QString("1")};
  c.newVariable->click();
  ASSERT_EQ(ui->messages.size(), 2u);
  EXPECT_EQ(ui->messages[1].type, zel::MsgType::Error);
  EXPECT_EQ(user(), before);
}

// Every text the user sees, in the order the controls were made.
QStringList visibleTexts(const QWidget& w) {
  // The window title comes first. Then, for each descendant in the order findChildren gives, its
  // label, button text, group title, tab texts and colour combo entries are added.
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
  // The English texts come from a temporary dialog made while the default locale is English. The
  // German dialog has the same controls, so the two lists are compared position by position.
  const QStringList english = visibleTexts(StylesDialog(files, defaultStyle, base));
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  StylesDialog& d = open();
  Controls c(d);
  const QStringList german = visibleTexts(d);
  ASSERT_EQ(german.size(), english.size());
  // These texts read the same in both languages, and texts without any letter are skipped.
  const QStringList same{"OK", "System:", "Name:", "Text:", "%", "Custom...", "Variable"};
  for (qsizetype i = 0; i < english.size(); ++i) {
    if (english[i].contains(QRegularExpression("[A-Za-z]")) && !same.contains(english[i])) {
      EXPECT_NE(german[i], english[i]) << "untranslated: " << english[i].toStdString();
    }
  }
  EXPECT_EQ(d.windowTitle(), "Stilverwaltung");
  EXPECT_EQ(c.save->text(), "Speichern");
  EXPECT_EQ(c.pages->tabText(1), "Variablen");

  click(c.userStyles, "Ortsuche");
  c.copyUserStyle->click();
  // The copy suffix is translated as well.
  EXPECT_EQ(c.name->text(), "Ortsuche neu");
  c.name->setText("_x");
  c.save->click();
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "\"_\" ist als erstes Zeichen des Namens nicht erlaubt");
  // The program's own translators are not touched.
  EXPECT_EQ(QCoreApplication::translate("TF_Styles", "Save"), "Save");
}

// The form follows the program's language as it was last switched, whatever the default
// locale says: its texts, its numbers, and it fits a screen of 800 x 600 in each language.
TEST_F(StylesDialogTest, FollowsTheProgramsLanguageSwitchAndFitsASmallScreen) {
  // The cases go German, English, German, so switching back is covered. Each default locale is the
  // opposite language, so texts taken from it would fail.
  zel::Translation programTranslation("Zelvora", true);
  struct Case {
    const char* language;
    QLocale defaultLocale;  // the other language: the form must not take it
    const char* title;
    const char* save;
    const char* scale;
  } const cases[] = {
      {"de", QLocale(QLocale::English, QLocale::UnitedStates), "Stilverwaltung", "Speichern", "1,0"},
      {"en", QLocale(QLocale::German, QLocale::Germany), "Style administration", "Save", "1.0"},
      {"de", QLocale(QLocale::English, QLocale::UnitedStates), "Stilverwaltung", "Speichern", "1,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    QLocale::setDefault(c.defaultLocale);
    programTranslation.setLanguage(c.language);
    StylesDialog& d = open();
    Controls controls(d);
    EXPECT_EQ(d.windowTitle(), c.title);
    EXPECT_EQ(controls.save->text(), c.save);
    // The decimal separator of the scale fields follows the program's language as well.
    EXPECT_EQ(controls.iconScale->text(), c.scale);
    EXPECT_EQ(controls.labelScale->text(), c.scale);
    const QStringList faults = zeltest::screenFitFaultsOfEveryPage(d);
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    // Each dialog is closed and released before the next case, so open() builds a new one and
    // TearDown finds none.
    controls.ok->click();
    dlg.reset();
  }
  // The last case left German active; the empty language is set so later tests do not start with
  // it.
  programTranslation.setLanguage("");
}

// The folder holds no style files: the call creates both empty. The dialog is a child of the
// program window, and appHandle is that window only during the call. Afterwards both files are
// released.
TEST_F(StylesDialogTest, AdministrationExportOwnsTheDialogForTheCall) {
  base = (dir / "fresh" / "GE_Styles").string();
  fs::create_directories(dir / "fresh");
  QWidget program;
  QWidget* ownerSeen = nullptr;
  QWidget* handleSeen = nullptr;
  bool shown = false;
  // The timer has the program window as its context. If no style dialog is found, any modal widget
  // is closed so the call returns instead of blocking.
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
    Controls(*form).ok->click();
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
  EXPECT_FALSE(libraryFiles[StyleStore::User].ini || libraryFiles[StyleStore::System].ini);
  base = (dir / "GE_Styles").string();
}

TEST_F(StylesDialogTest, FilesThatCannotBeCreatedReachTheCaller) {
  QWidget program;
  // The files cannot be created in a missing folder. The runtime_error reaches the caller, with
  // the handle reset, both files released and no message box.
  EXPECT_THROW(Style_Administration(&program, (dir / "no such folder" / "GE_Styles").string()), std::runtime_error);
  EXPECT_EQ(currentQuenloLibrary().appHandle, nullptr);
  const StyleFiles& libraryFiles = currentQuenloLibrary().styleFiles;
  EXPECT_FALSE(libraryFiles[StyleStore::User].ini || libraryFiles[StyleStore::System].ini);
  EXPECT_TRUE(ui->messages.empty());
}

}  // namespace
