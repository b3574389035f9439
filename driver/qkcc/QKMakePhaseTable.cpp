// The phase builders of this family and the merge build.
#include "COMMON/ParameterList.h"
#include "qkcc/FileSystem.h"
#include "qkcc/MakePhaseTable.h"
#include "qkcc/PathUtil.h"
#include "qkcc/PlanHelpers.h"

#include <cstdio>

#include <algorithm>
#include <cwctype>

using namespace plan;

namespace {

bool isAssemblerSource(const std::wstring &name) {
  std::wstring ext = extensionPart(name);
  // Lower-cased first, so "START.ASM" counts as assembler source too.
  std::transform(ext.begin(), ext.end(), ext.begin(), ::towlower);
  return ext == L"asm" || ext == L"s" || ext == L"fsy";
}

// One extra file the front end writes: its extension, the option that announces it and the
// SubFiles slot where later phases find it.
struct SideFile {
  const wchar_t *extension;
  const wchar_t *option;
  int slot;
};

const SideFile kFrontendSideFiles[] = {
    {L"sec", L"--section_data", SubFiles::SectionData},
    {L"int", L"--init_data", SubFiles::InitData},
    {L"blk", L"--blk", SubFiles::BlockInfo},
    {L"fnm", L"--filename", SubFiles::FileNames},
    {L"asl", L"--inl_asm", SubFiles::InlineAsm},
};

} // namespace

// The phase must already have its input and its output. The response file is added to outputFiles
// here, and primaryOutput() is the first entry, so the real output has to be there before it.
void MakePhaseTable::makePreprocessPhase(PhaseItem &phase) {
  const ParameterList &p = parameters_;
  std::wstring in = phase.primaryInput()->text();
  std::wstring out = phase.primaryOutput()->text();
  phase.appendResponseArguments(list(Program::Frontend));
  // Cuts the extension, so "a.c" gets "a.cmd"; the front-end phase appends instead and gets
  // "a.c.cmd".
  PhaseFile *response = phase.addWorkOutput(derived(fileNamePart(in), L"cmd"));
  phase.addDeleteFile(response);
  phase.responseFile = response;
  phase.addCommandArgument(L"@" + response->text());
  // Dependency output replaces the preprocessed text, so -C, -E and -P are not passed along with
  // -M.
  if (p.dependencyOutput.value || p.PRM_MM.value) {
    phase.addResponseArgument(L"-M");
  } else {
    if (p.preprocessComment.value)
      phase.addResponseArgument(L"-C");
    phase.addResponseArgument(p.preprocessLine.value ? L"-E" : L"-P");
  }
  phase.acceptExitCode1 = p.ignoreFeWarning.value;
  // Mode 2 makes deleteOutputOnFailure remove an output that a failed run created.
  phase.deleteOutputMode = 2;
  phase.addCommandArgument(L"-o");
  phase.addCommandArgument(out);
  phase.addCommandArgument(in);
  phase.currentPath = currentFolder_;
}

