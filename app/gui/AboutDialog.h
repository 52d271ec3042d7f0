#pragma once
// The About window: product name, version, logos, the maker's copyright and links, and a
// request for a donation to a charity project. Created when opened, freed when closed.
#include <QDialog>
#include "platform/Translation.h"

class QLabel;
class QPushButton;

class AboutDialog : public QDialog {
  Q_OBJECT
  ZELVORA_TRANSLATION_CONTEXT("TF_About")
 public:
  explicit AboutDialog(QWidget* parent = nullptr);

  QLabel* labelTitle;
  QLabel* labelVersion;
  QLabel* image1;
  QLabel* image3;
  QLabel* labelCopyright;
  QLabel* urlLabelWebsite;
  QLabel* urlLabelEMail;
  QLabel* urlLabelHomepage;
  QLabel* labelDonateGerman;
  QLabel* labelDonateEnglish;
  QLabel* image2;
  QLabel* urlLabelLink;  // hidden: the charity's web address
  QPushButton* buttonOk;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void formCreate();
  void formShow();
  void image2Click();
  void openLink(const QString& link);
};
