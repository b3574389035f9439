#pragma once
#include "qkcc/DriverObjectBase.h"
#include "qkcc/OutputGuard.h"
#include "qkcc/ResponseQuoting.h"

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class RealPhaseTable;

// Local date and time with milliseconds (phase start times, the execution log).
struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};
LocalTime currentLocalTime();

// Work-file references inside argument words are written between two of these
// marks. The mark is a lone surrogate that no decoded argument or file name can
// hold, so user text (even with "|") is never taken for a reference.
constexpr wchar_t kFileReferenceMark = static_cast<wchar_t>(0xD800);

enum PhaseState {
  StateWait = 0,
  StateReady,
  StateRunning,
  StateSuccess,
  StateFailure,
  StateImpossible
};

enum FileKind {
  KindNamed = 1,        // a user's source, object or kept output
  KindLibrary = 2,      // a user's library
  KindWrittenFixed = 3, // a kind-4 file after its content was written
  KindContentFixed = 4, // content at a fixed name
  KindWork = 5,         // named in the work folder when its producer starts
  KindContentWork = 6,  // the same, with content
  KindNamedWork = 7,    // a named (and written) work file, deleted when no longer needed
  KindDeleted = 8,      // a work file that has been deleted
};

// One file named by the plan.
class PhaseFile {
public:
  PhaseFile(RealPhaseTable &table, std::wstring name, int kind, int index)
      : name(std::move(name)), kind(kind), index(index), table(table) {}
  virtual ~PhaseFile() = default;
  virtual bool isWorkFile() const { return false; }

  // Its name, or its reference while it has no real path yet.
  std::wstring text() const;
  std::wstring placeholder() const;
  // The reference as the debug dump shows it: "|" and eight letters "a".."p" and "|".
  std::wstring dumpPlaceholder() const;

  std::wstring name;
  int kind;
  int index;
  RealPhaseTable &table;
};

// A work file with bytes to write before its producing phase starts.
class WorkFile : public PhaseFile {
public:
  using PhaseFile::PhaseFile;
  bool isWorkFile() const override { return true; }
  // Writes the content; 0, or the message number of the failure (open, write).
  unsigned writeContent();

  std::string content;
};

// One start of one program.
class PhaseItem {
public:
  explicit PhaseItem(RealPhaseTable &table) : table(table) {}

  void addInput(const std::wstring &name);
  void addOutput(const std::wstring &name);
  PhaseFile *addWorkOutput(const std::wstring &name);
  WorkFile *addContentWorkOutput(const std::wstring &name);
  void addExistingOutput(PhaseFile *file);
  void addDeleteFile(PhaseFile *file);
  void addCommandArgument(const std::wstring &text);
  void addResponseArgument(const std::wstring &text);
  // A response-file word made of an option text and a file name (a file's text: its
  // name or its reference); the name is quoted for the reader however it is spelt.
  void addResponseFileArgument(const std::wstring &option, const std::wstring &fileText);
  void appendCommandArguments(const std::vector<int> &indexes);
  void appendResponseArguments(const std::vector<int> &indexes);

  // Execution.
  // Names every work output; returns the wanted path of the first that could not
  // be reserved (empty when all were).
  std::wstring nameWorkOutputs();
  void deleteAfterRun();
  int deleteOutputOnFailure(int exitCode);
  void markSucceeded();
  void markFailed();
  void markImpossible();

  PhaseFile *primaryInput() const { return inputFiles.empty() ? nullptr : inputFiles[0]; }
  PhaseFile *primaryOutput() const { return outputFiles.empty() ? nullptr : outputFiles[0]; }

  int index = -1;
  int exeFile = 0;
  int currentPath = 0;
  PhaseFile *responseFile = nullptr;
  std::vector<int> commandLine;
  std::vector<int> subCommandLine;
  std::vector<PhaseFile *> inputFiles;
  std::vector<PhaseFile *> outputFiles;
  std::vector<PhaseFile *> deleteFiles;
  std::vector<int> after;
  std::vector<int> before;
  int state = StateWait;
  int deleteOutputMode = 0; // 2: the primary output goes when the phase fails
  bool primaryOutputExisted = false;
  LocalTime startTime;
  RealPhaseTable &table;
  bool acceptExitCode1 = false;
  int separator = 0;
  ResponseSyntax responseSyntax = ResponseSyntax::Blanks;
};

// The name table: interned texts, index 0 the empty text.
class Phase {
public:
  Phase() { addFileName(std::wstring()); }
  int addFileName(const std::wstring &text);
  const std::wstring &nameAt(int index) const { return names_.at(static_cast<size_t>(index)); }
  int nameCount() const { return static_cast<int>(names_.size()); }
  // Marks the text at index as an option text of `prefix` characters and a file name.
  void markFileName(int index, size_t prefix) { fileNamePrefixes_[index] = prefix; }
  // True, with the option text's length, when the text at index holds a file name.
  bool fileNamePrefix(int index, size_t &prefix) const;

private:
  std::vector<std::wstring> names_;
  std::unordered_map<std::wstring, int> indexes_;
  std::unordered_map<int, size_t> fileNamePrefixes_;
};

class PhaseTable : public Phase, public DriverObjectBase {
public:
  explicit PhaseTable(const DriverContext &driver) : DriverObjectBase(driver) {}
  virtual PhaseItem *newPhase(int program) = 0;
  virtual void addOrder(int later, int earlier) = 0;
  virtual void removeOrder(int later, int earlier) = 0;
  virtual PhaseFile *newFile(const std::wstring &name, int kind) = 0;
  virtual PhaseFile *findFile(const std::wstring &name) = 0;
  virtual std::wstring dump() const = 0;
};

// The plan of one run: phases, files, order pairs, the ready queue and the work folder.
class RealPhaseTable : public PhaseTable {
public:
  explicit RealPhaseTable(const DriverContext &driver) : PhaseTable(driver) {}
  ~RealPhaseTable() override;

  PhaseItem *newPhase(int program) override;
  void addOrder(int later, int earlier) override;
  void removeOrder(int later, int earlier) override;
  PhaseFile *newFile(const std::wstring &name, int kind) override;
  PhaseFile *findFile(const std::wstring &name) override;
  std::wstring dump() const override;

  void enqueueReady(PhaseItem *phase);
  void enqueueReadyFront(PhaseItem *phase);
  PhaseItem *takeReady();
  // Creates the work folder when a work file is planned; false when it cannot.
  bool makeWorkFolder();
  void removeWorkFolder();
  void deleteRemainingWorkFiles();
  // Replaces the work-file references of a text by the files' current names.
  std::wstring expandPlaceholders(const std::wstring &text) const;
  // Writes an echo text on the driver's error stream.
  void echo(const std::wstring &text) const;

  PhaseItem *phase(int index) const { return phases_.at(static_cast<size_t>(index)).get(); }
  int phaseCount() const { return static_cast<int>(phases_.size()); }
  PhaseFile *file(int index) const { return files_.at(static_cast<size_t>(index)).get(); }
  int fileCount() const { return static_cast<int>(files_.size()); }
  const std::deque<PhaseItem *> &readyQueue() const { return ready_; }

  // Settings taken from the execution settings once the options are known.
  bool verbose = false;
  bool removeTempFile = true;

  int baseFolder = 0;
  int workFolder = 0;
  bool workFolderNeeded = false;
  // The user's outputs as they were before their phases ran.
  OutputGuard outputGuard;

private:
  std::vector<std::unique_ptr<PhaseItem>> phases_;
  std::vector<std::unique_ptr<PhaseFile>> files_;
  std::deque<PhaseItem *> ready_;
};
