/*
 * Plans a run: from the input files and options it builds the phases for front end, back end,
 * assembler and linker, with their inputs, outputs, deletions and order. makePhases prepares the
 * shared state and options, then picks one plan by exit phase; the plans build one chain per
 * input. A phase without predecessors is put on the ready queue here, while the others are tied to
 * earlier phases with addOrder(later, earlier). Side files passed between the phases of a chain
 * travel in a SubFiles object, which must have nothing pending when the chain is done.
 */
#include "qkcc/MakePhaseTable.h"

#include "COMMON/CommandLineTable.h"
#include "COMMON/ParameterList.h"
#include "qkcc/MessageDB.h"
#include "qkcc/PathUtil.h"
#include "qkcc/PlanHelpers.h"

#include <algorithm>
#include <cwctype>

using namespace plan;

namespace {

// Kinds 0 and 1 start at the front end and kind 2 at the assembler; kinds 3 and 4 go straight to
// the linker as named file and library.
bool isCSource(int kind) {
  return kind == 0 || kind == 1;
}

} // namespace

// ---- side-file slots

void SubFiles::set(int slot, PhaseFile *file) {
  // A slot holds one file at a time; it has to be released or consumed before it can be set again.
  if (slots_[slot])
    throw MakePhaseTableException(539);
  slots_[slot] = file;
  pending_.push_back(slot);
}

// Takes a file out without scheduling its deletion, so it outlives the chain. An empty slot gives
// null and changes nothing.
PhaseFile *SubFiles::release(int slot) {
  PhaseFile *file = slots_[slot];
  auto it = std::find(pending_.begin(), pending_.end(), slot);
  if (it != pending_.end())
    pending_.erase(it);
  slots_[slot] = nullptr;
  return file;
}

// Hands every file still pending to the phase for deletion, last set first, and leaves the slots
// empty. Files that must survive have to be released before this call.
void SubFiles::consume(PhaseItem &phase) {
  while (!pending_.empty()) {
    int slot = pending_.back();
    pending_.pop_back();
    PhaseFile *file = slots_[slot];
    slots_[slot] = nullptr;
    phase.addDeleteFile(file);
  }
}

// Catches a side file that was neither released nor consumed, which would otherwise have no phase
// to delete it.
void SubFiles::finish() const {
  if (!pending_.empty())
    throw MakePhaseTableException(538);
}

// ---- planner

MakePhaseTable::MakePhaseTable(const DriverContext &driver, const CommandLineTable &commandLine,
                               const ParameterList &parameters, RealPhaseTable &table)
    : DriverObjectBase(driver), commandLine_(commandLine), parameters_(parameters), table_(table) {
  // The tools are looked for in the driver's own folder, not through a search path.
  std::wstring folder = folderPart(parameters.driverPath.value);
  frontend_ = table.addFileName(combinePath(folder, L"qkfront"));
  clang_ = table.addFileName(combinePath(folder, L"qkclang"));
  adjust_ = table.addFileName(combinePath(folder, L"qkadjust"));
  backend_ = table.addFileName(combinePath(folder, L"qkback"));
  merge_ = table.addFileName(combinePath(folder, L"qkmerge"));
  assembler_ = table.addFileName(combinePath(folder, L"qkasm"));
  linker_ = table.addFileName(combinePath(folder, L"qklink"));
  currentFolder_ = table.addFileName(parameters.currentFolder.value);
  baseFolder_ = table.addFileName(parameters.tempBaseFolder.value);
  for (const auto &item : commandLine.items())
    if (item->kind <= 6)
      inputs_.push_back({item->kind, item->fileText, item->fullPath});
}

void MakePhaseTable::addOption(Program program, const std::wstring &text) {
  lists_[static_cast<int>(program)].push_back(table_.addFileName(text));
}

// The file hangs on the dummy phase, so makeCommonOptions must have created that phase first. The
// name is remembered so that setWorkFileContent can supply the bytes later; the returned text can
// already go into an option.
std::wstring MakePhaseTable::createWorkFile(const std::wstring &logicalName) {
  WorkFile *file = dummyPhase()->addContentWorkOutput(logicalName);
  workFiles_[logicalName] = file;
  return file->text();
}

void MakePhaseTable::setWorkFileContent(const std::wstring &logicalName, const std::string &bytes) {
  auto it = workFiles_.find(logicalName);
  if (it == workFiles_.end())
    reportSourceInternalError("no work file of that name", __FILE__, __LINE__);
  it->second->content = bytes;
}