// Starts a source's chain: besides its own output it plans the side files and leaves them in sub
// for the back-end and assembler phases. Input and output must be set before the call, as in
// makePreprocessPhase.
void MakePhaseTable::makeFrontendPhase(PhaseItem &phase, SubFiles &sub,
                                       const std::wstring &sourcePath,
                                       const std::wstring &objectPath, bool baseUnit) {
  const ParameterList &p = parameters_;
  std::wstring in = phase.primaryInput()->text();
  std::wstring out = phase.primaryOutput()->text();
  std::wstring name = fileNamePart(in);
  phase.appendResponseArguments(list(Program::Frontend));
  PhaseFile *response = phase.addWorkOutput(name + L".cmd");
  phase.addDeleteFile(response);
  phase.responseFile = response;
  phase.addCommandArgument(L"@" + response->text());
  phase.acceptExitCode1 = p.ignoreFeWarning.value;
  if (baseUnit)
    phase.addResponseArgument(L"--base_compile_unit");
  // Plans one side file under the source's name. A null option still creates and stores the file
  // but passes nothing to the front end, as for "dbs".
  auto side = [&](const wchar_t *extension, const wchar_t *option, int slot) {
    PhaseFile *file = phase.addWorkOutput(derived(name, extension));
    if (option) {
      phase.addResponseArgument(option);
      phase.addResponseFileArgument(L"", file->text());
    }
    sub.set(slot, file);
  };
  for (const SideFile &f : kFrontendSideFiles)
    side(f.extension, f.option, f.slot);
  if (p.PRM_debug.value) {
    side(L"db1", L"--debug", SubFiles::FrontDebug);
    side(L"dbs", nullptr, SubFiles::DebugSide);
  }
  phase.addResponseArgument(L"--src_full_path");
  phase.addResponseFileArgument(L"", sourcePath);
  phase.addResponseArgument(L"--obj_full_path");
  phase.addResponseFileArgument(L"", objectPath);
  // Present when the caller has put a map file into sub, as a second pass does with the one from
  // the first link.
  if (PhaseFile *map = sub.get(SubFiles::Map)) {
    phase.addResponseArgument(L"--bls_full_path");
    phase.addResponseFileArgument(L"", map->text());
  }
  if (given(p.crossReferenceFile)) {
    phase.addResponseArgument(L"--desk_bay_info");
    const FilePath &cref = p.crossReferenceFile.value;
    // A file option is used as it is; a folder gets the source's name, so "a.c" gives "a.cref" in
    // it.
    phase.addResponseFileArgument(
        L"", cref.isFile ? pathOf(cref) : combinePath(pathOf(cref), derived(name, L"cref")));
  }
  std::wstring usageFolder = pathOf(p.PRM_makeud.value);
  // Tests the full path, not the option's text. An object "a.obj" leads to "a.frt.ud" for the
  // front end and "a.drv.ud" for the callback, which may be unset.
  if (!p.PRM_makeud.value.fullPath.empty()) {
    std::wstring object = fileNamePart(objectFileName(name));
    phase.addResponseArgument(L"--makeud");
    phase.addResponseFileArgument(L"", combinePath(usageFolder, derived(object, L"frt.ud")));
    if (addRecordFile)
      addRecordFile(combinePath(usageFolder, derived(object, L"drv.ud")));
  }
  phase.addCommandArgument(L"-o");
  phase.addCommandArgument(out);
  phase.addCommandArgument(in);
  phase.currentPath = currentFolder_;
}

void MakePhaseTable::makeBackendPhase(PhaseItem &phase, SubFiles &sub,
                                      const std::wstring & /*sourceName*/) {
  const ParameterList &p = parameters_;
  phase.appendCommandArguments(list(Program::Backend));
  // release takes the file out of sub, and this phase becomes the one that deletes it after its
  // run.
  if (PhaseFile *debug = sub.release(SubFiles::FrontDebug))
    phase.addDeleteFile(debug);
  if (p.PRM_debug.value) {
    int level = p.PRM_Olevel.value;
    if (level == Param::OPT_NOTHING) {
      if (PhaseFile *block = sub.get(SubFiles::BlockInfo))
        phase.addCommandArgument(L"-blk=" + block->text());
    } else if (level < 0 || level > 3) {
      reportInternalError(554);
    }
  }
  // Named after the assembler output, so "a.asm" gives "a.db2". It stays in sub until
  // makeAssemblerPhase takes it and plans its deletion.
  PhaseFile *db2 = phase.addWorkOutput(derived(fileNamePart(phase.primaryOutput()->name), L"db2"));
  phase.addCommandArgument(L"-db2=" + db2->text());
  sub.set(SubFiles::BackDebug, db2);
  // Read with get, not release: the map is still needed by other phases.
  if (PhaseFile *map = sub.get(SubFiles::Map))
    phase.addCommandArgument(L"-map=" + map->text());
  phase.addCommandArgument(L"-o");
  phase.addCommandArgument(phase.primaryOutput()->text());
  phase.addCommandArgument(phase.primaryInput()->text());
  // Set without a condition here, while the front-end phases follow ignoreFeWarning.
  phase.acceptExitCode1 = true;
  phase.currentPath = currentFolder_;
}

