#pragma once
// The Google Earth view: the results of a search as one KML file, written through the KML
// library, with a numbered placemark per result and a ground overlay for every historic
// map sheet that covers it; the file is then opened with the desktop's handler.
#include <cstdint>
#include <string>
#include <vector>

#include "app/core/maps/ResultPoint.h"

struct AppContext;

// Base name of the file the search writes into the kml folder.
inline constexpr const char* GeBaseName = "ZVQ5";
// The style of the placemarks, read from the data folder + GeStyleFileBase.
inline constexpr const char* GeStyleFileBase = "GE_Styles";
inline constexpr const char* GePlacemarkStyle = "Ortsuche_bis_99";

// Icon number of result n: "0" + n below 10, n for 10 to 99, "01" from 100 on.
std::string geIconNumber(std::int64_t n);
// Whole degrees plus the fraction times 0.9965, both toward zero (53.5 -> 53.49825).
double geAdjust(double v);

// Writes the ground overlay of one map sheet into the open KML file; nothing when the
// sheet has no record in the data module's mapsArchivesIndex.
void addMapOverlay(AppContext& context, std::int32_t archiveId);

// Writes the kml folder + baseName + ".kml" from the search results (with the sheets of the
// context's map list) and, when openAfter,
// hands it to the desktop; when no program takes it, a message names the file. Returns the
// file name. Throws on a coordinate that is no
// number or a file that cannot be written; the earlier file then stays as it was.
std::string exportGoogleEarth(AppContext& context, const std::string& baseName, const std::vector<ResultPoint>& results,
                              bool openAfter);
