// qklink's command line and subcommand files, end to end with build/bin/qklink.
#include "ElfBuilder.h"
#include "LinkerTestSupport.h"

#include <fstream>
#include <iterator>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// An accepted link either writes its absolute file (rc 0) or, for a process whose output
// is not built yet, ends at the output step with F0563005. Besides that only the warnings
// for sections no start option placed and for inputs without optimisation information (the
// test objects carry none) may appear; anything else on the error stream means the command
// line was refused.
const char *const notBuilt = "F0563005:Output of process ";

bool onlyOutputStepMessage(const LinkerRun &r) {
  std::string rest;
  bool reachedOutput = r.rc == 0;
  size_t at = 0;
  while (at < r.err.size()) {
    size_t end = r.err.find('\n', at);
    if (end == std::string::npos)
      end = r.err.size();
    std::string line = r.err.substr(at, end - at);
    if (line.rfind(notBuilt, 0) == 0)
      reachedOutput = true;
    else if (line.rfind("W0561120:", 0) != 0 && line.rfind("W0561301:", 0) != 0)
      rest += line;
    at = end + 1;
  }
  return reachedOutput && rest.empty();
}

class CommandLine : public ::testing::Test {
protected:
  void SetUp() override {
    dir = makeTempFolder();
    writeFile(dir + "/a.o", minimalObject());
    writeFile(dir + "/b.o", minimalObject());
    writeFile(dir + "/x.lib", "x");
  }
  LinkerRun run(std::vector<std::string> args, std::vector<std::string> env = {}) {
    return runLinker(args, dir, env);
  }
  std::string dir;
};

TEST_F(CommandLine, VersionPrintsVersionAndNoticeAndSucceeds) {
  LinkerRun r = run({"-version"});
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.out, "Corvane Optimizing Linker V3.05.00\n"
                   "Copyright (C) 2022 QK500 Toolchain Project\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(CommandLine, LogoUnlessNologo) {
  writeFile(dir + "/abs.cmd", "input=a.o\n");
  LinkerRun withLogo = run({"-subcommand=abs.cmd"});
  EXPECT_EQ(withLogo.out.rfind("Corvane Optimizing Linker V3.05.00\n", 0), 0u) << withLogo.out;
  EXPECT_NE(withLogo.out.find("Copyright"), std::string::npos);
  LinkerRun quiet = run({"-subcommand=abs.cmd", "-nologo"});
  EXPECT_EQ(quiet.out.find("Corvane"), std::string::npos) << quiet.out;
}

