/*
 * Creates the browser's view on the first navigate: a web engine view when one is built in and the
 * engine is On, otherwise a selectable plain-text label showing the address. Every navigate is
 * added to the history and announced through navigated.
 */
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
  // Only one view is ever created; later calls reuse it.
  if (view_ || addressLabel_) return;
#ifdef ZELVORA_HAVE_WEBENGINE
  if (engine_ == BrowserEngine::On) {
    view_ = new QWebEngineView(this);
    layout_->addWidget(view_);
    return;
  }
#endif
  // Without a web engine the address is shown as a link the desktop opens.
  addressLabel_ = new QLabel(this);
  addressLabel_->setTextFormat(Qt::PlainText);
  addressLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  addressLabel_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  addressLabel_->setWordWrap(true);
  layout_->addWidget(addressLabel_);
}

void Browser::navigate(const QString& url) {
  // The address is recorded before any view exists, so a browser without the engine still keeps
  // every address.
  history_.append(url);
  ensureView();
#ifdef ZELVORA_HAVE_WEBENGINE
  if (auto* web = qobject_cast<QWebEngineView*>(view_)) web->setUrl(QUrl(url));
#endif
  if (addressLabel_) addressLabel_->setText(url);
  emit navigated(url);
}

}  // namespace zel
