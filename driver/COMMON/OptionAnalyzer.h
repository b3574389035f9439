/*
 * Turns parsed command-line items into parameter values and decides whether the driver goes on.
 * Each item is paired with a table row whose check validates the argument and stores the derived
 * data in the item, and whose action then writes to the shared ParameterList. Messages collect in
 * the items until the groups have run, and stop_ and result_ carry the outcome. Rules between
 * options and the predefined macros come last, because they need the final values of all options.
 * The caller runs analyze once and then reads stop and result.
 */
#pragma once
// Second pass over the command line: binds every item to its option-table row, runs
// checks and actions group by group, prints their messages in command-line order,
// applies the rules between options and the predefined macros.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "COMMON/CommandLineTable.h"
#include "COMMON/Messages.h"
#include "COMMON/OptionItem.h"
#include "COMMON/ParameterList.h"

class DriverServices;

// Checks, actions and rules share one convention: a bool result of true means failure, or that an
// option is ignored, and false means carry on.
class OptionAnalyzer {
public:
  // Keeps references only, and the bound items point into the table, so all three objects must
  // outlive the analyzer and the table must keep its items.
  OptionAnalyzer(DriverServices &services, CommandLineTable &table, ParameterList &parameters);

  // Meant for one call per object: items_, stop_ and the stored parameters are not reset, so a
  // second call would bind the items again.
  void analyze();
  // True does not mean failure by itself: help, version and a command line without inputs also
  // stop the run. Read it together with result.
  bool stop() const { return stop_; }
  int result() const { return result_; }
  const std::wstring &helpPath() const { return helpPath_; }

  // Called after the analysis when -MAKEUD named a folder; the run frame creates
  // the usage record there (unless -PARTICULAR, it fills its option record too).
  std::function<void(ParameterList &)> createUsageRecord;

  // Argument checks
  bool checkNone(OptionItem &item);
  // Checks and actions are called through member pointers held in the option rows, so each must
  // keep the signature bool(OptionItem &).
  bool checkNoArgument(OptionItem &item);
  bool checkArgumentRequired(OptionItem &item);
  bool checkOptionalList(OptionItem &item);
  bool checkListRequired(OptionItem &item);
  // Leaves the value in item.number for the action.
  bool checkNumber(OptionItem &item);
  // Leaves its answer in item.flagValue.
  bool checkDebugFlag(OptionItem &item);
  bool checkFolderList(OptionItem &item);
  bool checkUsageFolder(OptionItem &item);
  bool checkOutputPath(OptionItem &item);
  bool checkOutputFileOrFolder(OptionItem &item);
  bool checkOutputFile(OptionItem &item);
  bool checkInputFile(OptionItem &item);
  bool checkInputFileList(OptionItem &item);

