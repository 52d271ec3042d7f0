/*
 * Builds and keeps the two place trees: fillTrees sorts the place table and splits its visible
 * rows into places with both coordinates and places without. It adds each tree's items in one
 * batch, storing each place's ID and raw text in item data roles. Individuals are made lazily:
 * each fill stores the list's address as a tree property and connects itemExpanded once, so
 * ensurePlaceChildren can read the list back and create a place's children on first expansion.
 * Place counts are kept as tree properties, so translatePlaceTreeHeaders can redraw the headers in
 * another language. setupPlaceTrees makes the pop-up menus, and translatePlaceTreeMenus fills in
 * their texts.
 */
#include "app/gui/PlaceTrees.h"
#include "app/core/startup/AppContext.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <unordered_map>

#include "app/core/data/PlaceTables.h"
#include "app/core/data/MapList.h"
#include "platform/MemTable.h"
#include "platform/Numbers.h"
#include "platform/Repaint.h"
#include "app/core/gedcom/GedcomPlaceLoader.h"
#include "platform/TextCodec.h"

namespace {

// Free functions have no QObject::tr, so this gives them one under a fixed translation context.
QString tr(const char* text) { return QCoreApplication::translate("Routinen_Place_TreesU", text); }

// Display forms of the individuals' names, made once per name: the list stores each name
// once, so its text's address identifies it, and the items share the one QString.
class NameTexts {
 public:
  const QString& of(std::string_view person) {
    // try_emplace inserts an empty QString only for an address not seen yet; `added` then says the
    // text still has to be formatted, so each name is formatted once per NameTexts.
    auto [it, added] = texts_.try_emplace(person.data());
    if (added) it->second = zel::toQString(zel::trimmed(formatIndividualName(person)));
    return it->second;
  }

 private:
  // Keyed by the text's address, not its content: the views must point into storage that stays put
  // while this object lives.
  std::unordered_map<const char*, QString> texts_;
};

// The children are collected first and added with one addChildren call; a place whose person views
// are all empty gets no children.
void addIndividuals(QTreeWidgetItem* item, std::string_view place, const PlacePersonList& pairs, NameTexts& names) {
  QList<QTreeWidgetItem*> children;
  for (std::string_view person : pairs.personsOf(place)) {
    if (person.empty()) continue;
    auto* child = new QTreeWidgetItem;
    child->setText(0, names.of(person));
    children.append(child);
  }
  item->addChildren(children);
}

// The view points into `place`, so it is valid only while that array lives; createChildren passes
// a temporary that lasts to the end of the addIndividuals call.
std::string_view placeText(const QByteArray& place) {
  return std::string_view(place.constData(), static_cast<std::size_t>(place.size()));
}

// The list a tree's place items take their individuals from: the one given to the last fill.
const char* const PairsProperty = "placePersonList";
// Marks a tree whose itemExpanded signal is already connected.
const char* const ExpandHookedProperty = "placeChildrenOnExpand";

// A tree never prepared has no such property; value<quintptr>() then gives 0, so the result is
// null.
const PlacePersonList* pairsOf(const QTreeWidget* tree) {
  if (!tree) return nullptr;
  const auto given = tree->property(PairsProperty).value<quintptr>();
  return reinterpret_cast<const PlacePersonList*>(given);
}

// A place item whose individuals are still to be created: it shows the expand indicator
// without having children.
bool childrenPending(const QTreeWidgetItem* item) {
  // Only top-level, childless items still carrying ShowIndicator; createChildren switches the
  // policy, so a place found to have no individuals is not pending again.
  return item && !item->parent() && item->childCount() == 0 &&
         item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
}

// The list's address is replaced on every fill, so expansions read the latest list; the connection
// is made once per tree, or each fill would add another one.
void prepareTree(QTreeWidget* tree, const PlacePersonList* given) {
  tree->setProperty(PairsProperty, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(given)));
  if (tree->property(ExpandHookedProperty).toBool()) return;
  tree->setProperty(ExpandHookedProperty, true);
  // The tree is the connection's context object, so the connection ends when the tree is
  // destroyed.
  QObject::connect(tree, &QTreeWidget::itemExpanded, tree, [](QTreeWidgetItem* item) { ensurePlaceChildren(item); });
}

