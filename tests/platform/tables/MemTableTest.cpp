/*
 * Tests MemTable, an in-memory table of typed fields, through its value conversion, null handling,
 * auto-increment counter, stable sort, filter and locate. makePlaces defines the six fields and
 * opens the table, which is needed before records are appended. Numeric field positions in the
 * tests follow its order: 0 ID, 1 Name, 2 Count, 3 Lat, 4 Flag, 5 When. locate answers with
 * current row positions, so it must agree with the table after set, sort and deleteRecord.
 */
#include <gtest/gtest.h>

#include "platform/MemTable.h"

using namespace zel;

namespace {

// ID auto-increment, a text, an integer, a float, a Boolean, a date.
void makePlaces(MemTable& t) {
  // Name has size 200, and the other field types take no size.
  t.setFieldDefs({zel::fieldDef("ID", FieldType::AutoInc), zel::fieldDef("Name", FieldType::String, 200),
                  zel::fieldDef("Count", FieldType::Integer), zel::fieldDef("Lat", FieldType::Float),
                  zel::fieldDef("Flag", FieldType::Boolean), zel::fieldDef("When", FieldType::Date)});
  t.open();
}

}  // namespace

TEST(FieldTypes, NamesRoundTripAndUnknownNamesAreRejected) {
  // Covers each of the values 0 to 35 cast to FieldType, checking that the name of each maps back
  // to it.
  for (int i = 0; i < 36; ++i) {
    auto t = static_cast<FieldType>(i);
    EXPECT_EQ(fieldTypeFromName(fieldTypeName(t)), t) << i;
  }
  EXPECT_STREQ(fieldTypeName(FieldType::Guid), "Guid");
  EXPECT_STREQ(fieldTypeName(FieldType::DBaseOle), "dBaseOle");
  // Type names match case exactly, unlike field names.
  EXPECT_FALSE(fieldTypeFromName("string").has_value());  // names are exact
  EXPECT_FALSE(fieldTypeFromName("Text").has_value());
}

TEST(MemTable, ValuesAreConvertedToTheFieldTypeAndNullStaysApartFromEmpty) {
  MemTable t("T");
  makePlaces(t);
  auto r = t.appendRecord();
  t.set(r, t.field("count"), std::string("42"));  // field names ignore letter case
  t.set(r, t.field("Lat"), std::string("-33.95"));
  t.set(r, t.field("Flag"), std::string("true"));
  // Dates use day/month/year, read back in the same form.
  t.set(r, t.field("When"), std::string("24/12/2023"));
  t.set(r, t.field("Name"), std::string());
  EXPECT_EQ(t.get(r, 2), Value(std::int64_t{42}));
  EXPECT_EQ(t.get(r, 3), Value(-33.95));
  EXPECT_EQ(t.get(r, 4), Value(true));
  EXPECT_EQ(t.asString(r, 5), "24/12/2023");
  EXPECT_FALSE(t.isNullAt(r, 1));  // an empty text is not null
  EXPECT_EQ(t.asString(r, 3), "-33.95");

  // Only number fields turn an empty text into null, and a null reads as 0 through asInt.
  t.set(r, 2, std::string());  // an empty text empties a number field
  EXPECT_TRUE(t.isNullAt(r, 2));
  EXPECT_EQ(t.asInt(r, 2), 0);
  // A number set into a String field is kept as its text.
  t.set(r, 1, std::int64_t{7});
  EXPECT_EQ(t.get(r, 1), Value(std::string("7")));

  // A text is taken only if all of it parses, and an impossible date such as 31 February is
  // refused.
  EXPECT_THROW(t.set(r, 2, std::string("12abc")), TableError);
  EXPECT_THROW(t.set(r, 5, std::string("31/02/2023")), TableError);
  // r+1 is past the last record, and 6 equals the field count.
  EXPECT_THROW(t.get(r + 1, 0), TableError);
  EXPECT_THROW(t.get(r, 6), TableError);
  EXPECT_THROW(t.field("Missing"), TableError);
}

