#pragma once
// What the user sees of a text that a label or a tooltip shows, and the hostile names that
// the views of outside text are tried with.
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <QUrl>
#include <QVariant>

namespace zeltest {

// Names that Qt would read as markup if they were shown as rich text: a picture of a local
// file, a picture that never ends, bold text, an entity, a link, a paragraph and a script.
inline const QStringList& hostileNames() {
  static const QStringList names{QStringLiteral("<img src=\"/etc/hostname\">"),
                                 QStringLiteral("<img src=\"/dev/zero\">"),
                                 QStringLiteral("<b>x</b>"),
                                 QStringLiteral("&amp;"),
                                 QStringLiteral("<a href=\"https://example.invalid/\">here</a>"),
                                 QStringLiteral("</p><script>alert(1)</script>"),
                                 QStringLiteral("<p style='white-space:pre'>Ort  am  See</p>")};
  return names;
}

// Shows a text as Qt shows a label or tooltip in the format: as it is when Qt reads it as
// plain text, else as the plain text of the document it makes of the markup, laid out and
// painted as on screen. Every resource that document asks for (a picture, a style sheet) is
// added to `requested` and never loaded.
class ShownText {
 public:
  explicit ShownText(const QString& text, Qt::TextFormat format = Qt::AutoText) {
    const bool rich = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    if (!rich) {
      text_ = text;
      return;
    }
    Document document(requested_);
    document.setHtml(text);
    QImage canvas(200, 50, QImage::Format_ARGB32);
    QPainter painter(&canvas);
    document.drawContents(&painter);
    text_ = document.toPlainText();
  }
  const QString& text() const { return text_; }
  const QStringList& requested() const { return requested_; }

 private:
  class Document : public QTextDocument {
   public:
    explicit Document(QStringList& requested) : requested_(requested) {}

   protected:
    QVariant loadResource(int, const QUrl& name) override {
      requested_ << name.toString();
      return {};
    }

   private:
    QStringList& requested_;
  };
  QString text_;
  QStringList requested_;
};

}  // namespace zeltest
