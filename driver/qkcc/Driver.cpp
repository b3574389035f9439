/*
 * Carries one run from the arguments to the exit code: environment defaults, front analysis,
 * option analysis, planning and execution, with tables passed from stage to stage. The constructor
 * builds the message and stream objects and puts raw pointers to them into context_, which the
 * workers receive; run() then creates the parameter, phase and command-line tables. Interrupts are
 * polled between stages and leave as a DriverException. shutdown(), which the destructor also
 * calls, then restores outputs and removes work files. The remaining methods lend message, path
 * and process services to the option model.
 */
#include "qkcc/Driver.h"

#include "COMMON/CommandLineFrontAnalyzer.h"
#include "COMMON/CommandLineTable.h"
#include "COMMON/OptionAnalyzer.h"
#include "COMMON/OutputStream.h"
#include "COMMON/ParameterList.h"
#include "COMMON/TextConversion.h"
#include "platform/CodePage.h"
#include "qkcc/DriverException.h"
#include "qkcc/ExecutePhase.h"
#include "qkcc/ExecutionLog.h"
#include "qkcc/FileSystem.h"
#include "qkcc/GatherDriverInfo.h"
#include "qkcc/MakePhaseTable.h"
#include "qkcc/MessageDB.h"
#include "qkcc/PathUtil.h"
#include "qkcc/PhaseTable.h"
#include "qkcc/WorkFolder.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

std::wstring executablePath() {
  char buf[PATH_MAX];
  // readlink writes no terminating NUL, so the string is built from the returned length. A failed
  // or empty read gives an empty path.
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? fromFsPath(std::string(buf, static_cast<size_t>(n))) : std::wstring();
}

std::wstring currentDirectory() {
  char buf[PATH_MAX];
  return ::getcwd(buf, sizeof buf) ? fromFsPath(buf) : std::wstring();
}

std::string narrow(const std::wstring &text) {
  return toFsPath(text);
}

} // namespace

// The order matters: the printer takes pointers to the message database and the error stream, and
// the filter takes the printer. context_ is filled last and owns nothing, so objects built from it
// must not outlive this driver.
Driver::Driver() {
  startTime_ = static_cast<int64_t>(std::time(nullptr));
  workFolderAvailable_ = true;
  installConsoleControlHandler();
  messageDB_ = std::make_unique<MessageDB>();
  errorStream_ = std::make_unique<OutputStream>(stderr);
  outputStream_ = std::make_unique<OutputStream>(stdout);
  messagePrinter_ = std::make_unique<OutputMessage>(messageDB_.get(), errorStream_.get());
  messageFilter_ = std::make_unique<ShowMessage>(*messagePrinter_);
  context_.messageDB = messageDB_.get();
  context_.errorStream = errorStream_.get();
  context_.outputStream = outputStream_.get();
  context_.messagePrinter = messagePrinter_.get();
  context_.messageFilter = messageFilter_.get();
  context_.interruptFlag = &g_interruptFlag;
}

Driver::~Driver() {
  // An exception leaving a destructor would terminate the process, so whatever shutdown() throws
  // is dropped here. A caller that wants the exit code from it has to call shutdown() itself
  // first.
  try {
    shutdown();
  } catch (...) {
  }
  usageRecord_.reset();
  parameters_.reset();
  execute_.reset();
  phaseTable_.reset();
  commandLine_.reset();
  // The global is cleared only when it points to this driver's own object, and before that object
  // is destroyed, so reportSourceInternalError never follows a pointer to a dead request.
  if (g_logicalErrorObject == errorRequest_.get())
    g_logicalErrorObject = nullptr;
  errorRequest_.reset();
  messageFilter_.reset();
  messagePrinter_.reset();
  errorStream_.reset();
  outputStream_.reset();
  messageDB_.reset();
}

// After a completed run releaseTables() has already dropped phaseTable_, so only the two flushes
// remain. The table is still present when a stage returned early or threw.
void Driver::shutdown() {
  // An interrupted run leaves none of the outputs it was asked to write.
  if (phaseTable_ && g_interruptFlag.load() != 0)
    phaseTable_->outputGuard.restore();
  // A run that ended early still removes its work files and work folder.
  if (phaseTable_ && phaseTable_->removeTempFile) {
    RealPhaseTable *table = phaseTable_.get();
    table->deleteRemainingWorkFiles();
    table->removeWorkFolder();
  }
  if (errorStream_)
    errorStream_->flushPending();
  if (outputStream_)
    outputStream_->flushPending();
}

