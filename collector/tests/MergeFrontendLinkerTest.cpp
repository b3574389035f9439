// Merge of front-end records (per-file sums, first record per file, MISRA and
// source kinds, pragma families) and of linker records (run limit, list caps,
// stack summary).
#include "CollectorTestSupport.h"

#include "RecordReaders.h"
#include "UploadDataFile.h"

using namespace testsupport;

namespace {

// Wraps body as one src_data map entry in protobuf text format. The key is inserted without
// escaping, so a quote or backslash in it would break the text. The trailing newline lets several
// calls be joined into one record.
std::string file(const std::string &key, const std::string &body) {
  return "src_data { key: \"" + key + "\" value { " + body + " } }\n";
}

TEST(MergeFrontend, FileCountsAddedOnceFromFirstRecord) {
  UploadDataFile c;
  c.mergeRecord(frontendRecord("source_kind: LANG_C\n" +
                               file("a.c", "variable_type_info { int_num: 1 }") +
                               file("b.c", "std_library_info { key: \"memcpy\" value: 2 }")),
                "1", false);
  c.mergeRecord(
      frontendRecord("source_kind: LANG_C\n" + file("a.c", "variable_type_info { int_num: 5 }") +
                     file("c.c",
                          "variable_type_info { int_num: 2 bit_field_num { key: 3 value: 2 } }"
                          " std_library_info { key: \"memcpy\" value: 3 }"
                          " std_library_info { key: \"strlen\" value: 1 }")),
      "2", false);
  const auto &r = c.record();
  // This counts records by language, not files: two LANG_C records arrive here, although they name
  // three different files.
  EXPECT_EQ(r.sourcefile_info().num_c(), 2u);
  const auto &sum = r.source_description_info();
  // 1 from a.c in the first record plus 2 from c.c. The second record's a.c is a repeated key, so
  // its 5 is left out; adding it would give 8.
  EXPECT_EQ(sum.variable_type_info().int_num(), 3u);
  EXPECT_EQ(sum.variable_type_info().bit_field_num().at(3), 2u);
  // Map entries are added key by key: 2 from b.c and 3 from c.c.
  EXPECT_EQ(sum.std_library_info().at("memcpy"), 5u);
  EXPECT_EQ(sum.std_library_info().at("strlen"), 1u);
  EXPECT_TRUE(sum.has_qualifier_info());
}

TEST(MergeFrontend, MisraTakenFromFirstCRecordThatHasIt) {
  UploadDataFile c;
  c.mergeRecord(frontendRecord("source_kind: LANG_CPP misra_option { kind: MISRA_ALL }"), "cpp",
                false);
  // The C++ record is enough to create option_info, yet its MISRA option is not taken over.
  EXPECT_TRUE(c.record().has_option_info());
  EXPECT_FALSE(c.record().option_info().has_misra_option());
  // A C record without the option must leave the place open, so that the C99 record after it can
  // still supply one.
  c.mergeRecord(frontendRecord("source_kind: LANG_C"), "c", false);
  c.mergeRecord(
      frontendRecord("source_kind: LANG_C99 misra_option { kind: MISRA_APPLY rule_num: \"1.1\" }"),
      "c99", false);
  // By now an option is stored, so MISRA_IGNORE must not replace it even though this is a plain
  // LANG_C record.
  c.mergeRecord(frontendRecord("source_kind: LANG_C misra_option { kind: MISRA_IGNORE }"), "c2",
                false);
  const auto &m = c.record().option_info().misra_option();
  EXPECT_EQ(m.kind(), UploadData::Frontend::MisraOp::MISRA_APPLY);
  EXPECT_EQ(m.rule_num(0), "1.1");
  const auto &k = c.record().sourcefile_info();
  EXPECT_EQ(k.num_cpp(), 1u);
  // The records named c and c2; the C99 record goes to its own counter.
  EXPECT_EQ(k.num_c(), 2u);
  EXPECT_EQ(k.num_c99(), 1u);
}

TEST(MergeFrontend, UnknownSourceKindCreatesButDoesNotCount) {
  UploadDataFile c;
  c.mergeRecord(frontendRecord("source_kind: 7"), "x", false);
  ASSERT_TRUE(c.record().has_sourcefile_info());
  // A size of zero means that no counter was set: the sub-record exists but is empty.
  EXPECT_EQ(c.record().sourcefile_info().ByteSizeLong(), 0u);
}

TEST(MergeFrontend, QkPragmaCountsAndMapsAreSummed) {
  UploadDataFile c;
  // The two texts overlap only in the interrupt count and in priority key 17. Those check addition
  // (1 + 2 = 3), while param, pm, channel and inline, each present in one text only, check that a
  // lone value comes through unchanged.
  std::string p1 =
      "qk_pragma_info { section { text_section: 1 } interrupt { count: 1 "
      "priority { key: 17 value: 1 } param { key: 0 value: 1 } } pm { key: 0 value: 2 } }";
  std::string p2 = "qk_pragma_info { interrupt { count: 2 priority { key: 17 value: 2 } "
                   "channel { key: 5 value: 1 } } inline: 3 }";
  // Both files are in one record, so this sums across the files of a record rather than across
  // records.
  c.mergeRecord(frontendRecord(file("a.c", p1) + file("b.c", p2)), "1", false);
  const auto &qk = c.record().source_description_info().qk_pragma_info();
  EXPECT_EQ(qk.section().text_section(), 1u);
  EXPECT_EQ(qk.interrupt().count(), 3u);
  EXPECT_EQ(qk.interrupt().priority().at(17), 3u);
  EXPECT_EQ(qk.interrupt().param().at(0), 1u);
  EXPECT_EQ(qk.interrupt().channel().at(5), 1u);
  EXPECT_EQ(qk.pm().at(0), 2u);
  // The protobuf generator appends an underscore to field names that are C++ keywords, hence
  // inline_.
  EXPECT_EQ(qk.inline_(), 3u);
  EXPECT_FALSE(qk.has_pack()) << "sub-records only where an input had them";
}

TEST(MergeFrontend, FamilyMismatchAndFamilySwitch) {
  UploadDataFile c;
  c.mergeRecord(frontendRecord(file("a.c", "qk_pragma_info { inline: 1 }")), "qk", false);
  // Header says CC_QK but the file carries the VT message: no pragma data.
  c.mergeRecord(frontendRecord(file("b.c", "vt_pragma_info { inline: 4 }")), "mix", false);
  // Still 1: the 4 of the mismatched file was neither added nor allowed to switch the family.
  EXPECT_EQ(c.record().source_description_info().qk_pragma_info().inline_(), 1u);
  // A VT record replaces the QK counts.
  c.mergeRecord(
      frontendRecord(file("c.c", "vt_pragma_info { inline: 2 entry: true "
                                 "stacksize { si: 256 } interrupt { count: 1 tfu: 4 no_tfu: 5 "
                                 "bank { key: 1 value: 1 } } }"),
                     "CC_VT"),
      "vt", false);
  const auto &sum = c.record().source_description_info();
  ASSERT_TRUE(sum.has_vt_pragma_info());
  // Only the VT record's own 2. Neither the QK count of 1 nor the 4 skipped earlier may turn up in
  // the new family's sum.
  EXPECT_EQ(sum.vt_pragma_info().inline_(), 2u);
  EXPECT_TRUE(sum.vt_pragma_info().entry());
  EXPECT_EQ(sum.vt_pragma_info().stacksize().si(), 256u);
  EXPECT_EQ(sum.vt_pragma_info().interrupt().bank().at(1), 1u);
  // tfu (9) and no_tfu (10) are not in the collector's schema and are not summed.
  EXPECT_EQ(sum.vt_pragma_info().interrupt().SerializeAsString(),
            std::string("\x08\x01\x42\x04\x08\x01\x10\x01", 8));
}

TEST(MergeFrontend, CollectorKeepsTfuAsUnknownFieldsInTheDumpedRecord) {
  UploadDataFile c;
  std::string rec = frontendRecord(file("c.c", "vt_pragma_info { interrupt { tfu: 4 } }"), "CC_VT");
  // The reader is used directly because the test needs the parsed record itself, not what was
  // merged into the collection.
  FrontendReader reader(c);
  ASSERT_TRUE(reader.read(rec));
  // interrupt holds nothing but tfu, so writing it again cannot reorder known and unknown fields,
  // and the whole record can be compared with the input.
  EXPECT_EQ(reader.record().SerializeAsString(), rec) << "unknown fields written again";
}

std::string run(const std::string &body) {
  return "link_process { " + body + " }\n";
}

TEST(MergeLinker, AtMostFiveRunsInTheCollection) {
  UploadDataFile c;
  std::string three = run("link_time: 1") + run("link_time: 2") + run("link_time: 3");
  c.mergeRecord(linkerRecord(three), "1", false);
  // 3 + 2 fills the list exactly to its limit, which must not yet count as overflow.
  c.mergeRecord(linkerRecord(run("link_time: 4") + run("link_time: 5")), "2", false);
  EXPECT_EQ(c.record().link_process_size(), 5);
  EXPECT_FALSE(c.record().collection_status().link_process_overflow());
  c.mergeRecord(linkerRecord(three), "3", false);
  EXPECT_EQ(c.record().link_process_size(), 5);
  EXPECT_TRUE(c.record().collection_status().link_process_overflow());
  // The fifth run is still the one from the second record: later runs are dropped, and earlier
  // ones are not pushed out.
  EXPECT_EQ(c.record().link_process(4).link_time(), 5u);
  // Option record and sizes are always present.
  EXPECT_TRUE(c.record().link_process(0).has_option_info());
  // The input run has only a link_time, so this nested record comes from the merge.
  EXPECT_TRUE(c.record().link_process(0).option_info().change_message().has_error());
  EXPECT_TRUE(c.record().link_process(0).has_program_size());
}

// Builds an option_info whose message list holds the strings "0" to n-1. The closing text ends
// numbers, message and option_info in turn.
std::string numbers(int n) {
  std::string s = "option_info { message { kind: MESSAGE_NUM numbers {";
  for (int i = 0; i < n; ++i)
    s += " values: \"" + std::to_string(i) + "\"";
  return s + " } } }";
}

TEST(MergeLinker, MessageListsShareFortyStringsPerRecord) {
  UploadDataFile c;
  c.mergeRecord(linkerRecord(run(numbers(30)) + run(numbers(20)) + run(numbers(5))), "1", false);
  c.mergeRecord(linkerRecord(run(numbers(12))), "2", false);
  // The first record's runs draw on one allowance of 40: 30 are kept, then 10 of 20, then none of
  // 5, and both shortened lists are marked. The second record starts with a fresh allowance, so
  // all 12 stay.
  const int kept[] = {30, 10, 0, 12};
  const bool overflow[] = {false, true, true, false};
  for (int i = 0; i < 4; ++i) {
    const auto &list = c.record().link_process(i).option_info().message().numbers();
    EXPECT_EQ(list.values_size(), kept[i]) << i;
    EXPECT_EQ(list.overflow(), overflow[i]) << i;
  }
}

TEST(MergeLinker, StackSummary) {
  // In the first case 4294967295 is listed as 0 and still counts in the average: 15 / 3 = 5. In
  // the second, top stops at ten values but the average covers all twelve: 78 / 12, rounded down
  // to 6, where the top ten alone would give 7. The third has a sum beyond 32 bits, so a 32-bit
  // total would wrap. The last shows that a single 0 is a real value.
  struct Case {
    std::string values;
    std::vector<uint32_t> top;
    uint32_t average;
  } cases[] = {
      {"stack_info: 5 stack_info: 4294967295 stack_info: 10", {10, 5, 0}, 5},
      {"stack_info: [1,2,3,4,5,6,7,8,9,10,11,12]", {12, 11, 10, 9, 8, 7, 6, 5, 4, 3}, 6},
      {"stack_info: [4294967294, 4294967294]", {4294967294u, 4294967294u}, 4294967294u},
      {"stack_info: 0", {0}, 0},
  };
  for (const Case &k : cases) {
    UploadDataFile c;
    c.mergeRecord(linkerRecord(run(k.values)), "1", false);
    const auto &s = c.record().link_process(0).stack_info();
    // Comparing whole vectors checks the descending order and the length as well as the values.
    EXPECT_EQ(std::vector<uint32_t>(s.top().begin(), s.top().end()), k.top) << k.values;
    EXPECT_EQ(s.average(), k.average) << k.values;
  }
  // Without any stack value there is no summary at all, which keeps this apart from a reported
  // stack of 0.
  UploadDataFile none;
  none.mergeRecord(linkerRecord(run("link_time: 1")), "1", false);
  EXPECT_FALSE(none.record().link_process(0).has_stack_info());
}

} // namespace
