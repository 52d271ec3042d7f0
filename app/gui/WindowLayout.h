#pragma once
// Column widths of the trees of the page "Search", kept in small files of their own in the
// data folder, and the two hidden layout presets of the main window.
#include <string>

class QMouseEvent;
class QSplitter;
class QTabWidget;
class QTreeWidget;
class QWidget;

// The file of a tree: the data folder + the tree's object name + ".dat".
std::string columnWidthsFile(const QTreeWidget* tree, const std::string& dataFolder);
// Writes the widths of all header sections ("index=width" lines, CR LF), replacing the file.
// Throws std::runtime_error when the file cannot be written.
void saveColumnWidths(const QTreeWidget* tree, const std::string& dataFolder);
// Applies the tree's file when it exists. A damaged file (a line that is not "index=width")
// is ignored as a whole and false returned; sections the file does not name keep their width.
bool loadColumnWidths(QTreeWidget* tree, const std::string& dataFolder);

// A preset is asked for by the right mouse button with exactly Shift and Ctrl held.
bool isLayoutPresetClick(const QMouseEvent& event);
// Sets the main window to 1000 x 500 and the results tree's columns and width, and narrows
// the panel of the two place trees: narrow hides latitude and longitude, wide shows them again.
void applyLayoutPreset(QWidget& window, QTreeWidget* results, QWidget* placeTreesPanel, bool wide);

// Notes which columns of a tree the user sizes by hand (dragging a header divider or
// double-clicking it); bit i stands for column i. The fits below keep those widths. Called
// once for a tree.
void trackUserColumnWidths(QTreeWidget* tree);
int userSizedColumns(const QTreeWidget* tree);
void setUserSizedColumns(QTreeWidget* tree, int columns);

// Sizes the results' columns to their contents and headers when results arrive, within the
// tree's width: the name column takes what is left; where that is too little, the results'
// names stay whole first, then the columns up to the longitude in view, then the captions of
// the nodes whole; where the coordinates cannot be in view beside the names anyway, the name
// column takes the tree's whole width. Columns the user sized and hidden ones are left alone.
void fitResultColumns(QTreeWidget* results);

// Widens every shown column whose header text does not fit (after a language switch, say);
// no column is narrowed.
void fitColumnsToHeaders(QTreeWidget* tree);
// Whether the page "Search" is wide enough for the browser beside the results: the headers
// of the place tree with coordinates and of the results up to their longitude whole, and the
// browser's tabs whole beside them. `splitter` holds the place trees' panel, the results'
// column and, when it stands beside them, the browser.
bool browserFitsBeside(const QSplitter* splitter, const QTreeWidget* placesReady, const QTreeWidget* results,
                       const QTabWidget* browser);
// Moves the browser beside the results' column (the last section of `splitter`, a third of
// the row, never narrower than its tabs), or below the results in that column, where results
// and browser share the height.
void placeBrowserBeside(QSplitter* splitter, QSplitter* resultsColumn, QTabWidget* browser, bool beside);

// The designed layout of the page "Search" for the window's present size, as long as the
// user has set none: every header of the place trees and the results up to their longitude
// readable without scrolling, the panel of the place trees and the results as wide as those
// columns need, the browser (where it stands beside the results) the rest. `splitter` holds
// the place trees' panel, the results' column and, beside them, the browser, in that order.
void fitSearchPageLayout(QSplitter* splitter, QTreeWidget* placesReady, QTreeWidget* results);
// Keeps the headers of the place trees and of the results up to their longitude whole and in
// view after their texts changed (a language switch, the counts of a fill): the place
// tree's short columns are widened to their headers (the switch widens the others), the
// results' name column gives up room down to its header and the results' names (unless
// the user sized it),
// and a panel still too narrow is widened by what it lacks, the browser beside them giving
// up the room down to a tenth of the page or its tabs' width (below the results, the other
// panel gives up what it does not need). `splitter` as above.
void keepHeadersInView(QSplitter* splitter, QTreeWidget* placesUnready, QTreeWidget* placesReady, QTreeWidget* results);
// Widens the results' panel by what their columns up to the longitude lack (names that
// arrived longer than the panel holds), the browser beside them giving up room down to a
// sixth of the page; for the results' names and the captions of the database and attempt
// nodes down to a tenth or its tabs' width. Below them, the place trees give up room for
// the names and captions beside the coordinates, down to what the headers of the place tree
// with coordinates need. `splitter` as above.
void widenResultsForColumns(QSplitter* splitter, QTreeWidget* results, const QTreeWidget* placesReady);
