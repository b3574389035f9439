// Archives of ZM16 objects made by another tool chain: converted to the linker's library
// format on input, so that their members resolve symbols like those of an ordinary
// library; archives of other objects or that do not hold together are refused.
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"
#include "IO/IOConvertIARLibrary.h"

#include <string>
#include <vector>

namespace {

// Builds ar archives as plain strings, from blank-padded header fields up to whole members, with
// small ELF objects as their contents. The tests then follow the conversion at three levels: the
// converter called directly and its image read word by word, a complete link that draws on a
// member, and the librarian writing a library from an archive. Refused input must end with exit
// code 1, the expected message and no output file. Field text longer than its width would be cut,
// so names over 16 characters go through the long-name member.
std::string arField(const std::string &text, size_t width) {
  std::string f = text;
  f.resize(width, ' ');
  return f;
}

// An ar member: a 60-byte header and the data padded to an even length.
std::string arMember(const std::string &name, const std::string &data) {
  // The widths add up to 60: 16 + 12 + 6 + 6 + 8 + 10 and the two closing bytes. The size field
  // holds the true length without the padding byte: "hello" is recorded as 5 though 6 bytes
  // follow.
  std::string h = arField(name, 16) + arField("1700000000", 12) + arField("0", 6) +
                  arField("0", 6) + arField("644", 8) + arField(std::to_string(data.size()), 10) +
                  "`\n";
  std::string out = h + data;
  if (data.size() & 1)
    out.push_back('\n');
  return out;
}

// "!<arch>\n", the symbol table member "/", maybe a long-name member "//", then members.
std::string archive(const std::vector<std::pair<std::string, std::string>> &members,
                    const std::string &longNames = "") {
  // The four zero bytes are a symbol count of zero. The index thus names nothing, and symbols
  // found after a conversion must have come from the members themselves.
  std::string a = "!<arch>\n" + arMember("/", std::string(4, '\0'));
  if (!longNames.empty())
    a += arMember("//", longNames);
  for (auto &m : members)
    a += arMember(m.first, m.second);
  return a;
}

// A ZM16 object that defines `defines` (a function in ".text") and refers to `uses`.
std::string zm16Object(const std::string &defines, const std::string &uses = "",
                       uint16_t machine = 197) {
  ElfBuilder b;
  b.machine = machine;
  // The flags have to suit the machine; the second value goes with machine 36, used for the member
  // of another family.
  b.flags = machine == 197 ? 0x100 : 0xF0100000;
  uint32_t t = b.text(".text", 8);
  // The section symbol is local and comes first, because ELF wants local symbols ahead of global
  // ones.
  b.sym("", 0, 3, static_cast<uint16_t>(t));
  if (!defines.empty())
    b.sym(defines, 1, 2, static_cast<uint16_t>(t), 0, 8);
  // Section index 0 leaves the symbol undefined, which makes it a reference for the link to
  // resolve.
  if (!uses.empty())
    b.sym(uses, 1, 0, 0);
  return b.bytes();
}

} // namespace

TEST(ForeignLibrary, ImageOfTheLinkersLibraryFormat) {
  std::string odd = zm16Object("_g") + "x"; // an odd size takes one more byte
  // The name "/0" points to offset 0 of the long-name member, where the name runs up to the slash
  // and newline. The slash after "a.o" only ends the short name; neither slash reaches the image.
  std::string a = archive({{"a.o/", zm16Object("_f", "_h")}, {"/0", odd}}, "long_member_name.o/\n");
  IOConvertIARLibrary c;
  std::vector<uint8_t> image;
  ASSERT_EQ(c.convertLibrary(reinterpret_cast<const uint8_t *>(a.data()), a.size(), "lib.a", image),
            0);
  std::string s(image.begin(), image.end());
  // Stops here if the header and the two entries are not complete, since the reads below depend on
  // them.
  ASSERT_GE(s.size(), 60u);
  EXPECT_EQ(s.substr(0, 8), std::string("TLIB\x02\x0F\x01\x00", 8));
  EXPECT_EQ(word(s, 8), 2u);       // members
  EXPECT_EQ(word(s, 12), 60u);     // string table after 20 + 2 x 20 bytes
  // The lengths are given because the strings contain zero bytes. A group is the member's name
  // followed by its symbols, and "_h" is listed although the member only refers to it. The groups
  // take 10 and 22 bytes.
  std::string first = std::string("a.o\0_f\0_h\0", 10), second = std::string("long_member_name.o\0_g\0", 22);
  EXPECT_EQ(word(s, 16), first.size() + second.size());
  EXPECT_EQ(s.substr(60, first.size() + second.size()), first + second);
  // Entries are 20 bytes long and start at 20 and 40. Their words are the offset and length of the
  // name group, the offset and size of the data, and the time from the ar header. The second group
  // therefore starts at 10, and the first data at 60 + 32 = 92.
  EXPECT_EQ(word(s, 20), 0u);
  EXPECT_EQ(word(s, 24), first.size());
  EXPECT_EQ(word(s, 40), first.size());
  EXPECT_EQ(word(s, 44), second.size());
  uint32_t data1 = word(s, 28), size1 = word(s, 32), data2 = word(s, 48), size2 = word(s, 52);
  EXPECT_EQ(word(s, 36), 1700000000u);
  EXPECT_EQ(data1, 60 + first.size() + second.size());
  EXPECT_EQ(s.substr(data1, size1), zm16Object("_f", "_h"));
  EXPECT_EQ(size2, odd.size() + 1);
  // The data blocks follow each other without a gap, as the extra byte of an odd member is counted
  // in its stored size, unlike in the ar header.
  EXPECT_EQ(data2, data1 + size1);
  EXPECT_EQ(s.substr(data2, odd.size()), odd);

  // Anything else passes unchanged.
  std::string object = zm16Object("_f");
  // The image vector still holds the converted library, so this also shows that its contents are
  // replaced.
  IOConvertIARLibrary other;
  ASSERT_EQ(other.convertLibrary(reinterpret_cast<const uint8_t *>(object.data()), object.size(),
                                 "a.o", image),
            0);
  EXPECT_EQ(std::string(image.begin(), image.end()), object);
}

