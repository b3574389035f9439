// The packed aggregate that governs a byte of an object: the tightest packed struct or union
// whose members reach the byte, through arrays and nested members; zero-width bit fields
// and bytes outside the object count for nothing.
#include <gtest/gtest.h>

#include <deque>

#include "bitcodeconv/KdxUtil.h"

namespace {

using llvm::KdxDataAnalysisUtil;

// Types and members built the way the front end lays them out, kept for the test's life.
struct aLayout {
  std::deque<a_type> types;
  std::deque<a_field> fields;

  a_type *scalar(unsigned long size) {
    a_type &t = types.emplace_back();
    t.kind = tk_integer;
    t.size = size;
    t.alignment = static_cast<a_byte>(size);
    return &t;
  }
  a_type *array(a_type *element, unsigned long count) {
    a_type &t = types.emplace_back();
    t.kind = tk_array;
    t.size = element->size * count;
    t.variant.array.element_type = element;
    return &t;
  }
  // Members as (type, offset) pairs; a null type is a zero-width bit field at the offset.
  a_type *record(unsigned long size, int pack, std::initializer_list<std::pair<a_type *, unsigned long>> members) {
    a_type &t = types.emplace_back();
    t.kind = tk_struct;
    t.size = size;
    t.variant.class_struct_union.pack_alignment = static_cast<a_byte>(pack);
    a_field **link = &t.variant.class_struct_union.field_list;
    for (const auto &[type, offset] : members) {
      a_field &f = fields.emplace_back();
      f.type = type != nullptr ? type : scalar(4);
      f.is_bit_field = type == nullptr;
      f.offset = offset;
      f.owner_type = &t;
      *link = &f;
      link = &f.next;
    }
    return &t;
  }
};

TEST(PackedAggregateAt, FindsTheTightestPackingReachingTheByte) {
  aLayout l;
  a_type *i32 = l.scalar(4);
  a_type *inner1 = l.record(5, 1, {{l.scalar(1), 0}, {i32, 1}});
  a_type *inner2 = l.record(6, 2, {{l.scalar(2), 0}, {i32, 2}});
  a_type *plain = l.record(8, 0, {{i32, 0}, {i32, 4}});
  // outer (pack 2): i32 at 0, inner1 at 4, inner2 at 10, an unpacked struct at 16, an array of
  // two inner1 at 24; a zero-width bit field overlapping all of it at 0.
  a_type *outer = l.record(34, 2, {{nullptr, 0}, {i32, 0}, {inner1, 4}, {inner2, 10}, {plain, 16}, {l.array(inner1, 2), 24}});
  EXPECT_EQ(KdxDataAnalysisUtil::packedAggregateAt(outer, 0), outer);
  EXPECT_EQ(KdxDataAnalysisUtil::packedAggregateAt(outer, 5), inner1);  // pack 1 is tighter than 2
  EXPECT_EQ(KdxDataAnalysisUtil::packedAggregateAt(outer, 12), outer); // inner2 packs no tighter
  EXPECT_EQ(KdxDataAnalysisUtil::packedAggregateAt(outer, 20), outer);
  EXPECT_EQ(KdxDataAnalysisUtil::packedAggregateAt(outer, 30), inner1); // second element, byte 1
  EXPECT_EQ(KdxDataAnalysisUtil::packedAggregateAt(outer, 33), inner1);
  EXPECT_EQ(KdxDataAnalysisUtil::packedAggregateAt(outer, 34), nullptr);
  EXPECT_EQ(KdxDataAnalysisUtil::packedAggregateAt(outer, -1), nullptr);
  // An unpacked struct is governed only where a packed member reaches.
  a_type *holder = l.record(16, 0, {{i32, 0}, {inner2, 4}, {l.array(inner1, 1), 10}});
  EXPECT_EQ(KdxDataAnalysisUtil::packedAggregateAt(holder, 2), nullptr);
  EXPECT_EQ(KdxDataAnalysisUtil::packedAggregateAt(holder, 9), inner2);
  EXPECT_EQ(KdxDataAnalysisUtil::packedAggregateAt(holder, 14), inner1);
  EXPECT_EQ(KdxDataAnalysisUtil::packedAggregateAt(holder, 15), nullptr);
  EXPECT_EQ(KdxDataAnalysisUtil::packedAggregateAt(i32, 0), nullptr);
  EXPECT_EQ(KdxDataAnalysisUtil::packedAggregateAt(l.array(inner2, 3), 13), inner2);
}

} // namespace
