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
class QGroupBox;
class QSpinBox;
class QTabWidget;
class ColorCombo;
class FloatSpinEdit;
class StyleFiles;

class StylesDialog : public QDialog {
  Q_OBJECT
  ZELVORA_TRANSLATION_CONTEXT("TF_Styles")
 public:
  // Creates and translates the form (formCreate). The form opens the two style files in
  // `files` while it is shown and closes them when it closes; `defaultStyle` gives the
  // values a style section does not hold and those of a new style.
  StylesDialog(StyleFiles& files, const KmlStyle& defaultStyle, QWidget* owner = nullptr);
  ~StylesDialog() override;

  // Path and base name of the two style files.
  std::string stylesFolder;
  // The two style files the form holds open while it is shown.
  StyleFiles& styleFiles;
  // The library's catalogues of the form's texts, loaded by formCreate.
  QuenloTranslations translations;

  QTabWidget* pagesAdministration;
  QWidget* pagesAdministrationPageStyles;
  QWidget* pagesAdministrationPageVariables;
  QPushButton* button2;

  QListWidget* lbStylesUser;
  QPushButton* bStyleUserNew;
  QPushButton* bStyleUserCopy;
  QPushButton* bStyleUserDelete;
  QListWidget* lbStylesSystem;
  QPushButton* bStyleSystemCopy;
  QLineEdit* eId;
  QLineEdit* eIconStyleIconHref;
  QLabel* labelIconStyleIconHrefAnzeige;
  FloatSpinEdit* fseIconStyleScale;
  QSpinBox* seIconStyleOpacity;
  QGroupBox* gbColor;
  QRadioButton* gbColorRbNo;
  QRadioButton* gbColorRbAssigned;
  QRadioButton* gbColorRbColor;
  ColorCombo* ccIconStyleColorStyleColorKindColorColor;
  QSpinBox* seIconStyleHotSpotX;
  QSpinBox* seIconStyleHotSpotY;
  ColorCombo* ccLabelStyleTextColor;
  FloatSpinEdit* fseLabelStyleScale;
  QSpinBox* seLabelStyleOpacity;
  ColorCombo* ccBalloonStyleBgColor;
  QSpinBox* seBalloonStyleOpacity;
  ColorCombo* ccBalloonStyleTextColor;
  QLineEdit* eBalloonStyleText;
  QPushButton* bSave;

  QListWidget* lbVariablesUser;
  QPushButton* bVariableNew;
  QPushButton* bVariableDelete;
  QListWidget* lbVariablesSystem;

  void done(int result) override;
  // Set when the style files could not be opened as the form was shown; the form then
  // closes at once and Style_Administration raises this error to its caller.
  std::exception_ptr openFailure;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void formCreate();
  void formShow();
  void formClose();
  void lbStylesUserClick();
  void lbStylesSystemClick();
  void bSaveClick();
  void bStyleUserNewClick();
  void bStyleUserDeleteClick();
  void bStyleUserCopyClick();
  void bStyleSystemCopyClick();
  void bVariableNewClick();
  void lbVariablesUserDblClick();
  void bVariableDeleteClick();
  void eIconStyleIconHrefChange();
  void pagesAdministrationChanging();

  void fillStyleList(QListWidget* list, int store);
  void fillVariableList(QListWidget* list, int store);
  void saveVariablesFromList(QListWidget* list, int store);
  void loadStyleIntoForm(const std::string& name);
  void saveStyleFromForm(const std::string& name);

  void buildUi();
  // Copies a section of the store's file into the user file under a free name made from
  // `baseName`; selects and loads the copy.
  void copyStyle(int fromStore, const std::string& name, std::string baseName);
  std::string styleName() const;
  // Runs a handler; an error it raises is shown in an error box.
  template <class F>
  void guarded(F&& handler);

  bool shownOnce_ = false;
  // The text in the form's language.
  QString t(const char* sourceText) const;

  bool storesOpen_ = false;      // this form holds styleFiles open
  std::string loadedName_;       // name of the style last loaded, as the file holds it
  const KmlStyle defaultStyle_;  // the library's default style, when the form was made
};
