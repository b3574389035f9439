// libFuzzer targets: one input as a C source through the front end, either preprocessed
// (-E) or compiled without code generation (-n). The front end ends every run through
// exit_with_status; the exit hook turns that into an exception caught here, so one
// process runs many inputs. Messages go to the closed descriptors (-close_fd_mask=3).
#include <dirent.h>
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

std::set<int> open_descriptors() {
  std::set<int> fds;
  if (DIR *d = opendir("/proc/self/fd")) {
    while (dirent *e = readdir(d))
      if (e->d_name[0] != '.' && std::atoi(e->d_name) != dirfd(d))
        fds.insert(std::atoi(e->d_name));
    closedir(d);
  }
  return fds;
}

std::string &work_folder() {
  static std::string folder;
  if (folder.empty()) {
    char pattern[] = "/tmp/qkfront_fuzz_XXXXXX";
    if (mkdtemp(pattern) == nullptr)
      std::abort();
    folder = pattern;
    if (chdir(folder.c_str()) != 0)
      std::abort();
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

  // The first byte, when it is a digit, chooses the language mode.
  std::vector<std::string> words = {"qkfront", "-m", "--cpu=qk500"};
  if (size > 0 && data[0] == '9')
    words.push_back("--c99");
  else if (size > 0 && data[0] == '8')
    words.push_back("--strict");
#ifdef QK_FUZZ_CHECK_ONLY
  words.push_back("-n");
#else
  words.push_back("-E");
#endif
  words.push_back("x.c");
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
  // A run cut short by a catastrophe leaves its source files open.
  for (int fd : open_descriptors())
    if (before.count(fd) == 0)
      close(fd);
  return 0;
}