TEST(ForeignLibrary, MembersResolveSymbolsOfTheLink) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/main.o", zm16Object("_main", "_f"));
  // The member nobody needs comes first, so the link has to pass over it and find "_f" in the
  // second, whose name is held in the long-name member.
  writeFile(dir + "/lib.a",
            archive({{"unused.o/", zm16Object("_u")}, {"/0", zm16Object("_f")}}, "f_module.o/\n"));
  LinkerRun r = runLinker({"-nologo", "-input=main.o", "-library=lib.a", "-output=p.abs",
                           "-list=p.map", "-show=symbol"},
                          dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string map = readFile(dir + "/p.map");
  // The map shows which members were drawn in, under the names they had in the archive.
  EXPECT_NE(map.find("f_module.o"), std::string::npos) << map;
  EXPECT_EQ(map.find("unused.o"), std::string::npos) << map;
}

TEST(ForeignLibrary, RefusedArchives) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/main.o", zm16Object("_main", "_f"));
  // Cutting at 200 leaves the second header whole, as it ends at 8 + 64 + 60 = 132, but only 68
  // bytes of the object whose full size it states. The archive of the last case is sound; there
  // the refusal comes from the extra option alone.
  struct Case {
    const char *title;
    std::string archive;
    std::vector<std::string> extra;
    const char *message;
  } cases[] = {
      {"member of another family", archive({{"f.o/", zm16Object("_f", "", 36)}}), {},
       "F0563115:Cpu type in \"lib.a\" is not supported"},
      {"long name without a long-name member", archive({{"/0", zm16Object("_f")}}), {},
       "E0562201:Illegal library file : \"lib.a\""},
      {"member past the end", archive({{"f.o/", zm16Object("_f")}}).substr(0, 200), {},
       "E0562201:Illegal library file : \"lib.a\""},
      {"member that is no object", archive({{"f.o/", "hello"}}), {},
       "E0562201:Illegal library file : \"lib.a\""},
      {"low memory", archive({{"f.o/", zm16Object("_f")}}), {"-memory=low"},
       "F0563006:Option \"memory\" cannot be combined with library"},
  };
  for (const Case &c : cases) {
    // The same name is rewritten per case, so the messages can quote "lib.a".
    writeFile(dir + "/lib.a", c.archive);
    std::vector<std::string> args = {"-nologo", "-input=main.o", "-library=lib.a", "-output=p.abs"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    LinkerRun r = runLinker(args, dir);
    EXPECT_EQ(r.rc, 1) << c.title;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.title << "\n" << r.err;
    EXPECT_EQ(r.err.find("C0564000"), std::string::npos) << c.title << "\n" << r.err;
    // The folder is shared by the cases, so an output left by one would also fail those after it.
    EXPECT_FALSE(exists(dir + "/p.abs")) << c.title;
  }
}

// The librarian reads an archive as the link does: as the library it converts to.
TEST(ForeignLibrary, LibrarianReadsArchivesAsLibraries) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/z.a",
            archive({{"z.o/", zm16Object("_z")}, {"/0", zm16Object("_f")}}, "f_module.o/\n"));
  // The output option must stay the second word, because the loop takes the file name from it. The
  // second case picks a single member of the archive by name in parentheses.
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> members;
  } cases[] = {
      {{"-library=z.a", "-output=all.lib"}, {"z.o", "f_module.o"}},
      {{"-input=z.a(z.o)", "-output=one.lib"}, {"z.o"}},
  };
  for (const Case &c : cases) {
    std::vector<std::string> args{"-nologo", "-form=library", "-list", "-show=symbol"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    LinkerRun r = runLinker(args, dir);
    ASSERT_EQ(r.rc, 0) << c.words[0] << r.err;
    // Drops the 8 characters of "-output=", leaving for example "all.lib".
    std::string output = c.words[1].substr(8);
    std::string library = readFile(dir + "/" + output);
    EXPECT_EQ(library.substr(0, 4), "TLIB") << output;
    // The word at offset 8 is the member count: 2 for the whole archive, 1 for the picked member.
    EXPECT_EQ(word(library, 8), c.members.size()) << output;
    // The list option names no file, so the list takes the output's name with another extension:
    // "all.lib" gives "all.lbp".
    std::string list = readFile(dir + "/" + output.substr(0, output.size() - 3) + "lbp");
    for (const std::string &m : c.members)
      EXPECT_NE(list.find(m), std::string::npos) << list;
  }

  // Low-memory mode reads files in place and cannot convert them.
  LinkerRun r = runLinker({"-nologo", "-form=library", "-library=z.a", "-output=low.lib",
                           "-memory=low"},
                          dir);
  // The archive is the one converted without trouble above, so only the memory option can cause
  // this refusal.
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("F0563006:Option \"memory\" cannot be combined with library\n"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(exists(dir + "/low.lib"));
}
