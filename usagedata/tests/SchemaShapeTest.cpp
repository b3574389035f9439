// The schemas as the record formats fix them: sizes of the long messages and
// enumerations, and a sample of names and numbers, read through the descriptors.
#include "usagedata/AsmData.pb.h"
#include "usagedata/DriverData.pb.h"
#include "usagedata/FrontendData.pb.h"
#include "usagedata/LbgvtData.pb.h"
#include "usagedata/LibgenData.pb.h"
#include "usagedata/LinkerData.pb.h"
#include "usagedata/qkusage.pb.h"

#include <gtest/gtest.h>

#include <google/protobuf/descriptor.h>

namespace {

using google::protobuf::Descriptor;
using google::protobuf::DescriptorPool;
using google::protobuf::FileDescriptor;

const DescriptorPool *pool() {
  return DescriptorPool::generated_pool();
}

int countMessages(const Descriptor *d) {
  int n = 1;
  for (int i = 0; i < d->nested_type_count(); ++i)
    n += countMessages(d->nested_type(i));
  return n;
}

TEST(SchemaShape, FrontendFileHas34MessageTypes) {
  const FileDescriptor *f = pool()->FindFileByName("FrontendData.proto");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->package(), "UploadData.Frontend");
  int n = 0;
  for (int i = 0; i < f->message_type_count(); ++i)
    n += countMessages(f->message_type(i));
  EXPECT_EQ(n, 34);
  const char *order[] = {"FrontendData",  "MisraOp",      "FrontendDataPerSrc", "VariableTypeInfo",
                         "QualifierInfo", "QKPragmaInfo", "ZMPragmaInfo",       "VTPragmaInfo"};
  ASSERT_EQ(f->message_type_count(), 8);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(f->message_type(i)->name(), order[i]);
}

struct SizeRow {
  const char *message;
  int fields;
};

TEST(SchemaShape, MessageSizes) {
  const SizeRow rows[] = {
      {"UploadData.Header", 4},
      {"UploadData.Driver.QK.QKOptionInfo", 66},
      {"UploadData.Driver.ZM.ZMOptionInfo", 42},
      {"UploadData.Driver.VT.VTOptionInfo", 69},
      {"UploadData.AsmData.QK.QKAsmOptionInfo", 14},
      {"UploadData.AsmData.ZM.ZMAsmOptionInfo", 13},
      {"UploadData.AsmData.VT.VTAsmOptionInfo", 22},
      {"UploadData.LbgData.VT.OptionInfo", 26},
      {"UploadData.Frontend.VariableTypeInfo", 55},
      {"UploadData.Frontend.QualifierInfo", 12},
      {"UploadData.Frontend.QKPragmaInfo", 14},
      {"UploadData.Frontend.QKPragmaInfo.Section", 25},
      {"UploadData.Frontend.QKPragmaInfo.Interrupt", 16},
      {"UploadData.Frontend.ZMPragmaInfo", 17},
      {"UploadData.Frontend.VTPragmaInfo", 18},
      {"UploadData.Frontend.VTPragmaInfo.Interrupt", 10},
      {"UploadData.QKUsage.QKUsageData", 6},
      {"UploadData.QKUsage.OptionInfo", 11},
  };
  for (const SizeRow &r : rows) {
    const Descriptor *d = pool()->FindMessageTypeByName(r.message);
    ASSERT_NE(d, nullptr) << r.message;
    EXPECT_EQ(d->field_count(), r.fields) << r.message;
  }
}

struct FieldRow {
  const char *message;
  const char *field;
  int number;
};

