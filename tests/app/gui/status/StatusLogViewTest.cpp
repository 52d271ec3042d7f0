// The status log view: the lines come back as they were appended (any length, any script),
// whole lines are selected and copied, and the view follows the end only while it shows it.
#include "app/gui/StatusLogView.h"
#include "app/gui/StatusMemo.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

void click(StatusLogView& view, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const int y = (row - view.verticalScrollBar()->value()) * view.fontMetrics().lineSpacing() + 2;
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, y), view.viewport()->mapToGlobal(QPointF(10, y)),
                    Qt::LeftButton, Qt::LeftButton, modifiers);
  QApplication::sendEvent(view.viewport(), &press);
}

void key(StatusLogView& view, int key, Qt::KeyboardModifiers modifiers) {
  QKeyEvent e(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(&view, &e);
}

}  // namespace

TEST(StatusLogView, LinesComeBackAsAppended) {
  const QString longLine(1 << 19, QChar(0x00E4));  // 1 MiB as UTF-8: longer than a storage block
  struct Case {
    const char* name;
    QStringList appends;
  } cases[] = {
      {"one line per call", {"Places loading ...", "Places loaded"}},
      {"several lines in one call", {"a\nb\nc"}},
      {"empty lines stay", {"", "x\n\ny", ""}},
      {"other scripts", {"Käthe Zoë → Sören", "日本語"}},
      {"a line larger than a block", {"before", longLine, "after"}},
  };
  // Each case as QString and as UTF-8 bytes: both paths keep the same lines.
  for (const Case& c : cases)
    for (const bool utf8 : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (utf8 ? " (UTF-8)" : ""));
      StatusLogView view;
      MemoStatusSink sink(&view);
      QStringList expected;
      for (const QString& text : c.appends) {
        if (utf8) {
          const QByteArray bytes = text.toUtf8();
          sink.addLinesUtf8(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        } else {
          sink.addLine(text);
        }
        expected += text.split('\n');
      }
      ASSERT_EQ(view.lineCount(), expected.size());
      for (int i = 0; i < expected.size(); ++i) EXPECT_EQ(view.line(i), expected[i]) << i;
      EXPECT_EQ(view.toPlainText(), expected.join('\n'));
      sink.clear();
      EXPECT_EQ(view.lineCount(), 0);
      EXPECT_TRUE(view.toPlainText().isEmpty());
    }
  // Many lines fill several blocks; every one is found again.
  StatusLogView view;
  QString batch;
  for (int i = 0; i < 200000; ++i) batch += QStringLiteral("> Place number %1, Kreis Süd\n").arg(i);
  batch.chop(1);
  view.appendLines(batch);
  ASSERT_EQ(view.lineCount(), 200000);
  for (int i : {0, 1, 29999, 30000, 123456, 199999})
    EXPECT_EQ(view.line(i), QStringLiteral("> Place number %1, Kreis Süd").arg(i));
}

