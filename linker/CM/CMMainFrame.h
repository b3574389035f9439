// The one link driver of a run: command line, process dispatch, link phases, exit.
#pragma once

#include "CD/CDCommandLine.h"
#include "CD/CDCommandTree.h"
#include "CM/CMString.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

class DFAccessor;
class MUMakeUdFile;
class OBMapManage;
class OBMapManageBinary;
class OBModel;
class OBRamInitTable;
class OBVectorMng;
class OBSymbolCpuManageBase;

class CMMainFrame {
public:
  CMMainFrame();
  ~CMMainFrame();

  // The frame of this run, null outside a run.
  static CMMainFrame *current() { return s_current; }

  // Runs qklink with its command line; returns the exit code (0 "Completed", 1 "Abort").
  int run(int argc, const char *const *argv);

  // Prints the completion or abort line the first time, removes unclosed outputs and ends
  // the program with the code.
  [[noreturn]] static void terminate(int code);
  // Tests replace the final exit (the handler must not return, e.g. it throws).
  static void setExitHandler(void (*handler)(int)) { s_exitHandler = handler; }
  // The writer of a link's outputs; without one the output step reports that this
  // version makes no output (tests put their own in).
  using OutputWriter = int (*)(CMMainFrame &);
  static void setOutputWriter(OutputWriter writer) { s_outputWriter = writer; }

  static const char *versionLine();
  static const char *noticeLine();

  // Every option text read from the command line and subcommand files, one per line.
  int writeOptionList(class IOFile &listing) const;
  // Records the link's language code (1 to 6) when none is recorded yet.
  void setLanguage(uint8_t code);
  uint8_t mf_language = 0;

  CDCommandTree &commands() { return mf_commands; }
  const CDCommandTree &commands() const { return mf_commands; }
  // Whether -optimize selects an optimisation (given, not "0").
  bool optimizeSelected() const;
  uint16_t optimizeFlagWord() const;
  const CDCommandLine &commandLine() const { return mf_commandLine; }
  OBModel &model() { return *mf_model; }
  // The binary map of this link, made on first use (the layout asks it before the map step).
  OBMapManageBinary &binaryMap();
  // The device of the link (the device option's file), null without one.
  DFAccessor *deviceAccessor() const { return mf_device.get(); }
  // Where ZM16 sections may lie; null until the options are checked.
  class OBMemoryAreaMng *memoryAreas() const { return mf_memoryAreas.get(); }
  // The vector table of the link (VT and ZM16).
  const OBVectorMng &vectors() const { return *mf_vectors; }

  // Target record of the link: ELF machine (36 QK500, 173 VT, 197 ZM16, 0 until known).
  uint16_t mf_machine = 0;
  uint8_t mf_manglingKind = 0;
  uint8_t mf_process = 0;
  uint8_t mf_mergeKind = 0;

  // Whether the investigate option gave the key with exactly that number.
  bool checkRegistrationItem(const char *key, int number);

  // The link phases in order, with their trace labels.
  struct Phase {
    const char *label;
    int (CMMainFrame::*run)();
  };
  static const Phase linkPhases[];
  static const unsigned linkPhaseCount;

  // The file of separate debug information (sdebug), "" without outputs.
  CMString debugFileName() const;

  // Empties the model and the link's records before the next link of the run.
  void resetForNextLink();
  // The list file of the link, null before "output map list 1".
  OBMapManage *listFile() const { return mf_map.get(); }
  // Builds the list model ("output map list 1"); the absolute update runs it at its
  // output step, once the original's sections have their names back.
  int listPhase1();

private:
  void printLogo() const;
  // One link: its message options, its inputs, its process.
  int runLink();
  // Puts the link's staged outputs in place, or removes them; the link's result.
  int finishOutputs(int succeeded);
  // The message options of the link go to the message service.
  void applyMessageOptions();
  int dispatch();
  void detectImageFormat(bool &allAbsolute);
  int processLink();
  int processConvert();
  int processMerge();
  int processLibrary();
  int processAbsUpdate();
  int loadInputs();
  int runLinkPhases();
  int outputStep();
  void writeUsageRecord();
  void calcTotalSize();
  // The model's lists on standard output (investigate key OB).
  void dumpModel() const;

  // Link phases; each returns 1 to go on.
  int phaseExpressDebugInfo();
  int phaseMergeDwarfTable();
  int phaseReviseDwarfTable();
  int phaseCalculateDebugSectionSize();
  int phaseReviseDwarfTable2();
  int phaseResolveDebugSectionAddress();
  int phaseResolveDebugSymbolAddress();
  int phaseSolveSymbols();
  int phaseCheckSymbols();
  int phaseWeakToGlobal();
  // ZM16 option bytes, debug monitor and security IDs; the vector section when collected.
  void makeDeviceSections(bool vectors);
  int phaseEditSymbols();
  int phaseCheckDebugOption();
  int phaseSolveAddress();
  int phaseOptimize();
  int phaseSolveSymbolValues();
  int phaseCheckSection();
  int phaseRelocateObject();
  int phaseRelocateDebug();
  // "output map list 1": the list file's model; written after the output.
  int phaseMapList1();
  int phaseSolveUndefined();
  int phaseFsymbol();
  int phaseVfinfo();
  int phaseJumpEntries();
  // The first output's name, else the first input's (files written beside the output).
  std::string firstOutputName() const;
  int writeListFile();
  // The weak rules of the link: 1 "CORVANE", 2 "CLANG" (the option, else by the link's
  // family and name-mangling kind).
  int weakSolver() const;
  // With debug information and several outputs: sdebug for VT, else W1000 and no debug.
  void checkDebugOption();
  // W1402 and the optimize option reset when -start has parentheses.
  void checkOptimizeOption();
  // Reads the device option's file once the family is known (the option is reset when the
  // file is of another family or version).
  void prepareDevice();
  // -vfinfo outside ZM16 (W1000) or without -device (W1001) is dropped.
  void checkVfinfoOption();

  CDCommandTree mf_commands;
  CDCommandLine mf_commandLine{mf_commands};
  std::unique_ptr<OBModel> mf_model;
  std::chrono::steady_clock::time_point mf_start;
  // The usage record of the run: one element per link that asked for it.
  std::unique_ptr<MUMakeUdFile> mf_usage;
  // The stack use of the linked program's functions, for the usage record.
  std::vector<uint32_t> mf_stackUse;
  // The family's linker-defined symbols and the RAM initialisation table of the link.
  std::unique_ptr<OBSymbolCpuManageBase> mf_symbolManager;
  std::unique_ptr<OBRamInitTable> mf_ramInitTable;
  std::unique_ptr<OBVectorMng> mf_vectors;
  std::unique_ptr<DFAccessor> mf_device;
  // Set when overlays of the start option switched optimisation off.
  bool mf_optimizeDropped = false;
  std::unique_ptr<class OBMemoryAreaMng> mf_memoryAreas;
  // The list file of the link.
  std::unique_ptr<OBMapManage> mf_map;
  // The binary map: checked against the map the units were compiled with, then written.
  std::unique_ptr<OBMapManageBinary> mf_binaryMap;
  int binaryMapStep();
  void reportUnusedSymbols();

  static CMMainFrame *s_current;
  static void (*s_exitHandler)(int);
  static OutputWriter s_outputWriter;
  static bool s_terminating;
};
