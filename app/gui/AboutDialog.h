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

  QLabel* labelTitle_;
  QLabel* labelVersion_;
  QLabel* imageGlobe_;
  QLabel* imageTree_;
  QLabel* labelCopyright_;
  QLabel* linkWebsite_;
  QLabel* linkEmail_;
  QLabel* linkHomepage_;
  QLabel* labelDonateGerman_;
  QLabel* labelDonateEnglish_;
  QLabel* imageHeart_;
  QLabel* charityLink_;  // hidden: the charity's web address
  QPushButton* buttonOk_;
};
