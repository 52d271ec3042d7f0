#pragma once
// The style administration dialog: lists the styles of the user and the system style file,
// loads one into the editor, saves the editor as a user style, creates, copies and deletes
// user styles and keeps the user variables. Only the user file is ever written.
#include <QDialog>
#include "platform/Translation.h"
#include <exception>
#include <string>

#include "kml/library/LibraryTranslation.h"
#include "shared/KmlTypes.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QGridLayout;
class QGroupBox;
class QSpinBox;
class QTabWidget;
class ColorCombo;
class FloatSpinEdit;
class StyleFiles;
enum class StyleStore;

class StylesDialog : public QDialog {
  Q_OBJECT
  ZELVORA_TRANSLATION_CONTEXT("TF_Styles")
 public:
  // Creates and translates the form. The form opens the two style files in `files`
  // (`stylesFolder`: path and base name of both) while it is shown and closes them when it
  // closes; `defaultStyle` gives the values a style section does not hold and those of a
  // new style.
  StylesDialog(StyleFiles& files, const KmlStyle& defaultStyle, std::string stylesFolder, QWidget* owner = nullptr);
  ~StylesDialog() override;

  void done(int result) override;
  // Set when the style files could not be opened as the form was shown; the form then
  // closes at once and Style_Administration raises this error to its caller.
  std::exception_ptr openFailure() const { return openFailure_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void buildUi();
  QWidget* buildStylesPage();
  QGridLayout* buildStyleLists(QWidget* page);
  QGroupBox* buildIconGroup(QWidget* page);
  QGroupBox* buildIconColorGroup(QGroupBox* iconGroup);
  QGroupBox* buildLabelGroup(QWidget* page);
  QGroupBox* buildBalloonGroup(QWidget* page);
  QWidget* buildVariablesPage();
  void connectHandlers();

  void openStyleFiles();
  void closeStyleFiles();
  void loadSelectedUserStyle();
  void loadSelectedSystemStyle();
  void saveStyle();
  void createUserStyle();
  void deleteUserStyle();
  void copyUserStyle();
  void copySystemStyle();
  void addVariable();
  void changeVariable();
  void deleteVariable();
  // Shows the icon address with the variables of the style's file replaced.
  void showIconHrefPreview();

  void fillStyleList(QListWidget* list, StyleStore store);
  void fillVariableList(QListWidget* list, StyleStore store);
  void saveVariablesFromList(QListWidget* list, StyleStore store);
  void loadStyleIntoForm(const std::string& name);
  void saveStyleFromForm(const std::string& name);

  // Copies a section of the store's file into the user file under a free name made from
  // `baseName`; selects and loads the copy.
  void copyStyle(StyleStore fromStore, const std::string& name, std::string baseName);
  std::string styleName() const;
  // The text in the form's language.
  QString t(const char* sourceText) const;

  // The two style files the form holds open while it is shown.
  StyleFiles& styleFiles_;
  const KmlStyle defaultStyle_;  // the library's default style, when the form was made
  const std::string stylesFolder_;
  // The library's catalogues of the form's texts, loaded when the form is made.
  QuenloTranslations translations_;
  std::exception_ptr openFailure_;
  bool shownOnce_ = false;
  bool storesOpen_ = false;  // this form holds styleFiles_ open
  std::string loadedName_;   // name of the style last loaded, as the file holds it

  QTabWidget* tabs_ = nullptr;
  QWidget* stylesPage_ = nullptr;
  QWidget* variablesPage_ = nullptr;
  QPushButton* okButton_ = nullptr;

  QListWidget* userStyleList_ = nullptr;
  QPushButton* newUserStyleButton_ = nullptr;
  QPushButton* copyUserStyleButton_ = nullptr;
  QPushButton* deleteUserStyleButton_ = nullptr;
  QListWidget* systemStyleList_ = nullptr;
  QPushButton* copySystemStyleButton_ = nullptr;
  QLineEdit* nameEdit_ = nullptr;
  QLineEdit* iconHrefEdit_ = nullptr;
  QLabel* iconPreviewLabel_ = nullptr;
  FloatSpinEdit* iconScaleEdit_ = nullptr;
  QSpinBox* iconOpacityEdit_ = nullptr;
  QGroupBox* iconColorGroup_ = nullptr;
  QRadioButton* noIconColorButton_ = nullptr;
  QRadioButton* assignedIconColorButton_ = nullptr;
  QRadioButton* ownIconColorButton_ = nullptr;
  ColorCombo* iconColorCombo_ = nullptr;
  QSpinBox* anchorXEdit_ = nullptr;
  QSpinBox* anchorYEdit_ = nullptr;
  ColorCombo* labelColorCombo_ = nullptr;
  FloatSpinEdit* labelScaleEdit_ = nullptr;
  QSpinBox* labelOpacityEdit_ = nullptr;
  ColorCombo* balloonBackgroundCombo_ = nullptr;
  QSpinBox* balloonOpacityEdit_ = nullptr;
  ColorCombo* balloonTextColorCombo_ = nullptr;
  QLineEdit* balloonTextEdit_ = nullptr;
  QPushButton* saveButton_ = nullptr;

  QListWidget* userVariableList_ = nullptr;
  QPushButton* newVariableButton_ = nullptr;
  QPushButton* deleteVariableButton_ = nullptr;
  QListWidget* systemVariableList_ = nullptr;
};