TEST_F(CommandLine, NoInputIsFatal) {
  LinkerRun r = run({"-nologo"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("F0563000:No input file"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("Abort"), std::string::npos);
}

struct WordCase {
  std::vector<std::string> words;
  const char *expected; // message expected on stderr; null: the words are accepted
};

TEST_F(CommandLine, WordTable) {
  const WordCase cases[] = {
      // the driver's own line
      {{"-output=a.abs", "-subcommand=abs.cmd", "-nologo"}, nullptr},
      // every option both ways, any case, abbreviated down to the table's minimum
      {{"-subcommand=abs.cmd", "-INPUT=b.o"}, nullptr},
      {{"-subcommand=abs.cmd", "-LISt", "-sh=symbol", "-MA", "-STARt=.text/100", "-ROm=.text=R"},
       nullptr},
      {{"-subcommand=abs.cmd", "-list=out.map", "-show", "-map=x.bls"}, nullptr},
      {{"-subcommand=abs.cmd", "-form=abso", "-memory=LOW", "-nodebug", "-debug"}, nullptr},
      // Accepted words; the librarian and the loader then refuse the dummy library.
      {{"-subcommand=abs.cmd", "-form=library=S"}, "E0562201:Illegal library file : \"x.lib\""},
      {{"-subcommand=abs.cmd", "-input=x.lib(m1,m2)"},
       "E0562121:Input file is not library file : \"x.lib(Binary)\""},
      // refused words
      {{"-subcommand=abs.cmd", "-bogus"}, "E0562004:Invalid option : \"-bogus\""},
      {{"-subcommand=abs.cmd", "b.o"}, "E0562004:Invalid option : \"b.o\""},
      {{"-subcommand=abs.cmd", "-li"}, "E0562004:Invalid option : \"-li\""},
      {{"-subcommand=abs.cmd", "-sta=x"}, "E0562004:Invalid option : \"-sta=x\""},
      {{"-subcommand=abs.cmd", "-listing"}, "E0562004:Invalid option : \"-listing\""},
      {{"-subcommand=abs.cmd", "-form=abs"},
       "E0562011:Invalid parameter specified in option \"form\" : \"abs\""},
      {{"-subcommand=abs.cmd", "-form=zz"},
       "E0562011:Invalid parameter specified in option \"form\" : \"zz\""},
      {{"-subcommand=abs.cmd", "-form=library=X"},
       "E0562011:Invalid parameter specified in option \"form\" : \"library=X\""},
      {{"-subcommand=abs.cmd", "-memory=middle"},
       "E0562011:Invalid parameter specified in option \"memory\""},
      {{"-subcommand=abs.cmd", "-debug=3"}, "E0562008:Option \"debug\" cannot take a parameter"},
      {{"-subcommand=abs.cmd", "-output"}, "E0562007:Option \"output\" requires a parameter"},
      {{"-subcommand=abs.cmd", "-input="}, "E0562007:Option \"input\" requires a parameter"},
      {{"-subcommand=abs.cmd", "-list="}, "E0562007:Option \"list\" requires a parameter"},
      {{"-subcommand=abs.cmd", "-input=b.o,,a.o"},
       "E0562011:Invalid parameter specified in option \"input\""},
      {{"-subcommand=abs.cmd", "-input=x.lib(m1"},
       "E0562011:Invalid parameter specified in option \"input\""},
      {{"-subcommand=abs.cmd", "-output=a.abs=10-2"},
       "E0562011:Invalid parameter specified in option \"output\""},
      {{"-subcommand=missing.cmd"}, "F0563300:Cannot open file : \"missing.cmd\""},
      {{"-subcommand=abs.cmd", "-version=1"},
       "E0562008:Option \"version\" cannot take a parameter"},
  };
  writeFile(dir + "/abs.cmd", "input=a.o\r\nlibrary=x.lib\r\n");
  for (const WordCase &c : cases) {
    std::string line;
    for (auto &w : c.words)
      line += w + " ";
    LinkerRun r = run(c.words);
    if (!c.expected) {
      EXPECT_TRUE(onlyOutputStepMessage(r)) << line << "\n" << r.err;
    } else {
      EXPECT_EQ(r.rc, 1) << line;
      EXPECT_NE(r.err.find(c.expected), std::string::npos) << line << "\n" << r.err;
      EXPECT_EQ(r.err.find("F0563005"), std::string::npos) << line << ": link went on\n" << r.err;
    }
  }
}

// What the driver passes through with -Xlk_option keeps its commas where the option's own
// syntax needs them; input and library lists are split.
TEST_F(CommandLine, PassThroughValuesKeepTheirCommas) {
  writeFile(dir + "/abs.cmd", "input=a.o\n");
  LinkerRun r = run({"-subcommand=abs.cmd", "-nologo", "-start=a,b/100", "-crc=100=0-ff,200-2ff"});
  EXPECT_EQ(r.rc, 0) << r.err;
  // The start option sees two section names.
  EXPECT_NE(r.err.find("W0561100:Cannot find \"a\" specified in option \"start\""),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("W0561100:Cannot find \"b\" specified in option \"start\""),
            std::string::npos)
      << r.err;
}

TEST_F(CommandLine, EveryBadWordIsReportedBeforeTheRunStops) {
  writeFile(dir + "/abs.cmd", "input=a.o\n");
  LinkerRun r = run({"-subcommand=abs.cmd", "-one", "-two", "-form=x"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("\"-one\""), std::string::npos);
  EXPECT_NE(r.err.find("\"-two\""), std::string::npos);
  EXPECT_NE(r.err.find("\"form\""), std::string::npos);
}

TEST_F(CommandLine, SubcommandLinesWithCrLfQuotesAndLists) {
  mkdir((dir + "/sub dir").c_str(), 0700);
  writeFile(dir + "/sub dir/my file.o", minimalObject());
  writeFile(dir + "/abs.cmd", "input=\"sub dir/my file.o\"\r\n"
                              "\r\n"
                              "  library=x.lib,\"sub dir/my file.o\"  \r\n"
                              "MAP=\"$.bls\"\r\n"
                              "-output=out.abs");
  LinkerRun r = run({"-subcommand=abs.cmd", "-nologo"});
  EXPECT_TRUE(onlyOutputStepMessage(r)) << r.err;

  // A missing element of a comma-separated list is reported by its own name.
  writeFile(dir + "/abs.cmd", "input=a.o,nothere.o\n");
  r = run({"-subcommand=abs.cmd", "-nologo"});
  EXPECT_NE(r.err.find("F0563300:Cannot open file : \"nothere.o\""), std::string::npos) << r.err;
}

TEST_F(CommandLine, BadLineInSubcommandFileNamesTheLine) {
  writeFile(dir + "/abs.cmd", "input=a.o\nwhatever=1\n");
  LinkerRun r = run({"-subcommand=abs.cmd"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("E0562004:Invalid option : \"whatever=1\""), std::string::npos) << r.err;
}

// Whatever bytes a subcommand file holds, qklink reports them and ends with 1.
TEST_F(CommandLine, GarbageSubcommandFilesAreReportedNotCrashedOn) {
  std::string noise;
  unsigned x = 12345;
  for (int i = 0; i < 4000; ++i) {
    x = x * 1103515245 + 12345;
    noise.push_back(static_cast<char>(x >> 16));
  }
  const std::string files[] = {
      noise,
      std::string("input=a.o\0tail\n", 15),
      std::string(100000, '='),
      "input=" + std::string(70000, 'x') + "\n",
      "\"\"\"\n=\n-\n==x\ninput=\"unterminated\n",
  };
  for (const std::string &bytes : files) {
    writeFile(dir + "/g.cmd", bytes);
    LinkerRun r = run({"-subcommand=g.cmd", "-nologo"});
    EXPECT_EQ(r.err.find("C0564000"), std::string::npos) << bytes.substr(0, 40);
    // The line with a NUL byte is read up to the NUL: "input=a.o" links.
    if (bytes.find('\0') != std::string::npos && r.rc == 0)
      continue;
    EXPECT_EQ(r.rc, 1) << bytes.substr(0, 40);
    EXPECT_NE(r.err.find("056"), std::string::npos) << bytes.substr(0, 40);
  }
}

TEST_F(CommandLine, SubcommandFilesNest) {
  writeFile(dir + "/outer.cmd", "subcommand=inner.cmd\nlibrary=x.lib\n");
  writeFile(dir + "/inner.cmd", "input=a.o\n");
  LinkerRun r = run({"-subcommand=outer.cmd", "-nologo"});
  EXPECT_TRUE(onlyOutputStepMessage(r)) << r.err;

  // A file that names itself is stopped at the nesting limit, not looped for ever.
  writeFile(dir + "/self.cmd", "input=a.o\nsubcommand=self.cmd\n");
  r = run({"-subcommand=self.cmd", "-nologo"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("E0562009:Subcommand file nested too deeply : \"self.cmd\""),
            std::string::npos)
      << r.err;

  // Named three times, and through a second file: one message for the cycle, no
  // expansion down to the nesting limit.
  writeFile(dir + "/self3.cmd",
            "subcommand=self3.cmd\nsubcommand=self3.cmd\nsubcommand=loop.cmd\n");
  writeFile(dir + "/loop.cmd", "subcommand=self3.cmd\n");
  r = run({"-subcommand=self3.cmd", "-nologo"});
  EXPECT_EQ(r.rc, 1);
  size_t first = r.err.find("E0562009:Subcommand file nested too deeply : \"self3.cmd\"");
  EXPECT_NE(first, std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("E0562009", first + 1), std::string::npos) << r.err;
}

TEST_F(CommandLine, InputsAreSearchedInTlnkDir) {
  std::string lib1 = dir + "/l1", lib2 = dir + "/l2";
  mkdir(lib1.c_str(), 0700);
  mkdir(lib2.c_str(), 0700);
  writeFile(lib2 + "/far.o", minimalObject());
  writeFile(dir + "/abs.cmd", "input=far.o\n");
  LinkerRun r = run({"-subcommand=abs.cmd", "-nologo"}, {"TLNK_DIR=" + lib1 + ";" + lib2 + "/"});
  EXPECT_TRUE(onlyOutputStepMessage(r)) << r.err;
  r = run({"-subcommand=abs.cmd", "-nologo"}, {"TLNK_DIR=" + lib1});
  EXPECT_NE(r.err.find("F0563300:Cannot open file : \"far.o\""), std::string::npos) << r.err;
}

// The process follows the form and the first bytes of the inputs; the output step names it.
TEST_F(CommandLine, ProcessByFormAndInputKind) {
  ElfBuilder absolute;
  absolute.type = 2;
  absolute.text();
  writeFile(dir + "/prog.abs", absolute.bytes());
  writeFile(dir + "/obj.o", minimalObject());
  writeFile(dir + "/a.mot", "S00600004844521B\n");
  writeFile(dir + "/a.hex", ":00000001FF\n");
  struct {
    std::vector<std::string> words;
    const char *tool;
    const char *loadMessage = nullptr; // when loading the inputs of the link stops it
  } cases[] = {
      {{"-input=obj.o"}, "linker"},
      {{"-input=obj.o", "-form=relocate"}, "linker", ""},
      {{"-input=prog.abs", "-form=hexadecimal"}, "converter"},
      {{"-input=prog.abs", "-form=stype"}, "converter"},
      {{"-input=prog.abs", "-form=binary"}, "converter"},
      {{"-input=obj.o", "-form=hexadecimal"}, "linker & converter"},
      {{"-input=prog.abs,obj.o", "-form=stype"}, "linker & converter"},
      // The merge writes its file.
      {{"-input=a.mot", "-form=stype"}, "merger", ""},
      {{"-input=a.hex", "-form=hexadecimal"}, "merger", ""},
      {{"-input=a.hex", "-form=stype"}, "linker & converter", "E0562200:Illegal object file : \"a.hex\""},
      // The librarian runs: it writes the library or the objects, or names its own problem.
      {{"-input=obj.o", "-form=library"}, "librarian", ""},
      {{"-input=obj.o", "-form=library", "-strip"}, "librarian", ""},
      {{"-input=obj.o", "-form=library", "-extract=m"}, "librarian",
       "E0562131:Cannot find module specified in option \"extract\" : \"m\""},
      {{"-input=obj.o", "-form=object"}, "extract", ""},
      {{"-input=obj.o", "-form=relocate", "-extract=obj"}, "extract", ""},
      {{"-input=prog.abs", "-strip"}, "strip",
       "W0561200:Backed up file \"prog.abs\" into \"prog.abk\""},
      {{"-input=obj.o", "-form=abs_update"}, "abs_update",
       "E0562006:Option \"form=abs_update\" is ineffective without option \"original_abs\""},
  };
  for (auto &c : cases) {
    std::vector<std::string> words{"-nologo"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    LinkerRun r = run(words);
    // An absolute file among the inputs of a link is refused naming the process.
    std::string expected = std::string("F0563005:Output of process \"") + c.tool + "\"";
    // The absolute file of a plain link is written.
    if (c.words.size() == 1 && c.words[0] == "-input=obj.o")
      expected = "W0561120:Section address is not assigned to \".text\"";
    std::string refused = std::string("E0562211:Invalid input file type specified while processing \"") +
                          c.tool + "\" : \"prog.abs(Absolute)\"";
    if (c.loadMessage)
      expected = c.loadMessage;
    // The image processes write their files.
    std::string tool = c.tool;
    if ((tool == "converter" || tool == "linker & converter") && !c.loadMessage) {
      EXPECT_EQ(r.err.find("F0563005"), std::string::npos) << c.words[0] << "\n" << r.err;
      EXPECT_TRUE(r.rc == 0 || r.err.find(refused) != std::string::npos)
          << c.words[0] << " " << c.words.back() << "\n"
          << r.err;
      continue;
    }
    EXPECT_TRUE(r.err.find(expected) != std::string::npos || r.err.find(refused) != std::string::npos)
        << c.words[0] << " " << c.words.back() << "\n"
        << r.err;
    if (c.loadMessage && !*c.loadMessage) { // a run that succeeds
      EXPECT_EQ(r.rc, 0) << c.words.back() << "\n" << r.err;
    }
  }
}

// An absolute update whose original file cannot be read stops before anything is written.
TEST_F(CommandLine, AbsoluteUpdateStopsBeforeWritingAnything) {
  writeFile(dir + "/obj.o", minimalObject());
  LinkerRun r = run({"-nologo", "-input=obj.o", "-form=abs_update", "-original_abs=old.abs",
                     "-map=u.bls", "-output=u.abs", "-makeud=u.ud"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("F0563300:Cannot open file : \"old.abs\""), std::string::npos) << r.err;
  for (const char *f : {"u.bls", "u.abs", "u.absu", "u.ud"})
    EXPECT_FALSE(exists(dir + "/" + f)) << f;
}

TEST_F(CommandLine, PhasesRunInOrderUnderInvestigateKey) {
  writeFile(dir + "/abs.cmd", "input=a.o\n");
  LinkerRun r = run({"-subcommand=abs.cmd", "-nologo", "-investigate=CM=1"});
  size_t solve = r.out.find("solve ED/ER symbol : ");
  size_t address = r.out.find("solve address : ");
  size_t last = r.out.find("jmp_entries_for_pic : ");
  ASSERT_NE(solve, std::string::npos) << r.out;
  EXPECT_LT(solve, address);
  EXPECT_LT(address, last);
}

// Ctrl-C while qklink reads its subcommand file from a pipe that stays silent ends the run
// with the interrupt message and exit code 1.
TEST_F(CommandLine, InterruptEndsTheRun) {
  std::string fifo = dir + "/abs.cmd";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string program = std::string(getenv("QK_BIN") ? getenv("QK_BIN") : QK_BIN_DIR) + "/qklink";
  std::string errPath = dir + "/err.txt";
  std::string sub = "-subcommand=" + fifo;
  const char *argv[] = {program.c_str(), sub.c_str(), "-nologo", nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  ASSERT_EQ(
      posix_spawn(&pid, program.c_str(), &actions, nullptr, const_cast<char **>(argv), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // Opening the writing end succeeds once qklink has the pipe open for reading, so its
  // handler is installed; it then waits in a read that the signal interrupts.
  int writer = -1;
  for (int i = 0; i < 500 && writer < 0; ++i) {
    writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer < 0)
      usleep(10 * 1000);
  }
  ASSERT_GE(writer, 0) << "qklink never opened the subcommand file";
  usleep(100 * 1000);
  int status = 0;
  pid_t done = 0;
  for (int i = 0; i < 50 && done == 0; ++i) {
    kill(pid, SIGINT);
    usleep(100 * 1000);
    done = waitpid(pid, &status, WNOHANG);
  }
  close(writer);
  if (done == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "qklink did not end after Ctrl-C";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::ifstream in(errPath);
  std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(err.find("F0563410:Interrupt by user"), std::string::npos) << err;
}

} // namespace
