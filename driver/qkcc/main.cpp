// qkcc: the compiler driver's entry point.
#include "qkcc/Driver.h"
#include "qkcc/ExitCodes.h"
#include "qkcc/FileSystem.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

unsigned runDriver(const std::vector<std::wstring> &args) {
  unsigned code = 0;
  QKDriver driver;
  try {
    code = driver.run(args);
  } catch (...) {
    code = exitCodeOf(std::current_exception(), stderr);
  }
  // Work files of a run that ended early go now; an error here gives the code.
  try {
    driver.shutdown();
    code = driver.closeOutputCopies(code);
  } catch (...) {
    code = exitCodeOf(std::current_exception(), stderr);
  }
  return code;
}

} // namespace

int main(int argc, char **argv) {
  std::vector<std::wstring> args;
  for (int i = 0; i < argc; ++i)
    args.push_back(fromFsPath(argv[i]));
  unsigned code;
  try {
    code = runDriver(args);
  } catch (...) {
    code = exitCodeOf(std::current_exception(), stderr);
  }
  std::fflush(stdout);
  std::fflush(stderr);
  return static_cast<int>(code & 0xFF);
}
