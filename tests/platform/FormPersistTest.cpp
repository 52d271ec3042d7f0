/*
 * Checks that FormPersist saves each kind of bound control property into the "Zelvora" settings
 * and puts it back when a new window with the same bindings is shown. Window builds the controls,
 * binds them in a FormPersist table under the name "F_Test" and attaches the table to the widget.
 * Frame values sit directly under that name and control values under "F_Test/<object name>", as
 * the reads of "F_Test/Password" and "F_Test/Left" show. Each test starts with an empty settings
 * folder of its own.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/FileUtil.h"
#include "platform/FormPersist.h"
#include "platform/ProtectedPassword.h"
#include "platform/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

// A window with one control per stored property; its table is attached like a dialog's.
struct Window {
  QWidget w;
  QLineEdit* edit;
  QLineEdit* password;
  QPlainTextEdit* memo;
  QCheckBox* check;
  QAction* action;
  QToolButton* down;
  QGroupBox* box;
  QSplitter* split;
  QWidget* left;
  int tag = 0;
  zel::FormPersist* table;

  Window() {
    // The object names form the stored keys, so renaming a control here changes where its value is
    // kept.
    w.setObjectName("F_Test");
    auto* l = new QVBoxLayout(&w);
    auto add = [&](auto* c, const char* name) {
      c->setObjectName(name);
      l->addWidget(c);
      return c;
    };
    edit = add(new QLineEdit, "Edit");
    password = add(new QLineEdit, "Password");
    memo = add(new QPlainTextEdit, "Memo");
    check = add(new QCheckBox, "Check");
    // The designed value is checked and the box's is unchecked, so both a restored value and an
    // untouched default can be told apart.
    check->setChecked(true);
    down = add(new QToolButton, "Down");
    down->setCheckable(true);
    box = add(new QGroupBox, "Box");
    box->setCheckable(true);
    box->setChecked(false);
    action = new QAction(&w);
    action->setObjectName("Action");
    action->setCheckable(true);
    split = add(new QSplitter(Qt::Horizontal), "Split");
    left = new QWidget(split);
    left->setObjectName("Left");
    new QWidget(split);
    // The designed left pane is 100 wide; a restored width of 150 proves the width came from the
    // settings.
    split->setSizes({100, 200});
    w.resize(400, 400);
    table = new zel::FormPersist("F_Test", "Zelvora", &w);
    // The second argument of text marks the password for protected storage. number keeps the plain
    // int tag under the key "Tag" through the getter and setter lambdas.
    table->windowFrame(&w)
        .text(edit)
        .text(password, true)
        .text(memo)
        .checked(check)
        .checked(action)
        .down(down)
        .checkBoxChecked(box)
        .number(
            edit, "Tag", [this] { return tag; }, [this](int v) { tag = v; })
        .width(left);
    table->attach(&w);
  }
};

class FormPersistTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel test processes apart, and remove_all clears what an earlier
    // aborted run left behind.
    dir_ = fs::temp_directory_path() / ("zel-persist-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    // The third argument 1 overwrites any existing value, so the settings go to dir_ for this
    // process and not to the user's real configuration.
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(FormPersistTest, EveryPropertyTypeSurvivesHidingTheWindow) {
  {
    Window a;
    a.w.show();
    a.w.setGeometry(40, 50, 420, 380);
    QApplication::processEvents();
    a.edit->setText(QString::fromUtf8("Müller"));
    a.password->setText("s3cret-pw");
    a.memo->setPlainText("a=b\nc=d");
    a.check->setChecked(false);
    a.action->setChecked(true);
    a.down->setChecked(true);
    a.box->setChecked(true);
    a.tag = 3;
    zel::setExtent(a.left, 150, true);  // as a user drags the splitter
    // The block ends right after this, destroying window a before the file is read and window b is
    // built.
    a.w.hide();
  }
  const std::string file = zel::readFile(zel::SettingsStore::fileFor("Zelvora"));
  // The password must not appear in the clear anywhere in the file.
  EXPECT_EQ(file.find("s3cret-pw"), std::string::npos);
  zel::SettingsStore store("Zelvora");
  const std::string stored = store.readText("F_Test/Password", "Text").value_or("");
  EXPECT_EQ(zel::unprotectPassword(stored), "s3cret-pw");
  EXPECT_EQ(store.readNumber("F_Test/Left", "Width"), 150);
  // The window was never on top nor maximised or minimised, so both values are written as 0.
  EXPECT_EQ(store.readNumber("F_Test", "Topmost"), 0);
  EXPECT_EQ(store.readNumber("F_Test", "State"), 0);

  Window b;
  b.w.show();
  QApplication::processEvents();
  EXPECT_EQ(b.edit->text(), QString::fromUtf8("Müller"));
  EXPECT_EQ(b.password->text(), "s3cret-pw");
  EXPECT_EQ(b.memo->toPlainText(), "a=b\nc=d");
  EXPECT_FALSE(b.check->isChecked());
  EXPECT_TRUE(b.action->isChecked());
  EXPECT_TRUE(b.down->isChecked());
  EXPECT_TRUE(b.box->isChecked());
  EXPECT_EQ(b.tag, 3);
  // The first splitter size is the left pane's width.
  EXPECT_EQ(b.split->sizes().value(0), 150);
  EXPECT_EQ(b.w.geometry(), QRect(40, 50, 420, 380));
}

TEST_F(FormPersistTest, NothingStoredLeavesTheDesignedValues) {
  Window a;
  a.w.show();
  // Nothing is stored, so every control keeps what the constructor gave it.
  EXPECT_EQ(a.edit->text(), "");
  EXPECT_TRUE(a.check->isChecked());
  EXPECT_FALSE(a.box->isChecked());
  EXPECT_EQ(a.w.size(), QSize(400, 400));
}

TEST_F(FormPersistTest, FrameOffEveryScreenComesBackOnTheScreen) {
  {
    zel::SettingsStore store("Zelvora");
    // These coordinates lie far outside any screen. The test expects the window to be moved so its
    // centre is on the primary screen, its size kept and the stored minimised state not applied.
    store.writeNumber("F_Test", "Left", -30000);
    store.writeNumber("F_Test", "Top", 30000);
    store.writeNumber("F_Test", "Width", 430);
    store.writeNumber("F_Test", "Height", 420);
    store.writeNumber("F_Test", "State", 1);  // minimised
    store.commit();
  }
  Window a;
  a.w.show();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(screen.contains(a.w.geometry().center()));
  EXPECT_EQ(a.w.size(), QSize(430, 420));
  EXPECT_FALSE(a.w.windowState() & Qt::WindowMinimized);
}

// A window that sizes and places itself keeps its state only: maximised and on top when
// restored before it is shown, its frame neither read nor written.
TEST_F(FormPersistTest, StateOnlyWindowKeepsStateAndTopmostButNotItsFrame) {
  {
    zel::SettingsStore store("Zelvora");
    store.writeNumber("F_Self", "Left", 7);
    store.writeNumber("F_Self", "Top", 8);
    store.writeNumber("F_Self", "Width", 90);
    store.writeNumber("F_Self", "Height", 80);
    store.writeNumber("F_Self", "State", 2);
    store.writeNumber("F_Self", "Topmost", 1);
    store.commit();
  }
  QWidget hidden;
  hidden.resize(300, 200);
  zel::FormPersist table("F_Self");
  // The state is restored before the widget is shown, so maximised and on top are both applied
  // while the size stays 300 by 200.
  table.windowState(&hidden).restore();
  EXPECT_TRUE(hidden.windowState() & Qt::WindowMaximized);
  EXPECT_TRUE(hidden.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(hidden.size(), QSize(300, 200));

  QWidget shown;
  shown.show();
  zel::FormPersist later("F_Self");
  // The widget is already shown here; the on-top flag is not applied, and the test checks that the
  // widget stays visible.
  later.windowState(&shown).restore();
  EXPECT_TRUE(shown.isVisible());
  EXPECT_FALSE(shown.windowFlags() & Qt::WindowStaysOnTopHint);
  shown.setWindowState(Qt::WindowNoState);
  // save writes only State and Topmost; Left and Width keep the 7 and 90 written above.
  later.save();
  zel::SettingsStore store("Zelvora");
  EXPECT_EQ(store.readNumber("F_Self", "State"), 0);
  EXPECT_EQ(store.readNumber("F_Self", "Topmost"), 0);
  EXPECT_EQ(store.readNumber("F_Self", "Left"), 7);
  EXPECT_EQ(store.readNumber("F_Self", "Width"), 90);
}

TEST_F(FormPersistTest, DamagedPasswordReadsAsEmptyAndOtherValuesStillRestore) {
  {
    zel::SettingsStore store("Zelvora");
    // This text was not made by protectPassword, so it reads as an empty password, and the edit's
    // value must still be restored.
    store.writeText("F_Test/Password", "Text", "plain text from elsewhere");
    store.writeText("F_Test/Edit", "Text", "kept");
    store.commit();
  }
  Window a;
  a.w.show();
  EXPECT_EQ(a.password->text(), "");
  EXPECT_EQ(a.edit->text(), "kept");
}

}  // namespace
