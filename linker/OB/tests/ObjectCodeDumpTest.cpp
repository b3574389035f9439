// The object-code dump of a VT link: each instruction of the placed code with its bytes,
// its text and whether the pattern table encodes it back to the same bytes.
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"
#include "../../OT/tests/VTRowSamples.h"
#include "OT/oc_vtcodec.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

std::string codeDumpBytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values)
    s.push_back(static_cast<char>(v));
  return s;
}

// _main: NOP; MOV.L #0x12345678, R1; BSR.W _f; a byte no row knows; RTS. _f: RTS.
std::string codeDumpObject() {
  ElfBuilder b;
  b.machine = 173;
  b.flags = 16;
  std::string code = codeDumpBytes({0x03, 0xFB, 0x12, 0x78, 0x56, 0x34, 0x12, 0x39, 0, 0, 0x7E, 0x02, 0x02});
  uint32_t t = b.add(".text", 1, 6, code, 1);
  b.sym("_main", 1, 2, static_cast<uint16_t>(t), 0, 12);
  uint32_t f = b.sym("_f", 1, 2, static_cast<uint16_t>(t), 12, 1);
  b.rela(t, {{8, 10, f, 0}});
  return b.bytes();
}

TEST(ObjectCodeDump, EveryInstructionOfTheCodeIsDecodedAndEncodedAgain) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/v.o", codeDumpObject());
  std::vector<std::string> args{"-nologo", "-input=v.o", "-start=.text/1000", "-output=v.abs",
                                "-nooptimize"};
  LinkerRun plain = runLinker(args, dir);
  ASSERT_EQ(plain.rc, 0) << plain.err;
  EXPECT_EQ(plain.out.find("OBJECT CODE DUMP"), std::string::npos) << plain.out;
  args.push_back("-investigate=CODE_DMP_DEBUG=1");
  LinkerRun dump = runLinker(args, dir);
  ASSERT_EQ(dump.rc, 0) << dump.err;
  const std::string &out = dump.out;
  size_t start = out.find("================== OBJECT CODE DUMP START ==================\n");
  size_t end = out.find("================== OBJECT CODE DUMP END ====================\n");
  ASSERT_NE(start, std::string::npos) << out;
  ASSERT_NE(end, std::string::npos) << out;
  std::string body = out.substr(start, end - start);
  EXPECT_NE(body.find("SECTION=.text MODULE=v.o ADDRESS=00001000 SIZE=0000000d\n"), std::string::npos) << body;
  // The relocated call: BSR.W to 0x100C from 0x1007.
  for (const char *line : {"00001000  03 ", "00001001  FB 12 78 56 34 12 ", "00001007  39 05 00 ",
                           "0000100b  02 ", "0000100c  02 "}) {
    size_t at = body.find(line);
    ASSERT_NE(at, std::string::npos) << line << "\n" << body;
    EXPECT_EQ(body.substr(body.find('\n', at) - 4, 4), "[OK]") << line << "\n" << body;
  }
  size_t unknown = body.find("0000100a  7E ");
  ASSERT_NE(unknown, std::string::npos) << body;
  EXPECT_EQ(body.substr(body.find('\n', unknown) - 4, 4), "[NG]") << body;
  EXPECT_NE(body.find("OK=5 NG=1\n"), std::string::npos) << body;
}

// The whole code of a section through the dump: one instruction of every row the table
// decodes (alternatives aside), operand bits set, placed back to back. Each comes out as
// one instruction of its own length that encodes back to the same bytes.
TEST(ObjectCodeDump, ASectionOfEveryRowDecodesAndEncodesWhole) {
  std::string code;
  std::vector<uint32_t> starts;
  for (const VTPatRow &row : vtPatternRows()) {
    if (vtRowIsAlternative(row))
      continue;
    OTOCChangeObjVT probe;
    std::vector<uint8_t> zero(row.bytes, row.bytes + row.opSize);
    ASSERT_EQ(probe.searchPattbl(zero.data(), row.opSize), row.opSize) << row.index;
    std::vector<uint8_t> bytes = vtRowWithFilledOperands(row, probe.ea());
    starts.push_back(static_cast<uint32_t>(code.size()));
    code.append(bytes.begin(), bytes.end());
  }
  ASSERT_GT(starts.size(), 50u);
  ElfBuilder b;
  b.machine = 173;
  b.flags = 16;
  uint32_t t = b.add(".text", 1, 6, code, 1);
  b.sym("_main", 1, 2, static_cast<uint16_t>(t), 0, static_cast<uint32_t>(code.size()));
  std::string dir = makeTempFolder();
  writeFile(dir + "/w.o", b.bytes());
  LinkerRun r = runLinker({"-nologo", "-input=w.o", "-start=.text/1000", "-output=w.abs",
                           "-nooptimize", "-investigate=CODE_DMP_DEBUG=1"},
                          dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.out.find("OK=" + std::to_string(starts.size()) + " NG=0\n"), std::string::npos)
      << r.out;
  // Every instruction starts where its row's bytes were put.
  std::vector<uint32_t> listed;
  std::regex line("\n([0-9a-f]{8})  [0-9A-F]{2}");
  for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), line);
       it != std::sregex_iterator(); ++it)
    listed.push_back(static_cast<uint32_t>(std::stoul((*it)[1].str(), nullptr, 16) - 0x1000));
  EXPECT_EQ(listed, starts);
}

} // namespace
