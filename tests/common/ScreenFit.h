#pragma once
// Whether a window fits the smallest screen the program supports, 800 x 600: the window and
// the least size its layout needs stay within it (a dialog's with its title bar), a shown
// dialog lies on the screen, and every text it shows on a button, label, group or tab lies inside
// the window and is shown whole. Also after each choice that changes what a window shows.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QScreen>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>

#include <utility>
#include <vector>

#include "platform/WindowSize.h"

namespace zeltest {

inline constexpr int SmallScreenWidth = 800;
inline constexpr int SmallScreenHeight = 600;

// What does not fit in `window` as it is laid out now, one line per fault; empty when it fits.
// `exempt` (and what lies in it) is left out: a control the layout lets go short by design.
inline QStringList screenFitFaults(const QWidget& window, const QWidget* exempt = nullptr) {
  QStringList faults;
  const auto size = [](const QSize& s) { return QStringLiteral("%1 x %2").arg(s.width()).arg(s.height()); };
  for (const auto& [what, s] : {std::pair{"window", window.size()}, std::pair{"least size", window.minimumSizeHint()}})
    if (s.width() > SmallScreenWidth || s.height() > SmallScreenHeight)
      faults << QStringLiteral("%1 %2 is larger than the screen").arg(QString::fromLatin1(what), size(s));
  // A dialog opens with its title bar above it; the main window is as large as the screen at
  // least.
  if (qobject_cast<const QDialog*>(&window)) {
    const QSize least = window.minimumSizeHint();
    if (least.height() + zel::FrameHeight > SmallScreenHeight)
      faults << QStringLiteral("least size %1 with its title bar is taller than the screen").arg(size(least));
  }
  // A shown dialog lies on its screen, its frame included (the main window, as large as the
  // smallest screen, fills it).
  if (qobject_cast<const QDialog*>(&window) && window.isVisible() && window.screen()) {
    const QRect screen = window.screen()->availableGeometry();
    if (!screen.contains(window.frameGeometry()) || !screen.contains(window.geometry()))
      faults << QStringLiteral("the window at %1, %2 (%3) reaches past the screen")
                    .arg(window.frameGeometry().x())
                    .arg(window.frameGeometry().y())
                    .arg(size(window.frameGeometry().size()));
  }
  for (const QWidget* w : window.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&window) || w->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored) continue;
    if (exempt && (w == exempt || exempt->isAncestorOf(w))) continue;
    QString text;
    int needed = 0;
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
      const auto* tool = qobject_cast<const QToolButton*>(w);
      if (b->text().isEmpty() || (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)) continue;
      text = b->text();
      needed = b->sizeHint().width();
    } else if (const auto* l = qobject_cast<const QLabel*>(w)) {
      if (l->text().isEmpty() || l->wordWrap()) continue;
      text = l->text();
      needed = l->minimumSizeHint().width();
    } else if (const auto* g = qobject_cast<const QGroupBox*>(w)) {
      if (g->title().isEmpty()) continue;
      text = g->title();
      needed = g->minimumSizeHint().width();
    } else if (const auto* t = qobject_cast<const QTabBar*>(w)) {
      text = QStringLiteral("tabs");
      for (int i = 0; i < t->count(); ++i) text += QStringLiteral(" \"%1\"").arg(t->tabText(i));
      needed = t->sizeHint().width();
    } else {
      continue;
    }
    if (w->width() < needed)
      faults << QStringLiteral("\"%1\" is %2 px wide of the %3 it needs").arg(text).arg(w->width()).arg(needed);
    // Within the window, unless a scrolled view shows it in part.
    bool scrolled = false;
    for (const QWidget* p = w->parentWidget(); p && p != &window; p = p->parentWidget())
      scrolled |= qobject_cast<const QAbstractScrollArea*>(p) != nullptr;
    const QRect at(w->mapTo(&window, QPoint(0, 0)), w->size());
    if (!scrolled && !window.rect().contains(at)) faults << QStringLiteral("\"%1\" lies outside the window").arg(text);
  }
  return faults;
}

// The faults of every page of the window: each tab of each page control is shown in turn,
// and the page controls on a page with it.
inline void addPageFaults(QWidget& window, QWidget& scope, QStringList& faults, const QWidget* exempt) {
  for (QTabWidget* pages : scope.findChildren<QTabWidget*>()) {
    bool nested = false;
    for (const QWidget* p = pages->parentWidget(); p && p != &scope; p = p->parentWidget())
      nested |= qobject_cast<const QTabWidget*>(p) != nullptr;
    if (nested) continue;
    const int shown = pages->currentIndex();
    for (int i = 0; i < pages->count(); ++i) {
      pages->setCurrentIndex(i);
      QCoreApplication::processEvents();
      for (const QString& f : screenFitFaults(window, exempt))
        if (!faults.contains(f)) faults << f;
      addPageFaults(window, *pages->widget(i), faults, exempt);
    }
    pages->setCurrentIndex(shown);
  }
}

inline QStringList screenFitFaultsOfEveryPage(QWidget& window, const QWidget* exempt = nullptr) {
  QCoreApplication::processEvents();
  QStringList faults = screenFitFaults(window, exempt);
  addPageFaults(window, window, faults, exempt);
  return faults;
}

// The faults of every page of the window after each of `choices` is clicked in turn (the
// window as it is before them included), each with the choice after which it showed.
inline QStringList screenFitFaultsAfterEachChoice(QWidget& window, const std::vector<QAbstractButton*>& choices) {
  QStringList faults;
  auto add = [&](const QString& after) {
    for (const QString& f : screenFitFaultsOfEveryPage(window)) faults << after + QStringLiteral(": ") + f;
  };
  add(QStringLiteral("as opened"));
  for (QAbstractButton* choice : choices) {
    choice->click();
    add(QStringLiteral("after \"%1\"").arg(choice->text()));
  }
  return faults;
}

}  // namespace zeltest
