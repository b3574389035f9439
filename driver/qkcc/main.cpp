// qkcc: the compiler driver's entry point.
#include "COMMON/RangeList.h"
#include "qkcc/Driver.h"
#include "qkcc/DriverException.h"
#include "qkcc/FileSystem.h"

#include <cstdio>
#include <new>
#include <string>
#include <vector>

namespace {

unsigned internalErrorCode(unsigned thrown) {
  std::fputs("C0519997:Internal Error.", stderr);
  return thrown >= 101 && thrown <= 239 ? thrown : ExitCode::UnknownThrow;
}

unsigned runDriver(const std::vector<std::wstring> &args) {
  unsigned code = 0;
  QKDriver driver;
  try {
    code = driver.run(args);
  } catch (const DriverException &e) {
    code = e.code();
  } catch (const RangeListException &e) {
    code = e.code;
  }
  try {
    driver.shutdown();
  } catch (const DriverException &e) {
    code = e.code();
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
  } catch (const std::bad_alloc &) {
    std::fputs("C0519996:Out of memory.", stderr);
    code = ExitCode::OutOfMemory;
  } catch (unsigned thrown) {
    code = internalErrorCode(thrown);
  } catch (int thrown) {
    code = internalErrorCode(static_cast<unsigned>(thrown));
  } catch (...) {
    std::fputs("C0519997:Internal Error.", stderr);
    code = ExitCode::UnknownException;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  return static_cast<int>(code & 0xFF);
}