PhaseItem *MakePhaseTable::dummyPhase() {
  if (!dummy_)
    reportSourceInternalError("no make dummy_phase", "../../source/COMMON/MakePhaseTable", 162);
  return dummy_;
}

void MakePhaseTable::makePhases() {
  try {
    makeCommonOptions();
    const ParameterList &p = parameters_;
    int exitPhase = p.exitPhase.value;
    // A source check needs no object or assembly, so this case comes before the switch and runs
    // the front end alone with work files as output.
    if (p.PRM_misra.value != Param::MISRA_NONE && p.sourceCheckOnly.value && exitPhase >= 3 &&
        exitPhase <= 5) {
      makeFrontendOnlyPlan(true);
      return;
    }
    // Merging replaces the plan of every exit phase, hence the test before the switch.
    if (p.mergeFiles.value) {
      makeMergePlan();
      return;
    }
    switch (exitPhase) {
    case Param::EXIT_PREPROCESS:
      makeSourcePhases();
      break;
    case Param::EXIT_FRONTEND:
    case Param::EXIT_OPTIMIZE:
      makeFrontendOnlyPlan(false);
      break;
    case Param::EXIT_ASSEMBLY:
      makeAssemblyPlan();
      break;
    case Param::EXIT_OBJECT:
      makeObjectPlan();
      break;
    case Param::EXIT_LINK:
      if (twoPassBuild())
        makeTwoPassLinkPlan();
      else
        makeLinkPlan();
      break;
    default:
      reportInternalError(543);
    }
  } catch (const MakePhaseTableException &e) {
    // The check number is printed here, where the planner's messages are made, and the exception
    // goes on so that the caller still sees the failed plan.
    messagePrinter().addArgument(e.checkNumber);
    messagePrinter().print(Msg::InternalErrorN);
    throw;
  }
}

void MakePhaseTable::makeCommonOptions() {
  // The dummy phase has to exist before translateOptions runs, because options that need a work
  // file reach it through createWorkFile. It goes to the front of the queue, ahead of phases that
  // are already ready.
  dummy_ = table_.newPhase(0);
  table_.enqueueReadyFront(dummy_);
  if (table_.baseFolder != table_.workFolder)
    reportInternalError(512);
  table_.baseFolder = baseFolder_;
  table_.workFolder = baseFolder_;
  // "-nologo" unless -v, every stored option in registry order, then the
  // pass-through words of the command line.
  translateOptions(parameters_, commandLine_, *this);
}

// The map option alone is not enough: without a link there is no first pass that could produce the
// map.
bool MakePhaseTable::twoPassBuild() const {
  return parameters_.twoPassMap.value && parameters_.exitPhase.value == Param::EXIT_LINK;
}

// ---- naming

std::wstring MakePhaseTable::outputOption() const {
  return pathOf(parameters_.outputFile.value);
}

std::wstring MakePhaseTable::objectFileName(const std::wstring &fileName) const {
  const ParameterList &p = parameters_;
  // The output option names the object only when the run stops there; in a link run it names the
  // linker's output, and the object gets a derived name.
  if (p.exitPhase.value == Param::EXIT_OBJECT && given(p.outputFile))
    return outputOption();
  std::wstring name = derived(fileName, L"obj");
  if (!given(p.objectFolder))
    return combinePath(currentFolder(), name);
  // A file given in place of a folder is used as it is, so every source then gets the same object
  // path.
  if (p.objectFolder.value.isFile)
    return pathOf(p.objectFolder.value);
  return combinePath(pathOf(p.objectFolder.value), name);
}

std::wstring MakePhaseTable::assemblerOutputName(const std::wstring &fileName) const {
  const ParameterList &p = parameters_;
  if (p.exitPhase.value == Param::EXIT_ASSEMBLY && given(p.outputFile))
    return outputOption();
  std::wstring name = derived(fileName, L"asm");
  if (!given(p.asmFolder))
    return combinePath(currentFolder(), name);
  if (p.asmFolder.value.isFile)
    return pathOf(p.asmFolder.value);
  return combinePath(pathOf(p.asmFolder.value), name);
}

// Chooses the bitcode name and tells through isWork whether it is a work file; isWork is set on
// both paths. A merge run gets a work file even when `work` is false, since its bitcode is only an
// intermediate.
std::wstring MakePhaseTable::bitcodeFileName(bool work, const std::wstring &fileName,
                                             bool &isWork) const {
  if (!work && !parameters_.mergeFiles.value) {
    isWork = false;
    if (given(parameters_.outputFile))
      return outputOption();
    return combinePath(currentFolder(), derived(fileName, L"bc"));
  }
  isWork = true;
  return derived(fileName, L"bc");
}