unsigned Driver::closeOutputCopies(unsigned code) {
  for (OutputStream *stream : {errorStream_.get(), outputStream_.get()}) {
    if (!stream || stream->copyPath().empty())
      continue;
    unsigned failure = stream->closeCopy();
    if (failure == 0)
      continue;
    if (messagePrinter_) {
      // The path goes in as the message's argument before print() is called, and the flush pushes
      // the report out before the next stream is handled.
      messagePrinter_->addArgument(fromFsPath(stream->copyPath()));
      messagePrinter_->print(failure);
      errorStream_->flushPending();
    }
    if (code == 0)
      code = 1;
  }
  return code;
}

void Driver::throwInterrupted() {
  errorStream_->flushPending();
  errorStream_->putText(L"^C\n");
  throw DriverException(ExitCode::Interrupted);
}

void Driver::checkInterrupt() {
  if (g_interruptFlag.load() != 0)
    throwInterrupted();
}

unsigned Driver::run(std::vector<std::wstring> args) {
  execute_ = std::make_unique<ExecuteParameter>();
  phaseTable_ = std::make_unique<RealPhaseTable>(context_);
  parameters_ = std::make_unique<ParameterList>(execute_.get());
  commandLine_ = std::make_unique<CommandLineTable>();
  ParameterList &parameters = *parameters_;

  messageFilter_->bind(&parameters.PRM_QK_change_message.value);
  // The language is settled first because setUpEnvironment() picks the message catalog by it. On
  // failure -1 masked to eight bits gives exit code 255.
  if (!scanMessageLanguage(args, parameters))
    return static_cast<unsigned>(-1) & 0xFF;
  setUpEnvironment(parameters);

  bool printErrorMessage = false;
  // Looks ahead for this one argument, since the request object has to exist before the analyzers
  // run and may report an internal error. The argument stays in `args`.
  for (const std::wstring &a : args)
    if (a == L"-printerrormessage")
      printErrorMessage = true;
  errorRequest_ = std::make_unique<LogicalErrorObject>(context_, printErrorMessage);
  g_logicalErrorObject = errorRequest_.get();
  if (printErrorMessage)
    parameters.PRM_printerrormessage.set(true, Source::USER);

  {
    // The block ends the front analyzer's life before option analysis starts. Its result is cut to
    // the low eight bits, so -1 would leave as 255.
    std::unique_ptr<CommandLineFrontAnalyzer> front = newCommandLineFrontAnalyzer(parameters);
    front->analyze(args);
    if (front->error() || front->result() != 0)
      return static_cast<unsigned>(front->result()) & 0xFF;
    checkInterrupt();
  }
  {
    OptionAnalyzer options(*this, *commandLine_, parameters);
    // The analyzer decides when the usage record is created, if at all. Without a call
    // usageRecord_ stays null, and both the planner's callback and the record files are skipped.
    options.createUsageRecord = [this](ParameterList &p) {
      usageRecord_ = std::make_unique<QKGatherDriverInfo>(p);
      if (!p.PRM_particular.value)
        usageRecord_->gatherOptionInfo();
    };
    options.analyze();
    if (options.stop())
      return static_cast<unsigned>(options.result()) & 0xFF;
    checkInterrupt();
  }
  if (!workFolderAvailable_) {
    messagePrinter_->print(Msg::FailedToCreateTempFolder);
    return 1;
  }
  ExecuteParameter &execute = *execute_;
  // The resolved path wins; the text as given serves only when no full path was set. If both are
  // empty, no log is opened.
  std::wstring log = execute.execTimeLog.value.fullPath.empty()
                         ? execute.execTimeLog.value.text
                         : execute.execTimeLog.value.fullPath;
  if (!log.empty()) {
    ExecutionLog::setLogFile(log, execute.localeName.value);
    ExecutionLog::logStart();
  }
  if (parameters.dumpCommandTable1.value)
    errorStream_->putText(dumpCommandTable(*commandLine_));

  phaseTable_->verbose = execute.verbose.value;
  // shutdown() reads this flag from the phase table, not from the parameters, so it is copied
  // before planning can throw.
  phaseTable_->removeTempFile = execute.removeTempFile.value;
  {
    std::unique_ptr<MakePhaseTable> planner = newMakePhaseTable(parameters);
    planner->makePhases();
    checkInterrupt();
  }
  if (parameters.dumpCommandTable2.value)
    errorStream_->putText(dumpCommandTable(*commandLine_));
  // The planner, which works on this table, is gone by now, and the second dump above was the last
  // reader.
  commandLine_.reset();
  if (execute.dumpPhaseBefore.value)
    errorStream_->putText(phaseTable_->dump());

  unsigned result = 0;
  {
    ExecutePhase execution(context_, *phaseTable_, execute_.get());
    result = execution.run();
  }
  // This check must come before commit(). An interrupt seen here throws while the guard is still
  // uncommitted, so shutdown() can put the protected outputs back; after the commit the outputs
  // stand.
  checkInterrupt();
  phaseTable_->outputGuard.commit();

  // The record was created from the parameter list, so it writes its files and is dropped before
  // parameters_ is reset below.
  if (usageRecord_) {
    usageRecord_->writeRecordFiles();
    if (execute.verbose.value)
      usageRecord_->printRecordText(*outputStream_);
    usageRecord_.reset();
  }
  parameters_.reset();
  ExecutionLog::logEnd();
  if (execute.dumpPhaseAfter.value)
    errorStream_->putText(phaseTable_->dump());
  // Destroys the phase table and the object behind `execute`; neither may be used after this call.
  // Only the plain `result` is still needed.
  releaseTables();
  return finalExitCode(result);
}

