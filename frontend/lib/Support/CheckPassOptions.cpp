#include "lib/Support/CheckPassOptions.h"

#include <cstdio>

#include "lib/Support/ErrorHandling.h"

namespace llvm {

namespace {

bool armed = false;
std::vector<std::string> forbidden;

} // namespace

void checkPassOptions(uint32_t architecture) {
  if (architecture == 0)
    return;
  armed = true;
  if (architecture > 5)
    reportInternalError("Illegal architecture was input", __FILE__, __LINE__);
  if (architecture == 1)
    forbidden.insert(forbidden.end(), {"-module-map-pass", "-module-address", "-literal-collector",
                                       "-load-collector", "-direct-branch-collector"});
  forbidden.insert(forbidden.end(),
                   {"-branching-basic-block-splitter", "-callframesize", "-collector-metadata", "-def-use-chain",
                    "-empty-block-eliminator", "-global-variable-map", "-liveintervals", "-livevars",
                    "-machine-cse", "-machine-dbgvalue-verify", "-machinedomtree", "-machine-licm",
                    "-machine-loops", "-machinemoduleinfo", "-machine-sink", "-peephole-opts",
                    "-phi-node-elimination", "-spillrestoreslotinserter", "-spillrestoreslotremover",
                    "-simple-register-coalescing", "-strong-phi-node-elimination", "-twoaddressinstruction",
                    "-unreachableblockelim"});
}

bool rejectPassOptions(const std::vector<std::string> &words, const std::string &program) {
  if (!armed)
    return false;
  bool rejected = false;
  for (const std::string &word : words) {
    if (word.empty() || word[0] != '-')
      continue;
    for (const std::string &name : forbidden) {
      if (word == name) {
        std::fprintf(stderr, "%s: Unknown command line argument '%s'.  Try: '%s --help'\n", program.c_str(),
                     word.c_str(), program.c_str());
        rejected = true;
        break;
      }
    }
  }
  return rejected;
}

} // namespace llvm