// Counts shown while filling: written and repainted at most every 50 ms, and at the end.
class CountDisplay {
 public:
  CountDisplay(bool on, QLineEdit* unready, QLineEdit* ready) : on_(on), unready_(unready), ready_(ready) {}
  // Without `force`, calls less than 50 ms after the last write are dropped: calls at 0, 20 and 60
  // ms write at 0 and 60 ms.
  void update(std::int64_t unready, std::int64_t ready, bool force = false) {
    if (!on_) return;
    auto now = std::chrono::steady_clock::now();
    if (!force && now - last_ < std::chrono::milliseconds(50)) return;
    last_ = now;
    if (unready_) unready_->setText(QString::fromStdString(zel::formatCount(unready)));
    if (ready_) ready_->setText(QString::fromStdString(zel::formatCount(ready)));
    // Lets the window repaint so the new counts show while the fill is still running.
    zel::processPendingPaint(true);
  }

 private:
  bool on_;
  QLineEdit* unready_;
  QLineEdit* ready_;
  std::chrono::steady_clock::time_point last_{};
};

// The number of places a tree was last filled with, kept for its header.
const char* const PlaceCountProperty = "placeCount";

QString headerText(const QTreeWidget* tree, const QString& caption) {
  const QVariant count = tree->property(PlaceCountProperty);
  // Before the first fill the property is invalid and the caption stands alone; after it the count
  // follows in brackets.
  if (!count.isValid()) return caption;
  return caption + " [" + QString::fromStdString(zel::formatCount(count.toLongLong())) + "]";
}

}  // namespace

// Called at the end of each fill and again whenever the language changes; the counts come from the
// trees' properties.
void translatePlaceTreeHeaders(QTreeWidget* ready, QTreeWidget* unready) {
  unready->headerItem()->setText(0, headerText(unready, tr("Places without coordinates")));
  ready->headerItem()->setText(0, headerText(ready, tr("Places with coordinates")));
}

namespace {

// The text from `from` on in upper case: ASCII letters by themselves, any other text by
// Unicode (so "ü" becomes "Ü" and "ß" becomes "SS").
void upperCaseFrom(std::string& text, std::size_t from) {
  const auto nonAscii = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
  // Pure ASCII is upper-cased byte by byte; `from` must not exceed the text's size.
  if (std::none_of(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), nonAscii)) {
    for (std::size_t i = from; i < text.size(); ++i)
      if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 32);
    return;
  }
  // Unicode upper case can change the length, so the whole tail is replaced up to npos rather than
  // in place.
  const QByteArray upper =
      QString::fromUtf8(text.data() + from, static_cast<qsizetype>(text.size() - from)).toUpper().toUtf8();
  text.replace(from, std::string::npos, upper.constData(), static_cast<std::size_t>(upper.size()));
}

}  // namespace

// Trace "John /Smith/": the first slash drops the blank after "John" and opens the surname; "S"
// adds one blank; the second slash upper-cases from there, giving "John SMITH". "/Smith/, Jr."
// gives "SMITH, Jr.": no blank at the start or before a comma.
std::string formatIndividualName(std::string_view name) {
  // The name as the screen shows it: UTF-8 as it stands, any other bytes as Windows-1252.
  const std::string text = zel::toUtf8(name);
  std::string r;
  r.reserve(text.size() + 2);
  bool surname = false;
  std::size_t surnameStart = 0;  // where the open surname begins in r
  // A slash passed since the last character written: the blanks around it become one, also
  // where the file has none ("Marguerite/Bowes-Lyon/"); a comma follows without one.
  bool atSlash = false;
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  for (char c : text) {
    if (c == '/') {
      // A closing slash upper-cases the surname collected since the opening one.
      if (surname) upperCaseFrom(r, surnameStart);
      surname = !surname;
      while (!r.empty() && blank(r.back())) r.pop_back();
      // The surname starts after the trimmed text; the blank added before its first character is
      // included, and upper-casing a blank leaves it as it is.
      surnameStart = r.size();
      atSlash = true;
      continue;
    }
    if (atSlash) {
      if (blank(c)) continue;
      // No blank is added when nothing has been written yet, so a name that starts with a slash
      // begins with the surname.
      if (!r.empty() && c != ',') r += ' ';
      atSlash = false;
    }
    r += c;
  }
  // A surname whose closing slash is missing is upper-cased too: "Anna /Berg" gives "Anna BERG".
  if (surname) upperCaseFrom(r, surnameStart);
  return r;
}

