#include "app/gui/AboutDialog.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>

#include "app/gui/MainWindow.h"
#include "platform/Guard.h"
#include "app/core/update/UpdateCheck.h"
#include "platform/TextCodec.h"
#include "platform/UiService.h"

namespace {

// Reads one installation setting (store value, else installed default, else "") and converts it to
// a QString.
QString setting(const char* name) { return zel::toQString(installationSetting(name)); }

bool openable(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  // The mailto test comes before isValid and needs a non-empty path. So "mailto:" built from an
  // empty AboutEmail setting is refused.
  if (scheme == "mailto") return !url.path().isEmpty();
  return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

// A link label: the address as its text; hidden when the address is not set.
void setLink(QLabel* label, const QString& address, const QString& target) {
  const QUrl url(target);
  // The label is shown only when there is an address to display and its target passes openable.
  // Its text is set either way.
  label->setVisible(!address.isEmpty() && openable(url));
  // The label is rich text, so both the encoded target and the shown address are HTML-escaped. A
  // setting containing "<" or "&" is then shown literally instead of becoming markup.
  label->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                     .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), address.toHtmlEscaped()));
}

// The program's logo: a globe with a place marker.
QPixmap globeLogo(int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // The globe circle is 78% of the size, placed 8% from the left and 14% from the top. For size 88
  // it is 68.64 pixels wide, with its corner at (7.04, 12.32).
  const QRectF globe(size * 0.08, size * 0.14, size * 0.78, size * 0.78);
  // The gradient's centre is moved up and left by 12% of the size, so the light part of the sea
  // sits toward the upper left. The gradient radius is half the size.
  QRadialGradient sea(globe.center() - QPointF(size * 0.12, size * 0.12), size * 0.5);
  sea.setColorAt(0, QColor(120, 190, 240));
  sea.setColorAt(1, QColor(30, 100, 170));
  p.setBrush(sea);
  p.setPen(QPen(QColor(20, 70, 120), 2));
  p.drawEllipse(globe);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(230, 240, 250, 170), 1.2));
  // Two meridians are drawn as ellipses 25% and 50% of the globe's width, each the full height and
  // centred on the vertical axis.
  for (double f : {0.25, 0.5})
    p.drawEllipse(QRectF(globe.center().x() - globe.width() * f / 2, globe.top(), globe.width() * f, globe.height()));
  p.drawLine(QPointF(globe.center().x(), globe.top()), QPointF(globe.center().x(), globe.bottom()));
  // Three parallels are drawn at 30%, 50% and 70% of the height. The middle one spans the full
  // width; the other two are inset by 8% of the width at each end. The == test compares a value
  // with the same literal, so it matches exactly.
  for (double y : {0.3, 0.5, 0.7})
    p.drawLine(QPointF(globe.left() + globe.width() * (y == 0.5 ? 0 : 0.08), globe.top() + globe.height() * y),
               QPointF(globe.right() - globe.width() * (y == 0.5 ? 0 : 0.08), globe.top() + globe.height() * y));
  // The marker: a round head above its point.
  const QPointF tip(size * 0.62, size * 0.6);
  const double r = size * 0.12;
  // The head's centre lies 2.3 radii above the tip. For size 88: r = 10.56, the tip is at (54.56,
  // 52.8) and the head is at y ≈ 28.51.
  const QPointF head = tip - QPointF(0, 2.3 * r);
  QPainterPath pin;
  pin.addEllipse(head, r, r);
  // A triangle runs from the tip to two points on the lower half of the head and closes at the
  // tip. simplified() merges it with the circle into one outline, so the border is drawn around
  // the union only.
  pin.addPolygon(QPolygonF({tip, head + QPointF(-r * 0.85, r * 0.55), head + QPointF(r * 0.85, r * 0.55), tip}));
  pin = pin.simplified();
  p.setPen(QPen(QColor(120, 0, 0), 1.5));
  p.setBrush(QColor(215, 40, 40));
  p.drawPath(pin);
  p.setBrush(Qt::white);
  // The white dot at the head's centre has 38% of the head's radius.
  p.drawEllipse(head, r * 0.38, r * 0.38);
  return pm;
}

