/*
 * Runs phases whose program is /usr/bin/touch, so a marker file in the temporary folder shows
 * whether a phase's program really started. Phases, files and their order go into a phase table,
 * ready phases are queued, and an ExecutePhase built on that table runs them or is asked directly
 * for its response file and command line. The failing runs must return 1, print E0511139 with the
 * full path and leave the failed phase's marker absent.
 */
#include "qkcc/ExecutePhase.h"
#include "COMMON/ParameterList.h"
#include "TestContext.h"
#include "qkcc/FileSystem.h"
#include "qkcc/WorkFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

struct Plan {
  // The folder member is declared before the table, so its path exists here. Both table folders
  // are that one temporary folder.
  explicit Plan(TestContext &t) : table(t.context) {
    settings.localeName.set(L".65001", Source::DEFAULT);
    table.baseFolder = table.workFolder = table.addFileName(fromFsPath(dir.path));
  }
  // A phase that runs /bin/touch on a marker file, with its response file at `response`.
  PhaseItem *touchPhase(const std::string &marker, PhaseFile *response) {
    // The phase comes back unqueued: the caller must pass it to enqueueReady before run() can
    // start it.
    PhaseItem *p = table.newPhase(table.addFileName(L"/usr/bin/touch"));
    p->currentPath = table.baseFolder;
    p->addCommandArgument(fromFsPath(marker));
    p->addResponseArgument(L"word");
    // A response file has to be registered both as an output of the phase and as its responseFile.
    if (response) {
      p->addExistingOutput(response);
      p->responseFile = response;
    }
    return p;
  }
  TempFolder dir;
  ExecuteParameter settings;
  RealPhaseTable table;
};

} // namespace

TEST(ExecutePhase, UnwritableResponseFileFailsThePhase) {
  TestContext t;
  Plan plan(t);
  // Nothing creates the folder "missing", so opening the file in it fails.
  PhaseFile *response = plan.table.newFile(fromFsPath(plan.dir.path + "/missing/x.cmd"), 1);
  PhaseItem *first = plan.touchPhase(plan.dir.path + "/first", response);
  PhaseItem *after = plan.touchPhase(plan.dir.path + "/after", nullptr);
  PhaseItem *other = plan.touchPhase(plan.dir.path + "/other", nullptr);
  // This makes "after" wait for "first". It is not queued below, because it is not ready until
  // "first" has succeeded.
  plan.table.addOrder(after->index, first->index);
  plan.table.enqueueReady(first);
  plan.table.enqueueReady(other);
  ExecutePhase execution(t.context, plan.table, &plan.settings);
  EXPECT_EQ(execution.run(), 1u);
  EXPECT_EQ(t.errorText(),
            "E0511139:Failed to open an output file \"" + plan.dir.path + "/missing/x.cmd\".\n");
  // A nonzero result from access means there is no marker: the response file is written before the
  // program starts, and its failure stops the start.
  EXPECT_NE(access((plan.dir.path + "/first").c_str(), F_OK), 0);
  EXPECT_EQ(after->state, StateImpossible);
  // A phase that does not depend on the failed one still runs, although run() returns 1.
  EXPECT_EQ(access((plan.dir.path + "/other").c_str(), F_OK), 0);
}

TEST(ExecutePhase, UnwritableWorkFileContentFailsThePhase) {
  TestContext t;
  Plan plan(t);
  PhaseItem *p = plan.touchPhase(plan.dir.path + "/marker", nullptr);
  // The cast is unchecked and relies on newFile making a WorkFile for kind 4.
  auto *content =
      static_cast<WorkFile *>(plan.table.newFile(fromFsPath(plan.dir.path + "/no/f"), 4));
  content->content = "x";
  p->addExistingOutput(content);
  plan.table.enqueueReady(p);
  ExecutePhase execution(t.context, plan.table, &plan.settings);
  EXPECT_EQ(execution.run(), 1u);
  EXPECT_EQ(t.errorText(),
            "E0511139:Failed to open an output file \"" + plan.dir.path + "/no/f\".\n");
  EXPECT_NE(access((plan.dir.path + "/marker").c_str(), F_OK), 0);
}

TEST(ExecutePhase, ResponseFileWordsAreQuotedAndLinesEndInCrLf) {
  TestContext t;
  Plan plan(t);
  PhaseFile *response = plan.table.newFile(fromFsPath(plan.dir.path + "/abs.cmd"), 1);
  PhaseItem *p = plan.touchPhase(plan.dir.path + "/marker", response);
  p->separator = plan.table.addFileName(L"\n");
  p->addResponseArgument(L"input=a b.obj");
  p->addResponseArgument(L"has \"quote\"");
  ExecutePhase execution(t.context, plan.table, &plan.settings);
  // Called without run(), so touch never starts and only the bytes written matter.
  EXPECT_EQ(execution.writeResponseFile(*p), 0u);
  std::string bytes;
  ASSERT_TRUE(readWholeFile(plan.dir.path + "/abs.cmd", 0, bytes));
  // "word" comes from touchPhase. A blank in a value puts quotes around the part after "=", while
  // a word that already holds quotes is left alone despite its blank.
  EXPECT_EQ(bytes, "word\r\ninput=\"a b.obj\"\r\nhas \"quote\"\r\n");
  EXPECT_EQ(execution.buildCommandLine(*p),
            L"/usr/bin/touch " + fromFsPath(plan.dir.path) + L"/marker");
}

TEST(ExecutePhase, SettingsAreRequired) {
  TestContext t;
  RealPhaseTable table(t.context);
  EXPECT_THROW(ExecutePhase(t.context, table, nullptr), unsigned);
}

TEST(ExecutePhase, WorkOutputWithoutAFreeNameFailsThePhase) {
  TestContext t;
  Plan plan(t);
  // This is a process-wide variable, so the test clears it at its end to keep the folder from
  // reaching later tests.
  g_baseWorkFolder = fromFsPath(plan.dir.path);
  PhaseItem *p = plan.touchPhase(plan.dir.path + "/marker", nullptr);
  p->addWorkOutput(L"folder/");
  plan.table.enqueueReady(p);
  ExecutePhase execution(t.context, plan.table, &plan.settings);
  EXPECT_EQ(execution.run(), 1u);
  EXPECT_EQ(t.errorText(),
            "E0511139:Failed to open an output file \"" + plan.dir.path + "/$qkcc/folder/\".\n");
  EXPECT_NE(access((plan.dir.path + "/marker").c_str(), F_OK), 0);
  g_baseWorkFolder.clear();
}
