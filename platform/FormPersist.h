#pragma once
// The stored settings of a window: a table of controls and properties kept under
// "<form>/<control>" in the settings store, each value named after its property
// ("Text", "Checked", "Down", "checkBoxChecked", "Tag", "Width", "Height"). Texts are stored
// as text, everything else as numbers; password texts only in protected form. A value never
// stored leaves its control as designed.
//
// Optionally the window's own state is kept under "<form>": "State" (0 normal, 1 minimised,
// 2 maximised) and "Topmost" (its stays-on-top flag, 0 unless the window sets it; put back only
// by a restore while the window is hidden, as a shown window changing its flags would be hidden
// again), and with its frame also "Left", "Top", "Width", "Height" of its normal frame.
//
// attach() restores when the window is shown (unless the window restores itself from its show
// handler) and stores when it is hidden; `afterSave` runs after every store.
#include <QObject>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QAbstractButton;
class QAction;
class QGroupBox;
class QWidget;

namespace zel {

class SettingsStore;

// The extent of the splitter section holding `control` (directly or inside a panel); a
// control outside a splitter is resized itself. Setting it leaves the other sections alone
// except the last one (or the one before it), which takes up the difference.
int extent(const QWidget* control, bool width);
void setExtent(QWidget* control, int value, bool width);

class FormPersist : public QObject {
 public:
  explicit FormPersist(std::string form, std::string deliverable = "Zelvora", QObject* parent = nullptr);

  // Stored controls; the control's object name is its key.
  FormPersist& text(QWidget* edit, bool password = false);  // QLineEdit, QPlainTextEdit
  FormPersist& checked(QAbstractButton* button);
  FormPersist& checked(QAction* action);
  FormPersist& down(QAbstractButton* button);  // a checkable button that stays down
  FormPersist& checkBoxChecked(QGroupBox* box);
  // Numbers through the caller's accessors (e.g. a page control's remembered page).
  FormPersist& number(QObject* control, const char* property, std::function<int()> get, std::function<void(int)> set);
  // The extent of a control inside a splitter (the splitter section holding it).
  FormPersist& width(QWidget* control);
  FormPersist& height(QWidget* control);
  // Also keeps the state and the frame of `window`.
  FormPersist& windowFrame(QWidget* window);
  // Also keeps the state of `window`, without its frame: for a window that sizes and places
  // itself.
  FormPersist& windowState(QWidget* window);

  // Restores on show (when `restoreOnShow`) and stores on hide.
  void attach(QWidget* window, bool restoreOnShow = true);
  std::function<void()> afterSave;

  void restore();
  void save();
  void restore(const SettingsStore& store);
  void save(SettingsStore& store) const;

  const std::string& form() const { return form_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Kind { Text, Password, Number };
  struct Item {
    std::string control, property;
    Kind kind;
    std::function<QString()> getText;
    std::function<void(const QString&)> setText;
    std::function<int()> getNumber;
    std::function<void(int)> setNumber;
  };
  FormPersist& extent(QWidget* control, const char* property, bool width);
  void restoreFrame(const SettingsStore& store);
  void saveFrame(SettingsStore& store) const;
  void restoreState(const SettingsStore& store);
  void saveState(SettingsStore& store) const;

  std::string form_, deliverable_;
  std::vector<Item> items_;
  QWidget* frame_ = nullptr;
  bool frameGeometryKept_ = false;  // the frame's position and size, besides its state
  QWidget* window_ = nullptr;
  bool restoreOnShow_ = true;
};

}  // namespace zel
