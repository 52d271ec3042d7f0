#pragma once
// What the pages the main window hosts ask of it: the page containers they fill, the inputs
// of the window's head (the two files and the destination format), the source tabs of the
// TNG page, the search options, the program's context and the TNG places' fetch. The main
// window implements it; its controls stay its own.
#include <QString>

#include <functional>

#include "app/core/gedcom/GedcomConverter.h"
#include "app/core/search/PlaceSearch.h"
#include "app/core/tng/TngCompletion.h"

class QObject;
class QWidget;
struct AppContext;

class MainWindowAccess {
 public:
  // The page containers a feature fills with its controls; each has a QVBoxLayout.
  enum class Page {
    SearchConvert,     // "Place search" / "Convert"
    TngToFormat,       // "TNG" / "5.5 To Format", around its source tabs
    TngToFormatLocal,  // its source tabs "Places - local file", "FTP" and "SQL"
    TngToFormatFtp,
    TngToFormatSql,
    TngToTng,  // "TNG" / "Format To TNG", around its mode tabs
    TngToTngLocal,
    TngToTngFtp,
    TngToTngSql,
    Special  // "Special conversions"
  };

  // The window itself: parent of the pages' objects and owner of their messages.
  virtual QWidget* mainWidget() = 0;
  virtual QWidget* page(Page page) const = 0;
  // Calls `handler` after every change of language, while `receiver` lives.
  virtual void whenRetranslated(QObject* receiver, std::function<void()> handler) = 0;

  virtual AppContext& context() const = 0;
  // "GEDCOM 5.5 file:" and "Destination file:".
  virtual QString inputFile() const = 0;
  virtual QString destinationFile() const = 0;
  // The checked button of "GEDCOM Destination format:".
  virtual ConvertFormat destinationFormat() const = 0;
  // Where the TNG places come from as the source tabs of "5.5 To Format" and of
  // "Format To TNG" show it.
  virtual TngPlacesMode convertTngMode() const = 0;
  virtual TngPlacesMode completeTngMode() const = 0;
  // The options as the page "Options" shows them now.
  virtual SearchOptions searchOptions() const = 0;
  // Fills the TNG places file over FTP or SQL with the access data of the TNG page, and says
  // whether the site's places were fetched.
  virtual TngPlacesFetched fetchTngPlaces(const ConvertParameters& parameters, TngPlacesMode mode) = 0;

 protected:
  ~MainWindowAccess() = default;
};
