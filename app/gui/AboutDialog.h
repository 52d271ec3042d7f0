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

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  // The version, and the copyright line and donation request of the interface language.
  void showLanguageTexts();
  void openCharityLink();
  void openLink(const QString& link);

  QLabel* titleLabel_;
  QLabel* versionLabel_;
  QLabel* globeImageLabel_;
  QLabel* treeImageLabel_;
  QLabel* copyrightLabel_;
  QLabel* websiteLabel_;
  QLabel* emailLabel_;
  QLabel* homepageLabel_;
  QLabel* donateGermanLabel_;
  QLabel* donateEnglishLabel_;
  QLabel* heartImageLabel_;
  QLabel* charityLabel_;  // hidden: the charity's web address
  QPushButton* okButton_;
};