bool Driver::scanMessageLanguage(std::vector<std::wstring> &args, ParameterList &parameters) {
  const std::wstring &prefix = messageLanguagePrefix_;
  if (prefix.empty())
    return true;
  for (auto it = args.begin(); it != args.end();) {
    // The first element is skipped, as it is not an option. With the prefix "-Xmsg_lang=", the
    // argument "-Xmsg_lang=english" leaves the value "english".
    if (it != args.begin() && it->compare(0, prefix.size(), prefix) == 0) {
      std::wstring value = it->substr(prefix.size());
      // erase() returns the element after the removed one, so the loop continues without stepping;
      // a further ++it would skip an argument.
      it = args.erase(it);
      if (value == L"japanese") {
        parameters.PRM_QK_msg_lang.set(Param::LANG_JAPANESE, Source::USER);
      } else if (value == L"english") {
        parameters.PRM_QK_msg_lang.set(Param::LANG_ENGLISH, Source::USER);
      } else {
        // The prefix loses its last character, the "=", so the message names the option as
        // "-Xmsg_lang". A bad value ends the scan at once, with the later arguments unread.
        errorStream_->putText(L"E0511113: Invalid argument for the \"" +
                              prefix.substr(0, prefix.size() - 1) + L"\" option.\n");
        return false;
      }
      continue;
    }
    ++it;
  }
  return true;
}

// Enters everything with the source DEFAULT. The steps depend on each other: the streams need the
// locale name, the temp folder search needs the current folder, and the catalog lookup needs the
// driver path and the locale name.
void Driver::setUpEnvironment(ParameterList &parameters) {
  const int D = Source::DEFAULT;
  std::wstring self = executablePath();
  parameters.driverPath.set(self, D);
  parameters.installFolder.set(::combinePath(self, L"../.."), D);
  parameters.currentFolder.set(currentDirectory(), D);

  unsigned codePage = platform::ansiCodePage();
  // Five code pages are accepted as they are; others fall back to 1252, so 1251 becomes 1252. The
  // locale name is a dot and the number, for example ".932".
  if (codePage != 65001 && codePage != 932 && codePage != 936 && codePage != 950 &&
      codePage != 1252)
    codePage = 1252;
  ExecuteParameter &execute = *execute_;
  execute.PRM_code_page.set(static_cast<int>(codePage), D);
  execute.localeName.set(L"." + std::to_wstring(codePage), D);
  if (codePage == 932)
    parameters.PRM_QK_character_set.set(Param::CHARSET_SJIS, D);
  // The console gets the driver's own texts in the code page of the run.
  errorStream_->setLocaleName(execute.localeName.value);
  outputStream_->setLocaleName(execute.localeName.value);

  execute.startTime.set(startTime_, D);
  auto start = static_cast<time_t>(startTime_);
  char buf[64];
  std::string text = ctime_r(&start, buf) ? buf : "";
  // ctime_r ends its text with a newline, which is cut off so that the stored text is a single
  // line.
  if (!text.empty() && text.back() == '\n')
    text.pop_back();
  execute.startTimeText.set(toWide(text, execute.localeName.value).value_or(L""), D);

  readTempFolder(parameters);
  loadMessageCatalog(parameters);
}

// The folder is kept twice: as a parameter and in the global g_baseWorkFolder. An override that
// picks another folder has to keep both in step.
void Driver::readTempFolder(ParameterList &parameters) {
  std::wstring base = findTempFolder(parameters.currentFolder.value);
  parameters.tempBaseFolder.set(base, Source::DEFAULT);
  g_baseWorkFolder = base;
}

// Loading is optional: with an empty stem, English messages or no catalog file, messageDB_ is left
// as it was constructed.
void Driver::loadMessageCatalog(ParameterList &parameters) {
  if (catalogStem_.empty())
    return;
  std::wstring name;
  switch (parameters.PRM_QK_msg_lang.value) {
  case Param::LANG_JAPANESE:
    name = catalogStem_ + L"932.dat";
    break;
  case Param::LANG_ENGLISH:
    return;
  default: {
    std::wstring locale = execute_->localeName.value;
    // Drops the leading dot of the locale name: ".1252" with the stem "../qkcc_m" gives
    // "../qkcc_m1252.dat".
    name = catalogStem_ + (locale.empty() ? locale : locale.substr(1)) + L".dat";
  }
  }
  std::wstring path = ::combinePath(parameters.driverPath.value, name);
  if (::isFile(path))
    messageDB_->loadCatalog(toFsPath(path));
}