// ---- plans

void MakePhaseTable::makeSourcePhases() {
  for (const Input &item : inputs_)
    makePhasesForSource(item);
}

void MakePhaseTable::makePhasesForSource(const Input &item) {
  const ParameterList &p = parameters_;
  std::wstring fileName = fileNamePart(item.text);
  std::wstring output;
  // Dependency output is tested first, so a preprocess folder has no effect on it; for both sorts
  // of output the output option beats the derived name.
  if (p.dependencyOutput.value || p.PRM_MM.value) {
    output = given(p.outputFile) ? outputOption()
                                 : combinePath(currentFolder(), derived(fileName, L"dep"));
  } else if (given(p.outputFile)) {
    output = outputOption();
  } else if (!given(p.preprocessFolder)) {
    output = combinePath(currentFolder(), derived(fileName, L"i"));
  } else if (p.preprocessFolder.value.isFile) {
    output = pathOf(p.preprocessFolder.value);
  } else {
    output = combinePath(pathOf(p.preprocessFolder.value), derived(fileName, L"i"));
  }
  PhaseItem *phase = table_.newPhase(frontend_);
  phase->addInput(item.fullPath);
  phase->addOutput(output);
  makePreprocessPhase(*phase);
  table_.enqueueReady(phase);
}

void MakePhaseTable::makeFrontendOnlyPlan(bool work) {
  for (const Input &item : inputs_)
    if (isCSource(item.kind))
      makeFrontendOnlyChain(item, work, true, std::wstring(), nullptr);
}

void MakePhaseTable::makeAssemblyPlan() {
  for (const Input &item : inputs_)
    if (isCSource(item.kind))
      makeAssemblyChain(item);
}

void MakePhaseTable::makeObjectPlan() {
  for (const Input &item : inputs_) {
    if (isCSource(item.kind))
      makeCompileChain(item, nullptr);
    else if (item.kind == 2)
      makeAssemblerSourceChain(item);
  }
}

void MakePhaseTable::makeLinkPlan() {
  std::vector<PhaseItem *> remembered;
  std::vector<PhaseFile *> linkInputs;
  // Collects what a phase produces for the linker. Its response file is also listed as an output
  // but is no link input.
  auto takeOutputs = [&](PhaseItem *phase) {
    remembered.push_back(phase);
    for (PhaseFile *f : phase->outputFiles)
      if (f != phase->responseFile)
        linkInputs.push_back(f);
  };
  // Inputs are gathered in command-line order, whether compiled or given, so the linker sees them
  // in the order the user wrote. For a.c and b.obj there are two link inputs but only one phase to
  // wait for.
  for (const Input &item : inputs_) {
    if (isCSource(item.kind))
      takeOutputs(makeCompileChain(item, nullptr).back());
    else if (item.kind == 2)
      takeOutputs(makeAssemblerSourceChain(item));
    else if (item.kind == 3)
      linkInputs.push_back(table_.newFile(item.text, KindNamed));
    else if (item.kind == 4)
      linkInputs.push_back(table_.newFile(item.text, KindLibrary));
  }
  if (linkInputs.empty())
    return;
  PhaseItem *link = table_.newPhase(linker_);
  for (PhaseItem *p : remembered)
    table_.addOrder(link->index, p->index);
  for (PhaseFile *f : linkInputs)
    addInputFile(*link, f);
  if (!outputOption().empty())
    link->addOutput(outputOption());
  SubFiles sub;
  makeLinkPhase(*link, sub);
  sub.consume(*link);
  // With only objects and libraries no earlier phase would ever make the link ready, so it is
  // queued directly.
  if (remembered.empty())
    table_.enqueueReady(link);
}