// The family tree the program works on: linked persons.
QPixmap treeLogo(int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // Node positions are fractions of the size and are scaled in both loops. Each link is a pair of
  // indexes into nodes: 0 joins 1 and 2, 1 joins 3 and 4, and 2 joins 5.
  const QPointF nodes[] = {{0.5, 0.2}, {0.28, 0.5}, {0.72, 0.5}, {0.16, 0.8}, {0.4, 0.8}, {0.72, 0.8}};
  const std::pair<int, int> links[] = {{0, 1}, {0, 2}, {1, 3}, {1, 4}, {2, 5}};
  p.setPen(QPen(QColor(90, 70, 40), size * 0.035));
  // The links are drawn before the nodes, so the circles cover the line ends. The line width is
  // 3.5% of the size.
  for (auto [a, b] : links) p.drawLine(nodes[a] * size, nodes[b] * size);
  p.setPen(QPen(QColor(40, 90, 40), 1.5));
  p.setBrush(QColor(110, 170, 80));
  for (const QPointF& n : nodes) p.drawEllipse(n * size, size * 0.09, size * 0.09);
  return pm;
}

// The charity's logo: a heart.
QPixmap heartLogo(int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath heart;
  const double s = size;
  // The heart is two mirrored cubic curves: from the bottom point (0.5, 0.88) up to the notch at
  // (0.5, 0.3), then back down.
  heart.moveTo(s * 0.5, s * 0.88);
  heart.cubicTo(s * 0.05, s * 0.55, s * 0.05, s * 0.12, s * 0.5, s * 0.3);
  heart.cubicTo(s * 0.95, s * 0.12, s * 0.95, s * 0.55, s * 0.5, s * 0.88);
  p.setPen(QPen(QColor(140, 10, 30), 1.5));
  p.setBrush(QColor(220, 40, 70));
  p.drawPath(heart);
  return pm;
}

QLabel* makeLabel(QWidget* parent, const char* name) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setAlignment(Qt::AlignCenter);
  return l;
}

}  // namespace

// CustomizeWindowHint limits the frame to the hints listed here: a title and a close button.
AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint) {
  setObjectName("F_About");
  buildControls();
}

