#pragma once
// A field definition in one call, for the table tests.
#include "platform/MemTable.h"

inline zel::FieldDef def(const char* name, zel::FieldType t, int size = 0) {
  zel::FieldDef f;
  f.name = name;
  f.type = t;
  f.size = size;
  return f;
}
