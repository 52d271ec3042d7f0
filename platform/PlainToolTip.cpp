/*
 * Wraps outside text as an escaped, blank-keeping HTML paragraph so Qt shows it literally.
 */
#include "platform/PlainToolTip.h"

namespace zel {

QString plainToolTip(const QString& text) {
  if (text.isEmpty()) return {};
  return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

}  // namespace zel
