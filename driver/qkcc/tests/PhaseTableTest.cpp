/*
 * Exercises the table that holds the phases of a run, their files and the queue of those ready to
 * start. Phases are made first, then linked by order and given files, and later queued, taken and
 * marked as succeeded or failed, which moves their followers. Names are stored once and passed
 * around as indexes, with index 0 for the empty name. Tests that make a work folder also set the
 * global g_baseWorkFolder and must clear it at the end, or later tests would place their files
 * there.
 */
#include "qkcc/PhaseTable.h"
#include "TestContext.h"
#include "qkcc/DriverException.h"
#include "qkcc/FileSystem.h"
#include "qkcc/WorkFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Reads the queue without taking anything from it, so a test can check the order and then
// continue.
std::vector<int> queueIndexes(const RealPhaseTable &t) {
  std::vector<int> out;
  for (const PhaseItem *p : t.readyQueue())
    out.push_back(p->index);
  return out;
}

// Returns the code of the DriverException that f throws, or 0 when it throws none, so a missing
// error shows up as a mismatch with 226.
unsigned internalErrorOf(const std::function<void()> &f) {
  try {
    f();
  } catch (const DriverException &e) {
    return e.code();
  }
  return 0;
}

} // namespace

TEST(PhaseTable, NamesAndReferences) {
  TestContext t;
  RealPhaseTable table(t.context);
  EXPECT_EQ(table.addFileName(L""), 0);
  int a = table.addFileName(L"-g");
  // Equal text gives the same index, and the comparison respects case, so -G gets its own.
  EXPECT_EQ(table.addFileName(L"-g"), a);
  EXPECT_NE(table.addFileName(L"-G"), a);
  for (int i = 0; i < 27; ++i)
    table.newFile(L"f" + std::to_wstring(i), KindWork);
  EXPECT_EQ(table.file(0)->dumpPlaceholder(), L"|aaaaaaaa|");
  // The eight letters are base 16 digits from a to p: 26 is 1 * 16 + 10, which gives b and then k.
  EXPECT_EQ(table.file(26)->dumpPlaceholder(), L"|aaaaaabk|");
  // The text of a work file is its reference until it is named.
  PhaseFile *f = table.file(26);
  EXPECT_EQ(table.expandPlaceholders(L"-o=" + f->text()), L"-o=f26");
  f->name = L"/work/f26";
  f->kind = KindNamedWork;
  // Once named, the text is the plain path, and it stays so after deletion, so expanding it
  // changes nothing.
  EXPECT_EQ(f->text(), L"/work/f26");
  f->kind = KindDeleted;
  EXPECT_EQ(table.expandPlaceholders(f->text() + L"!"), L"/work/f26!");
}

// A file with the dump form |aaaaaaab| exists here, yet the same characters typed by a user stay
// as they are. References inside command words must therefore be spelled differently from what the
// dump prints.
TEST(PhaseTable, UserTextWithBarsIsNeverAReference) {
  TestContext t;
  RealPhaseTable table(t.context);
  table.newFile(L"a", KindWork);
  table.newFile(L"b", KindWork);
  for (const wchar_t *text : {L"-Xfe_option=--x=a|b|c", L"|aaaaaaab|", L"a|", L"|"})
    EXPECT_EQ(table.expandPlaceholders(text), text);
}

