// Every program that writes an output through the shared atomic writer, with the output
// named by a symbolic link, a file with two hard links, a file of mode 0600, a FIFO and a
// device node: the program succeeds, the bytes go where the name leads, and the name
// stays what it was (no device or FIFO replaced by a regular file, no link broken).
#include "TestFolder.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#ifndef QK_BIN_DIR
#define QK_BIN_DIR ""
#endif

namespace {

std::string builtProgram(const std::string &name) {
  const char *bin = std::getenv("QK_BIN");
  return std::string(bin && *bin ? bin : QK_BIN_DIR) + "/" + name;
}

pid_t startProgram(const std::string &folder, const std::vector<std::string> &words) {
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0)
      _exit(126);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    setenv("TEMP", folder.c_str(), 1);
    std::string program = builtProgram(words[0]);
    std::vector<std::string> copies = words;
    std::vector<char *> argv;
    for (std::string &w : copies)
      argv.push_back(&w[0]);
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

int finishProgram(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs the program while reading a FIFO; returns its exit code and what came through.
int runReadingFifo(const std::string &folder, const std::vector<std::string> &words,
                   const std::string &fifo, std::string &received) {
  int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  pid_t pid = startProgram(folder, words);
  int status = -1;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    poll(&p, 1, 50);
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
      received.append(buffer, static_cast<size_t>(n));
    int raw = 0;
    if (status < 0 && waitpid(pid, &raw, WNOHANG) == pid)
      status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    if (status >= 0 && n <= 0)
      break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      status = finishProgram(pid);
      break;
    }
  }
  close(fd);
  return status;
}

struct Writer {
  const char *what;
  // The librarian keeps an existing regular file as a backup (.lbk) and writes a new one.
  bool backsUp;
  // The object writer seeks: a FIFO is refused with a message (F0550532), and stays.
  bool seeks;
  // Prepares the folder's inputs.
  std::function<void(const std::string &folder)> prepare;
  // The words that write the output at the given path.
  std::function<std::vector<std::string>(const std::string &output)> words;
};

void writeSources(const std::string &folder) {
  std::ofstream(folder + "/a.s") << "\t.cseg text\n\t.public _f\n_f:\n\tjmp [lp]\n";
  std::ofstream(folder + "/a.c") << "int counter = 5;\nint f(void) { return counter; }\n";
}

void prepareObject(const std::string &folder) {
  writeSources(folder);
  finishProgram(startProgram(folder, {"qkasm", "-oa.obj", "a.s"}));
}

void prepareUsageRecord(const std::string &folder) {
  writeSources(folder);
  mkdir((folder + "/ud").c_str(), 0755);
  finishProgram(startProgram(folder, {"qkcc", "-c", "-MAKEUD=ud", "a.c"}));
}

const std::vector<Writer> &writers() {
  static const std::vector<Writer> all = {
      {"qkasm -o", false, true, writeSources,
       [](const std::string &out) { return std::vector<std::string>{"qkasm", "-o" + out, "a.s"}; }},
      {"qkfront bitcode", false, false, writeSources,
       [](const std::string &out) {
         return std::vector<std::string>{"qkcc", "-Xquit=fe", "-o" + out, "a.c"};
       }},
      {"qkback -S", false, false, writeSources,
       [](const std::string &out) { return std::vector<std::string>{"qkcc", "-S", "-o" + out, "a.c"}; }},
      {"qklink -map=", false, false, prepareObject,
       [](const std::string &out) {
         return std::vector<std::string>{"qklink", "-nologo", "-input=a.obj", "-map=" + out,
                                         "-output=a.abs"};
       }},
      {"qklink -form=library", true, false, prepareObject,
       [](const std::string &out) {
         return std::vector<std::string>{"qklink", "-nologo", "-input=a.obj", "-form=library",
                                         "-output=" + out};
       }},
      {"qkusage -output=", false, false, prepareUsageRecord,
       [](const std::string &out) {
         return std::vector<std::string>{"qkusage", "-output=" + out, "ud/a.frt.ud"};
       }},
  };
  return all;
}

TEST(OutputTargets, SymbolicLinksHardLinksAndModesSurviveEveryWriter) {
  for (const Writer &w : writers()) {
    SCOPED_TRACE(w.what);
    TestFolder dir;
    w.prepare(dir.path());
    mkdir((dir / "real").c_str(), 0755);
    std::ofstream(dir / "real/out") << "old";
    ASSERT_EQ(symlink("real/out", (dir / "link").c_str()), 0);
    EXPECT_EQ(finishProgram(startProgram(dir.path(), w.words("link"))), 0);
    EXPECT_TRUE(S_ISLNK(entryOf(dir / "link").st_mode));
    std::string written = fileContents(dir / "real/out");
    EXPECT_NE(written, "old");
    EXPECT_FALSE(written.empty());

    std::ofstream(dir / "hard1") << "old";
    ASSERT_EQ(link((dir / "hard1").c_str(), (dir / "hard2").c_str()), 0);
    EXPECT_EQ(finishProgram(startProgram(dir.path(), w.words("hard2"))), 0);
    std::ofstream(dir / "private") << "old";
    chmod((dir / "private").c_str(), 0600);
    EXPECT_EQ(finishProgram(startProgram(dir.path(), w.words("private"))), 0);
    if (w.backsUp) {
      EXPECT_EQ(fileContents(dir / "hard2.lbk"), "old");
      EXPECT_EQ(fileContents(dir / "private.lbk"), "old");
      continue;
    }
    EXPECT_EQ(entryOf(dir / "hard1").st_ino, entryOf(dir / "hard2").st_ino);
    EXPECT_NE(fileContents(dir / "hard1"), "old");
    EXPECT_EQ(entryOf(dir / "private").st_mode & 07777, 0600u);
    EXPECT_NE(fileContents(dir / "private"), "old");
  }
}

TEST(OutputTargets, FifosAndDevicesAreWrittenAndStayWhatTheyAre) {
  for (const Writer &w : writers()) {
    SCOPED_TRACE(w.what);
    TestFolder dir;
    w.prepare(dir.path());
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::string received;
    int status = runReadingFifo(dir.path(), w.words("pipe"), dir / "pipe", received);
    EXPECT_TRUE(S_ISFIFO(entryOf(dir / "pipe").st_mode));
    if (w.seeks) {
      EXPECT_NE(status, 0);
    } else {
      EXPECT_EQ(status, 0);
      EXPECT_FALSE(received.empty());
    }

    if (mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
      continue; // no right to make device nodes
    EXPECT_EQ(finishProgram(startProgram(dir.path(), w.words("null"))), 0);
    EXPECT_TRUE(S_ISCHR(entryOf(dir / "null").st_mode));
  }
}

} // namespace
