/*
 * Checks how a command line turns into a chain of program runs. A Planner holds the parameters,
 * the input files and an empty phase table; a test adds inputs, adjusts parameters and then calls
 * plan, after which the table is read back as program names and ready indexes. Phase 0 carries no
 * program, so real work starts at index 1. The file naming rules are also tested directly on
 * MakePhaseTable, without planning.
 */
#include "COMMON/CommandLineTable.h"
#include "COMMON/ParameterList.h"
#include "TestContext.h"
#include "qkcc/MakePhaseTable.h"

#include <gtest/gtest.h>

namespace {

// A planner over a hand-made command line; inputs are (kind, text) pairs.
struct Planner {
  explicit Planner(TestContext &t) : parameters(&execute), table(t.context), context(t.context) {
    // These fixed folders explain the expected results: programs are found beside the driver in
    // /inst/bin, and outputs without a given place land in /w.
    parameters.driverPath.set(L"/inst/bin/qkcc", Source::DEFAULT);
    parameters.currentFolder.set(L"/w", Source::DEFAULT);
    parameters.tempBaseFolder.set(L"/tmp", Source::DEFAULT);
    execute.verbose.set(true, Source::USER);
  }
  // In these tests kind 0 goes with C sources, 2 with assembly, 3 with objects and 4 with
  // libraries. The text stays as typed, and the full path is built under /w.
  void input(int kind, const std::wstring &text) {
    commandLine.addFile(text, L"/w/" + text, kind, false);
  }
  // Call it after all inputs and parameters are set, since the phases are made from what is there
  // at that moment.
  void plan() {
    MakePhaseTable planner(context, commandLine, parameters, table);
    planner.makePhases();
  }
  // Lists programs in the order the phases were created, with an empty string for a phase without
  // one.
  std::vector<std::wstring> programs() const {
    std::vector<std::wstring> out;
    for (int i = 0; i < table.phaseCount(); ++i)
      out.push_back(table.nameAt(table.phase(i)->exeFile));
    return out;
  }
  std::vector<int> ready() const {
    std::vector<int> out;
    for (const PhaseItem *p : table.readyQueue())
      out.push_back(p->index);
    return out;
  }
  // Declared before parameters, because members are built in this order and parameters is given
  // its address.
  ExecuteParameter execute;
  ParameterList parameters;
  CommandLineTable commandLine;
  RealPhaseTable table;
  DriverContext context;
};

// Checks the common code 223 and returns the number that tells the failed checks apart, or 0 if
// nothing was thrown.
unsigned checkNumberOf(const std::function<void()> &f) {
  try {
    f();
  } catch (const MakePhaseTableException &e) {
    EXPECT_EQ(e.code(), 223u);
    return e.checkNumber;
  }
  return 0;
}

} // namespace

TEST(SubFiles, EverySlotIsAccountedFor) {
  TestContext t;
  RealPhaseTable table(t.context);
  PhaseItem *p = table.newPhase(0);
  PhaseFile *a = table.newFile(L"a", KindWork);
  PhaseFile *b = table.newFile(L"b", KindWork);
  SubFiles sub;
  sub.set(SubFiles::SectionData, a);
  // A filled slot may not be overwritten, and the failed attempt leaves a in place, as the delete
  // list shows later.
  EXPECT_EQ(checkNumberOf([&] { sub.set(SubFiles::SectionData, b); }), 539u);
  sub.set(SubFiles::Map, b);
  // Finishing while slots are still filled is an error, so each file must first be released or
  // consumed.
  EXPECT_EQ(checkNumberOf([&] { sub.finish(); }), 538u);
  sub.set(SubFiles::InitData, b);
  EXPECT_EQ(sub.release(SubFiles::Map), b);
  sub.consume(*p);
  // Consuming hands the remaining files to the phase for deletion. Map was released before and is
  // not among them, and the order is not the one in which the slots were set.
  EXPECT_EQ(p->deleteFiles, (std::vector<PhaseFile *>{b, a}));
  sub.finish();
}

TEST(Planning, InputsThatAPlanIgnores) {
  struct Case {
    Param::exit_phase_no exitPhase;
    std::vector<std::pair<int, std::wstring>> inputs;
    std::vector<std::wstring> programs;
    std::vector<int> ready;
  } cases[] = {
      {Param::EXIT_LINK, {}, {L""}, {0}},
      {Param::EXIT_ASSEMBLY, {{2, L"s.asm"}, {3, L"x.obj"}}, {L""}, {0}},
      {Param::EXIT_LINK, {{3, L"x.obj"}, {4, L"y.lib"}}, {L"", L"/inst/bin/qklink"}, {0, 1}},
      {Param::EXIT_OBJECT,
       {{0, L"a.c"}, {2, L"b.s"}, {3, L"x.obj"}},
       {L"", L"/inst/bin/qkfront", L"/inst/bin/qkback", L"/inst/bin/qkasm", L"/inst/bin/qkasm"},
       {0, 1, 4}},
      {Param::EXIT_PREPROCESS,
       {{0, L"a.c"}, {4, L"y.lib"}},
       {L"", L"/inst/bin/qkfront", L"/inst/bin/qkfront"},
       {0, 1, 2}},
  };
  // In the object case a.c takes phases 1 to 3 and b.s takes phase 4, so 0, 1 and 4 can start at
  // once while 2 and 3 wait in their chain. The object file adds nothing there. When only
  // preprocessing, even the library gets its own front end run.
  for (const Case &c : cases) {
    TestContext t;
    Planner p(t);
    p.parameters.exitPhase.set(c.exitPhase, Source::USER);
    for (const auto &in : c.inputs)
      p.input(in.first, in.second);
    p.plan();
    EXPECT_EQ(p.programs(), c.programs) << c.exitPhase;
    EXPECT_EQ(p.ready(), c.ready) << c.exitPhase;
  }
}

