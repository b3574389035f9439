// The writers that only serialize link the lite-runtime build of the schemas: the bytes
// it writes must be the full runtime's, field for field. This test is the full-runtime
// side; qkud_lite_record (tools/) is the lite side.
#include "tools/SampleRecords.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

struct a_tool_run {
  int status = -1;
  std::string out;
};

a_tool_run runCommand(const std::string &command) {
  a_tool_run r;
  if (FILE *p = popen(command.c_str(), "r")) {
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
      r.out.append(buf, n);
    int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  return r;
}

class LiteScratch {
public:
  LiteScratch() {
    char name[] = "/tmp/qkud_liteXXXXXX";
    path_ = mkdtemp(name) ? name : "";
  }
  ~LiteScratch() {
    if (!path_.empty())
      (void)std::system(("rm -rf '" + path_ + "'").c_str());
  }
  std::string file(const std::string &name) const { return path_ + "/" + name; }
  std::string write(const std::string &name, const std::string &bytes) const {
    std::ofstream(file(name), std::ios::binary) << bytes;
    return file(name);
  }

private:
  std::string path_;
};

std::string readBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

a_tool_run liteTool(const std::string &arguments) {
  return runCommand(std::string("'") + QK_LITE_RECORD_TOOL + "' " + arguments);
}

std::string rawText(const LiteScratch &dir, const std::string &bytes) {
  a_tool_run r = runCommand("protoc --decode_raw < '" + dir.write("raw.bin", bytes) + "'");
  EXPECT_EQ(r.status, 0);
  return r.out;
}

// Sets every field of the message and of the messages under it to a value that is not the
// default, two elements in every list: large and negative numbers, the last value of each
// enumeration, non-ASCII text.
void setEveryField(Message *m, int depth) {
  const google::protobuf::Descriptor *d = m->GetDescriptor();
  const google::protobuf::Reflection *r = m->GetReflection();
  for (int i = 0; i < d->field_count(); ++i) {
    const FieldDescriptor *f = d->field(i);
    ASSERT_FALSE(f->is_map()) << f->full_name();
    int n = f->number();
    for (int k = 0; k < (f->is_repeated() ? 2 : 1); ++k) {
      bool add = f->is_repeated();
      switch (f->cpp_type()) {
      case FieldDescriptor::CPPTYPE_BOOL:
        add ? r->AddBool(m, f, k == 0) : r->SetBool(m, f, true);
        break;
      case FieldDescriptor::CPPTYPE_UINT32:
        add ? r->AddUInt32(m, f, 0xFFFFFF00u + n + k) : r->SetUInt32(m, f, 0xFFFFFF00u + n);
        break;
      case FieldDescriptor::CPPTYPE_INT32:
        add ? r->AddInt32(m, f, -n - k) : r->SetInt32(m, f, -n);
        break;
      case FieldDescriptor::CPPTYPE_UINT64:
        add ? r->AddUInt64(m, f, ~0ull - n - k) : r->SetUInt64(m, f, ~0ull - n);
        break;
      case FieldDescriptor::CPPTYPE_INT64:
        add ? r->AddInt64(m, f, -1000000000000ll - n - k) : r->SetInt64(m, f, -1000000000000ll);
        break;
      case FieldDescriptor::CPPTYPE_FLOAT:
      case FieldDescriptor::CPPTYPE_DOUBLE:
        FAIL() << "no floating-point fields expected: " << f->full_name();
      case FieldDescriptor::CPPTYPE_ENUM: {
        const google::protobuf::EnumDescriptor *e = f->enum_type();
        int value = e->value(e->value_count() - 1 - k % e->value_count())->number();
        add ? r->AddEnumValue(m, f, value) : r->SetEnumValue(m, f, value);
        break;
      }
      case FieldDescriptor::CPPTYPE_STRING: {
        std::string text = f->name() + "\xC2\xB7" + std::to_string(k);
        add ? r->AddString(m, f, text) : r->SetString(m, f, text);
        break;
      }
      case FieldDescriptor::CPPTYPE_MESSAGE:
        if (depth < 6)
          setEveryField(add ? r->AddMessage(m, f) : r->MutableMessage(m, f), depth + 1);
        break;
      }
    }
  }
}

struct a_lite_record_case {
  const char *kind;
  const char *message;   // full name of the record's message
  const char *text_seen; // text the raw decoding shows
};

const a_lite_record_case lite_record_cases[] = {
    {"asm", "UploadData.AsmData.QK.QKAsmData", "V2.05.00.04 [10 Nov 2022]"},
    {"linker", "UploadData.Linker.LinkerData", "V3.05.00"},
};

std::unique_ptr<Message> newRecord(const char *message) {
  const google::protobuf::Descriptor *d =
      google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(message);
  EXPECT_NE(d, nullptr) << message;
  return std::unique_ptr<Message>(
      google::protobuf::MessageFactory::generated_factory()->GetPrototype(d)->New());
}

TEST(LiteRuntimeWire, SampleRecordsHaveTheFullRuntimesBytes) {
  LiteScratch dir;
  for (const a_lite_record_case &c : lite_record_cases) {
    std::string full;
    if (std::string(c.kind) == "asm") {
      UploadData::AsmData::QK::QKAsmData record;
      qkud_sample::fillAssemblerRecord(&record);
      full = record.SerializeAsString();
    } else {
      UploadData::Linker::LinkerData record;
      qkud_sample::fillLinkerRecord(&record);
      full = record.SerializeAsString();
    }
    a_tool_run lite = liteTool(std::string("sample ") + c.kind);
    ASSERT_EQ(lite.status, 0) << c.kind;
    EXPECT_EQ(lite.out, full) << c.kind;
    std::string text = rawText(dir, lite.out);
    EXPECT_NE(text.find(c.text_seen), std::string::npos) << text;
    EXPECT_EQ(text, rawText(dir, full)) << c.kind;
  }
}

TEST(LiteRuntimeWire, EveryFieldKeepsItsBytesThroughTheLiteClasses) {
  LiteScratch dir;
  for (const a_lite_record_case &c : lite_record_cases) {
    std::unique_ptr<Message> record = newRecord(c.message);
    setEveryField(record.get(), 0);
    std::string full = record->SerializeAsString();
    // A field the lite classes did not know would be kept as an unknown one and written
    // after the known ones: the bytes would move.
    a_tool_run lite = liteTool(std::string("copy ") + c.kind + " '" + dir.write("all.ud", full) + "'");
    ASSERT_EQ(lite.status, 0) << c.kind;
    EXPECT_EQ(lite.out, full) << c.kind;
    EXPECT_EQ(rawText(dir, lite.out), rawText(dir, full)) << c.kind;
  }
}

// qkasm links the lite classes: the record it writes is the one the full runtime writes
// for the same content.
TEST(LiteRuntimeWire, AssemblerWritesTheFullRuntimesBytes) {
  LiteScratch dir;
  ASSERT_EQ(::mkdir(dir.file("ud").c_str(), 0755), 0);
  dir.write("x.s", " .ds 2\n");
  std::string command = "cd '" + dir.file("") + "' && '" + QK_BIN_DIR +
                        "/qkasm' -MAKEUD=ud -g -Xcpu=c2bh -Xep=fix -Xprn_path -Xerror_file=e.txt "
                        "-Xreg_mode=22 -Xcharacter_set=utf8 -Xreserve_r2 -Xasm_far_jump "
                        "-Xno_warning=50010,50020-50030 x.s 2>&1";
  a_tool_run run = runCommand(command);
  ASSERT_EQ(run.status, 0) << run.out;
  std::string written = readBytes(dir.file("ud/x.asm.ud"));
  UploadData::AsmData::QK::QKAsmData record;
  ASSERT_TRUE(record.ParseFromString(written));
  EXPECT_TRUE(record.GetReflection()->GetUnknownFields(record).empty());
  EXPECT_TRUE(record.qkasm_option().g());
  EXPECT_EQ(record.qkasm_option().xno_warning().values_size(), 2);
  EXPECT_EQ(record.SerializeAsString(), written);
}

} // namespace
