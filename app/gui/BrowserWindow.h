#pragma once
// The embedded browser: a page that shows web addresses. The web engine is started only
// when the first address is shown; a browser made without it (tests) only records the
// addresses, which are read back from its history.
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace zel {

// Whether a browser shows its pages with the web engine, or only records the addresses.
enum class BrowserEngine { On, Off };

class Browser : public QWidget {
  Q_OBJECT
 public:
  explicit Browser(QWidget* parent = nullptr, BrowserEngine engine = BrowserEngine::On);

  // Shows the page at `url`.
  void navigate(const QString& url);
  // The last address navigated to, and every address in order.
  QString url() const { return history_.isEmpty() ? QString() : history_.last(); }
  const QStringList& history() const { return history_; }

 signals:
  void navigated(const QString& url);

 private:
  void ensureView();
  [[maybe_unused]] BrowserEngine engine_;  // read only where the web engine is built in
  QVBoxLayout* layout_;
  QWidget* view_ = nullptr;
  QLabel* addressLabel_ = nullptr;
  QStringList history_;
};

}  // namespace zel