TEST(Planning, LinkPhaseWaitsForEveryChainAndListsInputsInOrder) {
  TestContext t;
  Planner p(t);
  p.input(0, L"a.c");
  p.input(3, L"x.obj");
  p.input(4, L"y.lib");
  p.input(2, L"s.asm");
  p.plan();
  PhaseItem *link = p.table.phase(p.table.phaseCount() - 1);
  EXPECT_EQ(p.table.nameAt(link->exeFile), L"/inst/bin/qklink");
  // The source a.c ends its chain at phase 3 and s.asm is phase 4. The link waits for these last
  // steps only, as x.obj and y.lib need no work.
  EXPECT_EQ(link->before, (std::vector<int>{3, 4}));
  std::vector<std::wstring> words;
  for (int w : link->subCommandLine)
    words.push_back(p.table.nameAt(w));
  // Generated objects take their place among the given files, keeping command line order. They
  // appear with full paths, while given files keep the text the user typed.
  EXPECT_EQ(words, (std::vector<std::wstring>{L"input=/w/a.obj", L"input=x.obj", L"library=y.lib",
                                              L"input=/w/s.obj"}));
  // -v: no "-nologo" among the linker words.
  for (int w : link->commandLine)
    EXPECT_NE(p.table.nameAt(w), L"-nologo");
}

TEST(Planning, NamesOfObjectsAssemblyAndBitcode) {
  struct Case {
    Param::exit_phase_no exitPhase;
    FilePath output, objectPath, asmPath;
    std::wstring object, assembly, bitcode;
  } cases[] = {
      {Param::EXIT_LINK, {}, {}, {}, L"/w/a.obj", L"/w/a.asm", L"/w/a.bc"},
      {Param::EXIT_OBJECT,
       {L"o.obj", L"/w/o.obj", true},
       {},
       {},
       L"/w/o.obj",
       L"/w/a.asm",
       L"/w/o.obj"},
      {Param::EXIT_ASSEMBLY,
       {L"s.s", L"/w/s.s", true},
       {L"objs", L"/w/objs", false},
       {L"x.asm", L"/w/x.asm", true},
       L"/w/objs/a.obj",
       L"/w/s.s",
       L"/w/s.s"},
      {Param::EXIT_LINK,
       {},
       {L"one.obj", L"/w/one.obj", true},
       {L"as", L"/w/as", false},
       L"/w/one.obj",
       L"/w/as/a.asm",
       L"/w/a.bc"},
  };
  // The last field of a FilePath says whether it names a file or a folder: a folder gets a.obj or
  // a.asm appended, a file is used as it stands. An output file for the stage where the run stops
  // wins over the assembly path, so the third case gives s.s and not x.asm.
  for (const Case &c : cases) {
    TestContext t;
    Planner p(t);
    p.parameters.exitPhase.set(c.exitPhase, Source::USER);
    p.parameters.outputFile.set(c.output, Source::USER);
    p.parameters.objectFolder.set(c.objectPath, Source::USER);
    p.parameters.asmFolder.set(c.asmPath, Source::USER);
    MakePhaseTable planner(p.context, p.commandLine, p.parameters, p.table);
    EXPECT_EQ(planner.objectFileName(L"a.c"), c.object);
    EXPECT_EQ(planner.assemblerOutputName(L"a.c"), c.assembly);
    // The flag starts with the opposite of the expected answer before each of the two calls, so a
    // call that forgot to set it would fail.
    bool isWork = true;
    EXPECT_EQ(planner.bitcodeFileName(false, L"a.c", isWork), c.bitcode);
    EXPECT_FALSE(isWork);
    // A work file gets a bare name, because its folder is not decided yet.
    EXPECT_EQ(planner.bitcodeFileName(true, L"a.c", isWork), L"a.bc");
    EXPECT_TRUE(isWork);
  }
}

TEST(Planning, KeptBitcodeOfAFrontEndOnlyRunLandsInTheCurrentFolder) {
  TestContext t;
  Planner p(t);
  p.parameters.exitPhase.set(Param::EXIT_FRONTEND, Source::USER);
  p.parameters.outputFile.set({L"/elsewhere/x.bc", L"/elsewhere/x.bc", true}, Source::USER);
  p.input(0, L"src/a.c");
  p.plan();
  ASSERT_EQ(p.table.phaseCount(), 2);
  PhaseItem *front = p.table.phase(1);
  // Only the name part of the requested output is kept. Since the phase runs in /w, x.bc ends up
  // there and not in /elsewhere.
  EXPECT_EQ(front->primaryOutput()->text(), L"x.bc");
  EXPECT_EQ(front->primaryInput()->text(), L"src/a.c");
  EXPECT_EQ(p.table.nameAt(front->currentPath), L"/w");
}