TEST(PhaseTable, ReadyOrderFollowsTheSuccessRule) {
  TestContext t;
  RealPhaseTable table(t.context);
  PhaseItem *root = table.newPhase(0);
  PhaseItem *other = table.newPhase(0);
  PhaseItem *a = table.newPhase(0);
  PhaseItem *b = table.newPhase(0);
  PhaseItem *c = table.newPhase(0);
  PhaseItem *both = table.newPhase(0);
  // The first argument is the phase that waits and the second the one it waits for. Phases a, b
  // and c (2, 3, 4) wait for root, and both (5) waits for a and b.
  for (PhaseItem *d : {a, b, c})
    table.addOrder(d->index, root->index);
  table.addOrder(both->index, a->index);
  table.addOrder(both->index, b->index);
  table.enqueueReady(other);
  table.enqueueReadyFront(root);
  EXPECT_EQ(queueIndexes(table), (std::vector<int>{0, 1}));
  table.takeReady()->markSucceeded();
  // Followers released by a success go to the front in their own order, ahead of phase 1, which
  // was queued earlier. A chain is thus continued before unrelated work begins.
  EXPECT_EQ(queueIndexes(table), (std::vector<int>{2, 3, 4, 1}));
  table.takeReady()->markSucceeded();
  // Success of a alone is not enough, because b is still open.
  EXPECT_EQ(both->state, StateWait);
  table.takeReady()->markFailed();
  // One failed predecessor makes the phase impossible, so it never enters the queue. Phase 4 does
  // not depend on b and stays ready.
  EXPECT_EQ(both->state, StateImpossible);
  EXPECT_EQ(queueIndexes(table), (std::vector<int>{4, 1}));
  EXPECT_EQ(c->state, StateReady);
}

// Each misuse throws the same code, 226, so the cases are told apart by the number in the printed
// message. The expected text at the end lists those numbers in the order of the calls.
TEST(PhaseTable, InconsistentRegistrationsAreInternalErrors) {
  TestContext t;
  RealPhaseTable table(t.context);
  PhaseItem *p = table.newPhase(0);
  PhaseItem *q = table.newPhase(0);
  table.addOrder(q->index, p->index);
  EXPECT_EQ(internalErrorOf([&] { table.addOrder(q->index, p->index); }), 226u);
  EXPECT_EQ(internalErrorOf([&] { table.addOrder(5, 0); }), 226u);
  // The order was registered with q waiting for p, so asking to remove the opposite direction
  // finds nothing.
  EXPECT_EQ(internalErrorOf([&] { table.removeOrder(p->index, q->index); }), 226u);
  EXPECT_EQ(internalErrorOf([&] { table.newFile(L"x", 7); }), 226u);
  // q still waits for p, and a waiting phase may not be queued.
  EXPECT_EQ(internalErrorOf([&] { table.enqueueReady(q); }), 226u);
  p->addInput(L"x/a.c");
  // Inputs are compared as paths, so the doubled slash makes this a duplicate of x/a.c.
  EXPECT_EQ(internalErrorOf([&] { p->addInput(L"x//a.c"); }), 226u);
  EXPECT_EQ(t.errorText(), "C0511200:Internal error(515).\n"
                           "C0511200:Internal error(514).\n"
                           "C0511200:Internal error(517).\n"
                           "C0511200:Internal error(519).\n"
                           "C0511200:Internal error(510).\n"
                           "C0511200:Internal error(503).\n");
}

TEST(PhaseTable, WorkFolderLifecycleAndEchoes) {
  TestContext t;
  TempFolder dir;
  RealPhaseTable table(t.context);
  table.verbose = true;
  table.baseFolder = table.workFolder = table.addFileName(fromFsPath(dir.path));
  PhaseItem *p = table.newPhase(0);
  EXPECT_FALSE(table.workFolderNeeded);
  // Registering a work output only records the need for a folder. Nothing is on disk until
  // makeWorkFolder runs, and nameWorkOutputs must come after it because the full names lie inside
  // that folder.
  PhaseFile *out = p->addWorkOutput(L"a.bc");
  EXPECT_TRUE(table.workFolderNeeded);
  ASSERT_TRUE(table.makeWorkFolder());
  std::string work = dir.path + "/$qkcc";
  p->nameWorkOutputs();
  EXPECT_EQ(out->name, fromFsPath(work + "/a.bc"));
  // Naming a work output also creates the file, which reserves the name.
  EXPECT_EQ(access((work + "/a.bc").c_str(), F_OK), 0);
  table.deleteRemainingWorkFiles();
  table.removeWorkFolder();
  // The second removal does nothing, which is why the expected text holds a single rmdir line.
  table.removeWorkFolder();
  EXPECT_NE(access(work.c_str(), F_OK), 0);
  EXPECT_EQ(t.errorText(),
            "\n>mkdir " + work + "\n\n>del " + work + "/a.bc\n\n\n>rmdir " + work + "\n");
  g_baseWorkFolder.clear();
}