// Compiles and links twice: the first link works with the shared map file, and the second
// compilation of each C source gets that map. The order is first chains, first link, second front
// ends, second chains, final link.
void MakePhaseTable::makeTwoPassLinkPlan() {
  PhaseFile *map = table_.newFile(L"$.bls", KindWork);
  std::vector<PhaseItem *> firstPrereqs, finalPrereqs, finalFronts;
  std::vector<PhaseFile *> firstInputs, finalInputs;
  auto outputsOf = [](PhaseItem *phase, std::vector<PhaseFile *> &into) {
    for (PhaseFile *f : phase->outputFiles)
      if (f != phase->responseFile)
        into.push_back(f);
  };
  for (const Input &item : inputs_) {
    if (isCSource(item.kind)) {
      std::vector<PhaseItem *> first = makeCompileChain(item, nullptr);
      std::vector<PhaseItem *> second = makeCompileChain(item, map);
      firstPrereqs.push_back(first.back());
      outputsOf(first.back(), firstInputs);
      finalPrereqs.push_back(second.back());
      outputsOf(second.back(), finalInputs);
      finalFronts.push_back(second.front());
    } else if (item.kind == 2) {
      // One assembler phase serves both links; only C sources are built twice.
      PhaseItem *phase = makeAssemblerSourceChain(item);
      firstPrereqs.push_back(phase);
      outputsOf(phase, firstInputs);
      outputsOf(phase, finalInputs);
    } else if (item.kind == 3 || item.kind == 4) {
      PhaseFile *f = table_.newFile(item.text, item.kind == 3 ? KindNamed : KindLibrary);
      firstInputs.push_back(f);
      finalInputs.push_back(f);
    }
  }
  if (firstInputs.empty())
    return;
  PhaseItem *first = table_.newPhase(linker_);
  for (PhaseItem *p : firstPrereqs)
    table_.addOrder(first->index, p->index);
  // The second front ends must not start before the first link is done with the map.
  // makeCompileChain leaves them off the ready queue for this reason.
  for (PhaseItem *f : finalFronts)
    table_.addOrder(f->index, first->index);
  for (PhaseFile *f : firstInputs) {
    addInputFile(*first, f);
    first->addDeleteFile(f);
  }
  if (!outputOption().empty())
    first->addOutput(outputOption());
  SubFiles firstSub;
  firstSub.set(SubFiles::Map, map);
  makeLinkPhase(*first, firstSub);
  // The map is still needed by the second pass, so it is taken out instead of consumed; finish
  // would otherwise throw 538.
  firstSub.release(SubFiles::Map);
  firstSub.finish();
  if (firstPrereqs.empty())
    table_.enqueueReady(first);

  PhaseItem *final = table_.newPhase(linker_);
  for (PhaseItem *p : finalPrereqs)
    table_.addOrder(final->index, p->index);
  for (PhaseFile *f : finalInputs)
    addInputFile(*final, f);
  if (!outputOption().empty())
    final->addOutput(outputOption());
  SubFiles sub;
  makeLinkPhase(*final, sub);
  sub.consume(*final);
  if (final->before.empty() && final->state == StateWait)
    table_.enqueueReady(final);
}

// ---- chains

PhaseItem *MakePhaseTable::newFrontendPhase(const std::wstring &output, const std::wstring &source,
                                            bool work) {
  PhaseItem *phase = table_.newPhase(frontend_);
  phase->addInput(source);
  if (work)
    phase->addWorkOutput(output);
  else
    phase->addOutput(fileNamePart(output));
  return phase;
}

PhaseItem *MakePhaseTable::makeFrontendOnlyChain(const Input &item, bool work, bool baseUnit,
                                                 const std::wstring &objectBase, PhaseFile *map) {
  std::wstring fileName = fileNamePart(item.text);
  std::wstring sourcePath = combinePath(currentFolder(), item.text);
  bool isWork = false;
  std::wstring bitcode = bitcodeFileName(work, fileName, isWork);
  // An empty objectBase means the object is named after the source itself.
  std::wstring objectPath = objectFileName(objectBase.empty() ? fileName : objectBase);
  SubFiles sub;
  if (map)
    sub.set(SubFiles::Map, map);
  PhaseItem *front = newFrontendPhase(bitcode, item.text, isWork);
  makeFrontendPhase(*front, sub, sourcePath, objectPath, baseUnit);
  if (map)
    sub.release(SubFiles::Map);
  if (parameters_.mergeFiles.value) {
    // These stay until the end of the run.
    for (int slot :
         {SubFiles::InlineAsm, SubFiles::SectionData, SubFiles::InitData, SubFiles::FileNames,
          SubFiles::FrontDebug, SubFiles::DebugSide, SubFiles::Check})
      sub.release(slot);
  }
  sub.consume(*front);
  sub.finish();
  // With a map the caller must order this phase after the one that makes the map; queued here, it
  // could run too early.
  if (!map)
    table_.enqueueReady(front);
  return front;
}

