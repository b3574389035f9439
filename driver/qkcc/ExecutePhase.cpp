/*
 * Runs the planned phases one after another. run() creates the work folder, takes ready phases
 * from the table until none is left, and removes the work files. For each phase runPhase()
 * prepares the files, starts the program and settles its outputs and state. The steps pass their
 * outcome through lastExitCode, which run() collects and clears between phases. An interrupt
 * leaves by exception, so the cleanup at the end of run() is then left to Driver::shutdown().
 */
#include "qkcc/ExecutePhase.h"

#include "COMMON/OutputStream.h"
#include "COMMON/ParameterList.h"
#include "COMMON/TextConversion.h"
#include "qkcc/ChildProcess.h"
#include "qkcc/ExecutionLog.h"
#include "qkcc/FileSystem.h"
#include "qkcc/MessageDB.h"
#include "qkcc/PathUtil.h"
#include "qkcc/ResponseQuoting.h"

#include <optional>

namespace {

// Checks the pointer inside the constructor's initializer list, before the settings_ reference is
// bound to it. Null throws the unsigned number 227.
const ExecuteParameter &requireSettings(const ExecuteParameter *settings) {
  if (!settings)
    throw 227u;
  return *settings;
}

std::wstring quoted(const std::wstring &text) {
  std::wstring out;
  quoteArgument(out, text);
  return out;
}

} // namespace

ExecutePhase::ExecutePhase(const DriverContext &driver, RealPhaseTable &table,
                           const ExecuteParameter *settings)
    : DriverObjectBase(driver), table_(table), settings_(requireSettings(settings)) {}

void ExecutePhase::echo(const std::wstring &text) const {
  errorStream().putText(text);
}

// Returns false in every case, so that a caller can report the failure and clear its `prepared`
// flag in one assignment.
bool ExecutePhase::failOutput(unsigned message, const std::wstring &path) {
  messagePrinter().addArgument(path);
  messagePrinter().print(message);
  lastExitCode = 1;
  return false;
}

unsigned ExecutePhase::run() {
  unsigned result = 0;
  if (!table_.makeWorkFolder()) {
    messagePrinter().print(Msg::FailedToCreateTempFolder);
    return 1;
  }
  while (PhaseItem *phase = table_.takeReady()) {
    runPhase(*phase);
    // A failed phase does not end the loop, and the latest nonzero code wins: phases ending with
    // 0, 2 and 0 give 2, while 2 followed by 1 gives 1. Clearing the member keeps one phase's
    // failure out of the next.
    if (lastExitCode != 0) {
      result = lastExitCode;
      lastExitCode = 0;
    }
  }
  table_.deleteRemainingWorkFiles();
  table_.removeWorkFolder();
  return result;
}

void ExecutePhase::runPhase(PhaseItem &phase) {
  bool verbose = settings_.verbose.value;
  phase.state = StateRunning;
  // Once this turns false the program is not started, but the phase still runs through logging,
  // output deletion and its final mark.
  bool prepared = true;
  std::wstring unnamed = phase.nameWorkOutputs();
  if (!unnamed.empty())
    prepared = failOutput(Msg::FailedToOpenOutput, unnamed);
  // A derived output name (the object of "-c a.c") can name a folder; a name given by an
  // option was refused before planning.
  for (PhaseFile *file : phase.outputFiles)
    if (prepared && file->kind == KindNamed && isFolder(file->text()))
      prepared = failOutput(Msg::FailedToOpenOutput, file->text());
  std::wstring commandLine = buildCommandLine(phase);
  if (prepared && phase.responseFile) {
    if (unsigned failure = writeResponseFile(phase)) {
      // writeResponseFile() has already printed this message with its own arguments, so only the
      // code is set here; the other failures still need their report.
      if (failure == Msg::ArgumentNotWritable) {
        lastExitCode = 1;
        prepared = false;
      } else {
        prepared = failOutput(failure, phase.responseFile->name);
      }
    }
  }
  for (PhaseFile *file : phase.outputFiles) {
    if (!prepared || !file->isWorkFile())
      continue;
    if (unsigned failure = static_cast<WorkFile *>(file)->writeContent()) {
      prepared = failOutput(failure, file->name);
      break;
    }
    if (verbose) {
      echo(L"\n>create_work_file " + file->name + L"\n");
      typeFile(file->name);
    }
  }
  checkInterrupted();
  if (phase.index != 0) {
    phase.startTime = currentLocalTime();
    PhaseFile *input = phase.primaryInput();
    ExecutionLog::logExecuteStart(phase.index, table_.nameAt(phase.exeFile),
                                  input ? input->text() : std::wstring(), phase.startTime);
  }
  PhaseFile *output = phase.primaryOutput();
  // Has to be recorded before the program runs, since afterwards an old output and a new one look
  // alike.
  phase.primaryOutputExisted = output && pathExists(output->text());
  // Named outputs go under the guard before the program can overwrite them, so that an interrupted
  // run can restore them.
  for (PhaseFile *file : phase.outputFiles)
    if (file->kind == KindNamed)
      table_.outputGuard.protect(file->text(), table_.nameAt(table_.baseFolder));
  if (prepared) {
    if (verbose) {
      if (phase.responseFile)
        typeFile(phase.responseFile->name);
      echo(L"\n>" + commandLine + L"\n\n");
    }
    if (!commandLine.empty()) {
      if (settings_.fakeExecute.value)
        fakeExecute(phase, commandLine);
      else
        runChild(phase);
    }
  }
  checkInterrupted();
  // Only a program's own 1 can mean "warnings"; a phase that could not be prepared failed.
  if (prepared && lastExitCode == 1 && phase.acceptExitCode1)
    lastExitCode = 0;
  // The phase gets the code and hands back the one that counts from here on, so the success test
  // below must follow this call.
  lastExitCode = static_cast<unsigned>(phase.deleteOutputOnFailure(static_cast<int>(lastExitCode)));
  if (phase.index != 0)
    ExecutionLog::logExecuteEnd(phase.index, table_.nameAt(phase.exeFile), phase.startTime);
  phase.deleteAfterRun();
  if (lastExitCode == 0)
    phase.markSucceeded();
  else
    phase.markFailed();
}

