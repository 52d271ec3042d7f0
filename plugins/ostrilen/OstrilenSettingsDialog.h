#pragma once
// The Ostrilen settings window: the base address of the service, and the icons that
// the object types met so far are shown with.
#include <QDialog>
#include <QImage>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace zel {
class Translation;
}

namespace Ostrilen {

class OstrilenLibrary;

class OstrilenSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  // `library`: the started library, whose translations the window's texts take and whose
  // object types it lists; null when there is none (no object types, the texts from
  // `translation`, without one the source texts).
  OstrilenSettingsDialog(OstrilenLibrary* library, QWidget* owner, const zel::Translation* translation = nullptr);

  // The stored controls: written to and restored from the plug-in's settings.
  void storeSettings();
  void restoreSettings();
  // The ten icons the object types can be shown with.
  const std::vector<QImage>& icons() const { return icons_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void buildControls();
  // The window's texts in the library's language.
  void setTexts();
  // The stored settings and credentials put into the controls, the object types listed.
  void showStoredSettings();
  // The credentials of the HTTP basic authentication at the service. They are kept apart
  // from the stored controls, so resetting the window's defaults keeps them; the stored
  // password is never put back into its edit. An empty user name removes both; an empty
  // password edit keeps the stored password.
  void storeCredentials();
  void restoreCredentials();
  void fillIconTree();
  // The icon picked in the icon picker given to the object type chosen in the tree.
  void assignPickedIcon();
  // Index of the icon picked in the icon picker, or -1.
  int pickedIcon() const;
  QString translated(const char* text) const;

  OstrilenLibrary* library_;
  const zel::Translation* translation_;
  std::vector<QImage> icons_;
  QLabel* urlLabel_ = nullptr;
  QLineEdit* urlEdit_ = nullptr;
  QLabel* userNameLabel_ = nullptr;
  QLineEdit* userNameEdit_ = nullptr;
  QLabel* passwordLabel_ = nullptr;
  QLineEdit* passwordEdit_ = nullptr;
  QLabel* iconTreeLabel_ = nullptr;
  QTreeWidget* iconTree_ = nullptr;        // columns "Object type", "Icon", "Id"; tag = typeId
  QListWidget* iconChoiceList_ = nullptr;  // the ten icons to pick from
  QPushButton* closeButton_ = nullptr;
};

}  // namespace Ostrilen
