/*
 * Builds and reads the place-search results tree. Items are made by addDatabaseNode,
 * addAttemptNode and then addTarnavelResults or addGovResults, which hang result rows (ResultItem)
 * and their detail lines under an attempt node. Column 0 carries hidden data: a database node
 * stores its service under ResultDatabaseRole, and attempt nodes and rows store their tag or
 * number under ResultTagRole. Later calls read that data back by level: captions after a language
 * switch, sorting, assignment and the map points. The icons are drawn once in code into a shared,
 * lazily built list of 20 slots.
 */
#include "app/gui/SearchResultsTree.h"
#include "app/core/startup/AppContext.h"

#include <QCoreApplication>
#include <QFont>
#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>

#include <exception>
#include <optional>
#include <stdexcept>

#include "platform/FileUtil.h"
#include "app/core/maps/GoogleEarthExport.h"
#include "app/core/data/MapList.h"
#include "platform/Numbers.h"
#include "platform/ResponsiveWait.h"
#include "app/core/maps/MapArchives.h"
#include "platform/PlainToolTip.h"
#include "platform/TextCodec.h"
#include "platform/UiService.h"
#include "shared/OstrilenInterface.h"

namespace {

// The captions of the results tree are kept with the main window's texts.
QString tr(const char* text) { return QCoreApplication::translate("TF_Main", text); }

constexpr int IconSize = 16;

// Every icon starts from a transparent 16×16 pixmap, so the parts left unpainted show the tree's
// background.
QPixmap blank() {
  QPixmap p(IconSize, IconSize);
  p.fill(Qt::transparent);
  return p;
}

// A rounded square in the given colour with a border 1.4 times darker and a bold white letter
// centred on it. The 0.5 offsets put the 1-pixel pen on whole pixels.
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
  g.drawText(QRect(0, 0, IconSize, IconSize), Qt::AlignCenter, letter);
  return p;
}

// A cylinder drawn as a body rectangle and a bottom ellipse. A rectangle with no pen is then
// painted over them, hiding the bottom ellipse's upper arc and the body's lower edge so only the
// outer outline stays. The lighter top ellipse is drawn last so it lies over everything.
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

// A lens ring with a half-transparent white glass and a thicker, round-capped handle to the lower
// right. The colour tells a first attempt from a retry.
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

// A roof triangle, then the wall, then the door. Each is drawn over the one before, so the order
// sets what shows.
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

// The static local is built on the first call only and shared after that. Slots that are never set
// stay default-constructed, empty icons, which placesImage returns as they are.
const std::vector<QIcon>& imageList() {
  static const std::vector<QIcon> list = [] {
    std::vector<QIcon> l(20);
    l[3] = QIcon(letterBadge(QStringLiteral("?"), QColor(150, 150, 150)));
    const char* letters = "AHLPRSTUVW";
    const QColor colours[] = {{128, 64, 160}, {30, 110, 200}, {60, 150, 60}, {200, 40, 40}, {140, 90, 40},
                              {230, 130, 20}, {110, 110, 40}, {20, 40, 120}, {20, 100, 40}, {110, 110, 110}};
    // Slot 4 + i gets letters[i] in colours[i]: e.g. i = 3 puts 'P' in red at index 7. The string
    // and the colour array both hold 10 entries, matching the loop.
    for (int i = 0; i < 10; ++i) l[4 + i] = QIcon(letterBadge(QString(QChar(letters[i])), colours[i]));
    l[ImageDatabase] = QIcon(database());
    l[ImageAttempt] = QIcon(magnifier(QColor(40, 90, 160)));
    l[ImageRetry] = QIcon(magnifier(QColor(210, 110, 20)));
    l[ImageHome] = QIcon(house());
    return l;
  }();
  return list;
}

// A result row: sorted by number in the numeric columns, by text in the others.
class ResultItem : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  // The column comes from the tree's sort column, which sortAllResults sets through the header's
  // sort indicator before sorting. An item outside a tree compares by column 0.
  bool operator<(const QTreeWidgetItem& other) const override {
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    const QString a = text(column), b = other.text(column);
    if (const ResultColumnSpec* spec = resultColumn(column); spec && spec->numericSort) {
      // Two numbers compare by value, so "9" comes before "10". If only one side is a number, that
      // side comes first: "5" < "abc" is true and "abc" < "5" is false. If neither is a number,
      // the text comparison below decides.
      std::optional<double> x = zel::parseFloat(zel::fromQString(a)), y = zel::parseFloat(zel::fromQString(b));
      if (x && y) return *x < *y;
      if (x != y) return x.has_value();  // numbers before texts that are none
    }
    // Text compares case-folded and by the locale's order, so "åland" and "Åland" sort as equal.
    return QString::localeAwareCompare(a.toCaseFolded(), b.toCaseFolded()) < 0;
  }
};

