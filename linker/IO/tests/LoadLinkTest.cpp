// qklink on small objects: what a user sees when inputs are loaded, checked and resolved.
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

struct Files {
  std::map<std::string, std::string> bytes;
};

// Objects with one ".text" and the symbols given as (name, bind, type, shndx, size).
std::string object(const std::vector<ElfBuilder::Symbol> &symbols, uint16_t machine = 36,
                   uint32_t flags = 0xF0100000, bool big = false) {
  // The section symbol goes in first because it is local, and an ELF symbol table keeps its locals
  // before its globals. .text is the first section added and so has index 1, the index that
  // global() takes by default.
  ElfBuilder b;
  b.machine = machine;
  b.flags = flags;
  b.bigEndian = big;
  uint32_t text = b.text();
  b.sym("", 0, 3, static_cast<uint16_t>(text));
  for (const auto &s : symbols)
    b.symbols.push_back(s);
  return b.bytes();
}

// The defaults give a defined 4-byte global function in section 1. Section 0 makes a reference,
// 0xFFF2 a common, and bind 2 a weak symbol. The order of the parameters is not that of object()'s
// description: global("_f", 1, 2, 4, 2) reads as section 1, type 2, size 4, weak.
ElfBuilder::Symbol global(const std::string &name, uint16_t shndx = 1, uint8_t type = 2,
                          uint32_t size = 4, uint8_t bind = 1) {
  ElfBuilder::Symbol s;
  s.name = name;
  s.bind = bind;
  s.type = type;
  s.shndx = shndx;
  s.size = size;
  return s;
}

// Each pair is a note's ID and its desc value, so {10, 4} is ID 10 with desc 4.
std::string withNotes(const std::vector<std::pair<uint32_t, uint32_t>> &notes) {
  ElfBuilder b;
  b.sym("", 0, 3, static_cast<uint16_t>(b.text()));
  b.notes(notes);
  return b.bytes();
}

// Marks a case whose link runs to its end and writes its output.
const char *const linked = "<linked>";

// One link in a folder of its own. A case without `linked` among its expected lines must fail,
// even if the lines it lists are warnings.
struct Case {
  const char *title;
  std::map<std::string, std::string> files;
  std::vector<std::string> args;
  // May also hold the marker `linked`, which is no message: it turns the expected return code from
  // 1 to 0.
  std::vector<std::string> expected; // message lines that must appear
  // `linked` may stand here too, but just for the reader; it is passed over when the list is
  // checked. A short text such as "E0562" rules out a whole range of messages.
  std::vector<std::string> absent;   // message ids that must not appear
};

// Writes the files of a case, links them with -nologo and the case's arguments, and compares
// return code, output and messages. The checks are EXPECTs, so one bad case does not keep the next
// from running.
void runCases(const std::vector<Case> &cases) {
  for (const Case &c : cases) {
    std::string dir = makeTempFolder();
    for (auto &f : c.files)
      writeFile(dir + "/" + f.first, f.second);
    std::vector<std::string> args{"-nologo"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    LinkerRun r = runLinker(args, dir);
    bool completes = false;
    // The marker has to be sorted out before the return code is judged, since it decides which
    // code is right. The comparison is by content, as m is a std::string.
    for (const std::string &m : c.expected)
      if (m == linked)
        completes = true;
      else
        EXPECT_NE(r.err.find(m), std::string::npos) << c.title << ": " << m << "\n" << r.err;
    EXPECT_EQ(r.rc, completes ? 0 : 1) << c.title << "\n" << r.err;
    // The closing "Completed" must agree with the return code in both directions: a failed link
    // may not print it.
    EXPECT_EQ(r.out.find("Completed") != std::string::npos, completes) << c.title;
    for (const std::string &m : c.absent)
      if (m != linked)
        EXPECT_EQ(r.err.find(m), std::string::npos) << c.title << ": " << m << "\n" << r.err;
    // Holds whatever the case expects, for links that fail as well.
    EXPECT_EQ(r.err.find("C0564000"), std::string::npos) << c.title << "\n" << r.err;
  }
}

} // namespace

