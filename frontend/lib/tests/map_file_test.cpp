// The binary map reader: a map built here byte by byte is loaded, indexed and dumped; each
// kind of damage is refused; a map written by qklink -map is read by qkfront's "map" option.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "kdx/tests/fe_run.h"
#include "lib/Support/MapFile.h"

namespace {

using llvm::MapFile;

// Lays out a map the way the linker does: header, global symbols, file table, sections, file
// blocks, function blocks, then the string block.
struct aMapBuilder {
  // block is the number of the section that holds the symbol, counted from 1; 0 means that it lies
  // in none.
  struct Symbol {
    std::string name;
    uint32_t address, block;
  };
  struct Function {
    std::string name;
    std::vector<Symbol> symbols;
  };
  struct File {
    std::string name;
    std::vector<Symbol> symbols;
    std::vector<Function> functions;
  };
  // The four single bytes follow the address in this order and make an entry 12 bytes long, the
  // size that bytes() counts on.
  struct Section {
    std::string name;
    uint32_t address;
    uint8_t continuity, attributes, splitMove, romRam;
  };
  uint8_t mode = 0;
  std::vector<Symbol> globals;
  std::vector<File> files;
  std::vector<Section> sections;

  // Offsets point forward in the file, so all block positions are computed first and the contents
  // written afterwards. The two halves must agree in order and sizes. For sampleMap() the section
  // list is at 104, the file blocks at 132 and 168, the function blocks at 200 and 216, and the
  // string block at 220.
  std::vector<uint8_t> bytes() const {
    std::string strings;
    // Collects the text for the string block and returns its offset there, counted from behind
    // that block's leading word. Equal names are stored again each time.
    auto name = [&](const std::string &text) {
      uint32_t offset = static_cast<uint32_t>(strings.size());
      strings += text;
      strings.push_back('\0');
      return offset;
    };
    // The header has 36 bytes; those not set here stay zero. The mode is byte 6.
    std::vector<uint8_t> out(36, 0);
    out[0] = 0x7F, out[1] = 'M', out[2] = 'A', out[3] = 'P', out[4] = 4, out[6] = mode;
    // Words are big-endian, highest byte first.
    auto word = [](std::vector<uint8_t> &to, uint32_t v) {
      for (int shift = 24; shift >= 0; shift -= 8)
        to.push_back(static_cast<uint8_t>(v >> shift));
    };
    // A symbol list is a count word and three words for each symbol, so an empty list still takes
    // 4 bytes.
    auto symbolsSize = [](const std::vector<Symbol> &list) { return 4 + 12 * list.size(); };
    // 44 is the header plus the two offset words behind it. The file table adds its count and 8
    // bytes for each file.
    size_t sectionList = 44 + symbolsSize(globals) + 4 + 8 * files.size();
    size_t fileBlocks = sectionList + 4 + 12 * sections.size();
    std::vector<size_t> fileStarts, functionStarts;
    size_t at = fileBlocks;
    for (const File &f : files) {
      fileStarts.push_back(at);
      at += symbolsSize(f.symbols) + 4 + 8 * f.functions.size();
    }
    // A second loop is needed because the function blocks start only after the blocks of all the
    // files.
    for (const File &f : files)
      for (const Function &fn : f.functions) {
        functionStarts.push_back(at);
        at += symbolsSize(fn.symbols);
      }
    size_t stringBlock = at;
    std::vector<uint8_t> body;
    // These two words land at bytes 36 to 39 and 40 to 43; the damage table below changes byte 43.
    word(out, static_cast<uint32_t>(stringBlock));
    word(out, static_cast<uint32_t>(sectionList));
    auto symbols = [&](const std::vector<Symbol> &list) {
      word(out, static_cast<uint32_t>(list.size()));
      for (const Symbol &s : list) {
        word(out, name(s.name));
        word(out, s.address);
        word(out, s.block);
      }
    };
    symbols(globals);
    word(out, static_cast<uint32_t>(files.size()));
    for (size_t i = 0; i < files.size(); ++i) {
      word(out, name(files[i].name));
      word(out, static_cast<uint32_t>(fileStarts[i]));
    }
    word(out, static_cast<uint32_t>(sections.size()));
    for (const Section &s : sections) {
      word(out, name(s.name));
      word(out, s.address);
      out.push_back(s.continuity), out.push_back(s.attributes), out.push_back(s.splitMove), out.push_back(s.romRam);
    }
    // Counts functions across all files, in the order in which functionStarts was filled.
    size_t fn = 0;
    for (const File &f : files) {
      symbols(f.symbols);
      word(out, static_cast<uint32_t>(f.functions.size()));
      for (const Function &function : f.functions) {
        word(out, name(function.name));
        word(out, static_cast<uint32_t>(functionStarts[fn++]));
      }
    }
    for (const File &f : files)
      for (const Function &function : f.functions)
        symbols(function.symbols);
    word(out, 0); // the string block's first word is not read
    out.insert(out.end(), strings.begin(), strings.end());
    return out;
  }
};

// The names repeat on purpose: "_s" is in both files and "_main" is both a global symbol and a
// function. "_abs" is in no section, "_f" has no symbols and "b.c" has no functions.
aMapBuilder sampleMap() {
  aMapBuilder b;
  b.sections = {{".text", 0x100, 0, 4, 0, 0}, {".data", 0x2000, 1, 3, 1, 2}};
  b.globals = {{"_main", 0x100, 1}, {"_g", 0x2000, 2}, {"_abs", 0x10, 0}};
  b.files = {{"a.c", {{"_s", 0x2004, 2}}, {{"_main", {{"_count", 0x2008, 2}}}, {"_f", {}}}},
             {"b.c", {{"_s", 0x200c, 2}, {"_only_b", 0x2010, 2}}, {}}};
  return b;
}

bool mapParses(const std::vector<uint8_t> &bytes, MapFile &map) { return map.parse(bytes.data(), bytes.size()); }

TEST(MapFileReader, IndexesSectionsSymbolsFilesAndFunctions) {
  MapFile map;
  ASSERT_TRUE(mapParses(sampleMap().bytes(), map));
  EXPECT_FALSE(map.disabled);
  ASSERT_NE(map.findSection(".data"), nullptr);
  // Sections are numbered from 1 in the order of the list, so number 0 finds nothing.
  EXPECT_EQ(map.findSection(".data")->number, 2u);
  EXPECT_EQ(map.findSection(".data")->address, 0x2000u);
  EXPECT_EQ(map.sectionByNumber(0), nullptr);
  ASSERT_NE(map.findGlobalSymbol("_g"), nullptr);
  EXPECT_EQ(map.findGlobalSymbol("_g")->sectionBlock, 2u);
  // With false as the last argument the global symbol is found, whatever the file name says.
  EXPECT_EQ(map.findSymbol("_main", "ignored", false)->address, 0x100u);
  // _s is in two files: an empty file name finds it in neither; _only_b in one file only.
  EXPECT_EQ(map.findFileSymbol("_s", ""), nullptr);
  EXPECT_EQ(map.findFileSymbol("_s", "b.c")->address, 0x200cu);
  EXPECT_EQ(map.findFileSymbol("_only_b", "")->address, 0x2010u);
  // The lookup takes a symbol and a file but no function, so a name has to be unique among the
  // functions of one file.
  EXPECT_EQ(map.findLocalSymbol("_count", "a.c")->address, 0x2008u);
  EXPECT_EQ(map.findFunction("_f", "a.c")->symbols.size(), 0u);
  EXPECT_EQ(map.findFunction("_f", "b.c"), nullptr);
}

TEST(MapFileReader, DumpListsEverythingInFileOrder) {
  MapFile map;
  ASSERT_TRUE(mapParses(sampleMap().bytes(), map));
  std::ostringstream out;
  map.dump(out);
  std::string text = out.str();
  // rfind with position 0 can match only at the start, so the result 0 means that the text begins
  // with this header. Addresses are printed in decimal: 0x100 as 256.
  EXPECT_EQ(text.rfind("**** MAP FILE ****\nDISABLE MAP OPT : ENABLE\n**** GLB Symbol infomations ****\n"
                       " SYMBOL NAME    : _main\n SYMBOL ADDRESS : 256\n SECTION BLOCK  : 1\n",
                       0),
            0u)
      << text;
  EXPECT_NE(text.find(" FILE NAME : a.c\n  SYMBOL NAME    : _s\n  SYMBOL ADDRESS : 8196\n  SECTION BLOCK  : 2\n"
                      "  FUNCTION : _main\n   SYMBOL NAME    : _count\n"),
            std::string::npos)
      << text;
  // The .data section has the bytes 1, 3, 1, 2. Attribute 3 sets the two lower bits, rewritable
  // and on memory, and leaves out 4, the machine code bit that .text carries.
  EXPECT_NE(text.find(" SECTION NUMBER    : 2\n SECTION NAME      : .data\n SECTION ADDRESS   : 8192\n"
                      " CONTINUOUS        : NOT CONTINUOUS\n"
                      " SECTION ATTRIBUTE : REWRITABLE = ON, ON MEMORY = ON, MACHINE CODE = OFF\n"
                      " SPLIT/MOVE        : MOVED SECTION\n ROM/RAM           : RAM\n"),
            std::string::npos)
      << text;
}

TEST(MapFileReader, DisabledMapStopsAfterItsHeader) {
  MapFile map;
  std::vector<uint8_t> header = sampleMap().bytes();
  // The header alone is enough for a disabled map: even the two offset words behind it may be
  // missing.
  header.resize(36);
  header[6] = 1;
  ASSERT_TRUE(mapParses(header, map));
  EXPECT_TRUE(map.disabled);
  EXPECT_EQ(map.sectionCount(), 0u);
  // A later load into the same map also stops after its header.
  ASSERT_TRUE(mapParses(sampleMap().bytes(), map));
  // The flag stays set in the object, so loading an enabled map calls for a fresh MapFile.
  EXPECT_EQ(map.globalSymbolCount(), 0u);
  std::ostringstream out;
  map.dump(out);
  EXPECT_EQ(out.str(), "**** MAP FILE ****\nDISABLE MAP OPT : DISABLE\n**** GLB Symbol infomations ****\n"
                       "**** File infomations ****\n**** Section infomations ****\n");
}

TEST(MapFileReader, RepeatedGlobalOutsideSectionsKeepsTheFirst) {
  aMapBuilder b = sampleMap();
  // "_abs" has block 0, and that is what makes the repetition acceptable. Repeating "_g", whose
  // first entry is in section 2, is refused in the damage table below.
  b.globals.push_back({"_abs", 0x20, 0});
  MapFile map;
  ASSERT_TRUE(mapParses(b.bytes(), map));
  EXPECT_EQ(map.findGlobalSymbol("_abs")->address, 0x10u);
}

// A case changes either the builder or the finished bytes and leaves its other argument alone.
struct aDamage {
  const char *name;
  std::function<void(aMapBuilder &, std::vector<uint8_t> &)> damage;
};

// The byte positions belong to the layout of sampleMap(). Byte 43 is the low end of the section
// list's offset, and byte 48 the high end of the first global's name offset. A cut at 60 leaves
// one of the three announced symbols. Block 3 is one more than the two sections.
const aDamage damages[] = {
    {"ShortHeader", [](aMapBuilder &, std::vector<uint8_t> &b) { b.resize(35); }},
    {"WrongMagic", [](aMapBuilder &, std::vector<uint8_t> &b) { b[0] = 0x7E; }},
    {"WrongSignature", [](aMapBuilder &, std::vector<uint8_t> &b) { b[2] = 'X'; }},
    {"ModeTwo", [](aMapBuilder &, std::vector<uint8_t> &b) { b[6] = 2; }},
    {"CutInTheSymbols", [](aMapBuilder &, std::vector<uint8_t> &b) { b.resize(60); }},
    {"SectionListElsewhere", [](aMapBuilder &, std::vector<uint8_t> &b) { b[43] += 4; }},
    {"SymbolNameBeyondTheEnd", [](aMapBuilder &, std::vector<uint8_t> &b) { b[48] = 0x7F; }},
    {"ContinuityAboveTwo", [](aMapBuilder &m, std::vector<uint8_t> &) { m.sections[0].continuity = 3; }},
    {"RomRamAboveTwo", [](aMapBuilder &m, std::vector<uint8_t> &) { m.sections[1].romRam = 3; }},
    {"TwoSectionsOfOneName", [](aMapBuilder &m, std::vector<uint8_t> &) { m.sections[1].name = ".text"; }},
    {"TwoFilesOfOneName", [](aMapBuilder &m, std::vector<uint8_t> &) { m.files[1].name = "a.c"; }},
    {"SectionBlockBeyondTheSections", [](aMapBuilder &m, std::vector<uint8_t> &) { m.globals[0].block = 3; }},
    {"RepeatedGlobalInASection", [](aMapBuilder &m, std::vector<uint8_t> &) { m.globals.push_back({"_g", 1, 0}); }},
    {"OneStaticInTwoFunctions",
     [](aMapBuilder &m, std::vector<uint8_t> &) { m.files[0].functions[1].symbols.push_back({"_count", 4, 2}); }},
    {"RepeatedFunction", [](aMapBuilder &m, std::vector<uint8_t> &) { m.files[0].functions[1].name = "_main"; }},
};

class MapFileDamage : public ::testing::TestWithParam<aDamage> {};

TEST_P(MapFileDamage, IsRefused) {
  // Damage to the layout first (the bytes of this call are dropped), then to the bytes.
  aMapBuilder builder = sampleMap();
  // The byte cases index into this vector, so it has to be a full map even though the result is
  // dropped.
  std::vector<uint8_t> unused = builder.bytes();
  GetParam().damage(builder, unused);
  std::vector<uint8_t> bytes = builder.bytes();
  // A layout case changes the builder a second time here, which no longer matters because the
  // bytes have been made.
  GetParam().damage(builder, bytes);
  MapFile map;
  EXPECT_FALSE(mapParses(bytes, map));
}

INSTANTIATE_TEST_SUITE_P(Reader, MapFileDamage, ::testing::ValuesIn(damages),
                         [](const ::testing::TestParamInfo<aDamage> &info) { return std::string(info.param.name); });

TEST(MapFileReader, SectionNamesBeyondTheEndAreEmpty) {
  aMapBuilder b;
  b.sections = {{"x", 0, 0, 0, 0, 0}};
  std::vector<uint8_t> bytes = b.bytes();
  // The section's name offset (the first word after the section count) points far away.
  size_t at = 44 + 4 + 4 + 4;
  // With no globals and no files, the section's entry starts at 44 + 4 + 4 + 4 = 56. Its first
  // byte is the highest of the name offset. A symbol name out of range makes the map unreadable,
  // but a section name does not.
  bytes[at] = 0x7F;
  MapFile map;
  ASSERT_TRUE(mapParses(bytes, map));
  EXPECT_EQ(map.sectionByNumber(1)->name, "");
}

// qkfront's "map" option loads a map qklink wrote; a damaged or missing one ends the run
// with the catalogue's fatal message and no bitcode.
TEST(MapFileReader, QkfrontLoadsTheLinkersMapAndRefusesDamage) {
  a_scratch_folder dir;
  write_file_text(dir.file("m.c"), "int g;\nstatic int s;\nint main(void) { return g + s; }\n");
  std::string bin = qk_bin_dir();
  // The tool folder goes to the front of PATH for qkcc, and all output is kept in out.txt, which
  // is shown if the build fails.
  std::string build = "cd '" + dir.path() + "' && PATH='" + bin + "':$PATH qkcc -c m.c >out.txt 2>&1 && '" + bin +
                      "/qklink' -input=m.obj -output=m.abs -map=prev.bls -nologo >>out.txt 2>&1";
  ASSERT_EQ(std::system(build.c_str()), 0) << read_file_text(dir.file("out.txt"));
  std::string words = "-n --cif --little_endian -m --cpu=qk500 --init_data t.int --blk t.blk --filename t.fnm "
                      "--src_full_path m.c --obj_full_path m.obj -o t.bc --backend_option -map=";
  a_front_end_run good = run_front_end(dir, words + "prev.bls m.c");
  EXPECT_EQ(good.exit_code, 0) << good.err;
  std::string bytes = read_file_text(dir.file("prev.bls"));
  // Makes sure that the first 50 bytes really are a cut. They hold the header and both offset
  // words but stop within the global symbols.
  ASSERT_GT(bytes.size(), 60u);
  write_file_text(dir.file("cut.bls"), bytes.substr(0, 50));
  // The good run has written t.bc. It is removed here so that its absence at the end shows that
  // neither failing run produced one.
  std::remove(dir.file("t.bc").c_str());
  a_front_end_run cut = run_front_end(dir, words + "cut.bls m.c");
  EXPECT_EQ(cut.exit_code, 3);
  EXPECT_NE(cut.err.find("Cannot read an intermediate file."), std::string::npos) << cut.err;
  // A missing map has the same exit status as a damaged one; only the text, "open" instead of
  // "read", tells them apart.
  a_front_end_run missing = run_front_end(dir, words + "none.bls m.c");
  EXPECT_EQ(missing.exit_code, 3);
  EXPECT_NE(missing.err.find("Cannot open an intermediate file."), std::string::npos) << missing.err;
  EXPECT_NE(access(dir.file("t.bc").c_str(), F_OK), 0);
}

} // namespace
