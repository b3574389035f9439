#pragma once
#include "COMMON/DriverServices.h"
#include "qkcc/DriverObjectBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CommandLineFrontAnalyzer;
class CommandLineTable;
class ExecuteParameter;
class MakePhaseTable;
class MessageDB;
class OutputMessage;
class OutputStream;
class ParameterList;
class QKGatherDriverInfo;
class RealPhaseTable;
class ShowMessage;

// One qkcc run: creates the worker objects in a fixed order, analyses the command
// line, plans and executes the phases, writes the usage record and returns the
// exit code.
class Driver : public DriverServices {
public:
  Driver();
  ~Driver() override;

  unsigned run(std::vector<std::wstring> args);
  // Removes what an early end left behind (work files and folder). A
  // DriverException thrown here gives the exit code.
  void shutdown();
  // Closes the copies of the error and output streams (-Xerror_file, redirect_stdout). A
  // copy that could not be opened or written is reported (E0511139, E0511141) and turns a
  // successful run's exit code into 1; other codes stay.
  unsigned closeOutputCopies(unsigned code);

  const DriverContext &context() const { return context_; }

  // DriverServices
  std::wstring makeMessage(uint32_t number, const std::vector<std::wstring> &args) override;
  bool show(uint32_t number, const std::vector<std::wstring> &args) override;
  int classify(std::wstring &text) override;
  OutputStream &errorStream() override { return *errorStream_; }
  OutputStream &outputStream() override { return *outputStream_; }
  void checkInterrupt() override;
  [[noreturn]] void internalError(uint32_t number) override;
  [[noreturn]] void sourceInternalError(const std::wstring &file, uint32_t number) override;
  std::wstring combinePath(const std::wstring &base, const std::wstring &path) override;
  std::vector<std::wstring> expandWildcards(const std::wstring &pattern) override;
  std::wstring fileNamePart(const std::wstring &path) override;
  std::wstring extensionPart(const std::wstring &path) override;
  bool samePath(const std::wstring &a, const std::wstring &b) override;
  bool isFile(const std::wstring &path) override;
  bool isFolder(const std::wstring &path) override;
  bool readWholeFile(const std::wstring &path, std::string &bytes) override;
  void runAndWait(const std::wstring &program, const std::vector<std::wstring> &args) override;

protected:
  // Removes every argument that starts with the message-language prefix; false
  // (after E0511113) when the last one's value is neither japanese nor english.
  virtual bool scanMessageLanguage(std::vector<std::wstring> &args, ParameterList &parameters);
  virtual void readTempFolder(ParameterList &parameters);
  virtual void releaseTables();
  virtual unsigned finalExitCode(unsigned code) { return code; }
  virtual std::unique_ptr<CommandLineFrontAnalyzer>
  newCommandLineFrontAnalyzer(ParameterList &parameters);
  virtual std::unique_ptr<MakePhaseTable> newMakePhaseTable(ParameterList &parameters);

  void setUpEnvironment(ParameterList &parameters);
  void loadMessageCatalog(ParameterList &parameters);

  std::wstring catalogStem_;
  std::wstring messageLanguagePrefix_;

private:
  [[noreturn]] void throwInterrupted();

  std::unique_ptr<MessageDB> messageDB_;
  std::unique_ptr<OutputStream> errorStream_;
  std::unique_ptr<OutputStream> outputStream_;
  std::unique_ptr<OutputMessage> messagePrinter_;
  std::unique_ptr<ShowMessage> messageFilter_;
  std::unique_ptr<ExecuteParameter> execute_;
  std::unique_ptr<RealPhaseTable> phaseTable_;
  std::unique_ptr<ParameterList> parameters_;
  std::unique_ptr<CommandLineTable> commandLine_;
  std::unique_ptr<QKGatherDriverInfo> usageRecord_;
  std::unique_ptr<LogicalErrorObject> errorRequest_;
  DriverContext context_;
  int64_t startTime_ = 0;
  bool workFolderAvailable_ = true;
};

// The QK500 family's driver: its catalog stem and message-language option.
class QKDriver : public Driver {
public:
  QKDriver() {
    catalogStem_ = L"../qkcc_m";
    messageLanguagePrefix_ = L"-Xmsg_lang=";
  }
};

// Installs the console control handler: every SIGINT, SIGTERM, SIGHUP or SIGQUIT
// sets the interrupt flag and starts a fuse that ends the process with 240 when
// the main thread has not finished the grace period (180 s) later.
void installConsoleControlHandler(unsigned graceSeconds = 180);

// The text of the command-line table for "dump_command_table_phase1/2".
std::wstring dumpCommandTable(const CommandLineTable &table);
