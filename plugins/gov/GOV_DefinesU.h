#pragma once
// Constants and records of the GOV plug-in: the tokens of the service's text answers, the
// names of the plug-in's data folder and object-type table file, and the record that holds
// one object while a text answer is read line by line.
#include <cstdint>
#include <string>

namespace Ostrilen {

// Tokens of the service's text answers.
inline constexpr const char* kArrow = " => ";
inline constexpr const char* kTokId = "[id]";
inline constexpr const char* kTokPosition = "[position]";
inline constexpr const char* kTokLon = "[lon]";
inline constexpr const char* kTokLat = "[lat]";
inline constexpr const char* kTokName = "[name]";
inline constexpr const char* kTokValue = "[value]";
inline constexpr const char* kTokLang = "[lang]";
inline constexpr const char* kTokType = "[type]";
inline constexpr const char* kTok0 = "[0]";
inline constexpr const char* kTok1 = "[1]";
inline constexpr const char* kStdClassObject = "stdClass Object";
inline constexpr const char* kArray = "Array";

// Data folder below the program folder, and the object-type table file inside it.
inline constexpr const char* kDataFolderName = "data_GOV/";
inline constexpr const char* kObjectTypesFileName = "T_GOV_ObjectTypes.txt";

// Upper bound for a service answer or document handed to the converters.
inline constexpr std::size_t kMaxAnswerSize = 64u << 20;
// Upper bound for the nesting depth of a text answer.
inline constexpr int kMaxNesting = 100;

struct TGOV_Name {
  std::string text;   // the joined names
  std::string text2;  // not filled
};

struct TGOV_Object {
  std::string id;
  double lon = 0;
  double lat = 0;
  TGOV_Name name;
  std::int32_t type = 0;
};

}  // namespace Ostrilen
