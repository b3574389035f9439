/*
 * Runs the assembler from the program arguments to the exit status. qkasm_main() creates the
 * Driver, and run() parses the command line and passes the inputs one by one to assembleFile(),
 * which opens the files, calls assemble_source() and keeps or removes the outputs. Open files are
 * registered through hooks, so deleting the Driver aborts those still open. The message callbacks
 * take no arguments and reach the running instance through g_driver.
 */
#include "Driver.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <new>

#include "CodePage.h"
#include "Messages.h"
#include "PassControl.h"
#include "Paths.h"
#include "UsageRecord.h"
#include "platform/Signals.h"

namespace LibAsm {

namespace {

// Owns the Driver; set to null after each delete.
Driver *g_driver = nullptr;

// Every input and output that is open; what is left at the end is aborted (outputs removed).
class OpenFileList {
public:
  void add(FileControl *file) { files_.push_back(file); }
  void remove(FileControl *file) {
    files_.erase(std::remove(files_.begin(), files_.end(), file), files_.end());
  }
  // The list is emptied before the loop, so an abort() that unregisters its file cannot change the
  // vector being walked.
  void abortAll() {
    std::vector<FileControl *> left;
    left.swap(files_);
    for (FileControl *file : left)
      file->abort();
  }

private:
  // Not owned: an entry has to be removed before its file object is destroyed.
  std::vector<FileControl *> files_;
};

OpenFileList &open_files() {
  static OpenFileList files;
  return files;
}

void register_open_file(FileControl *file) {
  open_files().add(file);
}
void unregister_open_file(FileControl *file) {
  open_files().remove(file);
}

// Only raises a flag; run() tests it after parsing and after assembling, and then returns a
// failure status.
void on_fatal() {
  if (g_driver)
    g_driver->stopFlag = true;
}

// std::exit() does not unwind the stack, so the file objects in assembleFile() are not destroyed;
// deleting the Driver is what aborts them. The callbacks are cleared first, so an error during
// this cleanup does not enter here again.
void on_internal_error() {
  output_message().setInternalStop(nullptr);
  output_message().setFatalStop(nullptr);
  delete g_driver;
  g_driver = nullptr;
  flush_error_stream();
  std::fflush(nullptr);
  std::exit(255);
}

std::string current_folder() {
  char buffer[PATH_MAX];
  if (!::getcwd(buffer, sizeof buffer))
    return std::string();
  return buffer;
}

std::string own_program_path() {
  char buffer[PATH_MAX];
  // readlink() adds no terminating zero, so the string is built from the returned length.
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

// Code pages the conversions know; any other falls back to 1252.
bool known_code_page(int codePage) {
  return !code_page_charset(codePage).empty();
}

// Drops the folder and at most one known source extension: src/a.asm gives a, and a.s.asm gives
// a.s. Another extension stays, so a.inc leads to the object a.inc.obj.
std::string base_name_of(const std::string &name) {
  std::string base = get_file_name(name);
  for (const char *extension : {"asm", "fsy", "s"}) {
    if (get_extension(base).empty())
      break;
    std::string candidate = base;
    if (remove_extension(candidate, extension))
      return candidate;
  }
  return base;
}

} // namespace

Driver *current_driver() {
  return g_driver;
}

// Quotes arguments that are empty or hold a blank or tab: qkasm, a b.asm and an empty argument
// give qkasm "a b.asm" "".
std::string process_command_line_text(int argc, const char *const *argv) {
  std::string text;
  for (int i = 0; i < argc; ++i) {
    std::string arg = argv[i] ? argv[i] : "";
    if (i)
      text += ' ';
    if (arg.empty() || arg.find_first_of(" \t") != std::string::npos)
      text += "\"" + arg + "\"";
    else
      text += arg;
  }
  return text;
}

Driver::Driver() {
  struct rlimit limit;
  // Raises the soft limit on open files where the hard limit allows it; if that fails, the run
  // goes on with the old limit.
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < 2048 && limit.rlim_max >= 2048) {
    limit.rlim_cur = 2048;
    ::setrlimit(RLIMIT_NOFILE, &limit);
  }
  commandLine_.reset(new HvbCommandLine(inputs_, errorFile_));
  programPath_ = own_program_path();
  AssemblyOptions &options = commandLine_->assemblyOptions();
  options.currentFolder = current_folder();
  set_start_folder(options.currentFolder);

