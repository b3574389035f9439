// Stand-in for the outside code generator: accepts its command line, reads the front end's
// bitcode and writes its assembly module (data and a return per function) and, with
// -db2=FILE, a minimal ELF debug file.
#include "outside/common/StandIn.h"
#include "outside/qkback/AssemblyModule.h"
#include "outside/qkback/BitcodeAssembly.h"
#include "outside/qkback/Db2File.h"
#include "platform/AtomicOutputFile.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char *kProgram = "qkback";

struct CommandLine {
  std::string input;
  std::string output;
  std::string db2;
};

// Option names as the code generator's option library writes them: letters, digits, ".",
// "_" and "-".
bool isOptionName(const std::string &name) {
  if (name.empty())
    return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-')
      return false;
  return true;
}

bool parse(int argc, char **argv, CommandLine &cl, std::string &error) {
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    if (word.size() < 2 || word[0] != '-') {
      if (word.empty() || word == "-") {
        error = word.empty() ? "empty argument" : "reading from standard input is not supported";
        return false;
      }
      positional.push_back(word);
      continue;
    }
    std::string body = word.substr(word[1] == '-' ? 2 : 1);
    auto eq = body.find('=');
    std::string name = body.substr(0, eq);
    if (!isOptionName(name)) {
      error = "unknown argument form '" + word + "'";
      return false;
    }
    // -o and -db2 take a file as "-name=FILE" or "-name FILE".
    std::string *file = name == "o" ? &cl.output : name == "db2" ? &cl.db2 : nullptr;
    if (!file)
      continue;
    if (eq != std::string::npos)
      *file = body.substr(eq + 1);
    else if (i + 1 < argc)
      *file = argv[++i];
    else
      file->clear();
    if (file->empty()) {
      error = "option '-" + name + "' requires a file name";
      return false;
    }
  }
  if (positional.empty()) {
    error = "no input file";
    return false;
  }
  if (positional.size() > 1) {
    error = "too many input files: '" + positional[0] + "', '" + positional[1] + "'";
    return false;
  }
  cl.input = positional[0];
  if (cl.output.empty()) {
    error = "no output file (-o FILE)";
    return false;
  }
  return true;
}

int run(int argc, char **argv) {
  CommandLine cl;
  std::string error, input;
  if (!parse(argc, argv, cl, error) || !outside::readWholeFile(cl.input, input, error))
    return outside::fail(kProgram, error);
  // A bitcode file is read and must be well formed; any other input (the fixed outputs of
  // test programs) still gets the fixed module. The text goes to the output as it is made;
  // the output is put in place only when all of it was written.
  platform::AtomicOutputFile file;
  auto writeFailed = [&] {
    error = "cannot write file '" + cl.output + "': " + std::strerror(errno);
    return outside::fail(kProgram, error);
  };
  if (!file.open(cl.output))
    return writeFailed();
  unsigned bareFunctions = 0;
  if (qkback::looksLikeBitcode(input)) {
    bool sinkFailed = false;
    auto sink = [&](std::string_view piece) { return file.write(piece); };
    if (!qkback::assemblyFromBitcode(reinterpret_cast<const uint8_t *>(input.data()), input.size(),
                                     cl.input, sink, bareFunctions, error, sinkFailed))
      return sinkFailed ? writeFailed() : outside::fail(kProgram, error);
  } else if (!file.write(qkback::minimalAssemblyModule(cl.input))) {
    return writeFailed();
  }
  if (!file.commit())
    return writeFailed();
  if (!cl.db2.empty() && !outside::writeWholeFile(cl.db2, qkback::minimalDb2File(), error))
    return outside::fail(kProgram, error);
  // The user is told that the module's code is not there (the exit code stays 0).
  if (bareFunctions > 0)
    std::fprintf(stderr, "%s: warning: function bodies are not compiled: %u function%s written as a bare return\n",
                 kProgram, bareFunctions, bareFunctions == 1 ? "" : "s");
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  outside::TestHooks hooks;
  std::string error;
  if (!outside::readTestHooks("QKBACK", hooks, error))
    return outside::fail(kProgram, error);
  outside::runTestHooks(hooks);
  return outside::finalExitCode(hooks, run(argc, argv));
}