void AboutDialog::buildControls() {
  // The size is fixed, so the layout has to fit all controls into 437×495.
  setFixedSize(437, 495);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 16, 20, 14);
  layout->setSpacing(6);

  titleLabel_ = makeLabel(this, "ElLabel_Title");
  titleLabel_->setText(QStringLiteral("Zelvora"));
  QFont title = titleLabel_->font();
  title.setPointSizeF(title.pointSizeF() * 2.2);
  title.setBold(true);
  titleLabel_->setFont(title);
  layout->addWidget(titleLabel_);
  versionLabel_ = makeLabel(this, "ElLabel_Version");
  layout->addWidget(versionLabel_);

  auto* logos = new QHBoxLayout;
  logos->addStretch(1);
  globeImageLabel_ = makeLabel(this, "Image1");
  globeImageLabel_->setPixmap(globeLogo(88));
  treeImageLabel_ = makeLabel(this, "Image3");
  treeImageLabel_->setPixmap(treeLogo(88));
  logos->addWidget(globeImageLabel_);
  logos->addSpacing(24);
  logos->addWidget(treeImageLabel_);
  logos->addStretch(1);
  layout->addSpacing(4);
  layout->addLayout(logos);
  layout->addSpacing(4);

  copyrightLabel_ = makeLabel(this, "ElLabel_Copyright");
  copyrightLabel_->setWordWrap(true);
  layout->addWidget(copyrightLabel_);
  websiteLabel_ = makeLabel(this, "ElURLLabel_Website");
  // The website and homepage labels link to the address they show. The email label shows the bare
  // address but links to "mailto:" plus it.
  setLink(websiteLabel_, setting("AboutWebsite"), setting("AboutWebsite"));
  emailLabel_ = makeLabel(this, "ElURLLabel_EMail");
  setLink(emailLabel_, setting("AboutEmail"), QStringLiteral("mailto:") + setting("AboutEmail"));
  homepageLabel_ = makeLabel(this, "ElURLLabel_Homepage");
  setLink(homepageLabel_, setting("AboutHomepage"), setting("AboutHomepage"));
  for (QLabel* link : {websiteLabel_, emailLabel_, homepageLabel_}) {
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The slot receives the href, which is the fully encoded URL. openLink checks it again before
    // opening it.
    connect(link, &QLabel::linkActivated, this, zel::guardedSlot(this, [this](const QString& l) { openLink(l); }));
    layout->addWidget(link);
  }

  // The donation request: German and English at the same place, one of them shown.
  auto* frame = new QWidget(this);
  frame->setObjectName("ElPanel_Donate");
  auto* donate = new QVBoxLayout(frame);
  donate->setContentsMargins(0, 10, 0, 0);
  // When a donation code is set, it is appended to both donation texts after an empty line.
  const QString code = setting("AboutDonateCode");
  donateGermanLabel_ = makeLabel(frame, "ElLabel_Donate_german");
  donateEnglishLabel_ = makeLabel(frame, "ElLabel_Donate_english");
  donateGermanLabel_->setText(setting("AboutDonateGerman") + (code.isEmpty() ? QString() : "\n\n" + code));
  donateEnglishLabel_->setText(setting("AboutDonateEnglish") + (code.isEmpty() ? QString() : "\n\n" + code));
  for (QLabel* l : {donateGermanLabel_, donateEnglishLabel_}) {
    // Plain text, so the setting values are shown literally.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    donate->addWidget(l);
  }
  // The English text starts hidden; showLanguageTexts picks which of the two is visible.
  donateEnglishLabel_->setVisible(false);
  heartImageLabel_ = makeLabel(frame, "Image2");
  heartImageLabel_->setPixmap(heartLogo(56));
  // The heart label has no link of its own. The dialog's eventFilter turns a left-button release
  // on it into opening the charity address.
  heartImageLabel_->installEventFilter(this);
  donate->addWidget(heartImageLabel_);
  charityLabel_ = makeLabel(frame, "ElURLLabel_Link");
  // The charity address is kept as the hidden label's text. The hand cursor is set only when that
  // address would actually be opened.
  charityLabel_->setText(setting("AboutCharityLink"));
  charityLabel_->setVisible(false);
  if (openable(QUrl(charityLabel_->text()))) heartImageLabel_->setCursor(Qt::PointingHandCursor);
  layout->addWidget(frame);
  layout->addStretch(1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  okButton_ = new QPushButton(this);
  okButton_->setObjectName("ElButton_OK");
  okButton_->setDefault(true);
  okButton_->setMinimumWidth(90);
  buttons->addWidget(okButton_);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);

  setWindowTitle(translated("About"));
  okButton_->setText(translated("OK"));
}

void AboutDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Shows the window system causes on its own (spontaneous) are skipped. Only shows requested by
  // the program centre the window and refresh its texts.
  if (event->spontaneous()) return;
  // rect() is in local coordinates, so its centre is half the window size. Subtracting it places
  // the window's centre on the centre of the screen's available area.
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  zel::guarded(this, [this] { showLanguageTexts(); });
}

void AboutDialog::showLanguageTexts() {
  versionLabel_->setText(translated("Version: V") + MainWindow::fileVersion());
  // The copyright line and the donation text of the interface language; the German
  // copyright line is the English one unless the installation gives its own.
  const bool german = MainWindow::germanInUse();
  const QString germanCopyright = setting("AboutCopyrightGerman");
  // With a German interface and an empty AboutCopyrightGerman, the English AboutCopyright line is
  // shown.
  copyrightLabel_->setText(german && !germanCopyright.isEmpty() ? germanCopyright : setting("AboutCopyright"));
  donateGermanLabel_->setVisible(german);
  donateEnglishLabel_->setVisible(!german);
}

// A left-button release on the heart is consumed by returning true. All other events go to the
// base filter.
bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == heartImageLabel_ && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    zel::guarded(this, [this] { openCharityLink(); });
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void AboutDialog::openCharityLink() { openLink(charityLabel_->text()); }

// Links that fail openable are silently ignored. The URL is passed to the desktop fully encoded.
void AboutDialog::openLink(const QString& link) {
  const QUrl url(link);
  if (openable(url)) zel::ui().shellOpen(url.toString(QUrl::FullyEncoded));
}
