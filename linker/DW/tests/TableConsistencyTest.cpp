// Debug tables that disagree with each other after an edit end the link with an internal
// error and leave no output behind.
#include "../../tests/DwarfObject.h"
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The public name of main's entry is written "mein": deleting _main removes the entry but
// finds no public name of its name, which would name a deleted entry.
TEST(TableConsistency, APublicNameOfADeletedEntryIsAnInternalError) {
  std::string dir = makeTempFolder();
  DwarfModule m;
  m.types = {{"int"}};
  m.functions = {{"main", 8, 3}, {"f", 4, 9}};
  m.damage = [](const std::string &name, std::string &bytes) {
    if (name == ".debug_pubnames") {
      size_t at = bytes.find(std::string("main\0", 5));
      if (at != std::string::npos)
        bytes[at + 1] = 'e';
    }
  };
  writeFile(dir + "/m.o", m.object());
  LinkerRun kept = runLinker({"-nologo", "-input=m.o", "-start=.text/1000", "-debug",
                              "-output=kept.abs", "-delete=_f"},
                             dir);
  EXPECT_EQ(kept.rc, 0) << kept.err;
  LinkerRun r = runLinker({"-nologo", "-input=m.o", "-start=.text/1000", "-debug",
                           "-output=t.abs", "-delete=_main"},
                          dir);
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("C0564000:Internal error : (3050)"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Different symbol (.debug_info - .debug_pubnames)"), std::string::npos)
      << r.err;
  EXPECT_FALSE(exists(dir + "/t.abs"));
}

// A relocated field that the reader of a section does not take: the set of public names
// without the relocation of its unit offset, a location list with a relocation inside an
// expression, a line program with one between two set_address operands; a reference to a
// place inside a location list.
TEST(TableConsistency, ARelocationNoFieldTakesIsAnInternalError) {
  struct Case {
    const char *what;
    std::function<void(ElfBuilder &)> finish;
    const char *code = "(3090)";
    const char *text = "Cannot find relocation table";
  };
  auto rela = [](ElfBuilder &b, const std::string &name) -> std::string & {
    for (ElfBuilder::Section &s : b.sections)
      if (s.name == name)
        return s.data;
    return b.sections.back().data;
  };
  const std::vector<Case> cases = {
      {"public names", [&](ElfBuilder &b) { rela(b, ".rela.debug_pubnames").clear(); }},
      {"location list",
       [&](ElfBuilder &b) {
         std::string &r = rela(b, ".rela.debug_loc");
         std::string extra = r.substr(0, 12);
         extra[0] = 18; // the first entry's expression
         r += extra;
       }},
      {"reference into a location list",
       [&](ElfBuilder &b) {
         uint32_t loc = 0;
         for (size_t i = 0; i < b.sections.size(); ++i)
           if (b.sections[i].name == ".debug_loc")
             loc = uint32_t(i + 1);
         std::string &r = rela(b, ".rela.debug_info");
         for (size_t at = 0; at + 12 <= r.size(); at += 12)
           if (uint8_t(r[at + 5]) == loc && r[at + 6] == 0 && r[at + 7] == 0)
             r[at + 8] = 5; // inside the list's first entry
       },
       "(3023)", "Cannot find .debug_loc entry"},
      {"line program",
       [&](ElfBuilder &b) {
         std::string &r = rela(b, ".rela.debug_line");
         std::string extra = r.substr(0, 12);
         extra[0] = char(uint8_t(extra[0]) + 4); // behind main's set_address operand
         r.insert(12, extra);
       },
       "(3041)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string dir = makeTempFolder();
    DwarfModule m;
    m.types = {{"int"}};
    m.functions = {{"main", 8, 3}, {"f", 4, 9}};
    m.variables = {{"v", "int", 4, true, "main"}};
    m.finish = c.finish;
    writeFile(dir + "/m.o", m.object());
    LinkerRun r = runLinker({"-nologo", "-input=m.o", "-start=.text/1000", "-debug",
                             "-output=t.abs", "-delete=_main"},
                            dir);
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find(std::string("C0564000:Internal error : ") + c.code), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(c.text), std::string::npos) << r.err;
    EXPECT_FALSE(exists(dir + "/t.abs"));
  }
}

// -compress walks each type's chain: a typedef or base type without a name, or a chain
// that reaches a kind of type the merge does not know, cannot be placed.
TEST(TableConsistency, TypeChainsTheMergeCannotPlaceAreInternalErrors) {
  struct Case {
    const char *what;
    std::vector<DwarfModule::Type> types;
    bool stringType; // the base type's declaration names DW_TAG_string_type
    const char *expected;
  };
  const std::vector<Case> cases = {
      {"typedef without name", {{"int"}, {"", "typedef", 4, "int"}}, false,
       "(3101) \"File:DWTypeMerge.cpp"},
      {"base type without name", {{""}}, false, "(3101) \"File:DWTypeMerge.cpp"},
      {"pointer to a string type", {{"int"}, {"p", "pointer", 4, "int"}}, true, "(3100)"},
      {"named types", {{"int"}, {"t", "typedef", 4, "int"}}, false, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string dir = makeTempFolder();
    for (const char *unit : {"a", "b"}) {
      DwarfModule m;
      m.name = std::string(unit) + ".c";
      m.types = c.types;
      m.functions = {{std::string("f") + unit, 4, 2}};
      if (c.stringType)
        m.damage = [](const std::string &name, std::string &bytes) {
          size_t at = name == ".debug_abbrev" ? bytes.find(std::string("\x04\x24\x00\x03\x08", 5))
                                              : std::string::npos;
          if (at != std::string::npos)
            bytes[at + 1] = 0x12;
        };
      writeFile(dir + "/" + unit + ".o", m.object());
    }
    LinkerRun r = runLinker({"-nologo", "-input=a.o,b.o", "-start=.text/1000", "-debug",
                             "-output=t.abs", "-compress"},
                            dir);
    if (!c.expected) {
      EXPECT_EQ(r.rc, 0) << r.err;
      continue;
    }
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find(std::string("C0564000:Internal error : ") + c.expected),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(exists(dir + "/t.abs"));
  }
}

} // namespace
