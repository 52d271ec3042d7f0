/*
 * Keeps a window's control values, and optionally its state and frame, in the settings store. Each
 * registration method appends an Item holding accessor closures for one control property.
 * restore() applies the frame and state first, then walks the items in order, reading under
 * "<form>/<control>" with the item's property as value name. save() writes the items and then the
 * frame and state, commits, and runs afterSave. attach() hooks the window's show and hide events
 * so restore and save happen without the caller asking.
 */
#include "platform/FormPersist.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QWidget>

#include "platform/Guard.h"
#include "platform/ProtectedPassword.h"
#include "platform/SettingsStore.h"
#include "platform/TextCodec.h"

namespace zel {

namespace {

// A control without an object name gets an empty name, so its key becomes "<form>/" and it shares
// that key with every other unnamed control.
std::string nameOf(const QObject* o) { return o->objectName().toStdString(); }

// The splitter of the given orientation holding `control` (directly or inside a panel) and
// the index of the section holding it.
std::pair<QSplitter*, int> sectionOf(QWidget* control, Qt::Orientation orientation) {
  // Walks up from the control itself, so the index found is that of the outermost ancestor sitting
  // directly in a splitter of this orientation. Splitters of the other orientation are passed
  // over, and the walk ends at the top-level widget.
  for (QWidget* child = control; child && child->parentWidget(); child = child->parentWidget()) {
    auto* splitter = qobject_cast<QSplitter*>(child->parentWidget());
    if (splitter && splitter->orientation() == orientation) return {splitter, splitter->indexOf(child)};
  }
  return {nullptr, -1};
}

// The window state as stored in "State".
enum class StoredState : std::int32_t { Normal = 0, Minimised = 1, Maximised = 2 };

// A frame is usable when enough of it lies on some screen to grab it.
bool onSomeScreen(const QRect& frame) {
  for (QScreen* s : QGuiApplication::screens()) {
    QRect seen = s->availableGeometry().intersected(frame);
    // A frame needs at least 50 by 30 pixels on one screen's available area. A frame overlapping a
    // screen by only 40 pixels of width fails on that screen.
    if (seen.width() >= 50 && seen.height() >= 30) return true;
  }
  return false;
}

}  // namespace

FormPersist::FormPersist(std::string form, std::string deliverable, QObject* parent)
    : QObject(parent), form_(std::move(form)), deliverable_(std::move(deliverable)) {}

FormPersist& FormPersist::text(QWidget* edit, bool password) {
  // A widget that is neither a QLineEdit nor a QPlainTextEdit is not added, so it is neither
  // stored nor restored.
  Item item{nameOf(edit), "Text", password ? Kind::Password : Kind::Text, {}, {}, {}, {}};
  if (auto* line = qobject_cast<QLineEdit*>(edit)) {
    item.getText = [line] { return line->text(); };
    item.setText = [line](const QString& v) { line->setText(v); };
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(edit)) {
    item.getText = [memo] { return memo->toPlainText(); };
    item.setText = [memo](const QString& v) { memo->setPlainText(v); };
  } else {
    return *this;
  }
  items_.push_back(std::move(item));
  return *this;
}

FormPersist& FormPersist::checked(QAbstractButton* button) {
  return number(
      button, "Checked", [button] { return button->isChecked() ? 1 : 0; },
      [button](int v) { button->setChecked(v != 0); });
}

FormPersist& FormPersist::checked(QAction* action) {
  return number(
      action, "Checked", [action] { return action->isChecked() ? 1 : 0; },
      [action](int v) { action->setChecked(v != 0); });
}

// Stores the same checked state as checked(), only under the value name "Down".
FormPersist& FormPersist::down(QAbstractButton* button) {
  return number(
      button, "Down", [button] { return button->isChecked() ? 1 : 0; },
      [button](int v) { button->setChecked(v != 0); });
}

FormPersist& FormPersist::checkBoxChecked(QGroupBox* box) {
  return number(
      box, "CheckBoxChecked", [box] { return box->isChecked() ? 1 : 0; }, [box](int v) { box->setChecked(v != 0); });
}

FormPersist& FormPersist::number(QObject* control, const char* property, std::function<int()> get,
                                 std::function<void(int)> set) {
  // Every non-text property comes through here: the closures are called at save and restore time,
  // not now.
  items_.push_back(Item{nameOf(control), property, Kind::Number, {}, {}, std::move(get), std::move(set)});
  return *this;
}

FormPersist& FormPersist::width(QWidget* control) { return extent(control, "Width", true); }
FormPersist& FormPersist::height(QWidget* control) { return extent(control, "Height", false); }

FormPersist& FormPersist::extent(QWidget* control, const char* property, bool width) {
  return number(
      control, property, [control, width] { return zel::extent(control, width); },
      [control, width](int v) { setExtent(control, v, width); });
}

int extent(const QWidget* control, bool width) {
  auto [splitter, index] = sectionOf(const_cast<QWidget*>(control), width ? Qt::Horizontal : Qt::Vertical);
  if (!splitter) return width ? control->width() : control->height();
  // QList::value gives 0 for an index outside the list.
  return splitter->sizes().value(index);
}

namespace {

void applyExtent(QWidget* control, int value, bool width) {
  auto [splitter, index] = sectionOf(control, width ? Qt::Horizontal : Qt::Vertical);
  if (!splitter) {
    if (width)
      control->resize(value, control->height());
    else
      control->resize(control->width(), value);
    return;
  }
  QList<int> sizes = splitter->sizes();
  if (index < 0 || index >= sizes.size()) return;
  // The section that absorbs the change is the last one, or the one before it when the control is
  // itself in the last section. Example: sizes {100,200,300}, index 0, value 150 gives
  // {150,200,250}. Index 2, value 400 gives {100,100,400}. The absorbing section is clamped at 0,
  // and a splitter with one section has no other section (other is -1).
  const int other = index == sizes.size() - 1 ? index - 1 : sizes.size() - 1;
  if (other >= 0) sizes[other] = std::max(0, sizes[other] - (value - sizes[index]));
  sizes[index] = value;
  splitter->setSizes(sizes);
}

}  // namespace

void setExtent(QWidget* control, int value, bool width) {
  // A stored value of 0 or less is ignored, so the control keeps its designed extent.
  if (value <= 0) return;
  applyExtent(control, value, width);
  // A window being shown gets its final size from the event loop, and its splitters share
  // out the new room: the extent is applied again once that is done.
  QTimer::singleShot(0, control, [control, value, width] { applyExtent(control, value, width); });
}

FormPersist& FormPersist::windowFrame(QWidget* window) {
  frame_ = window;
  frameGeometryKept_ = true;
  return *this;
}

FormPersist& FormPersist::windowState(QWidget* window) {
  // Whichever of windowFrame() and windowState() is called last decides whether the geometry is
  // kept.
  frame_ = window;
  frameGeometryKept_ = false;
  return *this;
}

void FormPersist::attach(QWidget* window, bool restoreOnShow) {
  window_ = window;
  restoreOnShow_ = restoreOnShow;
  window->installEventFilter(this);
}

bool FormPersist::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && !event->spontaneous()) {
    // Spontaneous events, which come from the window system rather than from show(), hide() or
    // close() in the application, are ignored.
    if (event->type() == QEvent::Show && restoreOnShow_) guarded(window_, [this] { restore(); });
    if (event->type() == QEvent::Hide) guarded(window_, [this] { save(); });
  }
  return QObject::eventFilter(watched, event);
}

