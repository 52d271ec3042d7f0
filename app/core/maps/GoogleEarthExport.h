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
inline constexpr const char* GE_Base_Name = "ZVQ5";
// The style of the placemarks, read from the data folder + GE_Style_File_Base.
inline constexpr const char* GE_Style_File_Base = "GE_Styles";
inline constexpr const char* GE_Placemark_Style = "Ortsuche_bis_99";

// Icon number of result n: "0" + n below 10, n for 10 to 99, "01" from 100 on.
std::string GE_Icon_Number(std::int64_t n);
// Whole degrees plus the fraction times 0.9965, both toward zero (53.5 -> 53.49825).
double GE_Adjust(double v);

// Writes the ground overlay of one map sheet into the open KML file; nothing when the
// sheet has no record in the data module's T_Maps_Archives_Index.
void Add_Map_Overlay(AppContext& context, std::int32_t ArchivID);

// Writes the kml folder + BaseName + ".kml" from the search results (with the sheets of the
// context's map list) and, when OpenAfter,
// hands it to the desktop; when no program takes it, a message names the file. Returns the
// file name. Throws on a coordinate that is no
// number or a file that cannot be written; the earlier file then stays as it was.
std::string Export_Google_Earth(AppContext& context, const std::string& BaseName, const std::vector<TResult_Point>& Results, bool OpenAfter);