TEST(PhaseTable, KeptFilesStayWhenRemovalIsOff) {
  TestContext t;
  TempFolder dir;
  RealPhaseTable table(t.context);
  table.verbose = true;
  // With removal off, the three cleanup calls below leave the file in place and echo nothing, so
  // mkdir is the only line printed.
  table.removeTempFile = false;
  table.baseFolder = table.workFolder = table.addFileName(fromFsPath(dir.path));
  PhaseItem *p = table.newPhase(0);
  PhaseFile *out = p->addWorkOutput(L"x.cmd");
  p->addDeleteFile(out);
  ASSERT_TRUE(table.makeWorkFolder());
  p->nameWorkOutputs();
  p->deleteAfterRun();
  table.deleteRemainingWorkFiles();
  table.removeWorkFolder();
  EXPECT_EQ(access((dir.path + "/$qkcc/x.cmd").c_str(), F_OK), 0);
  EXPECT_EQ(t.errorText(), "\n>mkdir " + dir.path + "/$qkcc\n");
  g_baseWorkFolder.clear();
}

TEST(PhaseTable, FailedPhaseDeletesOnlyAnOutputItCreated) {
  TestContext t;
  TempFolder dir;
  RealPhaseTable table(t.context);
  table.newPhase(0);
  PhaseItem *p = table.newPhase(0);
  std::string out = dir.path + "/a.i";
  p->addOutput(fromFsPath(out));
  p->deleteOutputMode = 2;
  std::ofstream(out) << "new";
  // The flag tells whether the output was there before the phase ran. A new file is removed after
  // a failure, but one that existed may be the user's own and is kept.
  p->primaryOutputExisted = false;
  p->deleteOutputOnFailure(3);
  EXPECT_NE(access(out.c_str(), F_OK), 0);
  std::ofstream(out) << "source";
  p->primaryOutputExisted = true;
  // The value passed in comes back unchanged.
  EXPECT_EQ(p->deleteOutputOnFailure(3), 3);
  EXPECT_EQ(access(out.c_str(), F_OK), 0);
}

TEST(PhaseTable, DumpShowsPhasesAndFiles) {
  TestContext t;
  RealPhaseTable table(t.context);
  PhaseItem *d = table.newPhase(0);
  PhaseItem *p = table.newPhase(table.addFileName(L"/bin/qkfront"));
  p->currentPath = table.addFileName(L"/w");
  table.addOrder(p->index, d->index);
  p->addInput(L"a.c");
  PhaseFile *bc = p->addWorkOutput(L"a.bc");
  p->addCommandArgument(L"-o");
  p->addCommandArgument(bc->text());
  table.enqueueReadyFront(d);
  // The comparison is exact, blanks included. Phase 0 lists 1 as coming after it, and phase 1
  // lists 0 as coming before. Only the work file has a dummy name, and the command line shows that
  // name in place of the stored reference.
  EXPECT_EQ(table.dump(), L"#### dump phase list ####\n"
                          L"No \"0\" :  after : 1 before : :  state \"ready\" : \n"
                          L" exe file \"\" : \n"
                          L" cureent path \"\" : \n"
                          L" command line :\n"
                          L" sub command line :\n"
                          L" input files :\n"
                          L" output files :\n"
                          L" delete files :\n"
                          L"--------\n"
                          L"No \"1\" :  after : before : 0 :  state \"wait\" : \n"
                          L" exe file \"/bin/qkfront\" : \n"
                          L" cureent path \"/w\" : \n"
                          L" command line : \"-o\" \"|aaaaaaab|\"\n"
                          L" sub command line :\n"
                          L" input files : \"a.c\"\n"
                          L" output files : \"|aaaaaaab|\"\n"
                          L" delete files :\n"
                          L"--------\n"
                          L"#### dump use file list ####\n"
                          L"file name \"a.c\" : \n"
                          L"file name \"a.bc\" : dummy name \"|aaaaaaab|\" : \n");
}