void FormPersist::restore() {
  SettingsStore store(deliverable_);
  restore(store);
}

void FormPersist::save() {
  {
    // The store is scoped so that it is committed and destroyed before afterSave runs.
    SettingsStore store(deliverable_);
    save(store);
    store.commit();
  }
  if (afterSave) afterSave();
}

void FormPersist::restore(const SettingsStore& store) {
  // The frame first: a new size shares out the room of the splitters again.
  if (frame_) restoreFrame(store);
  for (const Item& item : items_) {
    const std::string key = form_ + "/" + item.control;
    switch (item.kind) {
      case Kind::Text:
        if (auto v = store.readText(key, item.property)) item.setText(toQString(*v));
        break;
      case Kind::Password:
        // A protected value that readProtectedText does not return leaves the field as designed.
        if (auto v = readProtectedText(store, key, item.property)) item.setText(toQString(*v));
        break;
      case Kind::Number:
        if (auto v = store.readNumber(key, item.property)) item.setNumber(*v);
        break;
    }
  }
}

void FormPersist::save(SettingsStore& store) const {
  for (const Item& item : items_) {
    const std::string key = form_ + "/" + item.control;
    switch (item.kind) {
      case Kind::Text:
        store.writeText(key, item.property, fromQString(item.getText()));
        break;
      case Kind::Password:
        writeProtectedText(store, key, item.property, fromQString(item.getText()));
        break;
      case Kind::Number:
        store.writeNumber(key, item.property, item.getNumber());
        break;
    }
  }
  if (frame_) saveFrame(store);
}