TEST(SchemaShape, SampleFieldNumbers) {
  const FieldRow rows[] = {
      {"UploadData.Driver.QK.QKOptionInfo", "o_align", 65},
      {"UploadData.Driver.QK.QKOptionInfo", "misalign", 66},
      {"UploadData.Driver.QK.QKOptionInfo", "stuff", 64},
      {"UploadData.Driver.QK.QKOptionInfo", "approximate", 63},
      {"UploadData.Driver.ZM.ZMOptionInfo", "o_branch_chaining", 42},
      {"UploadData.Driver.VT.VTOptionInfo", "nosave_tfu", 69},
      {"UploadData.Driver.VT.VTOptionInfo", "out_code", 64},
      {"UploadData.Frontend.VariableTypeInfo", "float__fp16_array_num", 51},
      {"UploadData.Frontend.VariableTypeInfo", "union_array_num", 55},
      {"UploadData.Frontend.QKPragmaInfo.Section", "all_section", 25},
      {"UploadData.Frontend.QKPragmaInfo.Interrupt", "param", 16},
      {"UploadData.Linker.Option", "message", 14},
      {"UploadData.Linker.Option", "change_message", 65},
      {"UploadData.Linker.LinkProcess", "stack_info", 5},
      {"UploadData.LbgData.VT.OptionInfo", "IOFunc", 3},
      {"UploadData.LbgData.LibgenData", "vt_option_info", 4},
      {"UploadData.AsmData.AssemlerData", "vt_option_info", 4},
      {"UploadData.QKUsage.OptionInfo", "lbgvt_option", 12},
      {"UploadData.QKUsage.QKUsageData", "source_description_info", 6},
  };
  for (const FieldRow &r : rows) {
    const Descriptor *d = pool()->FindMessageTypeByName(r.message);
    ASSERT_NE(d, nullptr) << r.message;
    const auto *f = d->FindFieldByName(r.field);
    ASSERT_NE(f, nullptr) << r.message << "." << r.field;
    EXPECT_EQ(f->number(), r.number) << r.message << "." << r.field;
  }
}

struct EnumRow {
  const char *enumeration;
  int values;
  const char *sampleName;
  int sampleNumber;
};

TEST(SchemaShape, EnumerationSizesAndSamples) {
  const EnumRow rows[] = {
      {"UploadData.OutModule", 8, "OUT_COLLECTOR", 7},
      {"UploadData.CompilerName", 4, "CC_ZM", 3},
      {"UploadData.Frontend.QKPragmaInfo.Interrupt.PriorityKind", 33, "PRIORITY_EIINT_PRIORITY15",
       32},
      {"UploadData.Frontend.QKPragmaInfo.Interrupt.ParamKind", 6, "PARAM_FXXP", 5},
      {"UploadData.Frontend.ZMPragmaInfo.Interrupt.BankKind", 4, "BANK_RB3", 3},
      {"UploadData.Frontend.SourceKind", 4, "LANG_C99", 3},
      {"UploadData.Driver.QK.XcharacterSetOp", 6, "XCHARACTER_SET_NONE", 1},
      {"UploadData.Driver.QK.XpackOp", 4, "XPACK_4", 3},
      {"UploadData.Driver.VT.OptimizeOp", 4, "OPTIMIZE_2", 0},
      {"UploadData.LbgData.VT.HeadOp", 18, "wctype", 17},
      {"UploadData.AsmData.VT.IsaOp", 4, "ISA_VTI6", 3},
  };
  for (const EnumRow &r : rows) {
    const auto *e = pool()->FindEnumTypeByName(r.enumeration);
    ASSERT_NE(e, nullptr) << r.enumeration;
    EXPECT_EQ(e->value_count(), r.values) << r.enumeration;
    const auto *v = e->FindValueByName(r.sampleName);
    ASSERT_NE(v, nullptr) << r.sampleName;
    EXPECT_EQ(v->number(), r.sampleNumber) << r.sampleName;
  }
}

TEST(SchemaShape, CollectionOneofsInDeclaredOrder) {
  const Descriptor *d = UploadData::QKUsage::OptionInfo::descriptor();
  const char *names[] = {"C_CompileOption", "CPP_CompileOption", "AssemblerOption", "LbgOption"};
  ASSERT_EQ(d->oneof_decl_count(), 4);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(d->oneof_decl(i)->name(), names[i]);
}

} // namespace
