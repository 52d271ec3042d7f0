#pragma once
// Constants of the Ostrilen (GOV) place-search plug-in. The program and the plug-in
// compile this unit alike.
#include "Exports.h"
#include "zProxy_PropertiesU.h"

// Tokens of the GOV service's text answers.
inline constexpr const char* cGOV_Arrow = " => ";
inline constexpr const char* cGOV_Id = "[id]";
inline constexpr const char* cGOV_Position = "[position]";
inline constexpr const char* cGOV_Lon = "[lon]";
inline constexpr const char* cGOV_Lat = "[lat]";
inline constexpr const char* cGOV_Name = "[name]";
inline constexpr const char* cGOV_Value = "[value]";
inline constexpr const char* cGOV_Lang = "[lang]";
inline constexpr const char* cGOV_Type = "[type]";
inline constexpr const char* cGOV_0 = "[0]";
inline constexpr const char* cGOV_1 = "[1]";
inline constexpr const char* cGOV_stdClass_Object = "stdClass Object";
inline constexpr const char* cGOV_Array = "Array";

// The plug-in's data folder below the program folder, and its object-type table file.
inline constexpr const char* cGOV_DataFolderName = "data_GOV/";
inline constexpr const char* cGOV_ObjectTypes_FileName = "T_GOV_ObjectTypes.txt";
