/*
 * Builds the fixed column list of a map-sheet index, in order: an integer archive id, a
 * 70-character file name and a 50-character description. Then come the integer pixel and float
 * coordinate corner fields of the set ending in "i" and of the set ending in "o", eight each, and
 * last the image width and height, 21 fields in all.
 */
#include "shared/MapSheetIndex.h"

std::vector<zel::FieldDef> mapSheetIndexFieldDefs() {
  using zel::FieldType;
  // Only the two text fields pass a size; every other field takes fieldDef's default size.
  return {
      zel::fieldDef("ArchivID", FieldType::Integer),       zel::fieldDef("FileName_JPG", FieldType::String, 70),
      zel::fieldDef("Description", FieldType::String, 50), zel::fieldDef("PTLXi", FieldType::Integer),
      zel::fieldDef("PTLYi", FieldType::Integer),          zel::fieldDef("PTLLati", FieldType::Float),
      zel::fieldDef("PTLLoni", FieldType::Float),          zel::fieldDef("PBRXi", FieldType::Integer),
      zel::fieldDef("PBRYi", FieldType::Integer),          zel::fieldDef("PBRLati", FieldType::Float),
      zel::fieldDef("PBRLoni", FieldType::Float),          zel::fieldDef("PTLXo", FieldType::Integer),
      zel::fieldDef("PTLYo", FieldType::Integer),          zel::fieldDef("PTLLato", FieldType::Float),
      zel::fieldDef("PTLLono", FieldType::Float),          zel::fieldDef("PBRXo", FieldType::Integer),
      zel::fieldDef("PBRYo", FieldType::Integer),          zel::fieldDef("PBRLato", FieldType::Float),
      zel::fieldDef("PBRLono", FieldType::Float),          zel::fieldDef("ImgWidth", FieldType::Integer),
      zel::fieldDef("ImgHeight", FieldType::Integer),
  };
}