// A detail line ("name: value") is read across the whole width of the tree, not cut at the
// first column.
void spanDetailLine(QTreeWidgetItem* line) { line->setFirstColumnSpanned(true); }

// Detail lines are plain items, not ResultItem, so they follow the base class's comparison.
void addDetails(QTreeWidgetItem* row, const std::vector<SearchDetail>& details) {
  for (const SearchDetail& d : details) {
    auto* line = new QTreeWidgetItem(row);
    line->setText(ColSearchresult, zel::toQString(d.name + ": " + d.value));
    spanDetailLine(line);
  }
}

// Sets a cell's text, and its tool tip where the column shows the text as one too.
void setCellText(QTreeWidgetItem* row, const ResultColumnSpec& column, const std::string& text) {
  row->setText(column.id, zel::toQString(text));
  // The tool tip is built from the text the cell now holds.
  if (column.toolTip) row->setToolTip(column.id, zel::plainToolTip(row->text(column.id)));
}

// The result number goes both into the hidden tag, which resultPoints reads, and into the visible
// number column.
ResultItem* addRow(QTreeWidgetItem* attempt, std::int32_t number, const std::string& name) {
  auto* row = new ResultItem(attempt);
  setCellText(row, *resultColumn(ColSearchresult), name);
  row->setData(ColSearchresult, ResultTagRole, static_cast<qlonglong>(number));
  row->setText(ColNumber, QString::number(number));
  return row;
}

// A country code names a file of the flags folder only when it is made of letters.
bool isCountryCode(const std::string& cc) {
  // Only 1 to 3 ASCII letters pass. The flag's path is then the flags folder + code + ".bmp", e.g.
  // "DE" gives "DE.bmp" in that folder.
  if (cc.empty() || cc.size() > 3) return false;
  for (char c : cc)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

// The results of one answer that failed (most get no row): told in one message once the answer
// is read, with their count and the first few, each by its feature class (Tarnavel) or its id
// (GOV) and the reason, as excerpts, since both come from the service.
class FailedResults {
 public:
  // attempt_ must outlive this object. report() reads its parent and tree.
  explicit FailedResults(QTreeWidgetItem* attempt) : attempt_(attempt) {}

  void add(const std::string& what, std::exception_ptr error) {
    // Every failure is counted, but only the first Shown (5) get a line. The 7th failure raises
    // count_ to 7 and adds nothing.
    if (count_++ >= Shown) return;
    QString reason;
    try {
      // The exception is rethrown only to read its message. A non-std exception leaves the reason
      // empty.
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      reason = zel::excerpt(std::string_view(e.what()));
    } catch (...) {
    }
    const QString name = zel::excerpt(what, NameLength);
    // An empty reason gives just the name, an empty name gives just the reason, and otherwise
    // "name: reason". If both are empty the line is empty.
    lines_ << (reason.isEmpty() ? name : name.isEmpty() ? reason : name + QStringLiteral(": ") + reason);
  }

  // The one message; none when no result failed.
  void report() const {
    // With no failures there is no message.
    if (count_ == 0) return;
    // The attempt's parent is the database node, whose caption names the service in the message.
    const QTreeWidgetItem* database = attempt_->parent();
    const QString service = database ? database->text(ColSearchresult) : QString();
    // The count chooses the catalogue's plural form; %Ln groups its digits as the locale does.
    QString text =
        QCoreApplication::translate("TF_Main", "%Ln result(s) in the answer from %1 are faulty:", nullptr, count_)
            .arg(service);
    text += QStringLiteral("\n") + lines_.join(QStringLiteral("\n"));
    // E.g. 8 failures with 5 lines adds "... and 3 more result(s)".
    if (const int more = count_ - static_cast<int>(lines_.size()); more > 0)
      text +=
          QStringLiteral("\n") + QCoreApplication::translate("TF_Main", "... and %Ln more result(s)", nullptr, more);
    // With no tree, the message has no owner window.
    QWidget* owner = attempt_->treeWidget() ? attempt_->treeWidget()->window() : nullptr;
    zel::ui().message(owner, zel::MsgType::Error, text);
  }

 private:
  static constexpr int Shown = 5;              // results named in the message
  static constexpr qsizetype NameLength = 40;  // of a result's feature class or id
  QTreeWidgetItem* attempt_;
  int count_ = 0;
  QStringList lines_;
};

// Only a level-2 item (a result row) yields its attempt node. Every other level gives null.
const QTreeWidgetItem* attemptOf(const QTreeWidgetItem* item) {
  return item && itemLevel(item) == 2 ? item->parent() : nullptr;
}

}  // namespace

