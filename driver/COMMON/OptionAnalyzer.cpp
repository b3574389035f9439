// The frame of the option analysis: binding, the group passes, message output,
// and the argument checks, path checks and setters that the actions share.
#include "COMMON/OptionAnalyzer.h"

#include <algorithm>

#include "COMMON/DriverServices.h"
#include "COMMON/Messages.h"
#include "COMMON/OutputStream.h"
#include "COMMON/TextConversion.h"

OptionAnalyzer::OptionAnalyzer(DriverServices &services, CommandLineTable &table,
                               ParameterList &parameters)
    : services_(services), table_(table), parameters_(parameters) {}

std::wstring OptionAnalyzer::message(uint32_t number, const std::vector<std::wstring> &args) {
  return services_.makeMessage(number, args);
}

bool OptionAnalyzer::invalidArgument(OptionItem &item) {
  return invalidArgument(item, item.rowName());
}

// Returns true in every case, so a check can report the fault and fail in one return statement.
bool OptionAnalyzer::invalidArgument(OptionItem &item, const std::wstring &name) {
  addMessage(item, MSG_INVALID_ARGUMENT, {name});
  return true;
}

std::wstring OptionAnalyzer::joined(const std::wstring &path) const {
  return services_.combinePath(parameters_.currentFolder.value, path);
}

// Gives the option text that messages use for the current exit phase. Preprocessing with
// dependency output is named L"-M|-MM" before the table is searched; a phase that has no row gives
// an empty string.
std::wstring OptionAnalyzer::exitPhaseName() const {
  int phase = parameters_.exitPhase.value;
  if (phase == Param::EXIT_PREPROCESS &&
      (parameters_.dependencyOutput.value || parameters_.PRM_MM.value))
    return L"-M|-MM";
  for (const ExitPhaseName *n = EXIT_PHASE_NAMES; n->name; ++n)
    if (n->phase == phase)
      return n->name;
  return L"";
}

