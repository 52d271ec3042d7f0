#include "app/gui/SearchResultsTree.h"
#include "app/core/startup/AppContext.h"

#include <QFont>
#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>

#include <exception>
#include <optional>
#include <stdexcept>

#include "platform/FileUtil.h"
#include "app/core/maps/GoogleEarthExport.h"
#include "app/core/data/Globals.h"
#include "platform/Numbers.h"
#include "app/core/maps/MapArchives.h"
#include "platform/TextCodec.h"
#include "platform/UiService.h"
#include "shared/OstrilenInterface.h"

namespace {

constexpr int kIconSize = 16;

QPixmap blank() {
  QPixmap p(kIconSize, kIconSize);
  p.fill(Qt::transparent);
  return p;
}

QPixmap letterBadge(const QString& letter, const QColor& colour) {
  QPixmap p = blank();
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(colour.darker(140));
  g.setBrush(colour);
  g.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
  QFont f = g.font();
  f.setPixelSize(11);
  f.setBold(true);
  g.setFont(f);
  g.setPen(Qt::white);
  g.drawText(QRect(0, 0, kIconSize, kIconSize), Qt::AlignCenter, letter);
  return p;
}

QPixmap database() {
  QPixmap p = blank();
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QColor(40, 70, 120));
  g.setBrush(QColor(110, 150, 210));
  g.drawRect(QRectF(2.5, 3.5, 11, 9));
  g.drawEllipse(QRectF(2.5, 10, 11, 5));
  g.setPen(Qt::NoPen);
  g.drawRect(QRectF(3, 4, 10, 9));
  g.setPen(QColor(40, 70, 120));
  g.setBrush(QColor(170, 200, 240));
  g.drawEllipse(QRectF(2.5, 1, 11, 5));
  return p;
}

QPixmap magnifier(const QColor& colour) {
  QPixmap p = blank();
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(colour, 2));
  g.setBrush(QColor(255, 255, 255, 200));
  g.drawEllipse(QRectF(1.5, 1.5, 9, 9));
  g.setPen(QPen(colour.darker(130), 3, Qt::SolidLine, Qt::RoundCap));
  g.drawLine(QPointF(10, 10), QPointF(14, 14));
  return p;
}

QPixmap house() {
  QPixmap p = blank();
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  QPainterPath roof;
  roof.moveTo(1, 8);
  roof.lineTo(8, 1.5);
  roof.lineTo(15, 8);
  roof.closeSubpath();
  g.setPen(QColor(120, 30, 20));
  g.setBrush(QColor(200, 60, 40));
  g.drawPath(roof);
  g.setPen(QColor(90, 70, 40));
  g.setBrush(QColor(235, 215, 170));
  g.drawRect(QRectF(3.5, 8, 9, 6.5));
  g.setBrush(QColor(110, 80, 50));
  g.drawRect(QRectF(7, 10.5, 2.5, 4));
  return p;
}

const std::vector<QIcon>& imageList() {
  static const std::vector<QIcon> list = [] {
    std::vector<QIcon> l(20);
    l[3] = QIcon(letterBadge(QStringLiteral("?"), QColor(150, 150, 150)));
    const char* letters = "AHLPRSTUVW";
    const QColor colours[] = {{128, 64, 160}, {30, 110, 200}, {60, 150, 60}, {200, 40, 40}, {140, 90, 40},
                              {230, 130, 20}, {110, 110, 40}, {20, 40, 120}, {20, 100, 40}, {110, 110, 110}};
    for (int i = 0; i < 10; ++i) l[4 + i] = QIcon(letterBadge(QString(QChar(letters[i])), colours[i]));
    l[Image_Database] = QIcon(database());
    l[Image_Attempt] = QIcon(magnifier(QColor(40, 90, 160)));
    l[Image_Retry] = QIcon(magnifier(QColor(210, 110, 20)));
    l[Image_Home] = QIcon(house());
    return l;
  }();
  return list;
}