void MakePhaseTable::makeAssemblerPhase(PhaseItem &phase, SubFiles &sub,
                                        const std::wstring &sourceName) {
  const ParameterList &p = parameters_;
  std::wstring in = phase.primaryInput()->text();
  phase.appendResponseArguments(list(Program::Assembler));
  phase.responseSyntax = ResponseSyntax::Caret;
  PhaseFile *response = phase.addWorkOutput(fileNamePart(phase.primaryInput()->name) + L".cmd");
  phase.addDeleteFile(response);
  phase.responseFile = response;
  phase.addCommandArgument(L"@" + response->text());
  // A db2 file from the back end takes the place of -g. Without one, as for a chain that starts at
  // the assembler, -g is passed when debug information is wanted.
  if (PhaseFile *db2 = sub.release(SubFiles::BackDebug)) {
    phase.addResponseFileArgument(L"-Xasm_option=-db2=", db2->text());
    phase.addDeleteFile(db2);
    phase.addResponseArgument(L"-Xno_warning=50013");
  } else if (p.PRM_debug.value) {
    phase.addResponseArgument(L"-g");
  }
  phase.addResponseFileArgument(L"-o", phase.primaryOutput()->text());
  phase.addResponseFileArgument(L"", in);
  phase.currentPath = currentFolder_;
  // Decided by the source's name, because the phase's input is assembler text for C sources too.
  // For those the front end has already received --makeud.
  if (isAssemblerSource(sourceName)) {
    if (!p.PRM_makeud.value.fullPath.empty())
      phase.addResponseFileArgument(L"-MAKEUD=", pathOf(p.PRM_makeud.value));
    if (p.PRM_particular.value)
      phase.addResponseArgument(L"-PARTICULAR");
  }
}

void MakePhaseTable::makeLinkPhase(PhaseItem &phase, SubFiles &sub) {
  // Must come before the subcommand file is added, since that file would otherwise be the first
  // output and be taken for the link result.
  if (!phase.outputFiles.empty())
    phase.addCommandArgument(L"-output=" + phase.primaryOutput()->text());
  PhaseFile *subcommand = phase.addWorkOutput(L"abs.cmd");
  phase.addDeleteFile(subcommand);
  phase.responseFile = subcommand;
  phase.addCommandArgument(L"-subcommand=" + subcommand->text());
  // The linker's subcommand file holds one word per line, so the separator and the quoting rule
  // are changed together.
  phase.separator = table_.addFileName(L"\n");
  phase.responseSyntax = ResponseSyntax::Lines;
  // Reads the inputs now, so callers must add them all before this call.
  for (PhaseFile *input : phase.inputFiles)
    phase.addResponseFileArgument(input->kind == KindLibrary ? L"library=" : L"input=",
                                  input->text());
  if (PhaseFile *map = sub.get(SubFiles::Map)) {
    phase.addResponseFileArgument(L"MAP=", map->text());
    // The map was created outside any phase. Making it an output here gives it its real name when
    // this link starts, before the phases that read it.
    phase.addExistingOutput(map);
  }
  phase.currentPath = currentFolder_;
  phase.appendCommandArguments(list(Program::Linker));
}

// ---- merge build