void FormPersist::restoreFrame(const SettingsStore& store) {
  auto left = store.readNumber(form_, "Left"), top = store.readNumber(form_, "Top");
  auto width = store.readNumber(form_, "Width"), height = store.readNumber(form_, "Height");
  // The geometry is applied only when all four numbers are stored and the size is positive;
  // otherwise only the state and flags are restored.
  if (frameGeometryKept_ && left && top && width && height && *width > 0 && *height > 0) {
    QRect frame(*left, *top, *width, *height);
    // A frame left on a screen that is gone would keep the window out of reach: centre it.
    if (!onSomeScreen(frame))
      if (QScreen* s = QGuiApplication::primaryScreen()) frame.moveCenter(s->availableGeometry().center());
    frame_->setGeometry(frame);
  }
  restoreState(store);
}

void FormPersist::restoreState(const SettingsStore& store) {
  // A window is never brought back minimised: it would start out of sight.
  if (auto state = store.readNumber(form_, "State"))
    frame_->setWindowState(StoredState{*state} == StoredState::Maximised ? Qt::WindowMaximized : Qt::WindowNoState);
  // Changing the flags of a shown window would hide it: a shown window keeps them.
  if (auto topmost = store.readNumber(form_, "Topmost"); topmost && !frame_->isVisible()) {
    const bool onTop = *topmost != 0;
    // The flag is set only when it differs from the current one, which avoids a needless flags
    // change.
    if (frame_->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop)
      frame_->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  }
}

void FormPersist::saveFrame(SettingsStore& store) const {
  saveState(store);
  // The state and Topmost flag are written even when the geometry is not kept.
  if (!frameGeometryKept_) return;
  QRect frame = frame_->normalGeometry();
  // For a widget that is not a top-level window, normalGeometry() is empty, so its current
  // geometry is stored instead.
  if (frame.isEmpty()) frame = frame_->geometry();
  store.writeNumber(form_, "Left", frame.x());
  store.writeNumber(form_, "Top", frame.y());
  store.writeNumber(form_, "Width", frame.width());
  store.writeNumber(form_, "Height", frame.height());
}

void FormPersist::saveState(SettingsStore& store) const {
  const Qt::WindowStates s = frame_->windowState();
  // Minimised is checked first, so a maximised window that is then minimised is stored as 1.
  const StoredState state = s & Qt::WindowMinimized   ? StoredState::Minimised
                            : s & Qt::WindowMaximized ? StoredState::Maximised
                                                      : StoredState::Normal;
  store.writeNumber(form_, "State", static_cast<std::int32_t>(state));
  // Topmost is written on every save, so a later restore of a hidden window puts back the flag as
  // it was at this save.
  store.writeNumber(form_, "Topmost", frame_->windowFlags().testFlag(Qt::WindowStaysOnTopHint) ? 1 : 0);
}

}  // namespace zel
