#pragma once
// The place search without windows: the search options, preparing a search value, the
// proxy record of the plug-in requests, one request to each gazetteer service and reading
// its answer.
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shared/ProxyProperties.h"

// The name of the Tarnavel web site, shown on its database node, its check box and its
// options button; the sort of the results finds the node by it.
extern const char* const GeoNames_Node_Caption;
// The database node caption of the GOV gazetteer (translated where it is shown).
inline constexpr const char* GOV_Node_Caption_Source = "GOV - genealogical gezetteer";
// Appended to the query template of every Tarnavel search.
inline constexpr const char* GeoNames_Query_Suffix = "&style=FULL&lang=de";

// The options of the page "Options", read anew at every search.
struct TSearch_Options {
  bool Databases_Tarnavel = true;
  bool Databases_GOV = true;
  bool Proxy_Authentication = false;
  std::string Proxy_Server;
  std::string Proxy_Port;
  std::string Proxy_Username;
  std::string Proxy_Password;
  bool Trim_Search_Value = false;     // cut at the first cut character
  QString Trim_Chars = QStringLiteral(",");
  bool Trim_leading_commas = true;
  bool Replace = false;               // apply the replacement lines
  QString Replace_Values = QStringLiteral(";=,");
};

// Prepares a search value: leading commas and blanks dropped, cut before the first cut
// character (taken from the value as given), then the replacement lines "old=new" applied
// ignoring case.
QString Trim_Search_Value(const QString& Value, bool ForceCut, const TSearch_Options& options);

// A fresh proxy record from the options (the same for both plug-ins).
TProxy_Properties Get_Proxy_Properties(const TSearch_Options& options);

// One detail line of a result: an element of the answer and its text (UTF-8).
struct TSearch_Detail {
  std::string name;
  std::string value;
};

// A result of the Tarnavel web service as read from its answer (UTF-8 texts; a missing
// element reads as empty).
struct TGeoNames_Result {
  std::string name, countryCode, adminName1, lat, lng, geonameid, fcl;
  std::vector<TSearch_Detail> details;  // every child element in document order
};

// The Tarnavel answer: the root's first child element holds the total number of matches,
// every further child element is one result.
struct TGeoNames_Answer {
  std::string total;  // trimmed; empty when missing
  std::vector<TGeoNames_Result> results;
  // The answer was empty: the plug-in met an error reply and has shown it already.
  bool failed = false;
  // An error the service reports inside a success answer (its "status" element's message).
  std::string error;
  // Found when the total is neither "0" nor empty.
  bool Found() const { return !total.empty() && total != "0"; }
};

// Reads an answer. An empty answer (the plug-in shows a service error itself and returns
// nothing) reads as nothing found and failed; an answer whose first element is a "status"
// carries the service's error; a text that is no XML document throws.
TGeoNames_Answer Read_GeoNames_Answer(std::string_view xml);

// An object of the "GOV-Objects" document (UTF-8 texts; a missing element reads as empty).
struct TGOV_Result {
  std::string id, name, lat, lon, type;
  std::vector<TSearch_Detail> details;  // every child element in document order
};

// Reads the "GOV-Objects" document: every child element of the root is one object. Empty
// input gives no object; a text that is no XML document throws.
std::vector<TGOV_Result> Read_GOV_Objects(std::string_view xml);

// The type number of a GOV type text for its icon: -1 when empty; else the text before
// "[" (trimmed), then before the first ",": "31 [1800-1900],105" gives 31, "105,31" 105.
// Throws when that is no whole number.
int GOV_Type_Id(std::string_view typeText);

// The feature-class letter of a GOV icon index (0 "A" ... 9 "W"; any other "W").
std::string Fcl_Of_Icon_Index(int iconIndex);
// The item image of a Tarnavel result by its feature class: "A" 4 ... "W" 13, empty 3,
// any other letter -1 (none).
int Image_Of_Fcl(std::string_view fcl);

// A number of a service answer ("." decimals whatever the locale); throws when the text
// is no number.
double Service_Number(std::string_view text, const char* what);

// The web page of a result: the Tarnavel page of a place id, the GOV page of an object id
// (the id escaped, so it cannot change the address). Empty id: empty address.
QString GeoNames_Page_Url(const std::string& geonameid);
QString GOV_Page_Url(const std::string& govId);

// --- Requests through the plug-ins (they throw on failures other than an error status).
// `appHandle` is the window that owns the plug-in's boxes during the call: the window that
// starts the search hands it in, and it goes on to the plug-in's export unchanged (its type is
// the one of the plug-ins' interface in shared/). The search itself never uses it.

// A Tarnavel search for a UTF-8 value: the stored query template plus the fixed terms,
// the value put in with its "&", "=", "+" and "%" escaped.
std::string GeoNames_Query(const std::string& utf8Value);
TGeoNames_Answer Search_GeoNames(QWidget* appHandle, const std::string& utf8Value, const TProxy_Properties& proxy);
// A GOV search: the raw answer converted by the plug-in to the "GOV-Objects" document.
std::vector<TGOV_Result> Search_GOV(QWidget* appHandle, const std::string& utf8Value, const TProxy_Properties& proxy);