void MakePhaseTable::makeMergePlan() {
  // Plans a build in which the C sources are merged and compiled as one unit. With two passes, a
  // first complete link produces the map, and a second set of front ends reads it for the final
  // link. Assembler sources, objects and libraries are prepared once and enter both links.
  const ParameterList &p = parameters_;
  int exitPhase = p.exitPhase.value;
  bool twoPass = p.twoPassMap.value;
  PhaseFile *map = twoPass ? table_.newFile(L"$.bls", KindWork) : nullptr;
  PhaseItem *finalAssembler = nullptr;
  PhaseItem *firstAssembler = nullptr;
  // Created before the loop so that the first C source can plan its object on them and keep its
  // place in the link order. makeMergeChain fills in the rest later.
  if (exitPhase == Param::EXIT_LINK) {
    finalAssembler = table_.newPhase(assembler_);
    if (twoPass)
      firstAssembler = table_.newPhase(assembler_);
  }
  // True for the first C source alone, in both of its front-end phases when there are two passes.
  bool baseUnit = true;
  std::wstring objectBase;
  if (exitPhase == Param::EXIT_OBJECT && given(p.outputFile))
    objectBase = outputOption();
  std::vector<PhaseItem *> firstFronts, finalFronts, firstPrereqs, finalPrereqs;
  std::vector<PhaseFile *> firstInputs, finalInputs;
  bool firstSource = true;
  for (const Input &item : inputs_) {
    // Kinds above 4 take no part in this plan.
    if (item.kind > 4)
      continue;
    if (objectBase.empty() && item.kind <= 3)
      objectBase = item.text;
    if (item.kind == 2) {
      PhaseItem *phase = makeAssemblerSourceChain(item);
      firstPrereqs.push_back(phase);
      firstInputs.push_back(phase->primaryOutput());
      finalPrereqs.push_back(phase);
      finalInputs.push_back(phase->primaryOutput());
    } else if (item.kind == 3 || item.kind == 4) {
      PhaseFile *f = table_.newFile(item.text, item.kind == 3 ? KindNamed : KindLibrary);
      firstInputs.push_back(f);
      finalInputs.push_back(f);
    } else {
      PhaseItem *front = makeFrontendOnlyChain(item, false, baseUnit, objectBase, nullptr);
      // The first front end gets no map, as none exists yet; the second gets the map that the
      // first link will write.
      if (twoPass) {
        firstFronts.push_back(front);
        finalFronts.push_back(makeFrontendOnlyChain(item, false, baseUnit, objectBase, map));
      } else {
        finalFronts.push_back(front);
      }
      baseUnit = false;
      std::wstring fileName = fileNamePart(item.text);
      if (twoPass) {
        PhaseItem *phase = nullptr;
        // The merged code lands in the first source's object. Later sources get an empty object,
        // so the linker still sees one per source.
        if (firstSource && firstAssembler) {
          phase = firstAssembler;
          phase->addWorkOutput(derived(fileName, L"obj"));
        } else {
          phase = makeEmptyObjectPhase(item);
        }
        if (phase) {
          firstPrereqs.push_back(phase);
          firstInputs.push_back(phase->primaryOutput());
        }
      }
      PhaseItem *phase = nullptr;
      if (firstSource && finalAssembler) {
        phase = finalAssembler;
        phase->addOutput(objectFileName(fileName));
      } else if (!firstSource) {
        // Without a link the first source gets no phase here, because makeMergeChain creates the
        // assembler for the merged code itself.
        phase = makeEmptyObjectPhase(item);
      }
      if (phase) {
        finalPrereqs.push_back(phase);
        finalInputs.push_back(phase->primaryOutput());
      }
      firstSource = false;
    }
  }
  // Runs after the loop because the merge needs the complete list of front ends, and because the
  // assembler's object must already be set.
  if (twoPass && !firstFronts.empty())
    makeMergeChain(firstFronts, firstAssembler, nullptr);
  if (!finalFronts.empty())
    makeMergeChain(finalFronts, finalAssembler, map);
  if (exitPhase != Param::EXIT_LINK)
    return;
  if (twoPass) {
    PhaseItem *first = table_.newPhase(linker_);
    for (PhaseItem *q : firstPrereqs)
      table_.addOrder(first->index, q->index);
    // Holds back the whole final pass until the first link has written the map.
    for (PhaseItem *f : finalFronts)
      table_.addOrder(f->index, first->index);
    for (PhaseFile *f : firstInputs)
      addInputFile(*first, f);
    if (!outputOption().empty())
      first->addOutput(outputOption());
    SubFiles sub;
    sub.set(SubFiles::Map, map);
    makeLinkPhase(*first, sub);
    // Taken out again before consume and finish, because the map is not finished with: the final
    // front ends and back end still read it.
    sub.release(SubFiles::Map);
    sub.consume(*first);
    sub.finish();
    if (firstAssembler && firstAssembler->primaryOutput())
      first->addDeleteFile(firstAssembler->primaryOutput());
  }
  // The final link gets an empty SubFiles, so it neither reads nor writes the map.
  PhaseItem *final = table_.newPhase(linker_);
  for (PhaseItem *q : finalPrereqs)
    table_.addOrder(final->index, q->index);
  for (PhaseFile *f : finalInputs)
    addInputFile(*final, f);
  if (!outputOption().empty())
    final->addOutput(outputOption());
  SubFiles sub;
  makeLinkPhase(*final, sub);
  sub.consume(*final);
  sub.finish();
  // With just objects and libraries nothing comes before the link, so it is queued here. Otherwise
  // markSucceeded queues it when the last prerequisite is done.
  if (final->before.empty() && final->state == StateWait)
    table_.enqueueReady(final);
}