TEST(MemTable, AutoIncCountsOnFromTheHighestNumberHeld) {
  MemTable t("T");
  makePlaces(t);
  EXPECT_EQ(t.asInt(t.appendRecord(), 0), 1);
  EXPECT_EQ(t.asInt(t.appendRecord(), 0), 2);
  // Deletes the record numbered 2, yet the counter goes on from 2 to 3.
  t.deleteRecord(1);
  EXPECT_EQ(t.asInt(t.appendRecord(), 0), 3);  // a deleted number is not reused
  t.emptyTable();
  EXPECT_EQ(t.asInt(t.appendRecord(), 0), 4);  // emptying keeps the counter

  // Records brought in with their own numbers keep them; new ones count on after the highest.
  t.appendRows({{Value(std::int64_t{50}), std::string("a"), {}, {}, {}, {}},
                {Value{}, std::string("b"), {}, {}, {}, {}},
                {Value(std::int64_t{20}), std::string("c"), {}, {}, {}, {}}});
  // Trace: 50 is kept, the null gets 51 (one past the highest so far), and 20 is kept. The next
  // new record gets 52, one past the highest held, which is 51.
  EXPECT_EQ(t.asInt(1, 0), 50);
  EXPECT_EQ(t.asInt(2, 0), 51);
  EXPECT_EQ(t.asInt(3, 0), 20);
  EXPECT_EQ(t.asInt(t.appendRecord(), 0), 52);
  // A row with fewer values than fields is refused and adds nothing, so the count stays at 1 + 3 +
  // 1 = 5.
  EXPECT_THROW(t.appendRows({{Value{}, std::string("short")}}), TableError);
  EXPECT_EQ(t.recordCount(), 5u);
}

TEST(MemTable, StableSortNullsFirstAndFieldNamesOnce) {
  MemTable t("T");
  makePlaces(t);
  const char* names[] = {"b", "a", nullptr, "b", "A"};
  for (auto* n : names) {
    auto r = t.appendRecord();
    if (n) t.set(r, 1, std::string(n));
  }
  t.setSortFields({"Name"});
  t.sort();
  std::vector<std::int64_t> ids;
  for (std::size_t r = 0; r < t.recordCount(); ++r) ids.push_back(t.asInt(r, 0));
  // IDs 1 to 5 hold b, a, null, b, A. Null sorts first, "A" (5) comes before "a" (2), and the two
  // "b" rows keep their original order 1, 4.
  EXPECT_EQ(ids, (std::vector<std::int64_t>{3, 5, 2, 1, 4}));

  // Field names differing only in letter case count as duplicates.
  EXPECT_THROW(t.setFieldDefs({zel::fieldDef("X", FieldType::String), zel::fieldDef("x", FieldType::String)}),
               TableError);
}

TEST(MemTable, FilterHidesRowsWithoutRemovingThem) {
  MemTable t("T");
  makePlaces(t);
  for (int i = 0; i < 5; ++i) t.set(t.appendRecord(), 2, std::int64_t{i});
  // Keeps rows whose Count is even, so rows 0, 2 and 4.
  t.setFilter([](const MemTable& tb, std::size_t r) { return tb.asInt(r, 2) % 2 == 0; });
  EXPECT_EQ(t.visibleRows(), (std::vector<std::size_t>{0, 2, 4}));
  EXPECT_EQ(t.recordCount(), 5u);
  t.clearFilter();
  EXPECT_EQ(t.visibleRows().size(), 5u);
}

TEST(MemTable, LocateFollowsChangesSortAndDeletion) {
  MemTable t("T");
  makePlaces(t);
  for (const char* n : {"Berlin", "Aachen", "Berlin", "Celle"}) t.set(t.appendRecord(), 1, std::string(n));
  // The first matching row is returned.
  EXPECT_EQ(t.locate(1, std::string("Berlin")), 0u);             // the first of two
  EXPECT_FALSE(t.locate(1, std::string("berlin")).has_value());  // texts compare exactly

  t.set(0, 1, std::string("Bonn"));  // the index follows a change
  EXPECT_EQ(t.locate(1, std::string("Berlin")), 2u);
  EXPECT_EQ(t.locate(1, std::string("Bonn")), 0u);

  t.setSortFields({"Name"});
  // After the sort, the IDs in row order are 2, 3, 1, 4.
  t.sort();  // Aachen, Berlin, Bonn, Celle
  EXPECT_EQ(t.locate(1, std::string("Celle")), 3u);
  // ID 3 now sits at row 1. A text that does not convert to the field type finds nothing rather
  // than throwing.
  EXPECT_EQ(t.locate(0, std::string("3")), 1u);  // lookup value converted to the field type
  EXPECT_FALSE(t.locate(0, std::string("x")).has_value());
  t.deleteRecord(0);
  // Deleting row 0 moves Celle and ID 4 from row 3 to row 2.
  EXPECT_EQ(t.locate(1, std::string("Celle")), 2u);
  EXPECT_EQ(t.locate(0, std::int64_t{4}), 2u);
  auto r = t.appendRecord();
  EXPECT_EQ(t.locate(1, Value{}), r);  // a new record is found by its null
}