// Runs in a fixed order: bind, immediate options, grouped options, copy files, duplicates,
// buffered messages, rules between options, usage record. The last two steps are skipped once
// stop_ is set.
void OptionAnalyzer::analyze() {
  // Bind every option item and checked input file to its table row.
  for (const auto &ci : table_.items()) {
    const OptionRow *table = nullptr;
    // Number of leading characters of the name that the row search leaves out of the comparison.
    size_t skip = 0;
    switch (ci->kind) {
    case CommandLineItem::C_SOURCE:
    case CommandLineItem::ASM_SOURCE:
    case CommandLineItem::OBJECT_FILE:
      table = INPUT_FILE_TABLE;
      break;
    case CommandLineItem::LONG_OPTION:
      table = LONG_OPTION_TABLE;
      skip = 2;
      break;
    case CommandLineItem::SHORT_OPTION:
      table = SHORT_OPTION_TABLE;
      skip = 1;
      break;
    case CommandLineItem::DRIVER_OPTION:
      table = DEBUG_KEYWORD_TABLE;
      break;
    default:
      break;
    }
    // Kinds without a table get no OptionItem, so the passes below do not see them.
    if (table)
      items_.push_back(std::make_unique<OptionItem>(*ci, table, skip));
  }

  // True means failure, as in the checks and actions themselves. The action runs only after its
  // check has passed, so it can rely on what the check stored in the item.
  auto run = [this](OptionItem &item) {
    bool failed = (this->*item.row->check)(item);
    if (!failed)
      failed = (this->*item.row->action)(item);
    return failed;
  };

  // Options run group by group but their messages wait in the items, so this loop brings them out
  // in command-line order. Class 0 text is dropped, and class 2 text is printed and also fails the
  // run.
  auto printBuffers = [this]() {
    for (const auto &item : items_) {
      if (item->messages.empty())
        continue;
      int cls = services_.classify(item->messages);
      if (cls == 0)
        continue;
      services_.errorStream().putText(item->messages);
      if (cls == 2) {
        stop_ = true;
        result_ = -1;
      }
    }
  };

  // Immediate options: only the first of -h, then -V, is processed.
  for (int group = 0; group <= GROUP_VERSION && !stop_; ++group) {
    // The first match ends both loops through stop_. result_ becomes -1 only if that item failed,
    // so a successful immediate option stops the run with result 0.
    for (const auto &item : items_) {
      if (item->row->group != group)
        continue;
      if (run(*item))
        result_ = -1;
      stop_ = true;
      break;
    }
  }
  if (stop_) {
    printBuffers();
    // The test is whether the row occurs on the command line, not which immediate item ran. The
    // report is written before any help text.
    bool version = std::any_of(items_.begin(), items_.end(), [](const auto &item) {
      return item->row == &SHORT_OPTION_TABLE[0];
    });
    if (version) {
      // The version report honours fake_execute although no other option is analysed.
      for (const auto &item : items_) {
        if (item->row->action != &OptionAnalyzer::actFakeExecute)
          continue;
        // A fresh item is bound and checked here because the group passes that would normally do
        // it are not reached. A bad flag value leaves the action out, and the probe's message is
        // discarded with it.
        OptionItem probe(*item->item, DEBUG_KEYWORD_TABLE, 0);
        if (!checkDebugFlag(probe))
          actFakeExecute(probe);
      }
      versionReport();
    }
    if (!helpPath_.empty())
      printHelp();
    return;
  }

  // A failure does not end these loops: later items still run, so one call collects the messages
  // of all faulty options.
  for (int group = 3; group <= GROUP_UNKNOWN; ++group) {
    for (const auto &item : items_) {
      if (item->row->group != group)
        continue;
      if (run(*item)) {
        stop_ = true;
        result_ = -1;
      }
    }
  }

  // The copies are opened before printBuffers writes the collected messages. Both names come from
  // options, so this has to wait until the groups have run.
  if (!parameters_.errorFile.value.fullPath.empty())
    services_.errorStream().openCopy(toMultiByte(parameters_.errorFile.value.fullPath, L"utf8"));
  if (!parameters_.stdoutCopyFile.value.fullPath.empty())
    services_.outputStream().openCopy(
        toMultiByte(parameters_.stdoutCopyFile.value.fullPath, L"utf8"));
  // A duplicate input stops the run only when show returns true for its message.
  for (const auto &ci : table_.items()) {
    if (ci->duplicate && services_.show(MSG_DUPLICATE_FILE, {ci->fileText})) {
      stop_ = true;
      result_ = -1;
    }
  }

  printBuffers();

  // Skipped after a failure, since the rules compare stored values that a failed option may not
  // have set.
  if (!stop_ && applyRules()) {
    stop_ = true;
    result_ = -1;
  }

  if (!stop_ && !parameters_.PRM_makeud.value.fullPath.empty() && createUsageRecord)
    createUsageRecord(parameters_);
}

// Argument checks

bool OptionAnalyzer::checkNone(OptionItem &) {
  return false;
}

bool OptionAnalyzer::checkArgumentRequired(OptionItem &item) {
  if (!item.argument().empty())
    return false;
  addMessage(item, MSG_ARGUMENT_REQUIRED, {item.rowName()});
  return true;
}

bool OptionAnalyzer::checkNoArgument(OptionItem &item) {
  if (item.argument().empty())
    return false;
  addMessage(item, MSG_NO_ARGUMENT_ALLOWED, {item.rowName()});
  return true;
}

// An absent argument passes and leaves values empty; only a malformed list such as L"a,,b" fails.
bool OptionAnalyzer::checkOptionalList(OptionItem &item) {
  if (item.argument().empty() || !item.splitValues())
    return false;
  return invalidArgument(item);
}