// Chains merge, back end and assembler for one pass. fronts must not be empty, as the first one's
// input names the assembler and object files. assembler may be null, in which case one is created
// if the build goes beyond assembly; map may be null as well.
void MakePhaseTable::makeMergeChain(const std::vector<PhaseItem *> &fronts, PhaseItem *assembler,
                                    PhaseFile *map) {
  const ParameterList &p = parameters_;
  int exitPhase = p.exitPhase.value;
  std::wstring stem = fileNamePart(fronts.front()->primaryInput()->name);

  PhaseItem *merge = table_.newPhase(merge_);
  merge->appendResponseArguments(list(Program::Merge));
  PhaseFile *merged = table_.newFile(L"$.bc", KindWork);
  // Added first, so the merged file is the phase's primary output and the response file comes
  // second.
  merge->addExistingOutput(merged);
  PhaseFile *response = table_.newFile(L"bc.cmd", KindWork);
  merge->addExistingOutput(response);
  merge->addDeleteFile(response);
  merge->responseFile = response;
  // newFile does not set this flag, unlike addWorkOutput, so it is set by hand.
  table_.workFolderNeeded = true;
  merge->addCommandArgument(L"@" + response->text());
  merge->addResponseFileArgument(L"-o=", merged->text());
  for (PhaseItem *front : fronts) {
    PhaseFile *bitcode = front->primaryOutput();
    merge->addResponseFileArgument(L"", bitcode->text());
    addInputFile(*merge, bitcode);
    // Nothing else reads a front end's output, so it can go once the merge has run.
    merge->addDeleteFile(bitcode);
    table_.addOrder(merge->index, front->index);
  }
  merge->acceptExitCode1 = true;
  merge->currentPath = currentFolder_;

  PhaseItem *back = table_.newPhase(backend_);
  std::wstring asmName = derived(stem, L"asm");
  // False when the assembler text is a mere work file, which the assembler phase then deletes.
  // Text placed by an option, or in the current folder when the build stops at assembly, stays.
  bool kept = true;
  if (exitPhase == Param::EXIT_ASSEMBLY && given(p.outputFile))
    back->addOutput(outputOption());
  else if (given(p.asmFolder) && !p.asmFolder.value.isFile)
    back->addOutput(combinePath(pathOf(p.asmFolder.value), asmName));
  else if (given(p.asmFolder))
    back->addOutput(pathOf(p.asmFolder.value));
  else if (exitPhase == Param::EXIT_ASSEMBLY)
    back->addOutput(combinePath(currentFolder(), asmName));
  else {
    back->addWorkOutput(asmName);
    kept = false;
  }
  PhaseFile *assembly = back->primaryOutput();
  addInputFile(*back, merged);
  back->addDeleteFile(merged);
  SubFiles sub;
  if (map)
    sub.set(SubFiles::Map, map);
  makeBackendPhase(*back, sub, stem);
  // Lent to the back end just for its -map option. It leaves sub here so that the later steps on
  // sub do not touch it.
  if (map)
    sub.release(SubFiles::Map);
  table_.addOrder(back->index, merge->index);
  // No assembler phase follows to take the db2 file, so sub is settled on the back end instead.
  if (exitPhase == Param::EXIT_ASSEMBLY) {
    sub.consume(*back);
    sub.finish();
    return;
  }
  PhaseItem *asmPhase = assembler ? assembler : table_.newPhase(assembler_);
  // A phase handed in by makeMergePlan already has its object, a work file in the first pass and a
  // named one in the final pass. A new phase gets the name from the first source.
  if (asmPhase->outputFiles.empty())
    asmPhase->addOutput(objectFileName(stem));
  // Must come before makeAssemblerPhase, which reads the primary input.
  addInputFile(*asmPhase, assembly);
  if (!kept)
    asmPhase->addDeleteFile(assembly);
  makeAssemblerPhase(*asmPhase, sub, stem);
  table_.addOrder(asmPhase->index, back->index);
  sub.finish();
}

