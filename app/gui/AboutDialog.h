#pragma once
// The About window: product name, version, logos, the maker's copyright and links, and a
// request for a donation to a charity project. Created when opened, freed when closed.
#include <QDialog>

class QLabel;
class QPushButton;

class TF_About : public QDialog {
  Q_OBJECT
 public:
  explicit TF_About(QWidget* parent = nullptr);

  QLabel* ElLabel_Title;
  QLabel* ElLabel_Version;
  QLabel* Image1;
  QLabel* Image3;
  QLabel* ElLabel_Copyright;
  QLabel* ElURLLabel_Website;
  QLabel* ElURLLabel_EMail;
  QLabel* ElURLLabel_Homepage;
  QLabel* ElLabel_Donate_german;
  QLabel* ElLabel_Donate_english;
  QLabel* Image2;
  QLabel* ElURLLabel_Link;  // hidden: the charity's web address
  QPushButton* ElButton_OK;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void FormShow();
  void Image2Click();
  void openLink(const QString& link);
};
