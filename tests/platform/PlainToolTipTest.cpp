// Tooltips of outside text show the text as it is, whatever markup it looks like.
#include <gtest/gtest.h>

#include "platform/PlainToolTip.h"
#include "tests/common/ShownText.h"

TEST(PlainToolTip, ShowsTheTextAsItIsAndLoadsNothing) {
  QStringList names = zeltest::hostileNames();
  names << QStringLiteral("Köln") << QStringLiteral("Sankt  Georgen,  Tirol ") << QStringLiteral("a < b & c > d")
        << QStringLiteral("&lt;b&gt;");
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    const zeltest::ShownText shown(zel::plainToolTip(name));
    EXPECT_EQ(shown.text().toStdString(), name.toStdString());
    EXPECT_TRUE(shown.requested().isEmpty()) << shown.requested().join(' ').toStdString();
  }
  EXPECT_TRUE(zel::plainToolTip(QString()).isEmpty());  // no text, no tooltip
}