// Gives a source an object of its own although its code went into the merged one. Returns null
// when the build stops at assembly, where the file written here is the whole result; callers test
// for that.
PhaseItem *MakePhaseTable::makeEmptyObjectPhase(const Input &item) {
  const ParameterList &p = parameters_;
  int exitPhase = p.exitPhase.value;
  std::wstring stem = fileNamePart(item.text);
  bool keptAssembly = exitPhase == Param::EXIT_ASSEMBLY || given(p.asmFolder);
  std::wstring assemblyPath;
  if (keptAssembly) {
    assemblyPath = assemblerOutputName(stem);
    // Written now, during planning; a failure shows when the assembler runs.
    writeEmptyFile(assemblyPath);
  }
  if (exitPhase == Param::EXIT_ASSEMBLY)
    return nullptr;
  PhaseItem *phase = table_.newPhase(assembler_);
  // The object is added ahead of the other outputs so that primaryOutput() returns it, which the
  // link phases use as their input.
  if (exitPhase == Param::EXIT_OBJECT || given(p.objectFolder))
    phase->addOutput(objectFileName(stem));
  else
    phase->addContentWorkOutput(derived(stem, L"obj"));
  if (keptAssembly) {
    phase->addInput(assemblyPath);
  } else {
    // An output and an input of the same phase: its content is meant to be on disk before the
    // assembler starts.
    WorkFile *assembly = phase->addContentWorkOutput(derived(stem, L"asm"));
    assembly->content = emptyAssemblerText();
    addInputFile(*phase, assembly);
  }
  SubFiles sub;
  makeAssemblerPhase(*phase, sub, stem);
  auto &words = phase->subCommandLine;
  for (auto it = words.begin(); it != words.end(); ++it) {
    if (table_.nameAt(*it) == L"-debug") {
      // erase invalidates the iterator, so the loop must stop here; one match is removed.
      words.erase(it);
      break;
    }
  }
  // No other phase comes before this one, so it can be queued during planning.
  table_.enqueueReady(phase);
  sub.consume(*phase);
  sub.finish();
  return phase;
}

std::string MakePhaseTable::emptyAssemblerText() const {
  return std::string();
}

void MakePhaseTable::writeEmptyFile(const std::wstring &path) const {
  // Mode "wb" cuts an existing file down to zero length.
  if (std::FILE *f = std::fopen(toFsPath(path).c_str(), "wb"))
    std::fclose(f);
}
