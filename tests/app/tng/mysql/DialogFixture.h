#pragma once
// What the tests of the TNG SQL load and save dialogs share: the dialogs' controls by their
// object names, a run as the Start button starts it, and a data folder with the own place
// table that the dialogs fill against the test server.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/startup/AppContext.h"
#include "app/core/data/PlaceTables.h"
#include "app/gui/LoadTngSqlDialog.h"
#include "tests/common/WindowChild.h"
#include "tests/app/tng/mysql/MySqlFixture.h"
#include "app/core/data/TableStorage.h"
#include "platform/UiService.h"

namespace tngsqltest {

// The dialogs' controls by their object names.
inline QLineEdit* edit(const QDialog& d, const char* name) { return zeltest::child<QLineEdit>(d, name); }
inline QLabel* step(const QDialog& d, int n) {
  return zeltest::child<QLabel>(d, ("ElLabel_Step_" + std::to_string(n)).c_str());
}
// A run as the Start button starts it.
inline void start(const QDialog& d) { zeltest::child<QPushButton>(d, "ElPopupButton_Start")->click(); }

inline bool isGreen(QLabel* l) { return l->palette().color(QPalette::WindowText) == QColor(0x00, 0x80, 0x00); }
inline bool isRed(QLabel* l) { return l->palette().color(QPalette::WindowText) == QColor(0xFF, 0x00, 0x00); }

struct OwnPlace {
  std::string place, latitude, longitude;
  std::optional<std::int64_t> tngId;
  std::string tree;
};

class DialogTest : public SiteFixture {
 protected:
  AppContext context;
  void SetUp() override {
    SiteFixture::SetUp();
    context.folders.data = dir.path().toStdString() + "/";
    context.placeTables.setDataFolder(context.folders.data);
    updateTableStructures(context.placeTables);
  }

  void addOwn(const std::vector<OwnPlace>& rows) {
    zel::MemTable& t = context.placeTables.gedcomPlaces;
    for (const OwnPlace& o : rows) {
      const std::size_t r = t.appendRecord();
      t.set(r, t.field("GEDCOM_PLAC"), o.place);
      t.set(r, t.field("latitude"), o.latitude);
      t.set(r, t.field("longitude"), o.longitude);
      if (o.tngId) t.set(r, t.field("TNG_ID"), *o.tngId);
      if (o.tngId) t.set(r, t.field("TNG_gedcom"), o.tree);
    }
  }
  // Own row by place text: latitude, longitude, TNG ID, tree.
  std::vector<std::string> own(const std::string& place) {
    zel::MemTable& t = context.placeTables.gedcomPlaces;
    auto r = t.locate(t.field("GEDCOM_PLAC"), zel::Value(place));
    if (!r) return {};
    return {t.asString(*r, t.field("latitude")), t.asString(*r, t.field("longitude")),
            t.asString(*r, t.field("TNG_ID")), t.asString(*r, t.field("TNG_gedcom"))};
  }
  void fill(TngSqlDialog& d, const std::string& tree, const std::string& password = TestPassword) {
    edit(d, "ElEdit_TNG_SQL_Host")->setText("127.0.0.1");
    edit(d, "ElEdit_TNG_SQL_Port")->setText(QString::number(serverPort()));
    edit(d, "ElEdit_TNG_SQL_User")->setText(TestUser);
    edit(d, "ElEdit_TNG_SQL_Password")->setText(QString::fromStdString(password));
    edit(d, "ElEdit_TNG_SQL_Database")->setText(TestDatabase);
    edit(d, "ElEdit_TNG_SQL_Tree")->setText(QString::fromStdString(tree));
  }

  QTemporaryDir dir;
  zel::ScopedScriptedUi ui;
  QTreeWidget ready, unready;
};

}  // namespace tngsqltest
