// Byte-level checks of the usage-data records: the shared header as an
// independent decoder sees it, and the wire forms the record formats fix.
#include "usagedata/AsmData.pb.h"
#include "usagedata/DriverData.pb.h"
#include "usagedata/FrontendData.pb.h"
#include "usagedata/Header.pb.h"
#include "usagedata/LbgvtData.pb.h"
#include "usagedata/LibgenData.pb.h"
#include "usagedata/LinkerData.pb.h"
#include "usagedata/QKAsmData.pb.h"
#include "usagedata/VTAsmData.pb.h"
#include "usagedata/ZMAsmData.pb.h"
#include "usagedata/qkusage.pb.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values)
    out.push_back(static_cast<char>(v));
  return out;
}

std::string hex(const std::string &data) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : data) {
    if (!out.empty())
      out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

void setHeader(UploadData::Header *h, UploadData::OutModule tool, UploadData::CompilerName family,
               const std::string &version) {
  h->set_format_version(1);
  h->set_out_module(tool);
  h->set_compiler_name(family);
  h->set_compiler_version(version);
}

// Runs "protoc --decode_raw" on the bytes and returns what it prints.
std::string decodeRaw(const std::string &data) {
  char path[] = "/tmp/qkud_rawXXXXXX";
  int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
  close(fd);
  std::string cmd = std::string("protoc --decode_raw < ") + path;
  std::string out;
  if (FILE *p = popen(cmd.c_str(), "r")) {
    char buf[256];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
      out.append(buf, n);
    pclose(p);
  }
  unlink(path);
  return out;
}

TEST(RecordHeader, DriverRecordDecodesWithSharedHeaderFields) {
  UploadData::Driver::DriverData record;
  setHeader(record.mutable_header(), UploadData::OUT_DRIVER, UploadData::CC_QK, "2.05.00");
  std::string data = record.SerializeAsString();
  EXPECT_EQ(hex(data), "0A 0F 08 01 10 01 18 02 22 07 32 2E 30 35 2E 30 30");
  EXPECT_EQ(decodeRaw(data), "1 {\n  1: 1\n  2: 1\n  3: 2\n  4: \"2.05.00\"\n}\n");
}

TEST(RecordHeader, EveryRecordParsesAsCheckOutModule) {
  UploadData::Frontend::FrontendData fe;
  setHeader(fe.mutable_header(), UploadData::OUT_FRONTEND, UploadData::CC_QK, "0.00.00");
  (*fe.mutable_src_data())["a.c"].mutable_variable_type_info()->set_int_num(3);
  UploadData::Linker::LinkerData ln;
  setHeader(ln.mutable_header(), UploadData::OUT_LINKER, UploadData::CC_QK, "x");
  ln.add_link_process()->add_stack_info(7);
  UploadData::LbgData::VT::LbgvtData lbg;
  setHeader(lbg.mutable_header(), UploadData::OUT_LBG, UploadData::CC_VT, "y");
  lbg.mutable_option()->add_head(UploadData::LbgData::VT::math);

  struct Case {
    std::string data;
    UploadData::OutModule tool;
    UploadData::CompilerName family;
  } cases[] = {
      {fe.SerializeAsString(), UploadData::OUT_FRONTEND, UploadData::CC_QK},
      {ln.SerializeAsString(), UploadData::OUT_LINKER, UploadData::CC_QK},
      {lbg.SerializeAsString(), UploadData::OUT_LBG, UploadData::CC_VT},
      {"", UploadData::OUT_NONE, UploadData::CCMP_NONE},
  };
  for (const Case &c : cases) {
    UploadData::CheckOutModule view;
    ASSERT_TRUE(view.ParseFromString(c.data));
    EXPECT_EQ(view.header().out_module(), c.tool);
    EXPECT_EQ(view.header().compiler_name(), c.family);
  }
}

TEST(RecordHeader, VersionTextMustBeUtf8) {
  // Header with compiler_version = FF FE.
  std::string data = bytes({0x0A, 0x04, 0x22, 0x02, 0xFF, 0xFE});
  UploadData::CheckOutModule view;
  google::protobuf::SetLogHandler(nullptr);
  EXPECT_FALSE(view.ParseFromString(data));
}

TEST(RecordHeader, CreatedEmptyStringsListIsWrittenNeverCreatedIsNot) {
  UploadData::Driver::QK::QKOptionInfo a, b;
  b.mutable_xno_warning();
  EXPECT_EQ(a.SerializeAsString(), "");
  EXPECT_EQ(hex(b.SerializeAsString()), "EA 03 00");
}

TEST(FrontendRecordWire, FieldAndMapEncodings) {
  using namespace UploadData::Frontend;
  VariableTypeInfo v;
  v.set_ptrdiff_t_num(1);
  EXPECT_EQ(hex(v.SerializeAsString()), "80 01 01");

  VariableTypeInfo bits;
  (*bits.mutable_bit_field_num())[3] = 2;
  EXPECT_EQ(hex(bits.SerializeAsString()), "D2 01 04 08 03 10 02");

  FrontendDataPerSrc lib;
  (*lib.mutable_std_library_info())["memcpy"] = 2;
  EXPECT_EQ(hex(lib.SerializeAsString()), "32 0A 0A 06 6D 65 6D 63 70 79 10 02");

  FrontendDataPerSrc zero;
  (*zero.mutable_intrinsic_info())["x"] = 0;
  EXPECT_EQ(hex(zero.SerializeAsString()), "3A 05 0A 01 78 10 00");

  FrontendDataPerSrc empty;
  empty.mutable_variable_type_info();
  empty.mutable_qualifier_info();
  empty.mutable_qk_pragma_info();
  EXPECT_EQ(hex(empty.SerializeAsString()), "0A 00 12 00 1A 00");
  FrontendDataPerSrc back;
  ASSERT_TRUE(back.ParseFromString(empty.SerializeAsString()));
  EXPECT_EQ(back.PragmaInfo_case(), FrontendDataPerSrc::kQkPragmaInfo);
}

TEST(FrontendRecordWire, RecordStartAndUnknownEnumValues) {
  using namespace UploadData::Frontend;
  FrontendData fe;
  setHeader(fe.mutable_header(), UploadData::OUT_FRONTEND, UploadData::CC_QK, "0.00.00");
  fe.set_source_kind(LANG_CPP);
  std::string data = fe.SerializeAsString();
  EXPECT_EQ(hex(data.substr(0, 10)), "0A 0F 08 01 10 02 18 02 22 07");
  EXPECT_EQ(data.size(), 17u) << "LANG_CPP is the default and not written";

  // misra_option { kind: 9 } keeps the number 9.
  FrontendData odd;
  ASSERT_TRUE(odd.ParseFromString(bytes({0x12, 0x02, 0x10, 0x09})));
  EXPECT_EQ(static_cast<int>(odd.misra_option().kind()), 9);
  EXPECT_EQ(hex(odd.SerializeAsString()), "12 02 10 09");
}

TEST(FrontendRecordWire, VtInterruptCarriesTfuFieldsInWritersRevision) {
  using namespace UploadData::Frontend;
  VTPragmaInfo vt;
  vt.mutable_interrupt()->set_tfu(1);
  vt.mutable_interrupt()->set_no_tfu(2);
  EXPECT_EQ(hex(vt.SerializeAsString()), "1A 04 48 01 50 02");
}

TEST(AssemblerRecordWire, QkRecordBytes) {
  UploadData::AsmData::QK::QKAsmData rec;
  setHeader(rec.mutable_header(), UploadData::OUT_ASSEMBLER, UploadData::CC_QK,
            "V2.05.00.04 [10 Nov 2022]");
  std::string headerOnly = rec.SerializeAsString();
  ASSERT_EQ(headerOnly.size(), 35u);
  EXPECT_EQ(hex(headerOnly.substr(0, 10)), "0A 21 08 01 10 04 18 02 22 19");
  rec.mutable_qkasm_option()->set_g(true);
  EXPECT_EQ(rec.SerializeAsString(), headerOnly + bytes({0x12, 0x02, 0x10, 0x01}));
}

TEST(AssemblerRecordWire, EveryFamilyParsesAsEnvelope) {
  using namespace UploadData::AsmData;
  VT::VTAsmData vt;
  setHeader(vt.mutable_header(), UploadData::OUT_ASSEMBLER, UploadData::CC_VT, "v");
  vt.mutable_vtasx_option()->set_pid(300);
  vt.mutable_vtasx_option()->set_in_code(VT::UTF8);
  vt.mutable_vtasx_option()->mutable_show()->set_expansions(true);
  std::string data = vt.SerializeAsString();

  AssemlerData env;
  ASSERT_TRUE(env.ParseFromString(data));
  EXPECT_EQ(env.header().compiler_name(), UploadData::CC_VT);
  EXPECT_EQ(env.Option_case(), AssemlerData::kQkOptionInfo);
  VT::VTAsmData again;
  ASSERT_TRUE(again.ParseFromString(data));
  EXPECT_EQ(again.vtasx_option().pid(), 300u);
  EXPECT_TRUE(again.vtasx_option().show().expansions());

  ZM::ZMAsmData zm;
  zm.mutable_zmasm_option()->mutable_no_warning()->add_values("1");
  EXPECT_TRUE(env.ParseFromString(zm.SerializeAsString()));
}

TEST(LibraryGeneratorRecordWire, PackedAndUnpackedHeadReadTheSame) {
  using namespace UploadData::LbgData;
  VT::OptionInfo packed, unpacked;
  ASSERT_TRUE(packed.ParseFromString(bytes({0x12, 0x02, 0x03, 0x0A})));
  ASSERT_TRUE(unpacked.ParseFromString(bytes({0x10, 0x03, 0x10, 0x0A})));
  ASSERT_EQ(packed.head_size(), 2);
  EXPECT_EQ(packed.head(1), VT::new_);
  EXPECT_EQ(packed.SerializeAsString(), unpacked.SerializeAsString());
  EXPECT_EQ(packed.optimize(), VT::optimize_2);

  VT::LbgvtData rec;
  rec.mutable_option()->set_reent(true);
  LibgenData env;
  ASSERT_TRUE(env.ParseFromString(rec.SerializeAsString()));
  EXPECT_FALSE(env.has_vt_option_info());
  EXPECT_EQ(env.SerializeAsString(), rec.SerializeAsString()) << "field 2 travels as unknown";
}

TEST(LinkerRecordWire, StackValuesArePacked) {
  UploadData::Linker::LinkProcess run;
  run.add_stack_info(5);
  run.add_stack_info(4294967295u);
  EXPECT_EQ(hex(run.SerializeAsString()), "2A 06 05 FF FF FF FF 0F");
  run.Clear();
  run.mutable_option_info()->mutable_change_message()->mutable_error()->add_values("all");
  EXPECT_EQ(hex(run.SerializeAsString()), "0A 0A 8A 04 07 1A 05 0A 03 61 6C 6C");
}

TEST(CollectionRecordWire, EmptyCollectionIsHeaderOnly) {
  UploadData::QKUsage::QKUsageData c;
  c.mutable_header()->set_format_version(1);
  c.mutable_header()->set_out_module(UploadData::OUT_COLLECTOR);
  EXPECT_EQ(hex(c.SerializeAsString()), "0A 04 08 01 10 07");
  UploadData::QKUsage::UseStackInfo s;
  s.add_top(0);
  EXPECT_EQ(hex(s.SerializeAsString()), "0A 01 00");
}

} // namespace