TEST(StatusLogView, SelectsAndCopiesWholeLines) {
  StatusLogView view;
  view.resize(300, 10 * view.fontMetrics().lineSpacing() + 20);
  view.show();
  for (int i = 0; i < 50; ++i) view.appendLines(QStringLiteral("line %1").arg(i));
  view.verticalScrollBar()->setValue(20);

  click(view, 22);
  click(view, 25, Qt::ShiftModifier);
  EXPECT_EQ(view.selectionFirst(), 22);
  EXPECT_EQ(view.selectionLast(), 25);
  key(view, Qt::Key_Up, Qt::ShiftModifier);
  key(view, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "line 22\nline 23\nline 24");

  click(view, 21);  // a plain click starts a new selection
  key(view, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "line 21");

  key(view, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(view.selectedText().split('\n').size(), 50);
  view.clear();
  EXPECT_EQ(view.selectionFirst(), -1);
}

TEST(StatusLogView, FollowsTheEndOnlyWhileShowingIt) {
  StatusLogView view;
  view.resize(300, 10 * view.fontMetrics().lineSpacing() + 20);
  view.show();
  QScrollBar* bar = view.verticalScrollBar();
  for (int i = 0; i < 100; ++i) view.appendLines(QStringLiteral("line %1").arg(i));
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_GT(bar->maximum(), 80);

  bar->setValue(10);  // the user scrolls up: new lines leave the view where it is
  view.appendLines(QStringLiteral("more\nmore"));
  EXPECT_EQ(bar->value(), 10);
  EXPECT_FALSE(view.followsEnd());

  bar->setValue(bar->maximum());  // back at the end: it follows again
  view.appendLines(QStringLiteral("last"));
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_EQ(bar->maximum() + bar->pageStep(), view.lineCount());
}

// A screen reader reads the log through Qt's accessibility API: a read-only text whose lines
// are separated by "\n", and the selected lines as its selection (both ways).
TEST(StatusLogView, ReadableThroughAccessibility) {
  StatusLogView view;
  view.resize(300, 200);
  view.show();
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&view);
  ASSERT_NE(a, nullptr);
  QAccessibleTextInterface* t = a->textInterface();
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(a->state().readOnly);
  EXPECT_TRUE(a->role() == QAccessible::EditableText || a->role() == QAccessible::StaticText);
  EXPECT_EQ(t->characterCount(), 0);
  EXPECT_EQ(t->selectionCount(), 0);
  // An empty log shows no scroll bar.
  EXPECT_FALSE(view.verticalScrollBar()->isVisible());
  EXPECT_FALSE(view.horizontalScrollBar()->isVisible());

  // A character outside the basic plane counts two offsets, as in a QString.
  const QString text = QStringLiteral("Places loading ...\nKäthe 😀 Zoë\n\nPlaces loaded");
  view.appendLines(text);
  EXPECT_EQ(t->characterCount(), text.size());
  EXPECT_EQ(t->text(0, t->characterCount()), text);
  EXPECT_EQ(a->text(QAccessible::Value), text);
  const qsizetype second = text.indexOf(QStringLiteral("Käthe"));
  EXPECT_EQ(t->text(int(second), int(second) + 9), QStringLiteral("Käthe 😀 "));

  view.selectLines(1, 2);
  int start = -1, end = -1;
  ASSERT_EQ(t->selectionCount(), 1);
  t->selection(0, &start, &end);
  EXPECT_EQ(t->text(start, end), QStringLiteral("Käthe 😀 Zoë\n"));

  // A selection set over the interface covers the lines it touches.
  const qsizetype last = text.indexOf(QStringLiteral("loaded"));
  t->setSelection(0, int(last), int(last) + 3);
  EXPECT_EQ(view.selectionFirst(), 3);
  EXPECT_EQ(view.selectedText(), QStringLiteral("Places loaded"));
  t->removeSelection(0);
  EXPECT_EQ(t->selectionCount(), 0);

  // After a clear the offsets start again.
  view.clear();
  view.appendLines(u"x");
  EXPECT_EQ(t->characterCount(), 1);
  EXPECT_EQ(t->text(0, 1), QStringLiteral("x"));
}

// Selecting with mouse or keys fills the X11 primary selection, as a text box does (run with
// QT_QPA_PLATFORM=xcb under an X server; the offscreen platform has no primary selection).
TEST(StatusLogView, SelectionFillsThePrimarySelection) {
  if (!QApplication::clipboard()->supportsSelection()) GTEST_SKIP() << "no primary selection on this platform";
  StatusLogView view;
  view.resize(300, 200);
  view.show();
  view.appendLines(u"one\ntwo\nthree");
  click(view, 1);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 2), QPointF(10, 2), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(view.viewport(), &release);
  EXPECT_EQ(QApplication::clipboard()->text(QClipboard::Selection), QStringLiteral("two"));
  key(view, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::clipboard()->text(QClipboard::Selection), QStringLiteral("two\nthree"));
}
