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
class TPlace_Person_List;
struct AppContext;
namespace zel {
class MemTable;
}

// Item data roles of a top-level item: the record's "ID" (a qlonglong) and the place text
// as stored (a QByteArray).
constexpr int Place_ID_Role = Qt::UserRole;
constexpr int Place_Text_Role = Qt::UserRole + 1;

// The display form of a GEDCOM name: the slashes dropped and the surname between them in
// upper case (only the letters a to z change). Not trimmed.
std::string Format_Individual_Name(std::string_view name);

// Rebuilds both trees from the place table (the records it shows, sorted by place text).
// With `progress` the counts are written to the two edits while filling and the window is
// let repaint. Unless `hideIndividuals` is set (or the list is null or empty), each place
// gets an expand indicator, and its individuals become its children when it is first
// expanded or when Ensure_Place_Children is called for it; a place without any loses the
// indicator then. The list is read again at the expansion; it must outlive the trees'
// items, or the next fill.
void Fill_Place_Trees(zel::MemTable& places, const TPlace_Person_List* pairs, QTreeWidget* ready,
                      QTreeWidget* unready, bool progress, QLineEdit* unreadyCount, QLineEdit* readyCount,
                      bool hideIndividuals = false);
// The same on the context's place table and place-person list, with its option.
void Fill_Place_Trees(AppContext& context, QTreeWidget* ready, QTreeWidget* unready, bool progress,
                      QLineEdit* unreadyCount, QLineEdit* readyCount);

// The first header column of both trees in the current language, with the number of
// places the tree was last filled with (none before the first fill).
void Translate_Place_Tree_Headers(QTreeWidget* ready, QTreeWidget* unready);

// Creates the individual children of a place item that the fill left to its expansion.
// Every code that reads the children of a place item calls this first; nothing happens for
// other items or for places whose children exist already.
void Ensure_Place_Children(QTreeWidgetItem* placeItem);

// Adds the individuals of the place item below it (nothing when it has children already,
// or is no top-level item) and expands it.
void Show_Occurring_Individuals(QTreeWidgetItem* placeItem, const TPlace_Person_List& pairs);

// The pop-up menus of the two trees.
struct TPlace_Tree_Menus {
  QMenu* Unready = nullptr;  // ElPM_ElXTree_Place_Search_Unready
  QAction* MI_Search = nullptr;
  QAction* MI_Edit_and_Search = nullptr;
  QAction* MI_Show_individuals = nullptr;
  QMenu* Ready = nullptr;  // ElPM_ElXTree_Place_Search_Ready
  QAction* MI_Delete_coordinates = nullptr;
  QAction* MI_Show_all_in_Google_Maps = nullptr;
  QAction* MI_Save_places_to_TNG_via_SQL = nullptr;
};

// Sets the trees' columns, headers and selection, and creates their pop-up menus (owned by
// `owner`), shown on a right click in each tree.
TPlace_Tree_Menus Setup_Place_Trees(QWidget* owner, QTreeWidget* unready, QTreeWidget* ready);
// Sets the menus' texts in the current language.
void Translate_Place_Tree_Menus(const TPlace_Tree_Menus& menus);