// A result row: sorted by number in the numeric columns, by text in the others.
class TResult_Item : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  bool operator<(const QTreeWidgetItem& other) const override {
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    const QString a = text(column), b = other.text(column);
    if (column == Col_Number || column == Col_Latitude || column == Col_Longitude || column == Col_Geonameid) {
      std::optional<double> x = zel::parseFloat(zel::fromQString(a)), y = zel::parseFloat(zel::fromQString(b));
      if (x && y) return *x < *y;
      if (x != y) return x.has_value();  // numbers before texts that are none
    }
    return QString::localeAwareCompare(a.toCaseFolded(), b.toCaseFolded()) < 0;
  }
};

// A detail line ("name: value") is read across the whole width of the tree, not cut at the
// first column.
void spanDetailLine(QTreeWidgetItem* line) {
  line->setFirstColumnSpanned(true);
}

void addDetails(QTreeWidgetItem* row, const std::vector<TSearch_Detail>& details) {
  for (const TSearch_Detail& d : details) {
    auto* line = new QTreeWidgetItem(row);
    line->setText(Col_Searchresult, zel::toQString(d.name + ": " + d.value));
    spanDetailLine(line);
  }
}

TResult_Item* addRow(QTreeWidgetItem* attempt, std::int32_t number, const std::string& name) {
  auto* row = new TResult_Item(attempt);
  row->setText(Col_Searchresult, zel::toQString(name));
  row->setToolTip(Col_Searchresult, row->text(Col_Searchresult));
  row->setData(Col_Searchresult, Result_Tag_Role, static_cast<qlonglong>(number));
  row->setText(Col_Number, QString::number(number));
  return row;
}

// A country code names a file of the flags folder only when it is made of letters.
bool isCountryCode(const std::string& cc) {
  if (cc.empty() || cc.size() > 3) return false;
  for (char c : cc)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

void reportRow(QTreeWidgetItem* attempt, const std::string& what, std::exception_ptr error) {
  QString text = zel::toQString(what);
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    text += QStringLiteral(": ") + zel::toQString(e.what());
  } catch (...) {
  }
  QWidget* owner = attempt->treeWidget() ? attempt->treeWidget()->window() : nullptr;
  zel::ui().message(owner, zel::MsgType::Error, text);
}

const QTreeWidgetItem* attemptOf(const QTreeWidgetItem* item) {
  return item && Item_Level(item) == 2 ? item->parent() : nullptr;
}

}  // namespace

QIcon Places_Image(int index) {
  const auto& l = imageList();
  return index >= 0 && index < static_cast<int>(l.size()) ? l[static_cast<std::size_t>(index)] : QIcon();
}

void Setup_Searchresults_Tree(QTreeWidget* tree) {
  tree->setColumnCount(Col_GOV_id + 1);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  tree->setContextMenuPolicy(Qt::CustomContextMenu);
  tree->setIconSize(QSize(kIconSize, kIconSize));
  tree->setSortingEnabled(false);
  tree->header()->setSectionsClickable(true);
  tree->header()->setSortIndicatorShown(false);
}

int Item_Level(const QTreeWidgetItem* item) {
  int level = 0;
  for (const QTreeWidgetItem* p = item ? item->parent() : nullptr; p; p = p->parent()) ++level;
  return level;
}

QTreeWidgetItem* Add_Database_Node(QTreeWidget* tree, TSearch_Database database, const QString& caption,
                                   const QString& regionHeading) {
  auto* node = new QTreeWidgetItem(tree);
  node->setText(Col_Searchresult, caption);
  node->setText(Col_Region, regionHeading);
  node->setIcon(Col_Searchresult, Places_Image(Image_Database));
  node->setData(Col_Searchresult, Result_Database_Role, static_cast<int>(database));
  QFont bold = tree->font();
  bold.setBold(true);
  for (int c = 0; c <= Col_GOV_id; ++c) {
    node->setFont(c, bold);
    node->setBackground(c, QColor(225, 234, 245));
  }
  return node;
}

QTreeWidgetItem* Add_Attempt_Node(QTreeWidgetItem* database, const QString& caption, std::int64_t tag, bool retry) {
  auto* node = new QTreeWidgetItem(database);
  node->setText(Col_Searchresult, caption);
  node->setIcon(Col_Searchresult, Places_Image(retry ? Image_Retry : Image_Attempt));
  node->setData(Col_Searchresult, Result_Tag_Role, static_cast<qlonglong>(tag));
  for (int c = 0; c <= Col_GOV_id; ++c) node->setBackground(c, QColor(242, 246, 250));
  return node;
}