  // Short options
  bool actVersion(OptionItem &item);
  // An action can take the item's values, paths and number as validated, because analyze calls it
  // only after the row's check returned false.
  bool actVerbose(OptionItem &item);
  bool actHelp(OptionItem &item);
  bool actOutput(OptionItem &item);
  bool actDebug(OptionItem &item);
  bool actPreprocessOnly(OptionItem &item);
  bool actDependencies(OptionItem &item);
  bool actAssemblyOnly(OptionItem &item);
  bool actObjectOnly(OptionItem &item);
  bool actDefine(OptionItem &item);
  bool actUndefine(OptionItem &item);
  bool actInclude(OptionItem &item);
  bool actOptimize(OptionItem &item);
  bool actUnknown(OptionItem &item);
  // Long options
  bool actObjPath(OptionItem &item);
  bool actAsmPath(OptionItem &item);
  bool actPrepPath(OptionItem &item);
  bool actGLine(OptionItem &item);
  bool actCommon(OptionItem &item);
  bool actCpu(OptionItem &item);
  bool actQuit(OptionItem &item);
  bool actPreinclude(OptionItem &item);
  bool actPreprocessItems(OptionItem &item);
  bool actStrictStd(OptionItem &item);
  bool actEnumType(OptionItem &item);
  bool actReserveR2(OptionItem &item);
  bool actEp(OptionItem &item);
  bool actVolatile(OptionItem &item);
  bool actDblSize(OptionItem &item);
  bool actRound(OptionItem &item);
  bool actAlign4(OptionItem &item);
  bool actStoreReg(OptionItem &item);
  bool actSection(OptionItem &item);
  bool actStuff(OptionItem &item);
  bool actCheck(OptionItem &item);
  bool actMisra(OptionItem &item);
  bool actIgnoreFilesMisra(OptionItem &item);
  bool actCheckLanguageExtension(OptionItem &item);
  bool actMisraIntermodule(OptionItem &item);
  bool actSourceCheckOnly(OptionItem &item);
  bool actUseFp16(OptionItem &item);
  bool actStackProtector(OptionItem &item);
  bool actStackProtectorAll(OptionItem &item);
  bool actCharacterSet(OptionItem &item);
  bool actIntermodule(OptionItem &item);
  bool actInlineStrcpy(OptionItem &item);
  bool actMergeString(OptionItem &item);
  bool actAlias(OptionItem &item);
  bool actMergeFiles(OptionItem &item);
  bool actWholeProgram(OptionItem &item);
  bool actLibrary(OptionItem &item);
  bool actPack(OptionItem &item);
  bool actMisalign(OptionItem &item);
  bool actBitOrder(OptionItem &item);
  bool actPassSource(OptionItem &item);
  bool actNoCompilerInfo(OptionItem &item);
  bool actSwitch(OptionItem &item);
  bool actRegMode(OptionItem &item);
  bool actFloat(OptionItem &item);
  bool actFxu(OptionItem &item);
  bool actCallJump(OptionItem &item);
  bool actFarJump(OptionItem &item);
  bool actDiv(OptionItem &item);
  bool actCref(OptionItem &item);
  bool actCheckDivOv(OptionItem &item);
  bool actUseFmaf(OptionItem &item);
  bool actUseRecipf(OptionItem &item);
  bool actRelaxedMath(OptionItem &item);
  bool actApproximate(OptionItem &item);
  bool actUnorderedCmpf(OptionItem &item);
  bool actMultiLevel(OptionItem &item);
  bool actNothing(OptionItem &item);
  bool actPatch(OptionItem &item);
  bool actErrorFile(OptionItem &item);
  bool actExecTime(OptionItem &item);
  bool actNoWarning(OptionItem &item);
  bool actPassThroughRow(OptionItem &item);
  bool actCheckExclusionControl(OptionItem &item);
  bool actResbankMode(OptionItem &item);
  bool actInsertDbtag(OptionItem &item);
  bool actPic(OptionItem &item);
  bool actPirod(OptionItem &item);
  bool actPid(OptionItem &item);
  bool actR4(OptionItem &item);
  bool actLang(OptionItem &item);
  bool actChangeMessage(OptionItem &item);
  bool actControlFlowIntegrity(OptionItem &item);
  bool actGoptimize(OptionItem &item);
  bool actMM(OptionItem &item);
  bool actMP(OptionItem &item);
  bool actMT(OptionItem &item);
  bool actGdbCompatible(OptionItem &item);
  bool actMakeud(OptionItem &item);
  bool actParticular(OptionItem &item);
  // Input files
  bool actInputFile(OptionItem &item);
  // Debug keywords
  bool actIgnoreFeWarning(OptionItem &item);
  bool actRemoveTempFile(OptionItem &item);
  bool actDoNotCleanOldWork(OptionItem &item);
  bool actDumpPhaseBefore(OptionItem &item);
  bool actDumpPhaseAfter(OptionItem &item);
  bool actDumpCommandTable1(OptionItem &item);
  bool actDumpCommandTable2(OptionItem &item);
  bool actRedirectStdout(OptionItem &item);
  // Also called directly for the version report with a temporary item, so it must not keep a
  // pointer to the item it receives.
  bool actFakeExecute(OptionItem &item);
  bool actFeBug(OptionItem &item);
  bool actBeBug(OptionItem &item);
  bool actAsmBug(OptionItem &item);
  bool actLkBug(OptionItem &item);
  bool actQuitFe(OptionItem &item);

