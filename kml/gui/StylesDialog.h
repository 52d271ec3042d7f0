#pragma once
// The style administration dialog: lists the styles of the user and the system style file,
// loads one into the editor, saves the editor as a user style, creates, copies and deletes
// user styles and keeps the user variables. Only the user file is ever written.
#include <QDialog>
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
class TColorCombo;
class TFloatSpinEdit;
class TStyleFiles;

class TF_Styles : public QDialog {
  Q_OBJECT
 public:
  // Creates and translates the form (FormCreate). The form opens the two style files in
  // `files` while it is shown and closes them when it closes; `defaultStyle` gives the
  // values a style section does not hold and those of a new style.
  TF_Styles(TStyleFiles& files, const TKML_Style& defaultStyle, QWidget* owner = nullptr);
  ~TF_Styles() override;

  // Path and base name of the two style files.
  std::string StylesFolder;
  // The two style files the form holds open while it is shown.
  TStyleFiles& StyleFiles;
  // The library's catalogues of the form's texts, loaded by FormCreate.
  TQuenloTranslations Translations;

  QTabWidget* ElPC_Administration;
  QWidget* ElPC_Administration_TS_Styles;
  QWidget* ElPC_Administration_TS_Variables;
  QPushButton* Button2;

  QListWidget* ElLB_Styles_User;
  QPushButton* B_Style_User_New;
  QPushButton* B_Style_User_Copy;
  QPushButton* B_Style_User_Delete;
  QListWidget* ElLB_Styles_System;
  QPushButton* B_Style_System_Copy;
  QLineEdit* ElE_ID;
  QLineEdit* ElE_IconStyle_Icon_href;
  QLabel* ElL_IconStyle_Icon_href_Anzeige;
  TFloatSpinEdit* ElFSE_IconStyle_scale;
  QSpinBox* ElSE_IconStyle_opacity;
  QGroupBox* ElGB_Color;
  QRadioButton* ElGB_Color_RB_No;
  QRadioButton* ElGB_Color_RB_Assigned;
  QRadioButton* ElGB_Color_RB_Color;
  TColorCombo* ElCC_IconStyle_ColorStyle_colorKind_Color_Color;
  QSpinBox* ElSE_IconStyle_hotSpot_x;
  QSpinBox* ElSE_IconStyle_hotSpot_y;
  TColorCombo* ElCC_LabelStyle_textColor;
  TFloatSpinEdit* ElFSE_LabelStyle_scale;
  QSpinBox* ElSE_LabelStyle_opacity;
  TColorCombo* ElCC_BalloonStyle_bgColor;
  QSpinBox* ElSE_BalloonStyle_opacity;
  TColorCombo* ElCC_BalloonStyle_textColor;
  QLineEdit* ElE_BalloonStyle_text;
  QPushButton* B_Save;

  QListWidget* ElLB_Variables_User;
  QPushButton* B_Variable_New;
  QPushButton* B_Variable_Delete;
  QListWidget* ElLB_Variables_System;

  void done(int result) override;
  // Set when the style files could not be opened as the form was shown; the form then
  // closes at once and Style_Administration raises this error to its caller.
  std::exception_ptr openFailure;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormCreate();
  void FormShow();
  void FormClose();
  void ElLB_Styles_UserClick();
  void ElLB_Styles_SystemClick();
  void B_SaveClick();
  void B_Style_User_NewClick();
  void B_Style_User_DeleteClick();
  void B_Style_User_CopyClick();
  void B_Style_System_CopyClick();
  void B_Variable_NewClick();
  void ElLB_Variables_UserDblClick();
  void B_Variable_DeleteClick();
  void ElE_IconStyle_Icon_hrefChange();
  void ElPC_AdministrationChanging();

  void FillStyleList(QListWidget* list, int store);
  void FillVariableList(QListWidget* list, int store);
  void SaveVariablesFromList(QListWidget* list, int store);
  void LoadStyleIntoForm(const std::string& name);
  void SaveStyleFromForm(const std::string& name);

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
  QString T(const char* sourceText) const;

  bool storesOpen_ = false;  // this form holds StyleFiles open
  std::string loadedName_;  // name of the style last loaded, as the file holds it
  const TKML_Style defaultStyle_;  // the library's default style, when the form was made
};