void Add_GeoNames_Results(AppContext& context, QTreeWidgetItem* attempt, std::int32_t& counter, const TGeoNames_Answer& answer) {
  for (const TGeoNames_Result& r : answer.results) {
    try {
      ++counter;
      TResult_Item* row = addRow(attempt, counter, r.name);
      if (isCountryCode(r.countryCode)) {
        const std::string flag = context.folders.flags + r.countryCode + ".bmp";
        if (zel::fileExists(flag)) {
          QPixmap picture(zel::toQString(flag));
          if (!picture.isNull()) row->setIcon(Col_Flag, QIcon(picture));
        }
      }
      row->setText(Col_Region, zel::toQString(r.countryCode + "-" + r.adminName1));
      row->setToolTip(Col_Region, row->text(Col_Region));
      row->setText(Col_Latitude, zel::toQString(r.lat));
      row->setText(Col_Longitude, zel::toQString(r.lng));
      row->setText(Col_Geonameid, zel::toQString(r.geonameid));
      row->setText(Col_Fcl, zel::toQString(r.fcl.empty() ? std::string("W") : r.fcl));
      if (int image = Image_Of_Fcl(r.fcl); image >= 0) row->setIcon(Col_Searchresult, Places_Image(image));
      row->setIcon(Col_Home, Places_Image(Image_Home));
      addDetails(row, r.details);
      const double latitude = Service_Number(r.lat, "latitude");
      const double longitude = Service_Number(r.lng, "longitude");
      Find_Maps_For_Position(context, counter, longitude, latitude);
    } catch (...) {
      reportRow(attempt, r.fcl, std::current_exception());
    }
  }
}

void Add_GOV_Results(AppContext& context, QTreeWidgetItem* attempt, std::int32_t& counter, const std::vector<TGOV_Result>& objects,
                     QWidget* appHandle, const TProxy_Properties& proxy) {
  for (const TGOV_Result& o : objects) {
    try {
      ++counter;
      TResult_Item* row = addRow(attempt, counter, o.name);
      int iconIndex = -1;
      QPixmap icon = Ostrilen::getObjectType_Icon(GOV_Type_Id(o.type), iconIndex);
      if (!icon.isNull()) row->setIcon(Col_Flag, QIcon(icon));
      // An object without a type has no description to ask for.
      std::string description;
      if (!o.type.empty()) description = Ostrilen::getTypeDescriptionStr(appHandle, o.type, "deu", proxy);
      row->setText(Col_Region, zel::toQString(description));
      row->setToolTip(Col_Region, row->text(Col_Region));
      row->setText(Col_Latitude, zel::toQString(o.lat));
      row->setText(Col_Longitude, zel::toQString(o.lon));
      row->setText(Col_Fcl, zel::toQString(Fcl_Of_Icon_Index(iconIndex)));
      row->setText(Col_GOV_id, zel::toQString(o.id));
      row->setIcon(Col_Home, Places_Image(Image_Home));
      for (const TSearch_Detail& d : o.details) {
        auto* line = new QTreeWidgetItem(row);
        std::string value = d.value;
        if (d.name == "type" && !value.empty()) value = Ostrilen::getTypeDescriptionStr(appHandle, value, "deu", proxy);
        line->setText(Col_Searchresult, zel::toQString(d.name + ": " + value));
        spanDetailLine(line);
      }
      const double latitude = Service_Number(o.lat, "latitude");
      const double longitude = Service_Number(o.lon, "longitude");
      Find_Maps_For_Position(context, counter, longitude, latitude);
    } catch (...) {
      reportRow(attempt, o.id, std::current_exception());
    }
  }
}

void Sort_Database_Results(QTreeWidget* tree, const QString& caption, int column, Qt::SortOrder order) {
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* node = tree->topLevelItem(i);
    if (node->text(Col_Searchresult).compare(caption, Qt::CaseInsensitive) != 0) continue;
    tree->header()->setSortIndicator(column, order);  // the column the rows compare by
    for (int a = 0; a < node->childCount(); ++a) node->child(a)->sortChildren(column, order);
    return;
  }
}