void MakePhaseTable::makeAssemblyChain(const Input &item) {
  std::wstring fileName = fileNamePart(item.text);
  std::wstring sourcePath = combinePath(currentFolder(), item.text);
  std::wstring bitcode = derived(fileName, L"bc");
  std::wstring assembly = assemblerOutputName(fileName);
  std::wstring objectPath = objectFileName(fileName);
  SubFiles sub;
  PhaseItem *front = newFrontendPhase(bitcode, item.text, true);
  makeFrontendPhase(*front, sub, sourcePath, objectPath, true);
  PhaseItem *back = table_.newPhase(backend_);
  back->addOutput(assembly);
  addInputFile(*back, front->primaryOutput());
  // The bitcode is of no use once the back end has read it, so that phase deletes it.
  back->addDeleteFile(front->primaryOutput());
  makeBackendPhase(*back, sub, fileName);
  table_.addOrder(back->index, front->index);
  sub.consume(*back);
  sub.finish();
  table_.enqueueReady(front);
}

// Builds front end, back end and assembler for one source and returns them in that order; callers
// rely on front() being the first to run and back() being the one with the object. A non-null map
// marks the second pass of a two-pass build.
std::vector<PhaseItem *> MakePhaseTable::makeCompileChain(const Input &item, PhaseFile *map) {
  const ParameterList &p = parameters_;
  std::wstring fileName = fileNamePart(item.text);
  std::wstring sourcePath = combinePath(currentFolder(), item.text);
  std::wstring bitcode = derived(fileName, L"bc");
  std::wstring objectPath = objectFileName(fileName);
  std::wstring assemblyName = derived(fileName, L"asm");
  bool firstPass = twoPassBuild() && !map;
  // In the first pass the assembly is a work file even if an assembly folder is given, so the kept
  // listing comes from the second pass.
  bool keepAssembly = given(p.asmFolder) && !firstPass;
  std::wstring assembly = assemblyName;
  if (keepAssembly)
    assembly = p.asmFolder.value.isFile ? pathOf(p.asmFolder.value)
                                        : combinePath(pathOf(p.asmFolder.value), assemblyName);
  SubFiles sub;
  if (map)
    sub.set(SubFiles::Map, map);
  PhaseItem *front = newFrontendPhase(bitcode, item.text, true);
  makeFrontendPhase(*front, sub, sourcePath, objectPath, true);

  PhaseItem *back = table_.newPhase(backend_);
  if (keepAssembly)
    back->addOutput(assembly);
  else
    back->addWorkOutput(assembly);
  PhaseFile *assemblyFile = back->primaryOutput();
  addInputFile(*back, front->primaryOutput());
  back->addDeleteFile(front->primaryOutput());
  makeBackendPhase(*back, sub, fileName);

  PhaseItem *asmPhase = table_.newPhase(assembler_);
  if (firstPass) {
    asmPhase->addWorkOutput(objectPath);
  } else {
    // The first pass's work object carries the same name; the kept object is a
    // file of its own.
    PhaseFile *object = table_.findFile(objectPath);
    // Example: for main.c the first pass has registered its object as a work file, so the lookup
    // finds a kind other than KindNamed and a separate named file is made. Without a first pass,
    // addOutput is enough.
    if (object && object->kind != KindNamed)
      asmPhase->addExistingOutput(table_.newFile(objectPath, KindNamed));
    else
      asmPhase->addOutput(objectPath);
  }
  addInputFile(*asmPhase, assemblyFile);
  // An assembly the user asked for must survive; only the work file is deleted.
  if (!keepAssembly)
    asmPhase->addDeleteFile(assemblyFile);
  makeAssemblerPhase(*asmPhase, sub, fileName);

  table_.addOrder(back->index, front->index);
  table_.addOrder(asmPhase->index, back->index);
  // The map is shared by the second chains of all sources. Left in its slot, it would be deleted
  // by this assembler phase while other sources still need it.
  if (map)
    sub.release(SubFiles::Map);
  else
    table_.enqueueReady(front);
  sub.consume(*asmPhase);
  sub.finish();
  return {front, back, asmPhase};
}

// One phase that is ready at once, since it depends on nothing the run produces.
PhaseItem *MakePhaseTable::makeAssemblerSourceChain(const Input &item) {
  std::wstring fileName = fileNamePart(item.text);
  PhaseItem *phase = table_.newPhase(assembler_);
  phase->addInput(item.text);
  phase->addOutput(objectFileName(fileName));
  SubFiles sub;
  makeAssemblerPhase(*phase, sub, fileName);
  table_.enqueueReady(phase);
  sub.consume(*phase);
  sub.finish();
  return phase;
}

void MakePhaseTable::addInputFile(PhaseItem &phase, PhaseFile *file) {
  // Compares pointers, not paths: it catches the same file object added twice, but not two objects
  // with equal names.
  if (std::find(phase.inputFiles.begin(), phase.inputFiles.end(), file) != phase.inputFiles.end())
    reportInternalError(503);
  phase.inputFiles.push_back(file);
}
