// Stand-in for the outside template prelinker: reads the interface file the linker names and
// succeeds without instantiating anything.
#include "outside/common/StandIn.h"

#include <string>

namespace {

constexpr const char *kProgram = "qkinst";

int run(int argc, char **argv) {
  std::string interfaceFile;
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    if (word.empty())
      return outside::fail(kProgram, "empty argument");
    if (word[0] == '-')
      continue;
    if (!interfaceFile.empty())
      return outside::fail(kProgram,
                           "more than one interface file: '" + interfaceFile + "', '" + word + "'");
    interfaceFile = word;
  }
  std::string contents, error;
  if (!interfaceFile.empty() && !outside::readWholeFile(interfaceFile, contents, error))
    return outside::fail(kProgram, error);
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  outside::TestHooks hooks;
  std::string error;
  if (!outside::readTestHooks("QKINST", hooks, error))
    return outside::fail(kProgram, error);
  outside::runTestHooks(hooks);
  return outside::finalExitCode(hooks, run(argc, argv));
}