// Indexes outside 0–19 give an empty icon instead of reading past the list.
QIcon placesImage(int index) {
  const auto& l = imageList();
  return index >= 0 && index < static_cast<int>(l.size()) ? l[static_cast<std::size_t>(index)] : QIcon();
}

void setupSearchresultsTree(QTreeWidget* tree) {
  tree->setColumnCount(ResultColumnCount);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  tree->setContextMenuPolicy(Qt::CustomContextMenu);
  tree->setIconSize(QSize(IconSize, IconSize));
  // Sorting by the tree itself stays off. sortAllResults sorts only the rows under each attempt
  // node, so database and attempt nodes keep the order they were added in.
  tree->setSortingEnabled(false);
  QHeaderView* header = tree->header();
  header->setSectionsClickable(true);
  header->setSortIndicatorShown(false);
  // The designed widths, and the columns in their order on screen.
  for (int position = 0; position < ResultColumnCount; ++position) {
    const ResultColumnSpec& column = ResultColumns[position];
    tree->setColumnWidth(column.id, column.designedWidth);
    // Moves the section holding column.id to screen position `position`. Going in table order
    // leaves every column in its designed place.
    header->moveSection(header->visualIndex(column.id), position);
  }
}

// A column with no caption gets an empty header. A caption marked for translation is looked up in
// the "TF_Main" context; any other is shown as its Latin-1 text.
void translateResultHeaders(QTreeWidget* tree) {
  QTreeWidgetItem* header = tree->headerItem();
  for (const ResultColumnSpec& column : ResultColumns)
    header->setText(column.id, !column.caption            ? QString()
                               : column.translatedCaption ? tr(column.caption)
                                                          : QString::fromLatin1(column.caption));
}

// Counts ancestors: a null item or a top-level item gives 0, and a detail line gives 3.
int itemLevel(const QTreeWidgetItem* item) {
  int level = 0;
  for (const QTreeWidgetItem* p = item ? item->parent() : nullptr; p; p = p->parent()) ++level;
  return level;
}

QTreeWidgetItem* addDatabaseNode(QTreeWidget* tree, SearchDatabase database, const QString& caption,
                                 const QString& regionHeading) {
  auto* node = new QTreeWidgetItem(tree);
  node->setText(ColSearchresult, caption);
  node->setText(ColRegion, regionHeading);
  node->setIcon(ColSearchresult, placesImage(ImageDatabase));
  // The service is stored so translateDatabaseNodes can set the node's captions again after a
  // language switch.
  node->setData(ColSearchresult, ResultDatabaseRole, static_cast<int>(database));
  QFont bold = tree->font();
  bold.setBold(true);
  for (int c = 0; c < ResultColumnCount; ++c) {
    node->setFont(c, bold);
    node->setBackground(c, QColor(225, 234, 245));
  }
  return node;
}

// The Tarnavel caption is a fixed Latin-1 constant and only its region heading is translated,
// while both GOV captions are translated. None gives two empty strings.
DatabaseCaptions databaseCaptions(SearchDatabase database) {
  switch (database) {
    case SearchDatabase::Tarnavel:
      return {QString::fromLatin1(GeoNamesNodeCaption), tr("CC-First adm. division")};
    case SearchDatabase::Gov:
      return {tr("GOV - genealogical gazetteer"), tr("type of object")};
    case SearchDatabase::None:
      break;
  }
  return {};
}

void translateDatabaseNodes(QTreeWidget* tree) {
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* node = tree->topLevelItem(i);
    // A top-level item without this data reads as 0, which is None, and is skipped.
    const auto database = static_cast<SearchDatabase>(node->data(ColSearchresult, ResultDatabaseRole).toInt());
    if (database == SearchDatabase::None) continue;
    const DatabaseCaptions captions = databaseCaptions(database);
    node->setText(ColSearchresult, captions.caption);
    node->setText(ColRegion, captions.regionHeading);
  }
}