namespace {

void fillTrees(zel::MemTable& places, const PlacePersonList* pairs, QTreeWidget* ready, QTreeWidget* unready,
               bool progress, QLineEdit* unreadyCount, QLineEdit* readyCount, bool hideIndividuals) {
  prepareTree(ready, pairs);
  prepareTree(unready, pairs);
  // Updates stay off while the trees are cleared and refilled, so the view does not redraw after
  // each change.
  ready->setUpdatesEnabled(false);
  unready->setUpdatesEnabled(false);
  ready->clear();
  unready->clear();
  std::int64_t readyCounter = 0, unreadyCounter = 0;
  QList<QTreeWidgetItem*> readyItems, unreadyItems;
  CountDisplay counts(progress, unreadyCount, readyCount);
  // Every place offers its individuals: asking the list place by place would make it sort
  // all its pairs and search them for each place, which costs more than the rest of the
  // fill. A place without named individuals loses its indicator when first expanded.
  const bool individuals = pairs && !hideIndividuals && pairs->count() > 0;
  // An exception from the table ends the loop, but the items collected so far are still added
  // below.
  try {
    // Sorts by place text only when no sort is set; a sort already chosen on the table is kept.
    if (places.sortFields().empty()) places.setSortFields({"GEDCOM_PLAC"});
    places.sort();
    const int fId = places.field("ID");
    const int fPlace = places.field("GEDCOM_PLAC");
    const int fLatitude = places.field("latitude");
    const int fLongitude = places.field("longitude");
    for (std::size_t row : places.visibleRows()) {
      const std::string place = places.asString(row, fPlace);
      const std::string latitude = places.asString(row, fLatitude);
      const std::string longitude = places.asString(row, fLongitude);
      auto* item = new QTreeWidgetItem;
      item->setText(0, zel::toQString(place));
      // Both coordinates must be non-empty: a place with only a latitude goes to the tree without
      // coordinates.
      if (!latitude.empty() && !longitude.empty()) {
        ++readyCounter;
        item->setText(1, zel::toQString(latitude));
        item->setText(2, zel::toQString(longitude));
        readyItems.append(item);
      } else {
        ++unreadyCounter;
        unreadyItems.append(item);
      }
      counts.update(unreadyCounter, readyCounter);
      if (individuals) item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
      item->setData(0, PlaceIdRole, static_cast<qlonglong>(places.asInt(row, fId)));
      // The stored bytes, not the displayed QString, are kept, so the individuals are looked up
      // later by the exact stored place text.
      item->setData(0, PlaceTextRole, QByteArray(place.data(), static_cast<qsizetype>(place.size())));
    }
  } catch (const std::exception&) {
    // The trees keep the places added so far.
  }
  // Forced, so the final counts are written even when the last throttled update was skipped.
  counts.update(unreadyCounter, readyCounter, true);
  unready->addTopLevelItems(unreadyItems);
  ready->addTopLevelItems(readyItems);
  // Stored before the headers are rebuilt, because translatePlaceTreeHeaders reads these
  // properties.
  unready->setProperty(PlaceCountProperty, static_cast<qlonglong>(unreadyCounter));
  ready->setProperty(PlaceCountProperty, static_cast<qlonglong>(readyCounter));
  translatePlaceTreeHeaders(ready, unready);
  unready->setUpdatesEnabled(true);
  ready->setUpdatesEnabled(true);
}

void createChildren(QTreeWidgetItem* placeItem, const PlacePersonList& pairs) {
  // The policy changes first, so the item stops counting as pending, and it loses its indicator if
  // no individuals are added.
  placeItem->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
  // A fresh cache for each place, so formatted names are shared only within one place's children.
  NameTexts names;
  addIndividuals(placeItem, placeText(placeItem->data(0, PlaceTextRole).toByteArray()), pairs, names);
}

}  // namespace

void fillPlaceTrees(zel::MemTable& places, const PlacePersonList* pairs, QTreeWidget* ready, QTreeWidget* unready,
                    bool progress, QLineEdit* unreadyCount, QLineEdit* readyCount, bool hideIndividuals) {
  fillTrees(places, pairs, ready, unready, progress, unreadyCount, readyCount, hideIndividuals);
}

void fillPlaceTrees(AppContext& context, QTreeWidget* ready, QTreeWidget* unready, bool progress,
                    QLineEdit* unreadyCount, QLineEdit* readyCount) {
  fillPlaceTrees(context.placeTables.gedcomPlaces, &context.placePersons, ready, unready, progress, unreadyCount,
                 readyCount, context.hideIndividuals);
}

