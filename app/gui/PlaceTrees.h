#pragma once
// The two place trees of the page "Search": places without coordinates and places with
// coordinates, each place with the individuals who occur at it.
#include <QtCore/qnamespace.h>

#include <string>
#include <string_view>

class QLineEdit;
class QMenu;
class QAction;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class PlacePersonList;
struct AppContext;
namespace zel {
class MemTable;
}

// Item data roles of a top-level item: the record's "ID" (a qlonglong) and the place text
// as stored (a QByteArray).
constexpr int PlaceIdRole = Qt::UserRole;
constexpr int PlaceTextRole = Qt::UserRole + 1;

// The display form of a GEDCOM name, in UTF-8 (bytes that are no UTF-8 read as
// Windows-1252): the slashes dropped and the surname between them in upper case by Unicode
// ("Müller" becomes "MÜLLER"), with one blank between it and the given names whatever the
// spacing around the slashes. Not trimmed. Only the display changes; the stored name stays.
std::string formatIndividualName(std::string_view name);

// Rebuilds both trees from the place table (the records it shows, sorted by place text).
// With `progress` the counts are written to the two edits while filling and the window is
// let repaint. Unless `hideIndividuals` is set (or the list is null or empty), each place
// gets an expand indicator, and its individuals become its children when it is first
// expanded or when ensurePlaceChildren is called for it; a place without any loses the
// indicator then. The list is read again at the expansion; it must outlive the trees'
// items, or the next fill.
void fillPlaceTrees(zel::MemTable& places, const PlacePersonList* pairs, QTreeWidget* ready, QTreeWidget* unready,
                    bool progress, QLineEdit* unreadyCount, QLineEdit* readyCount, bool hideIndividuals = false);
// The same on the context's place table and place-person list, with its option.
void fillPlaceTrees(AppContext& context, QTreeWidget* ready, QTreeWidget* unready, bool progress,
                    QLineEdit* unreadyCount, QLineEdit* readyCount);

// The first header column of both trees in the current language, with the number of
// places the tree was last filled with (none before the first fill).
void translatePlaceTreeHeaders(QTreeWidget* ready, QTreeWidget* unready);

// Creates the individual children of a place item that the fill left to its expansion.
// Every code that reads the children of a place item calls this first; nothing happens for
// other items or for places whose children exist already.
void ensurePlaceChildren(QTreeWidgetItem* placeItem);

// Adds the individuals of the place item below it (nothing when it has children already,
// or is no top-level item) and expands it.
void showOccurringIndividuals(QTreeWidgetItem* placeItem, const PlacePersonList& pairs);

// The pop-up menus of the two trees.
struct PlaceTreeMenus {
  QMenu* unready = nullptr;  // ElPM_ElXTree_Place_Search_Unready
  QAction* searchAction = nullptr;
  QAction* editAndSearchAction = nullptr;
  QAction* showIndividualsAction = nullptr;
  QMenu* ready = nullptr;  // ElPM_ElXTree_Place_Search_Ready
  QAction* deleteCoordinatesAction = nullptr;
  QAction* showAllInGoogleMapsAction = nullptr;
  QAction* savePlacesToTngAction = nullptr;
};

// Sets the trees' columns, headers and selection, and creates their pop-up menus (owned by
// `owner`), shown on a right click in each tree.
PlaceTreeMenus setupPlaceTrees(QWidget* owner, QTreeWidget* unready, QTreeWidget* ready);
// Sets the menus' texts in the current language.
void translatePlaceTreeMenus(const PlaceTreeMenus& menus);