void Sort_All_Results(QTreeWidget* tree, int column, Qt::SortOrder order) {
  tree->header()->setSortIndicator(column, order);
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* node = tree->topLevelItem(i);
    for (int a = 0; a < node->childCount(); ++a) node->child(a)->sortChildren(column, order);
  }
}

QString Result_Page_Url(const QTreeWidgetItem* item) {
  if (!item) return {};
  QString url;
  const std::string geonameid = zel::fromQString(item->text(Col_Geonameid));
  if (!geonameid.empty()) url = GeoNames_Page_Url(geonameid);
  const std::string govId = zel::fromQString(item->text(Col_GOV_id));
  if (!govId.empty()) url = GOV_Page_Url(govId);
  return url;
}

bool Can_Assign(const QTreeWidgetItem* item) {
  const QTreeWidgetItem* attempt = attemptOf(item);
  return attempt && attempt->data(Col_Searchresult, Result_Tag_Role).toLongLong() != -1;
}

std::optional<TSearch_Assignment> Searchresult_Assignment(const QTreeWidgetItem* item) {
  if (!Can_Assign(item)) return std::nullopt;
  TSearch_Assignment a;
  a.ID = item->parent()->data(Col_Searchresult, Result_Tag_Role).toLongLong();
  const std::string geonameid = zel::fromQString(item->text(Col_Geonameid));
  if (!geonameid.empty()) {
    std::optional<std::int64_t> n = zel::parseInt(geonameid);
    if (!n) throw std::runtime_error("'" + geonameid + "' is not a valid integer value");
    a.geonameid = *n;
  }
  a.latitude = zel::fromQString(item->text(Col_Latitude));
  a.longitude = zel::fromQString(item->text(Col_Longitude));
  a.GOVid = zel::fromQString(item->text(Col_GOV_id));
  // Only coordinates go into the place table and on into the GEDCOM files.
  const std::optional<double> lat = zel::parseFloat(a.latitude), lon = zel::parseFloat(a.longitude);
  if (!lat || *lat < -90 || *lat > 90 || !lon || *lon < -180 || *lon > 180)
    throw std::runtime_error("The result has no valid coordinates: '" + a.latitude + "', '" + a.longitude + "'");
  for (char c : a.GOVid)
    if (static_cast<unsigned char>(c) < 0x20) throw std::runtime_error("The result has no valid GOV id");
  return a;
}

namespace {
std::string Cell_Text(const QTreeWidgetItem* item, int column) { return item->text(column).toUtf8().toStdString(); }
}  // namespace

std::vector<TResult_Point> Result_Points(const QTreeWidget* Tree, TGM_Tree kind) {
  std::vector<TResult_Point> points;
  for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(Tree)); *it; ++it) {
    const QTreeWidgetItem* item = *it;
    TResult_Point point;
    if (kind == TGM_Tree::Searchresults) {
      if (Item_Level(item) != 2) continue;
      point.Latitude = Cell_Text(item, Col_Latitude);
      point.Longitude = Cell_Text(item, Col_Longitude);
      point.Fcl = Cell_Text(item, Col_Fcl);
      point.Number = item->data(Col_Searchresult, Result_Tag_Role).toLongLong();
      point.Label = Cell_Text(item, Col_Searchresult) + " (" + Cell_Text(item, Col_Number) + ")";
    } else {
      if (item->parent()) continue;  // an individual below a place
      point.Latitude = Cell_Text(item, 1);
      point.Longitude = Cell_Text(item, 2);
      point.Label = Cell_Text(item, 0);
    }
    points.push_back(std::move(point));
  }
  return points;
}

bool Write_GM_Markers_File(const std::string& FileName, const QTreeWidget* Tree, TGM_Tree kind) {
  return Write_GM_Markers_File(FileName, Result_Points(Tree, kind), kind);
}

std::string Export_Google_Earth(AppContext& context, const std::string& BaseName, const QTreeWidget* Tree, bool OpenAfter) {
  return Export_Google_Earth(context, BaseName, Result_Points(Tree, TGM_Tree::Searchresults), OpenAfter);
}