// The order matters: an empty argument gets the message about a missing argument and does not
// reach the list check, which would accept it.
bool OptionAnalyzer::checkListRequired(OptionItem &item) {
  return checkArgumentRequired(item) || checkOptionalList(item);
}

// readItemNumber fails both for an empty and for an unreadable argument, so the argument is looked
// at again to choose the message.
bool OptionAnalyzer::checkNumber(OptionItem &item) {
  if (!item.readItemNumber())
    return false;
  if (item.argument().empty())
    return checkArgumentRequired(item);
  return invalidArgument(item);
}

// A keyword without a value counts as true. The error names the keyword with its L"-drvopt="
// prefix, which the row name alone would not show.
bool OptionAnalyzer::checkDebugFlag(OptionItem &item) {
  const std::wstring &arg = item.argument();
  if (arg.empty() || arg == L"true")
    item.flagValue = true;
  else if (arg == L"false")
    item.flagValue = false;
  else
    return invalidArgument(item, L"-drvopt=" + item.optionName());
  return false;
}

// A bad folder adds a message but does not fail the check. Its entry stays in paths with an empty
// fullPath, so paths keeps one element for each value in the same order.
bool OptionAnalyzer::checkFolderList(OptionItem &item) {
  if (checkListRequired(item))
    return true;
  for (const std::wstring &v : item.values) {
    FilePath path;
    folderCheck(item, v, path);
    item.paths.push_back(path);
  }
  return false;
}

// Without an argument the current folder is used. Only a path that is a file fails; a missing
// folder passes with its message and an empty fullPath.
bool OptionAnalyzer::checkUsageFolder(OptionItem &item) {
  FilePath path;
  const std::wstring &arg = item.argument();
  if (folderCheck(item, arg.empty() ? L"." : arg, path) == 1)
    return true;
  item.paths.push_back(path);
  return false;
}

// The path must already exist, as a folder or a file, and isFile records which. No argument means
// the current folder.
bool OptionAnalyzer::checkOutputPath(OptionItem &item) {
  std::wstring text = item.argument().empty() ? L"." : item.argument();
  FilePath path{text, joined(text), false};
  if (services_.isFolder(path.fullPath)) {
    path.isFile = false;
  } else if (services_.isFile(path.fullPath)) {
    path.isFile = true;
  } else {
    addMessage(item, MSG_OUTPUT_PATH_NOT_FOUND, {item.rowName(), text});
    return true;
  }
  item.paths.push_back(path);
  return false;
}

// Unlike checkOutputPath, this also accepts a file that does not exist yet, provided its parent
// folder does; outputFileCheck then fills path as a file.
bool OptionAnalyzer::checkOutputFileOrFolder(OptionItem &item) {
  if (checkArgumentRequired(item))
    return true;
  FilePath path{item.argument(), joined(item.argument()), false};
  if (services_.isFolder(path.fullPath)) {
    path.isFile = false;
  } else if (services_.isFile(path.fullPath)) {
    path.isFile = true;
  } else if (outputFileCheck(item, item.argument(), path)) {
    return true;
  }
  item.paths.push_back(path);
  return false;
}

bool OptionAnalyzer::checkOutputFile(OptionItem &item) {
  if (checkArgumentRequired(item))
    return true;
  FilePath path;
  if (outputFileCheck(item, item.argument(), path))
    return true;
  item.paths.push_back(path);
  return false;
}

bool OptionAnalyzer::checkInputFile(OptionItem &item) {
  if (checkArgumentRequired(item))
    return true;
  FilePath path;
  if (inputFileCheck(item, item.argument(), item.rowName(), path))
    return true;
  item.paths.push_back(path);
  return false;
}

