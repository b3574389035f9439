#pragma once
// The assembler's option store and command-line pass: options, "@" subcommand files and
// input files.
#include <memory>
#include <string>
#include <vector>

#include "Options.h"

namespace LibAsm {

class OptionManager;
class DefineTable;
class OutputFile;

class HvbCommandLine {
public:
  // `errorFile` is the driver's -Xerror_file copy, opened by the pass when the option is given.
  HvbCommandLine(std::vector<std::string> &inputs, OutputFile &errorFile);
  ~HvbCommandLine();

  // Each returns true on failure.
  bool parse(int argc, const char *const *argv);
  bool readSubcommandFile(const std::string &path);
  bool processArgument(const std::string &text);
  void recordSubcommandText(const std::string &fullPath, const std::string &bytes, bool utf8);
  bool checkOutputFolders();
  bool finishOptions();
  void addPredefinedSymbols();
  void addDefinition(const std::string &name, const std::string *value);
  void reserveDefinitions(size_t count) { assembly_.defines.reserve(count); }

  AssemblyOptions &assemblyOptions() { return assembly_; }
  RunOptions &runOptions() { return run_; }
  std::vector<std::string> &inputs() { return inputs_; }

private:
  bool argumentPass(int argc, const char *const *argv);
  bool splitSubcommandText(const std::string &path, const std::string &text);

  AssemblyOptions assembly_;
  RunOptions run_;
  std::vector<std::string> &inputs_;
  OutputFile &errorFile_;
  std::vector<std::string> readingStack_;
  std::unique_ptr<DefineTable> defines_;
  std::unique_ptr<OptionManager> options_;
  std::string collected_;
};

// Version and help output (standard error and the message copy).
void print_version();
void print_banner();
void print_help();
void print_full_help();

extern const char *const kProductName;
extern const char *const kProductVersion;
extern const char *const kProductVersionDate;

} // namespace LibAsm
