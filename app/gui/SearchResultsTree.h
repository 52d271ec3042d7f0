#pragma once
// The results tree of the place search: database nodes (level 0), attempt nodes (level 1),
// result rows (level 2) with their columns and pictures, and detail lines (level 3); the
// sort by a column, the page of a result and what an assignment stores.
#include <QIcon>
#include <QString>
#include <QtCore/qnamespace.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/maps/MapMarkerFile.h"
#include "app/core/search/PlaceSearch.h"
#include "app/gui/ResultColumns.h"

struct AppContext;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// Item data of column 0: the "Tag" (attempt node: record ID of the searched place or -1;
// result row: its result number) and, on a database node, the service it lists.
constexpr int ResultTagRole = Qt::UserRole;
constexpr int ResultDatabaseRole = Qt::UserRole + 1;
enum class SearchDatabase : int { None = 0, Tarnavel = 1, Gov = 2 };

// The places image list: 3 no feature class, 4-13 the feature classes A, H, L, P, R, S,
// T, U, V, W, 14 database, 15 first attempt, 17 retry, 19 home. Other indexes are empty.
QIcon placesImage(int index);
constexpr int ImageDatabase = 14;
constexpr int ImageAttempt = 15;
constexpr int ImageRetry = 17;
constexpr int ImageHome = 19;

// Columns, headers and sort settings of the results tree: its columns, designed widths and
// their order on screen from the table of the columns.
void setupSearchresultsTree(QTreeWidget* tree);
// Sets the header captions of the results tree in the current language.
void translateResultHeaders(QTreeWidget* tree);

// Level of an item: 0 for a top-level item.
int itemLevel(const QTreeWidgetItem* item);

QTreeWidgetItem* addDatabaseNode(QTreeWidget* tree, SearchDatabase database, const QString& caption,
                                 const QString& regionHeading);
// A service's database node captions in the current language: the node's own (the Tarnavel
// web site's name, or the GOV gazetteer's) and the heading of its region column.
struct DatabaseCaptions {
  QString caption, regionHeading;
};
DatabaseCaptions databaseCaptions(SearchDatabase database);
// Sets the captions of every database node in the current language (after a language
// switch); a node of no known service keeps its own.
void translateDatabaseNodes(QTreeWidget* tree);
QTreeWidgetItem* addAttemptNode(QTreeWidgetItem* database, const QString& caption, std::int64_t tag, bool retry);

// Adds one row per result under the attempt node, numbered on from `counter`, and lists
// the map sheets at each result's position in the context's map list (the flags come from
// its flags folder). A row that fails keeps what it has and the next row follows; once the
// answer is read, one message gives the number of results that failed and names the first few.
void addTarnavelResults(AppContext& context, QTreeWidgetItem* attempt, std::int32_t& counter,
                        const GeoNamesAnswer& answer);
// The same for GOV objects; the type icons and descriptions come from the GOV plug-in.
void addGovResults(AppContext& context, QTreeWidgetItem* attempt, std::int32_t& counter,
                   const std::vector<GovResult>& objects, QWidget* appHandle, const ProxyProperties& proxy);

// Sorts the rows under each attempt node of every database node; detail lines keep their
// order.
void sortAllResults(QTreeWidget* tree, int column, Qt::SortOrder order);

// The page of a result row: its Tarnavel page, or its GOV page; empty for other items.
QString resultPageUrl(const QTreeWidgetItem* item);

// What assigning a result stores in the place table.
struct SearchAssignment {
  std::int64_t id = 0;
  std::int64_t geonameid = 0;
  std::string latitude, longitude, govObjectId;
};
// True when the item is a result row of a search for a place (not a single search).
bool canAssign(const QTreeWidgetItem* item);
// The assignment of a result row; nothing for other items. Throws when the row's place id
// is no whole number or its coordinates are no numbers, so nothing is stored then.
std::optional<SearchAssignment> searchresultAssignment(const QTreeWidgetItem* item);

// The points of a tree for the map views: the result rows of the results tree (label
// "<result> (<number>)"), or every place of the tree of places with coordinates (columns 1
// and 2 latitude and longitude, the place's name as label).
std::vector<ResultPoint> resultPoints(const QTreeWidget* tree, GmTree kind);
// The marker file and the Google Earth export from a tree.
bool writeGmMarkersFile(const std::string& fileName, const QTreeWidget* tree, GmTree kind);
std::string exportGoogleEarth(AppContext& context, const std::string& baseName, const QTreeWidget* tree,
                              bool openAfter);