// Files that are no usable object stop the link with the documented message.
TEST(LoadLink, InputFileErrors) {
  // Machine 62 is x86-64 in the ELF registry, a well-formed object of a processor the linker does
  // not serve. The message calls it "unknown" but names the file.
  ElfBuilder foreign;
  foreign.machine = 62;
  foreign.flags = 0;
  foreign.text();
  ElfBuilder noSymbols;
  noSymbols.text();
  noSymbols.withSymtab = false;
  // An illegal object is an E error and loading goes on; in the "text" case it was the sole input,
  // so "No input file" follows and ends the run. For byte order and machine the first object sets
  // the standard and the message names the second. A file given twice costs a warning and the link
  // still completes.
  runCases({
      {"missing", {}, {"-input=nosuch.o"}, {"F0563300:Cannot open file : \"nosuch.o\""}, {}},
      {"empty", {{"e.o", ""}}, {"-input=e.o"}, {"F0563303:Cannot read file : \"e.o\""}, {}},
      {"text",
       {{"junk.o", "not an object\n"}},
       {"-input=junk.o"},
       {"E0562200:Illegal object file : \"junk.o\"", "F0563000:No input file"},
       {}},
      {"foreign machine",
       {{"x86.o", foreign.bytes()}},
       {"-input=x86.o"},
       {"F0563110:Illegal cpu type \"unknown\" in \"x86.o\""},
       {}},
      {"QK500 core flags",
       {{"a.o", minimalObject(36, 0xF0200000)}},
       {"-input=a.o"},
       {"E0562200:Illegal object file : \"a.o\""},
       {}},
      {"no symbol table",
       {{"a.o", noSymbols.bytes()}},
       {"-input=a.o"},
       {"E0562200:Illegal object file : \"a.o\""},
       {}},
      {"byte order",
       {{"a.o", object({}, 173, 0)}, {"b.o", object({}, 173, 0, true)}},
       {"-input=a.o,b.o"},
       {"F0563111:Illegal encode type \"Big\" in \"b.o\""},
       {}},
      {"machine",
       {{"a.o", minimalObject()}, {"b.o", minimalObject(197, 0x300)}},
       {"-input=a.o,b.o"},
       {"F0563110:Illegal cpu type \"ZM16\" in \"b.o\""},
       {}},
      {"twice",
       {{"a.o", minimalObject()}},
       {"-input=a.o,a.o"},
       {"W0561010:Duplicate file specified in option \"input\" : \"a.o\"", linked},
       {}},
  });
}

TEST(LoadLink, SymbolResolution) {
  // Section 0, no type and no size: a plain reference to _foo, used by three of the cases.
  std::string refFoo = object({global("_foo", 0, 0, 0)});
  // Two strong definitions are reported once for each object. A weak one gives way to a global
  // with a warning that names the weak one's file, here a.o although it is loaded first. Commons
  // of 4 and 8 bytes can be joined, and the warning names the later object; a common and a
  // function cannot. An undefined symbol is an error in the final form and a mere warning with
  // -form=relocate, where a later link can supply it.
  runCases({
      {"undefined",
       {{"a.o", refFoo}},
       {"-input=a.o"},
       {"E0562310:Undefined external symbol \"_foo\" referenced in \"a.o\""},
       {linked}},
      {"undefined, relocate form",
       {{"a.o", refFoo}},
       {"-input=a.o", "-form=relocate"},
       {"W0561160:Undefined external symbol \"_foo\"", linked},
       {"E0562310"}},
      {"defined elsewhere",
       {{"a.o", refFoo}, {"b.o", object({global("_foo")})}},
       {"-input=a.o,b.o"},
       {linked},
       {"E0562310", "E0562300"}},
      {"duplicate strong",
       {{"a.o", object({global("_f")})}, {"b.o", object({global("_f")})}},
       {"-input=a.o,b.o"},
       {"E0562300:Duplicate symbol \"_f\" in \"a.o\"",
        "E0562300:Duplicate symbol \"_f\" in \"b.o\""},
       {linked}},
      {"weak and global",
       {{"a.o", object({global("_f", 1, 2, 4, 2)})}, {"b.o", object({global("_f")})}},
       {"-input=a.o,b.o"},
       {"W0561320:Duplicate symbol \"_f\" in \"a.o\"", linked},
       {"E0562300"}},
      {"commons of two sizes",
       {{"a.o", object({global("c", 0xFFF2, 1, 4)})}, {"b.o", object({global("c", 0xFFF2, 1, 8)})}},
       {"-input=a.o,b.o"},
       {"W0561324:Symbol size mismatch : \"c\" in \"b.o\"", linked},
       {"E0562300"}},
      {"common and function",
       {{"a.o", object({global("c", 0xFFF2, 1, 4)})}, {"b.o", object({global("c")})}},
       {"-input=a.o,b.o"},
       {"E0562300:Duplicate symbol \"c\" in \"a.o\""},
       {}},
  });
}