void Driver::releaseTables() {
  phaseTable_.reset();
  execute_.reset();
}

std::unique_ptr<CommandLineFrontAnalyzer>
Driver::newCommandLineFrontAnalyzer(ParameterList &parameters) {
  return std::make_unique<QKCommandLineFrontAnalyzer>(*this, *commandLine_, parameters);
}

std::unique_ptr<MakePhaseTable> Driver::newMakePhaseTable(ParameterList &parameters) {
  auto planner =
      std::make_unique<MakePhaseTable>(context_, *commandLine_, parameters, *phaseTable_);
  if (usageRecord_) {
    QKGatherDriverInfo *record = usageRecord_.get();
    // Captures the raw pointer, which holds because run() destroys the planner at the end of its
    // block, well before it resets usageRecord_.
    planner->addRecordFile = [record](const std::wstring &path) { record->addRecordFile(path); };
  }
  return planner;
}

// ---- services for the option model

std::wstring Driver::makeMessage(uint32_t number, const std::vector<std::wstring> &args) {
  MakeMessage message(messageDB_.get());
  for (const std::wstring &a : args)
    message.addArgument(a);
  return message.makeText(number);
}

bool Driver::show(uint32_t number, const std::vector<std::wstring> &args) {
  MessageRecord record;
  record.number = number;
  // At most four arguments go into the record; a fifth and later ones are dropped silently.
  for (size_t i = 0; i < args.size() && i < 4; ++i)
    record.arguments[i] = args[i];
  return messageFilter_->show(record);
}

int Driver::classify(std::wstring &text) { return messageFilter_->classify(text); }

void Driver::internalError(uint32_t number) {
  messagePrinter_->addArgument(number);
  messagePrinter_->print(Msg::InternalErrorN);
  // The number given appears only in the printed message; the exit code is 226 whatever the number
  // was.
  throw DriverException(ExitCode::InternalError);
}

void Driver::sourceInternalError(const std::wstring &file, uint32_t number) {
  reportSourceInternalError("option translation", narrow(file).c_str(), static_cast<int>(number));
}

std::wstring Driver::combinePath(const std::wstring &base, const std::wstring &path) {
  return ::combinePath(base, path);
}

std::vector<std::wstring> Driver::expandWildcards(const std::wstring &pattern) {
  std::vector<std::wstring> list;
  ::expandWildcards(pattern, list);
  return list;
}

std::wstring Driver::fileNamePart(const std::wstring &path) {
  return ::fileNamePart(path);
}
std::wstring Driver::extensionPart(const std::wstring &path) {
  return ::extensionPart(path);
}
bool Driver::samePath(const std::wstring &a, const std::wstring &b) {
  return ::samePath(a, b);
}
bool Driver::isFile(const std::wstring &path) {
  return ::isFile(path);
}
bool Driver::isFolder(const std::wstring &path) {
  return ::isFolder(path);
}

bool Driver::readWholeFile(const std::wstring &path, std::string &bytes) {
  if (::readWholeFile(toFsPath(path), 0, bytes))
    return true;
  bytes.clear();
  return ::isFile(path); // an empty file reads as no bytes
}

void Driver::runAndWait(const std::wstring &program, const std::vector<std::wstring> &args) {
  // The parent's buffered text has to leave before the child writes to the same console, or the
  // two would appear in the wrong order.
  errorStream_->flushPending();
  outputStream_->flushPending();
  std::fflush(stdout);
  std::fflush(stderr);
  std::string path = toFsPath(program);
  std::vector<std::string> words{path};
  for (const std::wstring &a : args)
    words.push_back(toFsPath(a));
  // argv holds pointers into the strings of `words`, so `words` must not grow or change from here
  // until the spawn.
  std::vector<char *> argv;
  for (std::string &w : words)
    argv.push_back(&w[0]);
  argv.push_back(nullptr);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  // Group 0 makes the child the leader of a new process group, so a Ctrl-C typed at the terminal
  // is not delivered to it along with the driver.
  posix_spawnattr_setpgroup(&attr, 0);
  pid_t pid = 0;
  if (posix_spawn(&pid, path.c_str(), nullptr, &attr, argv.data(), environ) == 0) {
    int status = 0;
    // A handled signal can break off waitpid with EINTR while the child still runs, so the wait is
    // taken up again.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  posix_spawnattr_destroy(&attr);
}