// A tag of -1 marks a single search with no place record. canAssign refuses the rows under such a
// node.
QTreeWidgetItem* addAttemptNode(QTreeWidgetItem* database, const QString& caption, std::int64_t tag, bool retry) {
  auto* node = new QTreeWidgetItem(database);
  node->setText(ColSearchresult, caption);
  node->setIcon(ColSearchresult, placesImage(retry ? ImageRetry : ImageAttempt));
  node->setData(ColSearchresult, ResultTagRole, static_cast<qlonglong>(tag));
  for (int c = 0; c < ResultColumnCount; ++c) node->setBackground(c, QColor(242, 246, 250));
  return node;
}

void addTarnavelResults(AppContext& context, QTreeWidgetItem* attempt, std::int32_t& counter,
                        const GeoNamesAnswer& answer) {
  FailedResults failed(attempt);
  for (const GeoNamesResult& r : answer.results) {
    try {
      // A result whose coordinates are refused gets no row.
      const double latitude = serviceCoordinate(r.lat, zel::CoordinateAxis::Latitude);
      const double longitude = serviceCoordinate(r.lng, zel::CoordinateAxis::Longitude);
      // counter is raised before the row is added, so it ends at the last number used. With
      // counter 7 and three results of which the second is refused, the rows become 8 and 9 and
      // counter ends at 9.
      ++counter;
      ResultItem* row = addRow(attempt, counter, r.name);
      if (isCountryCode(r.countryCode)) {
        const std::string flag = context.folders.flags + r.countryCode + ".bmp";
        if (zel::fileExists(flag)) {
          QPixmap picture(zel::toQString(flag));
          if (!picture.isNull()) row->setIcon(ColFlag, QIcon(picture));
        }
      }
      for (const ResultColumnSpec& column : ResultColumns)
        if (column.tarnavelText) setCellText(row, column, column.tarnavelText(r));
      if (int image = imageOfFcl(r.fcl); image >= 0) row->setIcon(ColSearchresult, placesImage(image));
      row->setIcon(ColHome, placesImage(ImageHome));
      addDetails(row, r.details);
      // The maps are listed under the result's number. A failure here or in the steps above still
      // keeps the row and its number.
      findMapsForPosition(context, counter, longitude, latitude);
    } catch (...) {
      failed.add(r.fcl, std::current_exception());
    }
  }
  failed.report();
}

void addGovResults(AppContext& context, QTreeWidgetItem* attempt, std::int32_t& counter,
                   const std::vector<GovResult>& objects, QWidget* appHandle, const ProxyProperties& proxy) {
  FailedResults failed(attempt);
  for (const GovResult& o : objects) {
    try {
      // A result whose coordinates are refused gets no row.
      const double latitude = serviceCoordinate(o.lat, zel::CoordinateAxis::Latitude);
      const double longitude = serviceCoordinate(o.lon, zel::CoordinateAxis::Longitude);
      ++counter;
      ResultItem* row = addRow(attempt, counter, o.name);
      GovRow asked{.object = o};
      // The type icon goes into the flag column, where a Tarnavel row shows its country flag.
      QPixmap icon = Ostrilen::getObjectType_Icon(govTypeId(o.type), asked.iconIndex);
      if (!icon.isNull()) row->setIcon(ColFlag, QIcon(icon));
      // An object without a type has no description to ask for.
      if (!o.type.empty()) asked.typeDescription = Ostrilen::getTypeDescriptionStr(appHandle, o.type, "deu", proxy);
      for (const ResultColumnSpec& column : ResultColumns)
        if (column.govText) setCellText(row, column, column.govText(asked));
      row->setIcon(ColHome, placesImage(ImageHome));
      for (const SearchDetail& d : o.details) {
        auto* line = new QTreeWidgetItem(row);
        std::string value = d.value;
        // A detail named "type" shows its description in place of its code. An empty code stays
        // empty.
        if (d.name == "type" && !value.empty()) value = Ostrilen::getTypeDescriptionStr(appHandle, value, "deu", proxy);
        line->setText(ColSearchresult, zel::toQString(d.name + ": " + value));
        spanDetailLine(line);
      }
      findMapsForPosition(context, counter, longitude, latitude);
    } catch (...) {
      // If the user cancelled, the failures gathered so far are reported before the cancel is
      // passed on. The rest of the objects are neither shown nor counted.
      if (zel::cancelRequested()) {  // the user stopped the search: the rest is not asked
        failed.report();
        throw;
      }
      failed.add(o.id, std::current_exception());
    }
  }
  failed.report();
}

