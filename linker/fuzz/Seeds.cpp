/*
 * Builds test inputs in memory as byte strings, partly through the included builders and partly by
 * hand, where offsets and lengths are worked out before the bytes they describe. richObject is the
 * common base: objectSeeds varies it by machine, byte order and an added "$iop" section, and
 * librarySeeds packs three of those results, picked by their position in the list. hexLine and
 * sLine finish the record lines of imageSeeds with checksums. The functions keep no state of their
 * own, so they can be called in any order.
 */
#include "fuzz/Seeds.h"

#include "tests/DeviceFileBuilder.h"
#include "tests/DwarfObject.h"
#include "OT/tests/IopFixture.h"

#include "LB/lb_head.h"

#include <cstdio>

namespace {
// The highest byte goes first whatever the host's byte order: 0x1234 becomes 00 00 12 34. The
// offset sums below count four bytes for each call.
void put4be(std::string &d, uint32_t v) {
  for (int i = 3; i >= 0; --i)
    d += char(v >> (8 * i));
}
} // namespace

namespace qklinkseeds {
// Program, data, BSS, debug, group, relocation and note sections with local, global,
// weak, common and undefined symbols.
ElfBuilder richObject(uint16_t machine, uint32_t flags, bool bigEndian) {
  ElfBuilder b;
  b.machine = machine;
  b.flags = flags;
  b.bigEndian = bigEndian;
  uint32_t text = b.text(".text", 16);
  uint32_t data = b.add(".data", 1, 3, std::string(12, '\x22'));
  uint32_t bss = b.add(".bss", 8, 3, "");
  // The section number is one more than the position in the vector, as ELF number 0 is the null
  // section. The content is empty, so the size of 16 has to be set separately.
  b.sections[bss - 1].nobitsSize = 16;
  uint32_t comdat = b.text(".text.inl", 8);
  b.add(".debug_abbrev", 1, 0, std::string(4, '\0'), 1);
  b.add(".debug_info", 1, 0, std::string(11, '\0'), 1);
  b.add(".comment", 1, 0, "made by hand", 1);
  // The length of 6 keeps the closing NUL, at which a plain literal would end.
  b.add(".version", 1, 0, std::string("V1.00\0", 6), 1);
  // Local symbols are added before the global ones, the order ELF asks for in a symbol table.
  b.sym("", 0, 3, static_cast<uint16_t>(text));
  b.sym("local_data", 0, 1, static_cast<uint16_t>(data), 0, 4);
  uint32_t inl = b.sym("inl", 1, 2, static_cast<uint16_t>(comdat), 0, 8);
  b.sym("main", 1, 2, static_cast<uint16_t>(text), 0, 16);
  uint32_t counter = b.sym("counter", 1, 1, static_cast<uint16_t>(data), 4, 4);
  uint32_t ext = b.sym("ext", 1, 0, 0);
  // 0xFFF2 is ELF's section number for common symbols, so the value 4 is an alignment and not an
  // address. The 0xFFF1 of "fixed" marks an absolute value.
  b.sym("shared", 1, 1, 0xFFF2, 4, 8);
  b.sym("maybe", 2, 2, static_cast<uint16_t>(text), 8, 8);
  b.sym("fixed", 1, 0, 0xFFF1, 0x1000, 0);
  // The word type of the family: R_TQ30_WORD, DIR32U or the VT word.
  uint32_t word = machine == 36 ? 51 : machine == 197 ? 9 : 1;
  // In .text, machine 36 gets type 51 three times, machine 173 type 1 three times, and machine 197
  // type 51 twice and then 9 for the counter word.
  uint32_t first = machine == 173 ? word : 51;
  b.rela(text, {{0, first, ext, 0}, {4, first, inl, 0}, {8, word, counter, 4}});
  b.rela(comdat, {{0, first, ext, 0}});
  // The signature is a symbol number and the member a section number; the two are counted
  // separately and must not be swapped.
  b.group(inl, {comdat});
  if (machine == 36)
    b.notes({{1, 2}, {3, 2}, {6, 1}, {10, 4}});
  else if (machine != 197)
    b.notes({{1, 1}}); // VT knows one note
  return b;
}



// A binary map of two globals and two sections with its closing directory.
std::string binaryMap() {
  std::string d("\x7FMAP\x01\x04\0\0", 8); // version 4, tables enabled
  d += "20260101120000";
  d += "20260101110000";
  std::string strings("\0main\0counter\0.text\0.data\0", 26);
  // The header takes 8 + 14 + 14 + 3 * 4 = 48 bytes. Two globals of 12 bytes, a word and 8 zero
  // bytes put the string block at 84; its length word and 26 bytes of names put the section block
  // at 114. A field added below must be added to these sums too.
  uint32_t stringBlock = 48 + 2 * 12 + 4 + 8;
  uint32_t sectionBlock = stringBlock + 4 + uint32_t(strings.size());
  put4be(d, stringBlock);
  put4be(d, sectionBlock);
  put4be(d, 2);
  // The numbers are offsets into the strings: 1 is "main", 6 is "counter". Added to 0x1000 they
  // also give the two globals different addresses, 0x1001 and 0x1006.
  for (uint32_t name : {1u, 6u}) {
    put4be(d, name);
    put4be(d, 0x1000 + name);
    put4be(d, 1);
  }
  put4be(d, 1);
  d += std::string(8, '\0');
  put4be(d, uint32_t(strings.size()));
  d += strings;
  put4be(d, 2);
  // Offsets again: 14 is ".text" and 20 is ".data".
  for (uint32_t name : {14u, 20u}) {
    put4be(d, name);
    put4be(d, 0x1000);
    d += std::string("\x01\x06\x00\x02", 4);
  }
  put4be(d, 0);
  put4be(d, 8);
  put4be(d, 1);
  return d;
}

// A "$iop" unit whose layer 2 holds a String block and a Map-File block naming "t.bls"
// (or the String block alone); layer 1 in either byte order, layer 2 big-endian.
std::string iopNamingMap(bool bigEndian, bool withMap) {
  std::string strings("\0t.bls\0", 7);
  std::string info("\x7FOPT\x04\x01\x00\x0a", 8);
  put4be(info, 16);
  put4be(info, withMap ? 2 : 1);
  // The header has 16 bytes and a block entry 10. With both entries the strings start at 36 and,
  // being 7 bytes long, are followed by the map block at 43; without the map entry they start at
  // 26.
  uint32_t stringAt = 16 + (withMap ? 20 : 10), mapAt = stringAt + uint32_t(strings.size());
  info.append("\xFF\x01", 2);
  put4be(info, stringAt);
  put4be(info, uint32_t(strings.size()));
  if (withMap) {
    info.append("\xFF\xD0", 2);
    put4be(info, mapAt);
    // A 4-byte name offset and 14 digits of time make 18; the offset written later is 1, where
    // "t.bls" starts.
    put4be(info, 18);
  }
  info += strings;
  if (withMap) {
    put4be(info, 1);
    info += "20260101120000";
  }
  std::string unit;
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
      unit += char(v >> (8 * (bigEndian ? bytes - 1 - i : i)));
  };
  // The length includes the unit's own 12-byte header: with a map the info has 16 + 20 + 7 + 18 =
  // 61 bytes, so 73 is written.
  put(12 + uint32_t(info.size()), 4);
  put(0, 4);
  put(1, 2);
  put(0, 2);
  return unit + info;
}

