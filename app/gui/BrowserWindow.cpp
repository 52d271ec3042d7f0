#include "app/gui/BrowserWindow.h"

#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

#ifdef ZELVORA_HAVE_WEBENGINE
#include <QWebEngineView>
#endif

namespace zel {

Browser::Browser(QWidget* parent, BrowserEngine engine)
    : QWidget(parent), engine_(engine), layout_(new QVBoxLayout(this)) {
  layout_->setContentsMargins(0, 0, 0, 0);
}

void Browser::ensureView() {
  if (view_ || address_) return;
#ifdef ZELVORA_HAVE_WEBENGINE
  if (engine_ == BrowserEngine::On) {
    view_ = new QWebEngineView(this);
    layout_->addWidget(view_);
    return;
  }
#endif
  // Without a web engine the address is shown as a link the desktop opens.
  address_ = new QLabel(this);
  address_->setTextFormat(Qt::PlainText);
  address_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  address_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  address_->setWordWrap(true);
  layout_->addWidget(address_);
}

void Browser::navigate(const QString& url) {
  history_.append(url);
  ensureView();
#ifdef ZELVORA_HAVE_WEBENGINE
  if (auto* web = qobject_cast<QWebEngineView*>(view_)) web->setUrl(QUrl(url));
#endif
  if (address_) address_->setText(url);
  emit navigated(url);
}

}  // namespace zel
