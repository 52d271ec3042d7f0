#include "shared/MapSheetIndex.h"

namespace {

zel::FieldDef field(const char* name, zel::FieldType type, int size = 0) {
  zel::FieldDef f;
  f.name = name;
  f.type = type;
  f.size = size;
  return f;
}

}  // namespace

std::vector<zel::FieldDef> mapSheetIndexFieldDefs() {
  using zel::FieldType;
  return {
      field("ArchivID", FieldType::Integer),       field("FileName_JPG", FieldType::String, 70),
      field("Description", FieldType::String, 50), field("PTLXi", FieldType::Integer),
      field("PTLYi", FieldType::Integer),          field("PTLLati", FieldType::Float),
      field("PTLLoni", FieldType::Float),          field("PBRXi", FieldType::Integer),
      field("PBRYi", FieldType::Integer),          field("PBRLati", FieldType::Float),
      field("PBRLoni", FieldType::Float),          field("PTLXo", FieldType::Integer),
      field("PTLYo", FieldType::Integer),          field("PTLLato", FieldType::Float),
      field("PTLLono", FieldType::Float),          field("PBRXo", FieldType::Integer),
      field("PBRYo", FieldType::Integer),          field("PBRLato", FieldType::Float),
      field("PBRLono", FieldType::Float),          field("ImgWidth", FieldType::Integer),
      field("ImgHeight", FieldType::Integer),
  };
}