// The order matters: librarySeeds takes entries 0, 1 and 2 by index, so a new seed belongs at the
// end.
std::vector<std::string> objectSeeds() {
  std::vector<std::string> seeds;
  seeds.push_back(minimalObject(36, 0xF0100000));
  seeds.push_back(richObject(36, 0xF0300000 | 0x40 | 0x100, false).bytes());
  seeds.push_back(richObject(173, 0x21, true).bytes());
  seeds.push_back(richObject(197, 0x300, false).bytes());
  ElfBuilder withIop = richObject(36, 0xF0000000, false);
  withIop.add("$iop", 0x80000000u, 0, iopNamingMap(false, false), 4);
  seeds.push_back(withIop.bytes());
  ElfBuilder zmIop = richObject(197, 0x100, false);
  // The section is present but has no bytes, so a reader meets its end before any unit.
  zmIop.add("$iop", 0x80000000u, 0, "", 4);
  seeds.push_back(zmIop.bytes());
  return seeds;
}

// A record with its checksum (HEX after ':', S-records after the type).
std::string hexLine(const std::string &body) {
  // The sum starts after the ':' and its two's complement is appended, so that all bytes of a
  // record add up to 0 modulo 256. ":0400000300001000" sums to 0x17 and gets E9. The outer mask
  // turns 0x100 into 00 when the sum's low byte is 0.
  unsigned sum = 0;
  for (size_t i = 1; i + 1 < body.size(); i += 2)
    sum += std::stoul(body.substr(i, 2), nullptr, 16);
  char cs[3];
  std::snprintf(cs, sizeof cs, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
  return body + cs + "\n";
}

std::string sLine(const std::string &body) {
  // The sum skips 'S' and the type digit, and the one's complement is appended: "S9031000" sums to
  // 0x13 and gets EC. The count in the body must already include the checksum byte, here 2 address
  // bytes + 1 = 3.
  unsigned sum = 0;
  for (size_t i = 2; i + 1 < body.size(); i += 2)
    sum += std::stoul(body.substr(i, 2), nullptr, 16);
  char cs[3];
  std::snprintf(cs, sizeof cs, "%02X", ~sum & 0xFF);
  return body + cs + "\n";
}

// Inputs of the merge: a mode byte (bit 0 S-records, bit 1 overlaps as warnings, bit 2 the
// s9 option), then the files separated by 0xFF bytes.
std::vector<std::string> imageSeeds() {
  std::string hexA = hexLine(":10100000000102030405060708090A0B0C0D0E0F") +
                     hexLine(":10101000101112131415161718191A1B1C1D1E1F") +
                     hexLine(":0400000300001000") + ":00000001FF\n";
  // Both kinds of address extension: segment 0x1234 puts the first data at 0x12340 + 8 = 0x12348,
  // then the upper half 0x0002 puts four bytes at 0x2FFFE, across a 64 KB boundary.
  std::string hexB = hexLine(":020000021234") + hexLine(":08000800AABBCCDDEEFF0011") +
                     hexLine(":020000040002") + hexLine(":04FFFE0001020304") +
                     hexLine(":0400000500021000") + ":00000001FF\n";
  // Sixteen bytes from 0x1018 overlap the last eight of hexA, which ends at 0x101F.
  std::string hexC = hexLine(":10101800" + std::string(32, '5')) + ":00000001FF\n";
  std::string sA = sLine("S0060000484452") + sLine("S1131000000102030405060708090A0B0C0D0E0F") +
                   sLine("S20801234501020304") + sLine("S9031000");
  // Five bytes from 0x1FFFE run past 0x20000, where the next record has an address but no data.
  std::string sB = sLine("S30A0001FFFE1122334455") + sLine("S30500020000") +
                   sLine("S70500021000");
  // Five bytes at 0x1008 overlap the first data record of sA.
  std::string sC = sLine("S1081008AABBCCDDEE") + sLine("S804012345");
  const std::string sep(1, '\xFF');
  // The overlap of hexA and hexC appears both with bit 1 and without it, so both treatments are
  // reached. The last input is a single file without a separator.
  return {std::string(1, '\0') + hexA + sep + hexB,
          std::string(1, '\2') + hexA + sep + hexC + sep + hexB,
          std::string(1, '\0') + hexA + sep + hexC,
          std::string(1, '\1') + sA + sep + sB,
          std::string(1, '\7') + sA + sep + sC + sep + sB,
          std::string(1, '\5') + sB};
}

std::vector<std::string> librarySeeds() {
  std::vector<std::string> objects = objectSeeds();
  // The library entries hold pointers to these vectors, which therefore have to outlive the calls
  // below.
  std::vector<uint8_t> little(objects[1].begin(), objects[1].end());
  std::vector<uint8_t> big(objects[2].begin(), objects[2].end());
  std::vector<uint8_t> small(objects[0].begin(), objects[0].end());
  // Each name list is a run of NUL-ended strings with an explicit length: "rich", "main" and
  // "counter" take 5 + 5 + 8 = 18 bytes. The last library has no members.
  return {lbMakeLibraryImage(LB_ATTRIBUTE_USER, LB_CPU_QK500, 1,
                             {{std::string("rich\0main\0counter\0", 18), &little, 7},
                              {std::string("small\0", 6), &small, 8}}),
          lbMakeLibraryImage(LB_ATTRIBUTE_SYSTEM, LB_CPU_VT, 2,
                             {{std::string("vt\0main\0", 8), &big, 9}}),
          lbMakeLibraryImage(LB_ATTRIBUTE_USER, LB_CPU_QK500, 1, {})};
}

std::vector<std::string> debugSeeds() {
  DwarfModule a;
  // Types refer to each other by name, and the sizes have to agree: S is an int at 0 and the 8
  // bytes of name_t at 4, together 12.
  a.types = {{"int", "base", 4},
             {"char", "base", 1},
             {"name_t", "array", 8, "char", 8},
             {"S", "struct", 12, "", 0, {{"a", "int", 0}, {"name", "name_t", 4}}},
             {"PS", "pointer", 4, "S"},
             {"VP", "pointer", 4, ""},
             {"CI", "const", 4, "int"},
             {"TS", "typedef", 12, "S"},
             {"U", "union", 4, "", 0, {{"i", "int", 0}, {"c", "char", 0}}}};
  a.functions = {{"fuzz", 8, 3}, {"g", 6, 9}, {"h", 4, 20, false}};
  a.variables = {{"s", "S", 12}, {"p", "PS", 4}, {"t", "TS", 12}, {"u", "U", 4}, {"v", "VP", 4}};
  // The copy shares the types of a, then gets its own functions and variables. The name "fuzz" is
  // a function in a and a variable here.
  DwarfModule b = a;
  b.name = "b.c";
  b.version = 2;
  b.functions = {{"fb", 10, 4}};
  b.variables = {{"sb", "S", 12}, {"fuzz", "CI", 4}};
  return {a.object(), b.object()};
}

std::vector<std::string> iopSeeds(bool bigEndian) {
  std::vector<std::string> out;
  // Block contents stay big-endian in both modes; bigEndian is used only for the enclosing section
  // at the end of the loop.
  auto be = [](uint32_t value, int bytes = 4) {
    std::string s;
    iopBe(s, value, bytes);
    return s;
  };
  // Variant 0 has just the common blocks, 1 longer entries and two additional blocks, 2 the
  // version 3, and 3 the function and layout blocks.
  for (int variant = 0; variant < 4; ++variant) {
    IopInfo info;
    info.version = variant == 2 ? 3 : 4;
    info.module();
    info.stackSize("_main", 0x20);
    info.stackSize("_ext", 0x10, 0x80);
    info.functionCalls("_main", 0x20, {{"_sub", 0x10, 8}, {"_ext", 0x18, 4, 0x2000}, {"", 0x1C, 0, 0x8000}});
    info.functionCalls("_local", 4, {{"_main", 0x34, 4, 0x1000}}, 0x10);
    info.variable("_var");
    if (variant == 1) {
      info.entrySize = 14;
      info.block(0x54, "r");
      info.block(0x11, std::string(16, '\0'));
    }
    if (variant == 3) {
      // The function and code-layout blocks.
      uint32_t text = info.name(".text"), main = info.name("_main"), sub = info.name("_sub");
      info.symbolFunction("_main", 0);
      info.symbolFunction("_sub", 0);
      info.entry(0x51, be(main) + be(1) + be(4));
      info.entry(0x52, be(main) + be(sub));
      info.entry(0x61, be(main) + be(1) + be(4) + be(4) + std::string(2, '\1'));
      info.entry(0x49, be(main) + std::string("\1\0\3\1\0", 5));
      info.entry(0x48, be(text) + be(main) + std::string(1, '\1') + be(1) + be(0) + be(8));
      info.entry(0x4E, be(sub) + std::string("\1\0\0\0", 4) + be(main) + std::string("\1\0\0\0", 4));
      info.entry(0xE2, be(text) + be(1) + be(0) + be(8));
      // The fill bytes keep entries of one kind equally long: both 0xC6 entries have 28 bytes, and
      // both 0xC3 entries 21.
      info.entry(0xC6, be(text) + be(0) + std::string(1, '\1') + std::string(3, '\0') + be(main) +
                           std::string(12, '\0'));
      info.entry(0xC6, be(text) + be(0x1C) + std::string(1, '\4') + std::string(3, '\0') + be(0x1C) +
                           be(4) + be(8) + be(sub));
      info.entry(0xC5, be(text) + be(4) + std::string("\3\0", 2) + std::string(16, '\0'));
      info.entry(0xC3, be(text) + be(4) + std::string("\5\2\xFF", 3) + std::string(10, '\0'));
      info.entry(0xC3, be(text) + be(8) + std::string("\2\2\1\1\0", 5) + be(4) + be(0));
    }
    IopUnitEntry unit;
    unit.unitName = 1; // "a.c" is the first name of the object's symbol string table
    unit.sections = {{1, 0, 0x40}};
    unit.info = info.bytes();
    // The same unit goes in twice, so a reader has to step from one unit to the next and meets
    // repeated names.
    out.push_back(iopSectionBytes({unit, unit}, bigEndian));
  }
  return out;
}

std::vector<std::string> deviceSeeds() {
  DeviceFileBuilder d;
  d.addMemory(0x0, 0xFFFF, 0);
  d.addMemory(0xFE000, 0xFFEFF, 1);
  d.addMemory(0xF1000, 0xF1FFF, 10);
  d.addVector("VN", "RST", 0, 0);
  d.addVector("VN", "OPTION_BYTES", 0xC0, 129);
  d.addVector("V2", "SECURITY_ID", 0xC4, 128);
  d.addVector("V3", "INTP0", 0x4, 1);
  d.addSfr("SN", "P0", 0xFF00);
  d.addRecord("SN", DeviceFileBuilder::record(40, {{0, 'B'}, {24, 2}, {36, 80}}));
  d.addSfr("S3", "MDUC", 0xF00E8);
  d.addSfr("E3", "E1", 1);
  d.addSfr("E3", "E2", 2, true);
  d.addSfr("ES", "MULOL", 3);
  // Parentheses make this 24 bytes of value 1; braces would make two bytes, 24 and 1.
  d.addRecord("VI", std::vector<uint8_t>(24, 1));
  d.addRecord("S6", std::vector<uint8_t>(20, 1));
  d.addRecord("CG", DeviceFileBuilder::record(80, {{4, 0x6E}, {14, 1}}));
  d.addRecord("SD", DeviceFileBuilder::record(16, {{1, 10}, {8, 0x80}, {9, 4}}));
  d.addRecord("DM", DeviceFileBuilder::record(16, {{0, 0xCE}, {1, 10}}));
  d.addRecord("GD", DeviceFileBuilder::record(60, {{21, 0x30}, {22, 0x0F}, {25, 2}, {27, 1}}));
  d.addRecord("EV", DeviceFileBuilder::record(8, {{2, 0x40}}));
  d.addRecord("OD", DeviceFileBuilder::record(8, {{0, 6}, {4, 0x78}}));
  DeviceFileBuilder old;
  // The old layout needs both the version number and its own output function below.
  old.version = 529;
  old.addMemory(0, 0xFFFF, 0);
  return {d.bytes(), old.oldLayoutBytes()};
}

} // namespace qklinkseeds