// Builds the quoted text used for the echo and the fake run. The real child gets the unquoted
// words of buildArguments() instead, so a change to the word list belongs in both.
std::wstring ExecutePhase::buildCommandLine(const PhaseItem &phase) const {
  const std::wstring &program = table_.nameAt(phase.exeFile);
  if (program.empty())
    return std::wstring();
  std::wstring line = quoted(program);
  for (int index : phase.commandLine)
    line += L" " + quoted(table_.expandPlaceholders(table_.nameAt(index)));
  return line;
}

std::vector<std::wstring> ExecutePhase::buildArguments(const PhaseItem &phase) const {
  std::vector<std::wstring> words;
  for (int index : phase.commandLine)
    words.push_back(table_.expandPlaceholders(table_.nameAt(index)));
  return words;
}

unsigned ExecutePhase::writeResponseFile(const PhaseItem &phase) {
  const std::wstring &separator = table_.nameAt(phase.separator);
  std::wstring text;
  for (int index : phase.subCommandLine) {
    std::wstring word = table_.expandPlaceholders(table_.nameAt(index));
    size_t prefix = 0;
    // `prefix` is the offset at which the file name starts within the word; the error message
    // below shows the part from there on.
    bool fileName = table_.fileNamePrefix(index, prefix);
    std::optional<std::wstring> written =
        fileName ? quoteFileNameWord(phase.responseSyntax, word, prefix)
                 : quoteOptionWord(phase.responseSyntax, word);
    if (!written) {
      messagePrinter().addArgument(fileName ? word.substr(prefix) : word);
      messagePrinter().addArgument(fileNamePart(table_.nameAt(phase.exeFile)));
      messagePrinter().print(Msg::ArgumentNotWritable);
      return Msg::ArgumentNotWritable;
    }
    text += *written + separator;
  }
  std::string narrow = toMultiByte(text, settings_.localeName.value);
  // Response files are text files with CR LF line ends.
  std::string bytes;
  bytes.reserve(narrow.size());
  // Converts after the change to multibyte text: "a", LF, "b" grows from three bytes to four, with
  // CR before the LF.
  for (char c : narrow) {
    if (c == '\n')
      bytes += '\r';
    bytes += c;
  }
  if (settings_.verbose.value)
    echo(L"\n>create_cmd_file " + phase.responseFile->name + L"\n");
  return writeOutputFile(phase.responseFile->name, bytes);
}

void ExecutePhase::fakeExecute(const PhaseItem &phase, const std::wstring &commandLine) {
  // Code page 65001 is UTF-8, so the fake outputs do not depend on the locale of the run.
  std::string bytes = toMultiByte(commandLine, L".65001");
  for (PhaseFile *file : phase.outputFiles)
    writeOutputFile(file->text(), bytes);
}

void ExecutePhase::typeFile(const std::wstring &path) {
  std::string bytes;
  readWholeFile(toFsPath(path), 0, bytes);
  echo(L"\n>type " + path + L"\n");
  errorStream().putBytes(bytes + "\n");
}

void ExecutePhase::runChild(const PhaseItem &phase) {
  const std::wstring &program = table_.nameAt(phase.exeFile);
  const std::wstring &folder = table_.nameAt(phase.currentPath);
  ChildRun child;
  child.program = toFsPath(program);
  for (const std::wstring &word : buildArguments(phase))
    child.arguments.push_back(toFsPath(word));
  child.folder = toFsPath(folder);
  // The sinks capture `this`, which is sound because runChildProcess() returns only after the
  // waiting has ended.
  child.onStdout = [this](const std::string &bytes) { outputStream().putBytes(bytes); };
  child.onStderr = [this](const std::string &bytes) { errorStream().putBytes(bytes); };
  child.interruptFlag = interruptFlag();
  int code = runChildProcess(child);
  outputStream().flushPending();
  errorStream().flushPending();
  if (code >= 0) {
    lastExitCode = static_cast<unsigned>(code);
    return;
  }
  // The cause is looked for only after the start has failed. The negated errno becomes the exit
  // code: a missing program reported as -2 (ENOENT) ends as 2.
  if (program.empty() || !isFile(program)) {
    messagePrinter().addArgument(program);
    messagePrinter().print(Msg::ComponentNotFound);
  } else if (!isFolder(folder)) {
    messagePrinter().addArgument(folder);
    messagePrinter().print(Msg::InternalErrorN);
  }
  lastExitCode = static_cast<unsigned>(-code);
}