// The indicator is set first because ResultItem::operator< reads the column from the tree's sort
// column. Only the children of attempt nodes (level 1) are sorted; database and attempt nodes are
// not.
void sortAllResults(QTreeWidget* tree, int column, Qt::SortOrder order) {
  tree->header()->setSortIndicator(column, order);
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* node = tree->topLevelItem(i);
    for (int a = 0; a < node->childCount(); ++a) node->child(a)->sortChildren(column, order);
  }
}

QString resultPageUrl(const QTreeWidgetItem* item) {
  if (!item) return {};
  QString url;
  const std::string geonameid = zel::fromQString(item->text(ColGeonameid));
  if (!geonameid.empty()) url = geoNamesPageUrl(geonameid);
  const std::string govId = zel::fromQString(item->text(ColGovId));
  // If a row has both ids, the GOV page wins over the Tarnavel one.
  if (!govId.empty()) url = govPageUrl(govId);
  return url;
}

bool canAssign(const QTreeWidgetItem* item) {
  const QTreeWidgetItem* attempt = attemptOf(item);
  return attempt && attempt->data(ColSearchresult, ResultTagRole).toLongLong() != -1;
}

// id is the attempt node's tag, the record ID of the searched place. An empty place id leaves
// geonameid at 0; text that is not an integer throws.
std::optional<SearchAssignment> searchresultAssignment(const QTreeWidgetItem* item) {
  if (!canAssign(item)) return std::nullopt;
  SearchAssignment a;
  a.id = item->parent()->data(ColSearchresult, ResultTagRole).toLongLong();
  const std::string geonameid = zel::fromQString(item->text(ColGeonameid));
  if (!geonameid.empty()) {
    std::optional<std::int64_t> n = zel::parseInt(geonameid);
    if (!n) throw std::runtime_error("'" + geonameid + "' is not a valid integer value");
    a.geonameid = *n;
  }
  a.latitude = zel::fromQString(item->text(ColLatitude));
  a.longitude = zel::fromQString(item->text(ColLongitude));
  a.govObjectId = zel::fromQString(item->text(ColGovId));
  // Only coordinates go into the place table and on into the GEDCOM files.
  if (!zel::parseCoordinate(a.latitude, zel::CoordinateAxis::Latitude) ||
      !zel::parseCoordinate(a.longitude, zel::CoordinateAxis::Longitude))
    throw std::runtime_error("The result has no valid coordinates: '" + a.latitude + "', '" + a.longitude + "'");
  // A GOV id holding any control character below 0x20 (e.g. a tab or newline) is refused. An empty
  // id passes.
  for (char c : a.govObjectId)
    if (static_cast<unsigned char>(c) < 0x20) throw std::runtime_error("The result has no valid GOV id");
  return a;
}

namespace {
// Cells are converted through UTF-8 for the map and export files.
std::string cellText(const QTreeWidgetItem* item, int column) { return item->text(column).toUtf8().toStdString(); }
}  // namespace

std::vector<ResultPoint> resultPoints(const QTreeWidget* tree, GmTree kind) {
  std::vector<ResultPoint> points;
  // The iterator walks every item depth-first. The const_cast is there only because the iterator
  // takes a non-const tree; nothing in it is changed.
  for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it) {
    const QTreeWidgetItem* item = *it;
    ResultPoint point;
    if (kind == GmTree::Searchresults) {
      // Database, attempt and detail items are skipped, leaving only result rows.
      if (itemLevel(item) != 2) continue;
      point.latitude = cellText(item, ColLatitude);
      point.longitude = cellText(item, ColLongitude);
      point.fcl = cellText(item, ColFcl);
      point.number = item->data(ColSearchresult, ResultTagRole).toLongLong();
      point.label = cellText(item, ColSearchresult) + " (" + cellText(item, ColNumber) + ")";
    } else {
      // Here the top-level items are the places, and columns 0–2 hold name, latitude and
      // longitude.
      if (item->parent()) continue;  // an individual below a place
      point.latitude = cellText(item, 1);
      point.longitude = cellText(item, 2);
      point.label = cellText(item, 0);
    }
    points.push_back(std::move(point));
  }
  return points;
}

// Both overloads gather the points with resultPoints and pass them to the overloads that work on
// points.
bool writeGmMarkersFile(const std::string& fileName, const QTreeWidget* tree, GmTree kind) {
  return writeGmMarkersFile(fileName, resultPoints(tree, kind), kind);
}

std::string exportGoogleEarth(AppContext& context, const std::string& baseName, const QTreeWidget* tree,
                              bool openAfter) {
  return exportGoogleEarth(context, baseName, resultPoints(tree, GmTree::Searchresults), openAfter);
}