TEST(LoadLink, TargetAttributes) {
  ElfBuilder entry;
  entry.text();
  // Type 14 marks the entry symbol. The same bytes serve as a.o and b.o, so the name is defined
  // twice with that type.
  entry.sym("start", 1, 14, 1, 0, 4);
  entry.addSectionSymbols();
  std::string e = entry.bytes();
  ElfBuilder dyn;
  dyn.text();
  // Section type 6 is SHT_DYNAMIC in ELF. The linker reports the section and links the rest.
  dyn.add(".dyn", 6, 0, std::string(8, '\0'));
  dyn.addSectionSymbols();
  // The cases compare an object with those loaded before it. Flags 0xF0100000 and 0xF0300000 go
  // together, while InputFileErrors has 0xF0200000 refused even for a single file. For note ID 3
  // the values 3 and 2 agree; for ID 10 the values 4 and 5 do not. Machine 197 with flags 0 names
  // no size of its own: -form=relocate accepts that, the absolute form does not. The M message
  // about the two ISA versions is asked for with -message.
  runCases({
      {"GP modes",
       {{"a.o", minimalObject(36, 0xF0100200)}, {"b.o", minimalObject(36, 0xF0100100)}},
       {"-input=a.o,b.o"},
       {"E0562431:GP register (\"mode = mode=fix\") in \"b.o\" conflicts with that in another "
        "file(\"mode = mode=callee\")"},
       {linked}},
      {"core generations",
       {{"a.o", minimalObject(36, 0xF0100000)}, {"b.o", minimalObject(36, 0xF0300000)}},
       {"-input=a.o,b.o"},
       {linked},
       {"F0563110", "E0562"}},
      {"note ID 10",
       {{"a.o", withNotes({{10, 4}})}, {"b.o", withNotes({{10, 5}})}},
       {"-input=a.o,b.o"},
       {"E0562439:"},
       {linked}},
      {"note ID 3 wildcard",
       {{"a.o", withNotes({{3, 3}})}, {"b.o", withNotes({{3, 2}})}},
       {"-input=a.o,b.o"},
       {linked},
       {"E0562437"}},
      {"reserved and bad notes",
       {{"a.o", withNotes({{9, 1}, {12, 1}, {1, 7}})}},
       {"-input=a.o"},
       {"W0561210:Section \".note.corvane\" ID(value=\"9\") in \"a.o\" is reserved",
        "E0562450:Illegal ID(value=\"12\") in section \".note.corvane\" in \"a.o\"",
        "E0562451:Illegal desc(ID=\"1\",desc=\"7\") in section \".note.corvane\" in \"a.o\""},
       {}},
      {"ZM16 CPU sizes",
       {{"a.o", minimalObject(197, 0x300)}, {"b.o", minimalObject(197, 0x100)}},
       {"-input=a.o,b.o"},
       {"F0563113:Illegal mode type \"ZM16/8bit\" in \"b.o\""},
       {}},
      {"ZM16 common CPU",
       {{"a.o", minimalObject(197, 0)}},
       {"-input=a.o"},
       {"F0563113:Illegal mode type \"ZM16/common\" in \"input files\""},
       {}},
      {"ZM16 common CPU, relocatable",
       {{"a.o", minimalObject(197, 0)}},
       {"-input=a.o", "-form=relocate"},
       {linked},
       {"F0563113"}},
      {"VT versions",
       {{"a.o", minimalObject(173, 16)}, {"b.o", minimalObject(173, 1)}},
       {"-input=a.o,b.o", "-message"},
       {"M0560300:Mode type \"ISAV2\" in \"b.o\" differ from \"ISAV1\"", linked},
       {}},
      {"entry symbols",
       {{"a.o", e}, {"b.o", e}},
       {"-input=a.o,b.o"},
       {"W0561321:Entry symbol \"start\" in \"a.o\" conflicts",
        "W0561321:Entry symbol \"start\" in \"b.o\" conflicts"},
       {}},
      {"unsupported section",
       {{"a.o", dyn.bytes()}},
       {"-input=a.o"},
       {"W0561310:\".dyn\" in \"a.o\" is not supported in this tool ", linked},
       {}},
  });
}