  // The fallback is settled before the number is passed on, so options, process and messages agree
  // on it. A 932 run writes its messages in 932, any other run in UTF-8, even with code page 1252.
  int codePage = system_code_page();
  if (!known_code_page(codePage))
    codePage = 1252;
  options.codePage = codePage;
  options.localeText = "." + std::to_string(codePage);
  set_process_code_page(codePage);
  message_db().setLanguage(codePage);
  message_db().setOutputCodePage(codePage == 932 ? 932 : 65001);

  set_file_registration_hooks(register_open_file, unregister_open_file);
}

Driver::~Driver() {
  // An error reported below must not call back into the Driver being destroyed. The message copy
  // is detached before its file closes, so a failed close is not reported into that file.
  output_message().setInternalStop(nullptr);
  output_message().setFatalStop(nullptr);
  error_stream().setCopy(nullptr);
  if (errorFile_.isOpen() && !errorFile_.close()) {
    output_message().addArgument(errorFile_.fullPath());
    output_message().error(50641, 0);
  }
  set_file_registration_hooks(nullptr, nullptr);
  open_files().abortAll();
}

int Driver::run(int argc, const char *const *argv) {
  commandLine_->assemblyOptions().processCommandLine = process_command_line_text(argc, argv);
  output_message().setFatalStop(on_fatal);
  output_message().setInternalStop(on_internal_error);

  if (commandLine_->parse(argc, argv))
    return -1;
  RunOptions &runOptions = commandLine_->runOptions();
  if (runOptions.stopAfterInformation)
    return 0;
  // Parsing can succeed although an error was reported, for instance when the text of a subcommand
  // file could not be recorded.
  if (output_message().errorCount != 0 || stopFlag)
    return -1;

  GatherAsmInfo *gatherer = current_gatherer();
  bool recording = gatherer && gatherer->isEnabled();
  if (recording && !runOptions.particular)
    gatherer->gatherOptions();

  // assembleFile() overwrites dependencyTarget for each input. Without this copy, the second input
  // would take the target derived from the first as a given one.
  givenDependencyTarget_ = commandLine_->assemblyOptions().dependencyTarget;
  int status = assembleAll();
  // Counted errors fail the run even when each file returned 0, and usage records are written only
  // after a run without them.
  if (output_message().errorCount != 0 || stopFlag)
    return status != 0 ? status : -1;
  if (status == 0 && recording)
    gatherer->writeFiles();
  return status;
}

// The first failing input ends the run; the inputs after it are not opened.
int Driver::assembleAll() {
  for (const std::string &name : inputs_) {
    int status = assembleFile(name);
    if (status != 0)
      return status;
  }
  return 0;
}

// Opens the input, object, listing and dependency files in that order; when one cannot be opened,
// the earlier ones are closed or removed before returning.
int Driver::assembleFile(const std::string &name) {
  AssemblyOptions &options = commandLine_->assemblyOptions();
  RunOptions &runOptions = commandLine_->runOptions();
  OutputMessage &out = output_message();
  std::string base = base_name_of(name);

  InputFile input;
  input.setName(name);
  if (!input.open(true)) {
    out.addArgument(input.fullPath());
    out.error(50638, 0);
    return -1;
  }

  OutputFile object;
  std::string usageName;
  // An explicit object file wins, then an object path that names a file, then the base name plus
  // .obj in the object folder. usageName follows the path as written on the command line and
  // serves for the dependency target and the usage record.
  if (runOptions.objectFileGiven) {
    object.setName(runOptions.objectFile);
    usageName = runOptions.objectFileAsWritten;
  } else if (!runOptions.objPathFile.empty()) {
    object.setName(runOptions.objPathFile);
    usageName = runOptions.objPathAsWritten;
  } else {
    object.setName(combine_path(runOptions.objectFolder, base + ".obj"));
    usageName = runOptions.objPathAsWritten.empty()
                    ? base + ".obj"
                    : combine_path(runOptions.objPathAsWritten, base + ".obj");
  }
  if (!object.open(true)) {
    out.addArgument(object.fullPath());
    out.error(50639, 0);
    input.close();
    return -1;
  }

  OutputFile listing;
  bool withListing = true;
  if (!runOptions.listingFile.empty())
    listing.setName(runOptions.listingFile);
  else if (!runOptions.listingFolder.empty())
    listing.setName(combine_path(runOptions.listingFolder, base + ".prn"));
  else
    withListing = false;
  if (withListing && !listing.open(false)) {
    out.addArgument(listing.fullPath());
    out.error(50639, 0);
    input.close();
    object.remove();
    return -1;
  }

  OutputFile dependency;
  bool withDependency = options.dependencyOnly != 0;
  if (withDependency) {
    dependency.setName(!runOptions.dependencyFile.empty() ? runOptions.dependencyFile
                                                          : base + ".dep");
    if (!dependency.open(false)) {
      out.addArgument(dependency.fullPath());
      out.error(50639, 0);
      input.close();
      object.remove();
      listing.remove();
      return -1;
    }
  }

  // The options only borrow these local objects; the pointers are cleared below, before the files
  // go out of scope.
  options.inputFile = &input;
  options.objectFile = &object;
  options.listingFile = withListing ? &listing : nullptr;
  options.dependencyFile = withDependency ? &dependency : nullptr;
  options.sourceName = name;
  options.dependencyTarget =
      givenDependencyTarget_.empty() ? escape_blanks(usageName) : givenDependencyTarget_;

  int status = assemble_source(options);
  out.setFileName(nullptr);

  if (!input.close()) {
    out.addArgument(input.fullPath());
    out.error(50640, 0);
  }
  // A failed input keeps no output. A dependency-only run keeps just the dependency file, so its
  // object and listing are removed even on success.
  if (status != 0) {
    object.remove();
    listing.remove();
    dependency.remove();
  } else if (withDependency) {
    if (!dependency.close()) {
      out.addArgument(dependency.fullPath());
      out.error(50641, 0);
      status = -1;
    }
    object.remove();
    listing.remove();
  } else {
    if (!object.close()) {
      out.addArgument(object.fullPath());
      out.error(50641, 0);
      status = -1;
    }
    if (!listing.close()) {
      out.addArgument(listing.fullPath());
      out.error(50641, 0);
      status = -1;
    }
  }
  options.inputFile = nullptr;
  options.objectFile = nullptr;
  options.listingFile = nullptr;
  options.dependencyFile = nullptr;

  // Tests the status after the closes, so an input whose output could not be closed adds no usage
  // record.
  GatherAsmInfo *gatherer = current_gatherer();
  if (status == 0 && gatherer && gatherer->isEnabled())
    gatherer->addRecordPath(usage_record_path(runOptions.usageFolder, usageName));
  return status;
}

int qkasm_main(int argc, const char *const *argv) {
  // An interrupted run removes the work files of its outputs and ends with status 255.
  platform::installExitHandlers({SIGINT, SIGTERM, SIGHUP}, 255, true);
  // A crash still shows the messages held for stderr, and ends with its own signal.
  platform::installCrashHandlers({SIGSEGV, SIGABRT, SIGBUS, SIGFPE});
  try {
    g_driver = new Driver();
    int status;
    {
      HvbCommandLine &commandLine = g_driver->commandLine();
      QKGatherAsmInfo gatherer(commandLine.assemblyOptions(), commandLine.runOptions());
      set_current_gatherer(&gatherer);
      status = g_driver->run(argc, argv);
      // Deleted before the flush below, because the destructor can still report that the error
      // file did not close.
      delete g_driver;
      g_driver = nullptr;
      set_current_gatherer(nullptr);
    }
    flush_error_stream();
    // Keeps the low eight bits, so -1 becomes 255.
    return status & 0xFF;
  } catch (const std::bad_alloc &) {
    // Held messages go out first, because the text below is written straight to stderr; the second
    // flush shows what the destructor reports. If the constructor threw, g_driver is still null
    // and the delete does nothing.
    flush_error_stream();
    std::fputs("C0550996:Out of memory.", stderr);
    delete g_driver; // removes the outputs still open
    g_driver = nullptr;
    flush_error_stream();
    return 250;
  } catch (...) {
    flush_error_stream();
    std::fputs("C0550996:Internal Error.", stderr);
    delete g_driver;
    g_driver = nullptr;
    flush_error_stream();
    return 249;
  }
}

} // namespace LibAsm