  // The three closing notice lines of the version report.
  static const wchar_t *const NOTICE_LINES[3];
  static const wchar_t *const BANNER;

private:
  // Messages and names
  std::wstring message(uint32_t number, const std::vector<std::wstring> &args);
  // Only buffers the text in the item. Nothing is printed here, and whether the message fails the
  // run is decided when the buffers are classified.
  void addMessage(OptionItem &item, uint32_t number, const std::vector<std::wstring> &args) {
    item.addMessage(message(number, args));
  }
  bool invalidArgument(OptionItem &item); // E0511113 with the row name; returns true
  // For cases where the row name alone would not tell the user which option is meant.
  bool invalidArgument(OptionItem &item, const std::wstring &name);
  std::wstring exitPhaseName() const;
  // Resolves a path against the current folder held in the parameters, so that folder must be set
  // before any path check runs.
  std::wstring joined(const std::wstring &path) const;

  // Ignore rule for an exit phase; true when the option is ignored.
  bool ignored(OptionItem &item, int level);

  // Setters with the repeat warning
  template <class T> void setValue(OptionItem &item, Parameter<T> &p, T value);
  void setPath(OptionItem &item, Parameter<FilePath> &p, const FilePath &path);
  // Has its own setter because the warning names the two competing phases instead of the repeated
  // option.
  bool setExitPhase(OptionItem &item, Param::exit_phase_no phase, const std::wstring &name);
  // Stores without a repeat warning and therefore needs no item; a later value silently replaces
  // an earlier one.
  template <class T> void setDirect(Parameter<T> &p, T value) { p.set(value, Source::USER); }

  // Path checks: true for failure
  bool inputFileCheck(OptionItem &item, const std::wstring &text, const std::wstring &name,
                      FilePath &out);
  // Fills out in both cases, but leaves fullPath empty on failure.
  bool outputFileCheck(OptionItem &item, const std::wstring &text, FilePath &out);
  // 0 passed, 1 failed (a file), 2 passed with a warning (missing)
  int folderCheck(OptionItem &item, const std::wstring &text, FilePath &out);

  bool macros(OptionItem &item, bool define);
  bool optimizeElement(OptionItem &item, const std::wstring &name, const std::wstring &value,
                       bool hasValue, bool first);
  bool stackProtector(OptionItem &item, bool all);
  bool debugNumber(OptionItem &item, Parameter<unsigned long> &p);

  // Version report, help text and the rules between options
  void versionReport();
  void printHelp();
  // Returns true for an error. It can also set stop_ without an error when there are no inputs, so
  // the caller must look at both.
  bool applyRules();
  // Called from within applyRules once the rules have settled the values. It can set error to true
  // but does not clear it.
  void predefineMacros(bool &error);

  DriverServices &services_;
  CommandLineTable &table_;
  ParameterList &parameters_;
  // Kept in command-line order, which the message output relies on.
  std::vector<std::unique_ptr<OptionItem>> items_;
  bool stop_ = false;
  // 0 or -1 in analyze; it stays 0 when the run stops without a failure.
  int result_ = 0;
  // Empty means that no help text is to be printed.
  std::wstring helpPath_;
  // Rows that ignored has already reported, compared by address.
  std::vector<const OptionRow *> reportedIgnored_;
};

// The last value wins. A user value of 1 followed by 2 warns and stores 2, while 2 followed by 2
// is silent.
template <class T> void OptionAnalyzer::setValue(OptionItem &item, Parameter<T> &p, T value) {
  if (p.source >= Source::USER && !(p.value == value))
    addMessage(item, MSG_SPECIFIED_TWICE, {item.rowName()});
  p.set(value, Source::USER);
}
