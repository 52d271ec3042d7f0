#include "app/gui/SaveTngSqlDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/core/data/PlaceTables.h"
#include "platform/MemTable.h"
#include "platform/UiService.h"

namespace {

struct FilterGuard {
  zel::MemTable& table;
  ~FilterGuard() { table.clearFilter(); }
};

}  // namespace

TF_Save_TNG_SQL::TF_Save_TNG_SQL(QWidget* parent, zel::MemTable& places)
    : TTNG_SQL_Dialog(parent, "F_Save_TNG_SQL"), places_(places) {
  ElLabel_Step_2 = Make_Step_Label("ElLabel_Step_2");
  ElLabel_Step_3 = Make_Step_Label("ElLabel_Step_3");
  ElEdit_Number_of_places = Make_Count_Edit("ElEdit_Number_of_places");
  ElLabel_Step_4 = Make_Step_Label("ElLabel_Step_4");

  Build_Options();
  Add_Caption(ElLabel_Step_2);
  Add_Caption(ElLabel_Step_3);
  Add_Row(ElEdit_Number_of_places);
  Add_Row(ElEdit_processed_places);
  Add_Caption(ElLabel_Step_4);
  Finish_Layout();

  connect(ElPopupButton_Start, &QPushButton::clicked, this, [this] { ElPopupButton_StartClick(); });
  FormCreate();
  Reset_Save_Steps();
}

void TF_Save_TNG_SQL::FormCreate() {
  setWindowTitle(tr("Save places to TNG via SQL"));
  Translate_Common();
  ElPopupButton_Start->setText(tr("Start Saving"));
  Set_Row_Label(ElEdit_Number_of_places, tr("Number of places:"));
}

void TF_Save_TNG_SQL::Reset_Save_Steps() {
  // The number of places stays from the last run.
  for (QLineEdit* e : {ElEdit_Start_time, ElEdit_End_Time, ElEdit_Duration, ElEdit_processed_places}) e->clear();
  Step_Pending(ElLabel_Step_2, tr("Step 2 - Connect database"));
  Step_Pending(ElLabel_Step_3, tr("Step 3 - Process data"));
  Step_Pending(ElLabel_Step_4, tr("Step 4 - Disconnect database"));
}

void TF_Save_TNG_SQL::ElPopupButton_StartClick() {
  Run([this] {
    Reset_Save_Steps();
    Show_Start_Time();
    const TSQL_Parameter parameter = SQL_Parameter();
    const std::string tree = Tree_ID();

    if (Connect_Step(ElLabel_Step_2, parameter)) {
      Step_Pending(ElLabel_Step_3, tr("Step 3 - Processing data ..."));
      const QDateTime since = zel::ui().now();
      Save_TNG_Coordinates(sqlSession_,
          places_, tree,
          [this](std::size_t n) {
            ElEdit_Number_of_places->setText(Count_Text(n));
            Let_Repaint();
          },
          [this](std::size_t n) {
            ElEdit_processed_places->setText(Count_Text(n));
            Let_Repaint(false);
          });
      Step_Done(ElLabel_Step_3, tr("Step 3 - Data processed"), since);
      Disconnect_Step(ElLabel_Step_4);
    }

    Show_End_Time();
  });
}

void Save_TNG_Coordinates(TngDatabaseSession& session, zel::MemTable& places, const std::string& Tree_ID,
                          const std::function<void(std::size_t)>& count,
                          const std::function<void(std::size_t)>& progress, const std::string& Table) {
  const int id = places.field("TNG_ID"), gedcom = places.field("TNG_gedcom"), latitude = places.field("latitude"),
            longitude = places.field("longitude");
  std::vector<std::size_t> rows;
  {
    FilterGuard restriction{places};
    places.setFilter([&](const zel::MemTable& t, std::size_t row) {
      if (t.isNullAt(row, id)) return false;
      if (Tree_ID.empty()) return true;
      const auto* s = std::get_if<std::string>(&t.get(row, gedcom));
      return s && *s == Tree_ID;
    });
    rows = places.visibleRows();
  }
  if (count) count(rows.size());
  std::size_t done = 0;
  for (std::size_t row : rows) {
    if (progress) progress(++done);
    std::optional<std::string> tree;
    if (!Tree_ID.empty()) tree = places.asString(row, gedcom);
    SQL_Update_Coordinates_By_ID(session, places.asInt(row, id), tree, places.asString(row, longitude),
                                 places.asString(row, latitude), Table);
  }
}

void Show_Save_TNG_SQL_Dialog(QWidget* parent, zel::MemTable& places) {
  TF_Save_TNG_SQL dialog(parent, places);
  dialog.exec();
}
