#pragma once
#include "COMMON/OptionSink.h"
#include "qkcc/DriverException.h"
#include "qkcc/DriverObjectBase.h"
#include "qkcc/PhaseTable.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class CommandLineTable;
class CommandLineItem;
class ParameterList;

// A planning inconsistency: the run ends with exit code 223.
class MakePhaseTableException : public DriverException {
public:
  explicit MakePhaseTableException(unsigned checkNumber)
      : DriverException(223), checkNumber(checkNumber) {}
  unsigned checkNumber;
};

// The side files handed from builder to builder along one chain. Every file set
// in a slot must be used, released or consumed by the end of the chain.
class SubFiles {
public:
  enum Slot {
    FrontDebug = 0,
    BackDebug,
    DebugSide,
    InlineAsm,
    SectionData,
    InitData,
    FileNames,
    BlockInfo,
    Map,
    Check,
    SlotCount
  };
  // Throws MakePhaseTableException 539 when the slot already holds a file.
  void set(int slot, PhaseFile *file);
  PhaseFile *get(int slot) const { return slots_[slot]; }
  // Clears a slot; returns the file it held.
  PhaseFile *release(int slot);
  // Every pending file becomes a delete file of the phase, last set first.
  void consume(PhaseItem &phase);
  // Throws MakePhaseTableException 538 when slots are still pending.
  void finish() const;

private:
  PhaseFile *slots_[SlotCount] = {};
  std::vector<int> pending_;
};

// Builds the plan of a run: translates the options into each program's argument
// list, then makes the phases of every input and the link.
class MakePhaseTable : public DriverObjectBase, public OptionSink {
public:
  MakePhaseTable(const DriverContext &driver, const CommandLineTable &commandLine,
                 const ParameterList &parameters, RealPhaseTable &table);

  void makePhases();
  PhaseItem *dummyPhase();

  // OptionSink
  void addOption(Program program, const std::wstring &text) override;
  std::wstring createWorkFile(const std::wstring &logicalName) override;
  void setWorkFileContent(const std::wstring &logicalName, const std::string &bytes) override;

  // Receives the path of each driver usage record the front-end phases register.
  std::function<void(const std::wstring &)> addRecordFile;

  // Naming.
  std::wstring objectFileName(const std::wstring &fileName) const;
  std::wstring assemblerOutputName(const std::wstring &fileName) const;
  std::wstring bitcodeFileName(bool work, const std::wstring &fileName, bool &isWork) const;
  std::wstring outputOption() const;

  const std::vector<int> &list(Program program) const { return lists_[static_cast<int>(program)]; }

private:
  struct Input {
    int kind;
    std::wstring text;
    std::wstring fullPath;
  };

  void makeCommonOptions();
  void makeSourcePhases();
  void makePhasesForSource(const Input &item);
  void makeFrontendOnlyPlan(bool work);
  void makeAssemblyPlan();
  void makeObjectPlan();
  void makeLinkPlan();
  void makeTwoPassLinkPlan();
  void makeMergePlan();

  PhaseItem *newFrontendPhase(const std::wstring &output, const std::wstring &source, bool work);
  PhaseItem *makeFrontendOnlyChain(const Input &item, bool work, bool baseUnit,
                                   const std::wstring &objectBase, PhaseFile *map);
  void makeAssemblyChain(const Input &item);
  std::vector<PhaseItem *> makeCompileChain(const Input &item, PhaseFile *map);
  PhaseItem *makeAssemblerSourceChain(const Input &item);
  void makeMergeChain(const std::vector<PhaseItem *> &fronts, PhaseItem *assembler, PhaseFile *map);
  PhaseItem *makeEmptyObjectPhase(const Input &item);

  // Phase builders.
  void makePreprocessPhase(PhaseItem &phase);
  void makeFrontendPhase(PhaseItem &phase, SubFiles &sub, const std::wstring &sourcePath,
                         const std::wstring &objectPath, bool baseUnit);
  void makeBackendPhase(PhaseItem &phase, SubFiles &sub, const std::wstring &sourceName);
  void makeAssemblerPhase(PhaseItem &phase, SubFiles &sub, const std::wstring &sourceName);
  void makeLinkPhase(PhaseItem &phase, SubFiles &sub);

  void addInputFile(PhaseItem &phase, PhaseFile *file);
  // The content of the empty assembly source of a merge build's further sources.
  std::string emptyAssemblerText() const;
  void writeEmptyFile(const std::wstring &path) const;
  bool twoPassBuild() const;
  const std::wstring &currentFolder() const { return table_.nameAt(currentFolder_); }

  const CommandLineTable &commandLine_;
  const ParameterList &parameters_;
  RealPhaseTable &table_;
  PhaseItem *dummy_ = nullptr;
  std::vector<Input> inputs_;
  std::map<std::wstring, WorkFile *> workFiles_;
  int currentFolder_ = 0;
  int baseFolder_ = 0;
  int frontend_ = 0, clang_ = 0, adjust_ = 0, backend_ = 0, merge_ = 0, assembler_ = 0, linker_ = 0;
  std::vector<int> lists_[PROGRAM_COUNT];
};
