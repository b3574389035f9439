// Pass control: the order of the passes, option settings and the option access functions.
#include <gtest/gtest.h>

#include "Files.h"
#include "Messages.h"
#include "PassControl.h"
#include "Paths.h"
#include "RunQkasm.h"

namespace {

using namespace LibAsm;

// Each test gets its own scratch folder with a one-line source, and options that point at an open
// input and output. Those are addresses of fixture members, so the options must not be used once
// the fixture is gone.
class PassControl : public ::testing::Test {
protected:
  void SetUp() override {
    // The short names x.s and x.obj are resolved against the start folder, so it is set before the
    // files are opened.
    set_start_folder(dir.path());
    qkasm_test::write_file(dir / "x.s", " .ds 2\n");
    options.currentFolder = dir.path();
    options.familyCode = kFamilyQK500;
    options.sourceName = "x.s";
    input.setName("x.s");
    ASSERT_TRUE(input.open(true));
    object.setName("x.obj");
    ASSERT_TRUE(object.open(true));
    options.inputFile = &input;
    options.objectFile = &object;
    as_error().errorCount = 0; // other tests of this process may have counted errors
    // `printed` dies with the fixture, so TearDown() has to put the earlier buffer back.
    previous = error_stream().setCopyBuffer(&printed);
  }
  void TearDown() override {
    error_stream().setCopyBuffer(previous);
    set_current_options(nullptr); // the options die with the fixture
  }