bool OptionAnalyzer::checkInputFileList(OptionItem &item) {
  if (checkListRequired(item))
    return true;
  bool failed = false;
  for (const std::wstring &v : item.values) {
    // A pattern without matches is kept as plain text, so inputFileCheck can report it under the
    // name the user typed.
    std::vector<std::wstring> names = services_.expandWildcards(v);
    if (names.empty())
      names.push_back(v);
    // The loop goes on after a bad name so that each one gets its own message. Good names are
    // still stored although the check as a whole fails.
    for (const std::wstring &name : names) {
      FilePath path;
      if (inputFileCheck(item, name, item.rowName(), path))
        failed = true;
      else
        item.paths.push_back(path);
    }
  }
  return failed;
}

// Path checks

bool OptionAnalyzer::inputFileCheck(OptionItem &item, const std::wstring &text,
                                    const std::wstring &name, FilePath &out) {
  out = FilePath{text, joined(text), true};
  if (services_.isFolder(out.fullPath)) {
    addMessage(item, MSG_INPUT_IS_FOLDER_OPTION, {name, text});
  } else if (!services_.isFile(out.fullPath)) {
    addMessage(item, MSG_INPUT_NOT_FOUND_OPTION, {name, text});
  } else {
    return false;
  }
  // On failure fullPath is emptied while the typed text stays, so an empty fullPath marks a path
  // that cannot be used.
  out.fullPath.clear();
  return true;
}

// The file itself need not exist. It must not be a folder, and the folder above it, reached by
// combining the path with L"..", must exist.
bool OptionAnalyzer::outputFileCheck(OptionItem &item, const std::wstring &text, FilePath &out) {
  out = FilePath{text, joined(text), true};
  if (services_.isFolder(out.fullPath)) {
    addMessage(item, MSG_OUTPUT_IS_FOLDER, {item.rowName(), text});
  } else if (!services_.isFolder(services_.combinePath(out.fullPath, L".."))) {
    addMessage(item, MSG_OUTPUT_FOLDER_MISSING, {item.rowName(), text});
  } else {
    return false;
  }
  out.fullPath.clear();
  return true;
}

int OptionAnalyzer::folderCheck(OptionItem &item, const std::wstring &text, FilePath &out) {
  out = FilePath{text, joined(text), false};
  if (services_.isFolder(out.fullPath))
    return 0;
  // Asked before fullPath is cleared, because the answer selects the message and the return code.
  bool file = services_.isFile(out.fullPath);
  out.fullPath.clear();
  if (file) {
    addMessage(item, MSG_FOLDER_IS_FILE, {item.rowName(), text});
    return 1;
  }
  addMessage(item, MSG_FOLDER_NOT_FOUND, {item.rowName(), text});
  return 2;
}

// Setters and the ignore rule

void OptionAnalyzer::setPath(OptionItem &item, Parameter<FilePath> &p, const FilePath &path) {
  if (p.source >= Source::USER)
    addMessage(item, MSG_SPECIFIED_TWICE, {item.rowName()});
  p.set(path, Source::USER);
}

bool OptionAnalyzer::setExitPhase(OptionItem &item, Param::exit_phase_no phase,
                                  const std::wstring &name) {
  Parameter<Param::exit_phase_no> &p = parameters_.exitPhase;
  // The warning has to come before the set, because exitPhaseName must still name the earlier
  // phase that is being replaced.
  if (p.source >= Source::USER && p.value != phase)
    addMessage(item, MSG_IGNORED_WITH, {name, exitPhaseName()});
  p.set(phase, Source::USER);
  return false;
}

// An option takes effect only if the exit phase lies beyond level, so an equal phase already
// ignores it. The answer depends on the phase stored at the time of the call.
bool OptionAnalyzer::ignored(OptionItem &item, int level) {
  if (parameters_.exitPhase.value > level)
    return false;
  // Each row is reported once, so repeating an ignored option does not repeat the warning, but the
  // result is still true.
  if (std::find(reportedIgnored_.begin(), reportedIgnored_.end(), item.row) ==
      reportedIgnored_.end()) {
    addMessage(item, MSG_IGNORED_WITH, {exitPhaseName(), item.rowName()});
    reportedIgnored_.push_back(item.row);
  }
  return true;
}
