#pragma once
// First pass over the qkcc command line: subcommand files expanded, every word
// classified into the CommandLineTable, input files counted.
#include <cstdint>
#include <string>
#include <vector>

#include "COMMON/CommandLineTable.h"

class DriverServices;
class ParameterList;

class CommandLineFrontAnalyzer {
public:
  struct InputKind {
    const wchar_t *extension; // nullptr ends the table
    int kind;
  };
  struct SplitRule {
    int kind; // 18 ends the table
    bool splitAtCommas;
  };

  CommandLineFrontAnalyzer(DriverServices &services, CommandLineTable &table,
                           ParameterList &parameters);
  virtual ~CommandLineFrontAnalyzer() = default;

  // argv[0] is the program path and is skipped.
  virtual void analyze(int argc, const std::wstring *argv);
  void analyze(const std::vector<std::wstring> &args) {
    analyze(static_cast<int>(args.size()), args.data());
  }
  virtual int result() const { return result_; }
  bool error() const { return error_; }

  // A subcommand file named by a word, or false.
  virtual bool commandFileName(const std::wstring &word, std::wstring &name);
  virtual size_t buildTable(const std::vector<std::wstring> &words);
  virtual int classifyShortOption(size_t index, const std::vector<std::wstring> &words);
  virtual int classifyLongOption(size_t index, const std::vector<std::wstring> &words);
  virtual void passThrough(const std::wstring &name, const std::wstring &value);
  virtual bool checkCommandFile(const std::wstring &path);

  // Reads the subcommand files a name refers to, appending their words.
  void readCommandFiles(const std::wstring &name, std::vector<std::wstring> &words);

protected:
  void reportError(uint32_t number, const std::wstring &arg);
  void splitPassThrough(int kind, const std::wstring &value);
  void addDriverOption(const std::wstring &text);
  void addInputFile(const std::wstring &fileText);
  void recordCommandLine();
  bool readOneCommandFile(const std::wstring &path, std::vector<std::wstring> &words);

  DriverServices &services_;
  std::vector<std::wstring> wordList_;
  CommandLineTable &table_;
  ParameterList &parameters_;
  bool error_ = false;
  int result_ = 0;
  const InputKind *inputKinds_ = nullptr;
  const SplitRule *splitRules_ = nullptr;
};

// The QK500 family's analyzer: its input kinds, split rules, short options and
// pass-through names.
class QKCommandLineFrontAnalyzer : public CommandLineFrontAnalyzer {
public:
  QKCommandLineFrontAnalyzer(DriverServices &services, CommandLineTable &table,
                             ParameterList &parameters);
  bool commandFileName(const std::wstring &word, std::wstring &name) override;
  int classifyShortOption(size_t index, const std::vector<std::wstring> &words) override;
  void passThrough(const std::wstring &name, const std::wstring &value) override;
};
