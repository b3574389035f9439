/*
 * Holds the plan of one run and moves its phases through their states. Planning code creates
 * phases and files, adds words to the command lines and records order pairs; a phase with no
 * predecessor goes into the ready queue. At run time the work folder is made first, then a phase's
 * work outputs get real names before references to them are expanded. markSucceeded releases
 * dependent phases, while markFailed rules out those that follow. Phases and files belong to the
 * table and are linked by plain pointers and by indexes equal to their positions.
 */
#include "qkcc/PhaseTable.h"

#include "COMMON/OutputStream.h"
#include "qkcc/FileSystem.h"
#include "qkcc/PathUtil.h"
#include "qkcc/WorkFolder.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

LocalTime currentLocalTime() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  std::tm tm;
  localtime_r(&tv.tv_sec, &tm);
  LocalTime t;
  // std::tm counts years from 1900 and months from 0.
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec;
  t.millisecond = static_cast<int>(tv.tv_usec / 1000);
  return t;
}

namespace {

// Writes the index as eight hexadecimal digits with "a" for 0 up to "p" for 15. Index 26 is 0x1A
// and gives "aaaaaabk". expandPlaceholders reverses this, so the two must change together.
std::wstring referenceLetters(int index) {
  std::wstring letters(8, L'a');
  auto value = static_cast<unsigned>(index);
  for (int i = 7; i >= 0; --i, value >>= 4)
    letters[static_cast<size_t>(i)] = static_cast<wchar_t>(L'a' + (value & 0xF));
  return letters;
}

template <class T> bool contains(const std::vector<T> &list, const T &value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// The value must be in the list, since erasing at end() is undefined. removeOrder checks that
// first.
template <class T> void eraseOne(std::vector<T> &list, const T &value) {
  list.erase(std::find(list.begin(), list.end(), value));
}

} // namespace

// ---- files

std::wstring PhaseFile::placeholder() const {
  return kFileReferenceMark + referenceLetters(index) + kFileReferenceMark;
}

std::wstring PhaseFile::dumpPlaceholder() const {
  return L"|" + referenceLetters(index) + L"|";
}

// Planning puts this text into command words. For a file without a real path it is a reference,
// which expandPlaceholders later replaces by the name the file has then.
std::wstring PhaseFile::text() const {
  switch (kind) {
  case KindNamed:
  case KindLibrary:
  case KindWrittenFixed:
  case KindContentFixed:
  case KindNamedWork:
    return name;
  case KindWork:
  case KindContentWork:
  case KindDeleted:
    return placeholder();
  default:
    table.reportInternalError(509);
  }
}

// The kind changes only after a successful write. A work file becomes KindNamedWork, which the
// delete steps look for; a file at a fixed name becomes KindWrittenFixed, which they leave alone.
unsigned WorkFile::writeContent() {
  if (unsigned failure = writeOutputFile(name, content))
    return failure;
  if (kind == KindContentFixed)
    kind = KindWrittenFixed;
  else if (kind == KindContentWork)
    kind = KindNamedWork;
  return 0;
}

// ---- phases

void PhaseItem::addInput(const std::wstring &name) {
  // Looks the path up first, so that one phase's output and another's input share a single
  // PhaseFile. An unknown path becomes a KindNamed file.
  PhaseFile *file = table.findFile(name);
  if (!file)
    file = table.newFile(name, KindNamed);
  if (contains(inputFiles, file))
    table.reportInternalError(503);
  inputFiles.push_back(file);
}

void PhaseItem::addOutput(const std::wstring &name) {
  PhaseFile *file = table.findFile(name);
  if (!file)
    file = table.newFile(name, KindNamed);
  if (contains(outputFiles, file))
    table.reportInternalError(504);
  outputFiles.push_back(file);
}

// Makes a new file without a lookup, so two phases may plan the same work name. The flag set here
// is what lets makeWorkFolder create the folder.
PhaseFile *PhaseItem::addWorkOutput(const std::wstring &name) {
  PhaseFile *file = table.newFile(name, KindWork);
  outputFiles.push_back(file);
  table.workFolderNeeded = true;
  return file;
}

WorkFile *PhaseItem::addContentWorkOutput(const std::wstring &name) {
  PhaseFile *file = table.newFile(name, KindContentWork);
  auto *work = dynamic_cast<WorkFile *>(file);
  if (!work)
    table.reportInternalError(560);
  outputFiles.push_back(file);
  table.workFolderNeeded = true;
  return work;
}

void PhaseItem::addExistingOutput(PhaseFile *file) {
  if (contains(outputFiles, file))
    table.reportInternalError(506);
  outputFiles.push_back(file);
}

void PhaseItem::addDeleteFile(PhaseFile *file) {
  if (contains(deleteFiles, file))
    table.reportInternalError(507);
  deleteFiles.push_back(file);
}

// The word is stored as its index in the name table, so equal words share one index.
void PhaseItem::addCommandArgument(const std::wstring &text) {
  commandLine.push_back(table.addFileName(text));
}

void PhaseItem::addResponseArgument(const std::wstring &text) {
  subCommandLine.push_back(table.addFileName(text));
}

// Records where the file name starts: option "-o" with "a b.obj" is stored as one word with prefix
// 2. The mark belongs to the interned text, so it holds wherever that same text is used.
void PhaseItem::addResponseFileArgument(const std::wstring &option, const std::wstring &fileText) {
  int index = table.addFileName(option + fileText);
  table.markFileName(index, option.size());
  subCommandLine.push_back(index);
}

void PhaseItem::appendCommandArguments(const std::vector<int> &indexes) {
  commandLine.insert(commandLine.end(), indexes.begin(), indexes.end());
}

void PhaseItem::appendResponseArguments(const std::vector<int> &indexes) {
  subCommandLine.insert(subCommandLine.end(), indexes.begin(), indexes.end());
}

std::wstring PhaseItem::nameWorkOutputs() {
  std::wstring failed;
  for (PhaseFile *file : outputFiles) {
    if (file->kind != KindWork && file->kind != KindContentWork)
      continue;
    FileName unique;
    unique.setWorkName(file->name);
    // The wanted path must be built before the next statement overwrites the planned name. After a
    // failure the loop goes on, but only the first failed path is returned.
    if (unique.fullPath.empty() && failed.empty())
      failed = combinePath(g_baseWorkFolder, file->name);
    file->name = unique.fullPath;
    file->kind = KindNamedWork;
  }
  return failed;
}

void PhaseItem::deleteAfterRun() {
  if (!table.removeTempFile)
    return;
  std::wstring echo;
  for (PhaseFile *file : deleteFiles) {
    // Skips user files and files already deleted, so listing a file in deleteFiles does not by
    // itself remove it.
    if (file->kind != KindNamedWork)
      continue;
    if (table.verbose)
      echo += L"\n>del " + file->name;
    deleteFile(file->name);
    file->kind = KindDeleted;
  }
  if (!echo.empty())
    table.echo(echo + L"\n\n");
}

// Hands exitCode back unchanged, whether or not a file was deleted.
int PhaseItem::deleteOutputOnFailure(int exitCode) {
  // Only an output that this phase created goes: a file that was there before
  // (for example the source itself given as -o) is never deleted.
  if (index != 0 && deleteOutputMode == 2 && exitCode != 0 && primaryOutput() &&
      !primaryOutputExisted)
    deleteFile(primaryOutput()->text());
  return exitCode;
}

void PhaseItem::markSucceeded() {
  state = StateSuccess;
  // removeOrder takes the pair out of this phase's after list too, which is what ends the loop.
  while (!after.empty()) {
    PhaseItem *dependent = table.phase(after.back());
    table.removeOrder(dependent->index, index);
    // With phases 0 and 1 before phase 2, success of 0 leaves 1 in the list and 2 keeps waiting.
    // If 0 had failed, 2 is StateImpossible and stays out of the queue even when 1 succeeds.
    if (!dependent->before.empty() || dependent->state == StateImpossible)
      continue;
    if (dependent->state == StateWait)
      dependent->state = StateReady;
    if (dependent->state != StateReady)
      table.reportInternalError(511);
    // Released phases go ahead of those already queued. Working from the back and pushing to the
    // front keeps their order: after = {3, 5} queues 3 before 5.
    table.enqueueReadyFront(dependent);
  }
}

void PhaseItem::markFailed() {
  state = StateFailure;
  while (!after.empty()) {
    PhaseItem *dependent = table.phase(after.back());
    table.removeOrder(dependent->index, index);
    dependent->markImpossible();
  }
}

// Spreads through the dependents by recursion. Each pair is removed before the call, so a phase
// reached again by another path finds its after list empty.
void PhaseItem::markImpossible() {
  state = StateImpossible;
  while (!after.empty()) {
    PhaseItem *dependent = table.phase(after.back());
    table.removeOrder(dependent->index, index);
    dependent->markImpossible();
  }
}

// ---- table

int Phase::addFileName(const std::wstring &text) {
  // The next free index is offered with the text. If the text is known, emplace changes nothing
  // and the old index is returned, which keeps names_ and indexes_ in step.
  auto found = indexes_.emplace(text, static_cast<int>(names_.size()));
  if (found.second)
    names_.push_back(text);
  return found.first->second;
}

bool Phase::fileNamePrefix(int index, size_t &prefix) const {
  auto found = fileNamePrefixes_.find(index);
  if (found == fileNamePrefixes_.end())
    return false;
  prefix = found->second;
  return true;
}

RealPhaseTable::~RealPhaseTable() {
  // Phases go before files because they hold plain pointers to them.
  while (!phases_.empty())
    phases_.pop_back();
  while (!files_.empty())
    files_.pop_back();
}

PhaseItem *RealPhaseTable::newPhase(int program) {
  auto phase = std::make_unique<PhaseItem>(*this);
  // The index is the position in phases_, so phases must not be removed or reordered during a run.
  // The returned pointer stays valid as the vector grows, since the vector holds unique_ptr.
  phase->index = phaseCount();
  phase->exeFile = program;
  phase->state = StateWait;
  phase->separator = addFileName(L" ");
  phases_.push_back(std::move(phase));
  return phases_.back().get();
}

// Stores the pair on both sides: later lists what it waits for, earlier lists what it releases. A
// pair added twice is an internal error, so callers must not repeat one.
void RealPhaseTable::addOrder(int later, int earlier) {
  if (later < 0 || earlier < 0 || later >= phaseCount() || earlier >= phaseCount())
    reportInternalError(514);
  PhaseItem *l = phase(later);
  PhaseItem *e = phase(earlier);
  if (contains(l->before, earlier) || contains(e->after, later))
    reportInternalError(515);
  l->before.push_back(earlier);
  e->after.push_back(later);
}

void RealPhaseTable::removeOrder(int later, int earlier) {
  if (later < 0 || earlier < 0 || later >= phaseCount() || earlier >= phaseCount())
    reportInternalError(516);
  PhaseItem *l = phase(later);
  PhaseItem *e = phase(earlier);
  if (!contains(l->before, earlier) || !contains(e->after, later))
    reportInternalError(517);
  eraseOne(l->before, earlier);
  eraseOne(e->after, later);
}

PhaseFile *RealPhaseTable::newFile(const std::wstring &name, int kind) {
  // KindNamedWork and KindDeleted are refused because files reach them by later steps, not at
  // creation.
  if (kind < KindNamed || kind > KindContentWork)
    reportInternalError(519);
  // A work name may be derived from another file's reference, so it is turned into plain text
  // here, before it can become part of a path.
  std::wstring text =
      (kind == KindWork || kind == KindContentWork) ? expandPlaceholders(name) : name;
  int index = fileCount();
  if (kind == KindContentFixed || kind == KindContentWork)
    files_.push_back(std::make_unique<WorkFile>(*this, text, kind, index));
  else
    files_.push_back(std::make_unique<PhaseFile>(*this, text, kind, index));
  return files_.back().get();
}

PhaseFile *RealPhaseTable::findFile(const std::wstring &name) {
  for (auto &file : files_)
    if (samePath(file->name, name))
      return file.get();
  return nullptr;
}

// A waiting phase with no predecessors left becomes ready here; a phase in any other state but
// ready is an internal error.
void RealPhaseTable::enqueueReady(PhaseItem *p) {
  if (p->state == StateWait && p->before.empty())
    p->state = StateReady;
  if (p->state != StateReady)
    reportInternalError(510);
  ready_.push_back(p);
}

void RealPhaseTable::enqueueReadyFront(PhaseItem *p) {
  if (p->state == StateWait && p->before.empty())
    p->state = StateReady;
  if (p->state != StateReady)
    reportInternalError(511);
  ready_.push_front(p);
}

// Returns null when the queue is empty. The state stays StateReady; setting it to running is left
// to the caller.
PhaseItem *RealPhaseTable::takeReady() {
  if (ready_.empty())
    return nullptr;
  PhaseItem *p = ready_.front();
  ready_.pop_front();
  return p;
}

bool RealPhaseTable::makeWorkFolder() {
  if (!workFolderNeeded)
    return true;
  // workFolder equal to baseFolder means that no folder has been made yet, so a second call is an
  // internal error.
  if (workFolder != baseFolder)
    reportInternalError(513);
  std::wstring path = createWorkFolder(nameAt(baseFolder));
  if (path.empty())
    return false;
  workFolder = addFileName(path);
  g_baseWorkFolder = path;
  if (verbose)
    echo(L"\n>mkdir " + path + L"\n");
  return true;
}

void RealPhaseTable::removeWorkFolder() {
  if (!removeTempFile || workFolder == baseFolder)
    return;
  const std::wstring &path = nameAt(workFolder);
  if (verbose)
    echo(L"\n>rmdir " + path + L"\n");
  // rmdir removes just an empty folder; when files are left in it, removeFolder takes over.
  if (path.empty() || ::rmdir(toFsPath(path).c_str()) != 0)
    removeFolder(path);
  // The global is restored from baseFolder before that is overwritten. The last assignment makes
  // the two indexes equal, so a second call returns at once.
  g_baseWorkFolder = nameAt(baseFolder);
  baseFolder = workFolder;
}

// Catches work files that no phase deleted, for instance when their consumer never ran. Files that
// deleteAfterRun removed are KindDeleted by now and are skipped.
void RealPhaseTable::deleteRemainingWorkFiles() {
  if (!removeTempFile)
    return;
  std::wstring text;
  for (auto &file : files_) {
    if (file->kind != KindNamedWork)
      continue;
    if (verbose)
      text += L"\n>del " + file->name;
    deleteFile(file->name);
    file->kind = KindDeleted;
  }
  if (!text.empty())
    echo(text + L"\n\n");
}

std::wstring RealPhaseTable::expandPlaceholders(const std::wstring &text) const {
  std::wstring out;
  size_t pos = 0;
  while (true) {
    size_t open = text.find(kFileReferenceMark, pos);
    if (open == std::wstring::npos) {
      out.append(text, pos, std::wstring::npos);
      return out;
    }
    out.append(text, pos, open - pos);
    size_t close = text.find(kFileReferenceMark, open + 1);
    if (close == std::wstring::npos)
      reportSourceInternalError("unterminated file reference", __FILE__, __LINE__);
    unsigned value = 0;
    for (size_t i = open + 1; i < close; ++i)
      value = value * 16 + static_cast<unsigned>(text[i] - L'a');
    // A reference beyond the file list ends the expansion, and the text built so far is returned.
    if (value >= static_cast<unsigned>(fileCount()))
      return out;
    // Uses the name at the time of the call, so a work file's producer must have run
    // nameWorkOutputs first, or the bare planned name is inserted.
    out += files_[value]->name;
    pos = close + 1;
  }
}

void RealPhaseTable::echo(const std::wstring &text) const {
  errorStream().putText(text);
}
