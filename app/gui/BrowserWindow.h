#pragma once
// The embedded browser: a page that shows web addresses. The web engine is started only
// when the first address is shown; tests switch it off and read what was navigated to.
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace zel {

class Browser : public QWidget {
  Q_OBJECT
 public:
  explicit Browser(QWidget* parent = nullptr);

  // Shows the page at `url`.
  void navigate(const QString& url);
  // The last address navigated to, and every address in order.
  QString url() const { return history_.isEmpty() ? QString() : history_.last(); }
  const QStringList& history() const { return history_; }

  // Off: navigate only records the address (tests). On by default.
  static void setEngineEnabled(bool on);
  static bool engineEnabled();

 signals:
  void navigated(const QString& url);

 private:
  void ensureView();
  QVBoxLayout* layout_;
  QWidget* view_ = nullptr;
  QLabel* address_ = nullptr;
  QStringList history_;
};

}  // namespace zel
