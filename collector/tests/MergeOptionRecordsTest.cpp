// Classification by header and the merge of driver, assembler and library-generator
// option records (first record of each kind wins, string lists capped at 40).
#include "CollectorTestSupport.h"

#include "RecordReaders.h"
#include "UploadDataFile.h"

using namespace testsupport;
using UploadData::QKUsage::OptionInfo;

namespace {

// Builds QK options with g set and the given number of warning strings, counted up from 20000 so
// that a test can tell which entries were kept.
std::string qkOptions(int warnings) {
  std::string s = "qk_option_info { g: true xno_warning {";
  for (int i = 0; i < warnings; ++i)
    s += " values: \"" + std::to_string(20000 + i) + "\"";
  return s + " } }";
}

TEST(MergeHeader, DriverHeadersFillCompilerNameAndVersionIndependently) {
  UploadDataFile c;
  // This header is written out by hand so that it has a compiler name but no version.
  c.mergeRecord(encode("UploadData.Driver.DriverData", "DriverData.proto",
                       "header { format_version: 1 out_module: OUT_DRIVER compiler_name: CC_QK }"),
                "a", false);
  c.mergeRecord(driverRecord("CC_VT", "C_SOURCE", ""), "b", false);
  // The name stays with the first record although the second says CC_VT, while the version, absent
  // from the first, is filled from the second. Each field is taken from the first header that has
  // it.
  EXPECT_EQ(c.record().header().compiler_name(), UploadData::CC_QK);
  EXPECT_EQ(c.record().header().compiler_version(), "1.0");
  // The status record appears only when there is something to report; two well-formed headers
  // leave it absent.
  EXPECT_FALSE(c.record().has_collection_status());
}

TEST(MergeHeader, OtherToolsNeverSetCompilerNameAndWrongVersionCounts) {
  UploadDataFile c;
  c.mergeRecord(frontendRecord("source_kind: LANG_C"), "f", false);
  c.mergeRecord(linkerRecord(""), "l", false);
  // Both records have been merged, yet the name keeps its default value, since only driver headers
  // supply it.
  EXPECT_EQ(c.record().header().compiler_name(), UploadData::CCMP_NONE);

  std::string v2 = encode(
      "UploadData.Driver.DriverData", "DriverData.proto",
      "header { format_version: 2 out_module: OUT_DRIVER compiler_name: CC_QK } " + qkOptions(1));
  c.mergeRecord(v2, "d", false);
  // An unexpected format_version adds one to the error count but does not stop the merge.
  EXPECT_EQ(c.record().collection_status().format_error_count(), 1u);
  EXPECT_TRUE(c.record().option_info().has_qkcc_c_option()) << "merged all the same";
}

TEST(MergeHeader, InputsWithoutReaderAreSkippedAndBadRecordsCounted) {
  // The rows with 0 never get as far as a reader: the header is empty, unreadable or names a tool
  // that has none. The rows with 1 select a reader, which then fails on the contents. Byte strings
  // containing a zero need the explicit length, because a plain literal would end at it.
  struct Case {
    const char *name;
    std::string bytes;
    unsigned formatErrors;
  } cases[] = {
      {"empty file", "", 0},
      {"back end",
       encode("UploadData.CheckOutModule", "Header.proto",
              "header { format_version: 1 out_module: OUT_BACKEND }"),
       0},
      {"collector",
       encode("UploadData.CheckOutModule", "Header.proto",
              "header { format_version: 1 out_module: OUT_COLLECTOR }"),
       0},
      {"unknown tool 9", std::string("\x0A\x04\x08\x01\x10\x09", 6), 0},
      {"garbage", "\xFF\xFF\xFF", 0},
      {"truncated driver record", driverRecord("CC_QK", "C_SOURCE", qkOptions(3)).substr(0, 30), 1},
      {"driver header with bad UTF-8 version", std::string("\x0A\x06\x10\x01\x22\x02\xFF\xFE", 8),
       1},
      {"front end record with a map entry running past the end",
       std::string("\x0A\x02\x10\x02\x22\x05\x00", 7), 1},
  };
  for (const Case &k : cases) {
    UploadDataFile c;
    c.mergeRecord(k.bytes, k.name, false);
    EXPECT_EQ(c.record().collection_status().format_error_count(), k.formatErrors) << k.name;
    // Failure must leave nothing behind: even the truncated driver record, cut in the middle of
    // its data, may not store a partly parsed option.
    EXPECT_FALSE(c.record().has_option_info()) << k.name;
  }
}

TEST(MergeDriver, FirstRecordOfEachKindIsKept) {
  UploadDataFile c;
  c.mergeRecord(driverRecord("CC_QK", "C_SOURCE", "qk_option_info { g: true }"), "1", false);
  // Sets a different field from the first record, so that a field-by-field merge would show up as
  // both g and g_line being true.
  c.mergeRecord(driverRecord("CC_QK", "C_SOURCE", "qk_option_info { g_line: true }"), "2", false);
  // Another family but also C source: it competes for the same C slot and loses, whereas the C++
  // record after it has a slot of its own.
  c.mergeRecord(driverRecord("CC_ZM", "C_SOURCE", "zm_option_info { g: true }"), "3", false);
  c.mergeRecord(driverRecord("CC_VT", "CPP_SOURCE", "vt_option_info { debug: true }"), "4", false);
  const OptionInfo &o = c.record().option_info();
  ASSERT_EQ(o.C_CompileOption_case(), OptionInfo::kQkccCOption);
  EXPECT_TRUE(o.qkcc_c_option().g());
  EXPECT_FALSE(o.qkcc_c_option().g_line());
  ASSERT_EQ(o.CPP_CompileOption_case(), OptionInfo::kVtccCppOption);
  EXPECT_TRUE(o.vtcc_cpp_option().debug());
}

TEST(MergeDriver, RecordWithoutOptionsLeavesTheSlotOpen) {
  UploadDataFile c;
  // A record with no option message does not claim the slot, so the first one that has options
  // wins, even from another family.
  c.mergeRecord(driverRecord("CC_QK", "C_SOURCE", ""), "1", false);
  EXPECT_FALSE(c.record().has_option_info());
  c.mergeRecord(driverRecord("CC_ZM", "C_SOURCE", "zm_option_info { far_rom: true }"), "2", false);
  EXPECT_TRUE(c.record().option_info().zmcc_c_option().far_rom());
}

TEST(MergeDriver, ForeignFamilyMemberStoresEmptyRecordOfHeaderFamily) {
  UploadDataFile c;
  // The header's family decides which member is stored. The VT message does not fit CC_QK, so an
  // empty QK record takes the slot, in contrast to a record with no options at all.
  c.mergeRecord(driverRecord("CC_QK", "C_SOURCE", "vt_option_info { debug: true }"), "1", false);
  c.mergeRecord(driverRecord("CC_QK", "C_SOURCE", "qk_option_info { g: true }"), "2", false);
  const OptionInfo &o = c.record().option_info();
  ASSERT_EQ(o.C_CompileOption_case(), OptionInfo::kQkccCOption);
  // Zero size proves that the second record's g did not get in: the empty record already holds the
  // slot.
  EXPECT_EQ(o.qkcc_c_option().ByteSizeLong(), 0u);
}

TEST(MergeDriver, StringListsAreCappedAt40) {
  struct Case {
    int given;
    int kept;
    // Exactly 40 is the boundary: it is kept whole and not marked, since overflow means that
    // something was dropped.
    bool overflow;
  } cases[] = {{45, 40, true}, {40, 40, false}, {3, 3, false}};
  for (const Case &k : cases) {
    UploadDataFile c;
    c.mergeRecord(driverRecord("CC_QK", "C_SOURCE", qkOptions(k.given)), "1", false);
    const auto &list = c.record().option_info().qkcc_c_option().xno_warning();
    EXPECT_EQ(list.values_size(), k.kept) << k.given;
    EXPECT_EQ(list.overflow(), k.overflow) << k.given;
    // The list is cut at its end, so the first entry survives whatever the length.
    EXPECT_EQ(list.values(0), "20000");
  }
  std::string vt = "vt_option_info { change_message { error {";
  // The 41 strings are identical, so a result of 40 also shows that duplicates are kept. The list
  // sits two levels down, inside change_message, so the cap has to reach nested lists too.
  for (int i = 0; i < 41; ++i)
    vt += " values: \"e\"";
  vt += " } } }";
  UploadDataFile c;
  c.mergeRecord(driverRecord("CC_VT", "C_SOURCE", vt), "vt", false);
  EXPECT_EQ(c.record().option_info().vtcc_c_option().change_message().error().values_size(), 40);
}

TEST(MergeDriver, CopiedRecordKeepsUnknownFields) {
  // qk_option_info { g: true, field 99: 5 }
  std::string rec =
      driverRecord("CC_QK", "C_SOURCE", "") + std::string("\x1A\x05\x08\x01\x98\x06\x05", 7);
  UploadDataFile c;
  // The option was appended as raw bytes because text format cannot name a field missing from the
  // schema. Joining serialized protobuf messages is valid: parsing treats the result as one
  // message.
  c.mergeRecord(rec, "1", false);
  std::string stored = c.record().option_info().qkcc_c_option().SerializeAsString();
  EXPECT_EQ(stored, std::string("\x08\x01\x98\x06\x05", 5));
}

// The type and schema file choose how the option text is encoded, while the family goes into the
// header. The caller must keep them in agreement.
std::string asmRecord(const char *family, const std::string &type, const std::string &file,
                      const std::string &option) {
  return encode(type, file, headerText("OUT_ASSEMBLER", family) + option);
}

TEST(MergeAssembler, FamilyRecordIsReadAgainAndShownUnderItsMember) {
  std::string vt = asmRecord("CC_VT", "UploadData.AsmData.VT.VTAsmData", "VTAsmData.proto",
                             "vtasx_option { pid: 300 show { expansions: true } }");
  UploadDataFile c;
  // Used directly instead of through mergeRecord, so that the reader's own record can be checked
  // next to the collection.
  AsmReader reader(c, true);
  EXPECT_TRUE(reader.read(vt));
  const OptionInfo &o = c.record().option_info();
  ASSERT_EQ(o.AssemblerOption_case(), OptionInfo::kVtasxOption);
  EXPECT_EQ(o.vtasx_option().pid(), 300u);
  EXPECT_TRUE(o.vtasx_option().show().expansions());
  // The general assembler record now shows the option under the VT member, which is the effect of
  // the second reading by family.
  EXPECT_EQ(reader.record().Option_case(), UploadData::AsmData::AssemlerData::kVtOptionInfo);

  std::string zm = asmRecord("CC_ZM", "UploadData.AsmData.ZM.ZMAsmData", "ZMAsmData.proto",
                             "zmasm_option { dev: true }");
  AsmReader second(c, true);
  // Succeeds although nothing is stored: an occupied slot is not a read error.
  EXPECT_TRUE(second.read(zm));
  EXPECT_EQ(c.record().option_info().AssemblerOption_case(), OptionInfo::kVtasxOption);
  // The slot already holds VT options, so this record is not read again by family. The general
  // parse alone puts the ZM option under the QK member.
  EXPECT_EQ(second.record().Option_case(), UploadData::AsmData::AssemlerData::kQkOptionInfo)
      << "a record not stored shows as it parsed";
}

TEST(MergeAssembler, QkRecordListsCappedAndAbsentOptionLeavesSlot) {
  UploadDataFile c;
  // The option is missing here, so the slot must stay open for the next record.
  c.mergeRecord(asmRecord("CC_QK", "UploadData.AsmData.QK.QKAsmData", "QKAsmData.proto", ""), "1",
                false);
  EXPECT_FALSE(c.record().has_option_info());
  std::string many = "qkasm_option { xno_warning {";
  for (int i = 0; i < 50; ++i)
    many += " values: \"5\"";
  many += " } }";
  c.mergeRecord(asmRecord("CC_QK", "UploadData.AsmData.QK.QKAsmData", "QKAsmData.proto", many), "2",
                false);
  EXPECT_EQ(c.record().option_info().qkasm_option().xno_warning().values_size(), 40);
  EXPECT_TRUE(c.record().option_info().qkasm_option().xno_warning().overflow());
}

TEST(MergeLibraryGenerator, OnlyVtRecordsAreMerged) {
  // Both records share this body and message type and differ only in the header's family, so the
  // family alone decides the outcome.
  std::string body = "option { head: math head: stdio reent: true }";
  std::string qk = encode("UploadData.LbgData.VT.LbgvtData", "LbgvtData.proto",
                          headerText("OUT_LBG", "CC_QK") + body);
  std::string vt = encode("UploadData.LbgData.VT.LbgvtData", "LbgvtData.proto",
                          headerText("OUT_LBG", "CC_VT") + body);
  UploadDataFile c;
  c.mergeRecord(qk, "qk", false);
  // The QK record leaves no trace, not even an empty option_info.
  EXPECT_FALSE(c.record().has_option_info());
  LibgenReader reader(c, true);
  EXPECT_TRUE(reader.read(vt));
  const auto &stored = c.record().option_info().lbgvt_option();
  EXPECT_EQ(stored.head_size(), 2);
  EXPECT_TRUE(stored.reent());
  EXPECT_TRUE(reader.record().has_vt_option_info());
}

} // namespace
