#pragma once
// The per-program argument lists that the translation of the stored options fills.
// Phase planning implements OptionSink (interning the texts in its name table);
// ArgumentLists is a plain implementation for callers that only want the words.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

enum class Program { Frontend = 0, Clang, Adjust, Backend, Merge, Assembler, Linker };
constexpr int PROGRAM_COUNT = 7;

class OptionSink {
public:
  virtual ~OptionSink() = default;

  // Appends exactly one argument to the program's list.
  virtual void addOption(Program program, const std::wstring &text) = 0;
  // Creates the work file of the run's dummy phase with this logical name and returns
  // the text that names it inside an argument.
  virtual std::wstring createWorkFile(const std::wstring &logicalName) = 0;
  // Replaces the content of a work file made by createWorkFile.
  virtual void setWorkFileContent(const std::wstring &logicalName, const std::string &bytes) = 0;

  void addFrontendOption(const std::wstring &t) { addOption(Program::Frontend, t); }
  void addClangOption(const std::wstring &t) { addOption(Program::Clang, t); }
  void addAdjustOption(const std::wstring &t) { addOption(Program::Adjust, t); }
  void addBackendOption(const std::wstring &t) { addOption(Program::Backend, t); }
  void addMergeOption(const std::wstring &t) { addOption(Program::Merge, t); }
  void addAssemblerOption(const std::wstring &t) { addOption(Program::Assembler, t); }
  void addLinkerOption(const std::wstring &t) { addOption(Program::Linker, t); }
};

class ArgumentLists : public OptionSink {
public:
  void addOption(Program program, const std::wstring &text) override {
    lists_[static_cast<int>(program)].push_back(text);
  }
  std::wstring createWorkFile(const std::wstring &logicalName) override {
    workFiles_[logicalName];
    return logicalName;
  }
  void setWorkFileContent(const std::wstring &logicalName, const std::string &bytes) override {
    workFiles_[logicalName] = bytes;
  }

  const std::vector<std::wstring> &list(Program program) const {
    return lists_[static_cast<int>(program)];
  }
  const std::map<std::wstring, std::string> &workFiles() const { return workFiles_; }

private:
  std::array<std::vector<std::wstring>, PROGRAM_COUNT> lists_;
  std::map<std::wstring, std::string> workFiles_;
};

class ParameterList;
class CommandLineTable;

// Fills the argument lists from the stored options: "-nologo" for the linker unless
// -v, every registered option in registry order, then the pass-through items of the
// command line in command-line order.
void translateOptions(const ParameterList &parameters, const CommandLineTable &table,
                      OptionSink &sink);

// An impossible state of the option model (a program fault). The run frame reports
// it as an internal error (C0511200, exit 226), with the source text when one is given.
struct InternalError {
  const wchar_t *sourceFile;
  uint32_t number;
};
