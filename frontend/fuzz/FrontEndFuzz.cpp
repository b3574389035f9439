// libFuzzer targets: one input as a C or C++ source through the front end, either
// preprocessed (-E) or compiled without code generation (-n). The front end ends every run through
// exit_with_status; the exit hook turns that into an exception caught here, so one
// process runs many inputs. Messages go to the closed descriptors (-close_fd_mask=3).
#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "fe_init.h"
#include "host.h"

namespace {

struct a_run_end {
  int code;
};

[[noreturn]] void end_run(int code) {
  throw a_run_end{code};
}

// The open descriptors, read from /proc/self/fd with getdents64 into a buffer on the
// stack (opendir's buffer is a large allocation on every run).
std::set<int> open_descriptors() {
  std::set<int> fds;
  int dir = open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0)
    return fds;
  alignas(8) char buffer[4096];
  for (;;) {
    long n = syscall(SYS_getdents64, dir, buffer, sizeof buffer);
    if (n <= 0)
      break;
    for (long at = 0; at < n;) {
      auto *entry = reinterpret_cast<dirent64 *>(buffer + at);
      if (entry->d_name[0] != '.' && std::atoi(entry->d_name) != dir)
        fds.insert(std::atoi(entry->d_name));
      at += entry->d_reclen;
    }
  }
  close(dir);
  return fds;
}

std::string &work_folder_name() {
  static std::string folder;
  return folder;
}

// Given back at exit, so that a fuzzing session leaves nothing behind.
void remove_work_folder() {
  const std::string &folder = work_folder_name();
  if (folder.empty())
    return;
  for (const char *name : {"x.c", "x.ti", "x.ii"})
    std::remove((folder + "/" + name).c_str());
  rmdir(folder.c_str());
}

// The source of every run is written into a folder of a memory file system where there is
// one: writing over a file of a disk file system costs more than the run itself.
std::string &work_folder() {
  std::string &folder = work_folder_name();
  if (folder.empty()) {
    for (const char *base : {"/dev/shm", "/tmp"}) {
      std::string pattern = std::string(base) + "/qkfront_fuzz_XXXXXX";
      if (access(base, W_OK) == 0 && mkdtemp(&pattern[0]) != nullptr) {
        folder = pattern;
        break;
      }
    }
    if (folder.empty())
      std::abort();
    std::atexit(remove_work_folder);
  }
  return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string source = work_folder() + "/x.c";
  FILE *f = std::fopen(source.c_str(), "wb");
  if (f == nullptr)
    std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  // The first byte, when it is a digit, chooses the language mode: 9 C99, 8 strict C90,
  // 7 C++ (its template information and request files kept in the work folder).
  std::vector<std::string> words = {"qkfront", "--cpu=qk500"};
  if (size > 0 && data[0] == '7') {
    words.insert(words.end(), {"--template_info_file", work_folder() + "/x.ti", "--ii_file",
                               work_folder() + "/x.ii"});
  } else {
    words.push_back("-m");
    if (size > 0 && data[0] == '9')
      words.push_back("--c99");
    else if (size > 0 && data[0] == '8')
      words.push_back("--strict");
  }
#ifdef QK_FUZZ_CHECK_ONLY
  words.push_back("-n");
#else
  words.push_back("-E");
#endif
  // The source is named by its full path: the working folder stays as libFuzzer had it, so
  // relative corpus and artifact paths still hold.
  words.push_back(source);
  std::vector<char *> argv;
  for (std::string &w : words)
    argv.push_back(&w[0]);
  argv.push_back(nullptr);

  std::set<int> before = open_descriptors();
  set_exit_hook(end_run);
  try {
    front_end_main(static_cast<int>(words.size()), argv.data());
  } catch (const a_run_end &) {
  }
  // What the run kept until its end is given back, so that a long fuzzing session does not
  // grow by a run's memory every time. That includes the files a catastrophe left open: a
  // descriptor still open now is a stream the run lost (its buffer stays on the C library's
  // list of streams, where leak detection does not see it), so it ends the session.
  release_front_end_run();
  for (int fd : open_descriptors())
    if (before.count(fd) == 0) {
      std::fprintf(stderr, "qkfront fuzz: descriptor %d left open by the run\n", fd);
      std::abort();
    }
  return 0;
}
