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

namespace Ostrilen {

class OstrilenLibrary;

class OstrilenSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  // `library`: the started library, whose translations the window's texts take and whose
  // object types it lists; null before start-up (source texts, no object types).
  OstrilenSettingsDialog(OstrilenLibrary* library, QWidget* owner);

  QLabel* labelEditUrlOstrilen;
  QLineEdit* editUrlOstrilen;
  // Credentials of the HTTP basic authentication at the service. They are kept apart from
  // the stored controls, so resetting the window's defaults keeps them; the stored password
  // is never put back into its edit.
  QLabel* labelEditUserName;
  QLineEdit* editUserName;
  QLabel* labelEditPassword;
  QLineEdit* editPassword;
  QLabel* labelTreeIcons;
  QTreeWidget* treeIcons;             // columns "Object type", "Icon", "Id"; tag = typeId
  QListWidget* imageListViewerIcons;  // the ten icons to pick from
  QPushButton* buttonClose;
  std::vector<QImage> imageListIcons;

  // Stored controls: written to and restored from the plug-in's settings.
  void storeSettings();
  void restoreSettings();
  // The credentials: an empty user name removes both; an empty password edit keeps the
  // stored password.
  void storeCredentials();
  void restoreCredentials();

  void fillIconTree();
  void treeIconsDblClick();
  // Index of the icon picked in the icon picker, or -1.
  int selectedIcon() const;

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void formCreate();
  void formShow();
  QString translated(const char* text) const;

  OstrilenLibrary* library_;
};

}  // namespace Ostrilen