// An object made by another tool (yaml2obj-14, flags patched to a QK500 core) links like
// the generated ones: its reference is reported undefined, its definitions are found.
TEST(LoadLink, ObjectsOfAnotherProducer) {
  // The tool is looked up in the shell first, so a host without it skips the test instead of
  // failing.
  if (std::system("command -v yaml2obj-14 >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "yaml2obj-14 not installed";
  std::string dir = makeTempFolder();
  // The relocation at offset 4 uses ext, which has no section and is therefore undefined until b.o
  // is added.
  writeFile(dir + "/a.yaml", R"(--- !ELF
FileHeader:
  Class: ELFCLASS32
  Data: ELFDATA2LSB
  Type: ET_REL
  Machine: 36
Sections:
  - Name: .text
    Type: SHT_PROGBITS
    Flags: [ SHF_ALLOC, SHF_EXECINSTR ]
    AddressAlign: 4
    Content: "0011223344556677"
  - Name: .rela.text
    Type: SHT_RELA
    Link: .symtab
    Info: .text
    Relocations:
      - Offset: 4
        Symbol: ext
        Type: 51
Symbols:
  - Name: main
    Type: STT_FUNC
    Section: .text
    Binding: STB_GLOBAL
    Size: 8
  - Name: ext
    Binding: STB_GLOBAL
)");
  // The YAML sets no processor flags, so dd writes them over bytes 36 to 39, the flag word of a
  // 32-bit ELF header. The octal bytes 00 00 20 360 are 00 00 10 F0 in hexadecimal, little-endian
  // 0xF0100000. Without conv=notrunc dd would cut the file off behind them.
  ASSERT_EQ(std::system(("cd " + dir +
                         " && yaml2obj-14 a.yaml -o a.o && printf '\\000\\000\\020\\360' | "
                         "dd of=a.o bs=1 seek=36 conv=notrunc 2>/dev/null")
                            .c_str()),
            0);
  LinkerRun r = runLinker({"-nologo", "-input=a.o"}, dir);
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("E0562310:Undefined external symbol \"ext\" referenced in \"a.o\""),
            std::string::npos)
      << r.err;
  // global() supplies a function named ext, so the second link differs from the first in nothing
  // but this definition.
  writeFile(dir + "/b.o", object({global("ext")}));
  r = runLinker({"-nologo", "-input=a.o,b.o"}, dir);
  EXPECT_EQ(r.err.find("E0562"), std::string::npos) << r.err;
  // The relocation is solved and the absolute file written.
  EXPECT_EQ(r.err.find("F056"), std::string::npos) << r.err;
  EXPECT_EQ(r.rc, 0) << r.err;
}

TEST(LoadLink, SectionsAndDebugInformation) {
  // Three objects with the same .data but other section flags: 3 is write and alloc, 2 alloc
  // alone, 0x12 alloc and merge.
  auto withData = [](uint32_t flags) {
    ElfBuilder b;
    b.text();
    b.add(".data", 1, flags, std::string(4, '\0'));
    b.addSectionSymbols();
    return b.bytes();
  };
  // .debug_info needs .debug_abbrev to be understood, so leaving it out makes the debug
  // information invalid. The .comment and _GHS_x sections are there to show that the linker passes
  // over them without the "not supported" message.
  auto withDebug = [](bool abbrev) {
    ElfBuilder b;
    b.text();
    if (abbrev)
      b.add(".debug_abbrev", 1, 0, std::string(4, '\0'), 1);
    b.add(".debug_info", 1, 0, std::string(11, '\0'), 1);
    b.add(".comment", 1, 0, "x", 1);
    b.add("_GHS_x", 1, 0, "x", 1);
    b.addSectionSymbols();
    return b.bytes();
  };
  // In the last case the same broken object links without the debug warning, since -nodebug drops
  // the sections.
  runCases({
      {"attribute mismatch once",
       {{"a.o", withData(3)}, {"b.o", withData(2)}, {"c.o", withData(0x12)}},
       {"-input=a.o,b.o,c.o"},
       {"W0561323:Section attribute mismatch : \".data\"", linked},
       {}},
      {"debug without abbreviations",
       {{"a.o", withDebug(false)}},
       {"-input=a.o"},
       {"W0561311:Invalid debug information format in \"a.o\"", linked},
       {"W0561310"}},
      {"debug kept", {{"a.o", withDebug(true)}}, {"-input=a.o"}, {linked}, {"W0561311"}},
      {"nodebug drops debug sections",
       {{"a.o", withDebug(false)}},
       {"-input=a.o", "-nodebug"},
       {linked},
       {"W0561311"}},
  });
  // Exactly one 1323 for the three pieces.
  std::string dir = makeTempFolder();
  // runCases() can tell that a message is there but not how often, so the link is repeated here
  // for a count.
  writeFile(dir + "/a.o", withData(3));
  writeFile(dir + "/b.o", withData(2));
  writeFile(dir + "/c.o", withData(0x12));
  LinkerRun r = runLinker({"-nologo", "-input=a.o,b.o,c.o"}, dir);
  // The first and the last place found are the same if the text occurs once, but also if it does
  // not occur at all. The case above covers the second possibility.
  EXPECT_EQ(r.err.find("W0561323"), r.err.rfind("W0561323")) << r.err;
}