void ensurePlaceChildren(QTreeWidgetItem* placeItem) {
  if (!childrenPending(placeItem)) return;
  const PlacePersonList* pairs = pairsOf(placeItem->treeWidget());
  // With no list recorded, only the indicator is dropped, so the place shows as empty.
  if (!pairs) {
    placeItem->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    return;
  }
  createChildren(placeItem, *pairs);
}

void showOccurringIndividuals(QTreeWidgetItem* placeItem, const PlacePersonList& pairs) {
  // Unlike ensurePlaceChildren, this does not need ShowIndicator, so it also works when the fill
  // hid individuals.
  if (!placeItem || placeItem->parent() || placeItem->childCount() > 0) return;
  createChildren(placeItem, pairs);
  // Expanding emits itemExpanded; ensurePlaceChildren then returns at once because the policy is
  // no longer ShowIndicator.
  placeItem->setExpanded(true);
}

PlaceTreeMenus setupPlaceTrees(QWidget* owner, QTreeWidget* unready, QTreeWidget* ready) {
  PlaceTreeMenus m;
  unready->setColumnCount(1);
  // The unready tree shows only the place; the ready tree has place, latitude and longitude,
  // matching columns 0 to 2 set by the fill.
  ready->setColumnCount(3);
  for (QTreeWidget* tree : {unready, ready}) {
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Uniform row heights let the view skip measuring each row, which helps with many places.
    tree->setUniformRowHeights(true);
  }

  // Menus are parented to `owner`, which deletes them; the object names stay fixed for lookup.
  m.unready = new QMenu(owner);
  m.unready->setObjectName("ElPM_ElXTree_Place_Search_Unready");
  // Actions start without text; translatePlaceTreeMenus sets it, here and after a language change.
  m.searchAction = m.unready->addAction(QString());
  m.searchAction->setObjectName("ElPM_ElXTree_Place_Search_Unready_MI_Search");
  m.editAndSearchAction = m.unready->addAction(QString());
  m.editAndSearchAction->setObjectName("ElPM_ElXTree_Place_Search_Unready_MI_Edit_and_Search");
  m.unready->addSeparator();
  m.showIndividualsAction = m.unready->addAction(QString());
  m.showIndividualsAction->setObjectName("ElPM_ElXTree_Place_Search_Unready_MI_Show_individuals");

  m.ready = new QMenu(owner);
  m.ready->setObjectName("ElPM_ElXTree_Place_Search_Ready");
  m.deleteCoordinatesAction = m.ready->addAction(QString());
  m.deleteCoordinatesAction->setObjectName("ElPM_ElXTree_Place_Search_Ready_MI_Delete_coordinates");
  m.ready->addSeparator();
  m.showAllInGoogleMapsAction = m.ready->addAction(QString());
  m.showAllInGoogleMapsAction->setObjectName("ElPM_ElXTree_Place_Search_Ready_MI_Show_all_in_Google_Maps");
  m.ready->addSeparator();
  m.savePlacesToTngAction = m.ready->addAction(QString());
  m.savePlacesToTngAction->setObjectName("ElPM_ElXTree_Place_Search_Ready_MI_Save_places_to_TNG_via_SQL");

  // The request position is in viewport coordinates, so it is mapped through the viewport to place
  // the menu at the cursor.
  QObject::connect(
      unready, &QWidget::customContextMenuRequested, m.unready,
      [menu = m.unready, unready](const QPoint& pos) { menu->popup(unready->viewport()->mapToGlobal(pos)); });
  QObject::connect(ready, &QWidget::customContextMenuRequested, m.ready,
                   [menu = m.ready, ready](const QPoint& pos) { menu->popup(ready->viewport()->mapToGlobal(pos)); });
  translatePlaceTreeMenus(m);
  return m;
}

// Each action pointer must be set, as setupPlaceTrees leaves them.
void translatePlaceTreeMenus(const PlaceTreeMenus& m) {
  m.searchAction->setText(tr("Search"));
  m.editAndSearchAction->setText(tr("Edit and Search"));
  m.showIndividualsAction->setText(tr("Show occurring individuals"));
  m.deleteCoordinatesAction->setText(tr("Delete coordinates"));
  m.showAllInGoogleMapsAction->setText(tr("Show all in Google Maps"));
  m.savePlacesToTngAction->setText(tr("Save places to TNG via SQL"));
}