  // Declared first and so destroyed last: the files below are gone before the folder that holds
  // them.
  qkasm_test::ScratchFolder dir;
  AssemblyOptions options;
  InputFile input;
  OutputFile object;
  std::string printed;
  // TearDown() also runs when an ASSERT in SetUp() has returned early; null is then what it hands
  // back.
  std::string *previous = nullptr;
};

TEST_F(PassControl, RunsTheThreePassesInOrder) {
  SKIP_WITHOUT_OBJECT_WRITER();
  EXPECT_EQ(assemble_source(options), 0);
  EXPECT_EQ(assembly_settings().passesStarted, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(assembly_settings().inputPath, dir / "x.s");
  EXPECT_EQ(assembly_settings().objectPath, dir / "x.obj");
  EXPECT_EQ(std::string(get_original_source_name()), "x.s");
  EXPECT_EQ(object_context(), nullptr);
}

TEST_F(PassControl, DependencyOnlyStopsAfterPassOne) {
  OutputFile dependency;
  dependency.setName("x.dep");
  ASSERT_TRUE(dependency.open(false));
  options.dependencyFile = &dependency;
  options.dependencyOnly = 1;
  options.dependencyTarget = "x.obj";
  EXPECT_EQ(assemble_source(options), 0);
  EXPECT_EQ(assembly_settings().passesStarted, (std::vector<int>{1}));
  ASSERT_TRUE(dependency.close());
  EXPECT_EQ(qkasm_test::read_file(dir / "x.dep"), "x.obj: x.s\n");
}

TEST_F(PassControl, AnInputThatCannotBeReadFailsWithStatusOne) {
  input.close();
  EXPECT_EQ(assemble_source(options), 1);
  // The settings outlive a single test, so in a shared process the passes of earlier runs must
  // have been cleared too.
  EXPECT_TRUE(assembly_settings().passesStarted.empty());
  EXPECT_EQ(printed, "F0550503:Cannot open file x.s.\n");
}

TEST_F(PassControl, SettingsFromTheOptions) {
  // Modes 0, 22 and 32 have codes of their own; 7 is none of these and comes out as 255.
  struct Case {
    int32_t regMode;
    int code;
  } modes[] = {{0, 0}, {22, 5}, {32, 10}, {7, 255}};
  for (const Case &c : modes) {
    options.regMode = c.regMode;
    apply_assembly_options(options);
    EXPECT_EQ(assembly_settings().regModeCode, c.code) << c.regMode;
  }
  AssemblyOptions defaults;
  EXPECT_EQ(defaults.regMode, 32); // objects without -Xreg_mode get register mode 32

  options.epMode = 1;
  options.characterSet = 3;
  options.developer[DevDebug3] = 1;
  apply_assembly_options(options);
  EXPECT_EQ(assembly_settings().epModeCode, 2);
  EXPECT_EQ(assembly_settings().characterSetType, 4);
  EXPECT_TRUE(assembly_settings().debugInformation);
  EXPECT_EQ(get_debug_flag(), 1);
  EXPECT_EQ(assembly_settings().codeGenerationFamily, 1);
  EXPECT_EQ(assembler_product_id(), "AS-QK V2.05.00.04");
}

TEST(DefineValues, ValueTextsAndTheirNumbers) {
  AssemblyOptions options;
  options.defines = {{"hex", "0x1F"},  {"neg", "-010"}, {"bad", "0b102"},
                     {"word", "abc"},  {"empty", ""},   {"one", "1"},
                     {"bin", "0B101"}, {"zero", "0"},   {"wrap", "4294967297"}};
  build_define_list(options);
  const std::vector<DefineSymbol> &list = assembly_settings().defineSymbols;
  ASSERT_EQ(list.size(), 9u);
  // In list order. The leading 0 makes -010 octal, so it is -8. In 0b102 the 2 is no binary digit,
  // and the whole text counts as 0 instead of stopping at 0b10. 4294967297 is 2^32 + 1 and keeps
  // its low 32 bits, which are 1.
  const int32_t expected[] = {31, -8, 0, 0, 1, 1, 5, 0, 1};
  for (size_t i = 0; i < list.size(); ++i)
    EXPECT_EQ(list[i].value, expected[i]) << list[i].name;
}

TEST(OptionAccess, SourceTypesCommandLineAndListingTexts) {
  EXPECT_FALSE(is_asm_type("a.c"));
  EXPECT_FALSE(is_asm_type("a.C"));
  EXPECT_TRUE(is_asm_type("a.s"));
  EXPECT_TRUE(is_asm_type("a.asm"));
  EXPECT_TRUE(is_asm_type("noext"));
  EXPECT_FALSE(is_asm_type(""));

  AssemblyOptions options;
  options.processCommandLine = "\"/opt/my tools/qkasm\" -g x.s";
  // The cut is at the first blank, even when that blank stands inside a quoted path; a text
  // without a blank stays whole.
  EXPECT_EQ(hvb_command_line(options), "tools/qkasm\" -g x.s");
  options.processCommandLine = "qkasm";
  EXPECT_EQ(hvb_command_line(options), "qkasm");

  // Each option that is kept is followed by one blank, hence the blank at the end of the result.
  EXPECT_EQ(filter_listing_options("-g -version -Xmsg_lang=english \"-Xasm_option=-V\" +h x.s"),
            "-g x.s ");

  set_compiler_version_text("");
  EXPECT_EQ(compiler_version_text(), "CC-QK VX.XX.XX.XX");
  set_compiler_version_text("CC-QK V1.00.00.00");
  EXPECT_EQ(compiler_version_text(), "CC-QK V1.00.00.00");
}

TEST(OptionAccess, DriverResponseFileHidesTheCommandLine) {
  qkasm_test::ScratchFolder dir;
  // Each row after the first changes one thing about the path: the extension, the folder's name or
  // the number of separators. Only the full combination gives false.
  struct Case {
    std::string firstFile;
    bool expected;
  } cases[] = {
      {"/tmp/$qkcc0001/a.cmd", false},
      {"/tmp/$qkcc0001/a.txt", true},
      {"/tmp/work/a.cmd", true},
      {"$qkcc0001/a.cmd", true}, // fewer than two separators
  };
  for (const Case &c : cases) {
    AssemblyOptions options;
    options.currentFolder = dir.path();
    options.familyCode = kFamilyQK500;
    options.subcommandTextRecorded = true;
    options.subcommandText = "-g";
    options.firstSubcommandFile = c.firstFile;
    options.dependencyOnly = 1; // no input needed before pass 1 fails
    // The status is ignored: the run is expected to fail, and the answer checked below is settled
    // before that.
    assemble_source(options);
    EXPECT_EQ(is_OutputOptionList(), c.expected) << c.firstFile;
  }
}

} // namespace
