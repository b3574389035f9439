#include "CM/CMMainFrame.h"

#include "CV/CVConvertManage.h"

#include "CD/CDCommandExecutor.h"
#include "CD/CDCpuCommand.h"
#include "CD/CDEnumCommand.h"
#include "CD/CDEntryCommand.h"
#include "CD/CDImageOptionCommand.h"
#include "CD/CDInputCommand.h"
#include "CD/CDInvestigateCommand.h"
#include "CD/CDLibRenameCommand.h"
#include "CD/CDMessageCommand.h"
#include "CD/CDOutputCommand.h"
#include "CD/CDShowCommand.h"
#include "CD/CDStartCommand.h"
#include "CD/CDSymbolEditCommand.h"
#include "CD/CDUnbuiltOptions.h"
#include "CM/CMAbsUpdate.h"
#include "OB/OBCodeDump.h"
#include "OB/OBCfi.h"
#include "CM/CMErrorList.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "CM/CMPrelinker.h"
#include "CM/CMUtility.h"
#include "DF/DFAccessor.h"
#include "CV/CVConvertManage.h"
#include "CV/CVImageOutput.h"
#include "IO/IOFSymbol.h"
#include "IO/IOFile.h"
#include "IO/IOJumpEntriesForPic.h"
#include "IO/IOInputManage.h"
#include "IO/IOOutVodFile.h"
#include "IO/IOVfinfo.h"
#include "IO/IOOutputManager.h"
#include "IO/IOOutputStage.h"
#include "IO/IOStripAbsolute.h"
#include "CV/CVUnfilledArea.h"
#include "DW/DWMain.h"
#include "LB/lb_edlib.h"
#include "OB/OBSectionCpuManage.h"
#include "OB/OBElfAdditionInfo.h"
#include "OB/OBElfHeader.h"
#include "OB/OBModel.h"
#include "OB/OBSectionRomRam.h"
#include "OT/in_devtb.h"
#include "OB/OBSymbolCpuManage.h"
#include "OB/OBMemoryAreaMng.h"
#include "OB/OBOptByteMng.h"
#include "OB/OBSecureIdMng.h"
#include "OB/OBVectorTable.h"
#include "OB/ob_b_map.h"
#include "OB/ob_map.h"
#include "OB/ob_map_merge.h"
#include "proto/MUMakeUdFile.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

CMMainFrame *CMMainFrame::s_current = nullptr;
void (*CMMainFrame::s_exitHandler)(int) = nullptr;
CMMainFrame::OutputWriter CMMainFrame::s_outputWriter = nullptr;
bool CMMainFrame::s_terminating = false;

static bool s_completionLine = true;

const CMMainFrame::Phase CMMainFrame::linkPhases[] = {
    {"express debug info : ", &CMMainFrame::phaseExpressDebugInfo},
    {"solve ED/ER symbol : ", &CMMainFrame::phaseSolveSymbols},
    {"edit DEFINE command : ", &CMMainFrame::phaseEditSymbols},
    {"check ED/ER symbol : ", &CMMainFrame::phaseCheckSymbols},
    {"check Command(debug option) : ", &CMMainFrame::phaseCheckDebugOption},
    {"solve address : ", &CMMainFrame::phaseSolveAddress},
    {"solve symbol(global,static) : ", &CMMainFrame::phaseSolveSymbolValues},
    {"optimize : ", &CMMainFrame::phaseOptimize},
    {"change weak->global : ", &CMMainFrame::phaseWeakToGlobal},
    {"check section : ", &CMMainFrame::phaseCheckSection},
    {"merge dwarf table : ", &CMMainFrame::phaseMergeDwarfTable},
    {"revise dwarf table : ", &CMMainFrame::phaseReviseDwarfTable},
    {"calculate debug section size : ", &CMMainFrame::phaseCalculateDebugSectionSize},
    {"revise dwarf table 2 : ", &CMMainFrame::phaseReviseDwarfTable2},
    {"resolve debug section address : ", &CMMainFrame::phaseResolveDebugSectionAddress},
    {"resolve debug section symbol address : ", &CMMainFrame::phaseResolveDebugSymbolAddress},
    {"output map list 1 :", &CMMainFrame::phaseMapList1},
    {"relocation(object) : ", &CMMainFrame::phaseRelocateObject},
    {"relocation(debug) : ", &CMMainFrame::phaseRelocateDebug},
    {"solve undefined symbol : ", &CMMainFrame::phaseSolveUndefined},
    {"vfinfo : ", &CMMainFrame::phaseVfinfo},
    {"fsymbol : ", &CMMainFrame::phaseFsymbol},
    {"jmp_entries_for_pic : ", &CMMainFrame::phaseJumpEntries},
};
const unsigned CMMainFrame::linkPhaseCount = sizeof(linkPhases) / sizeof(linkPhases[0]);

CMMainFrame::CMMainFrame()
    : mf_model(new OBModel), mf_ramInitTable(new OBRamInitTable), mf_vectors(new OBVectorMng) {
  s_current = this;
}

CMMainFrame::~CMMainFrame() {
  // The error list writer refers to this frame.
  if (s_current == this) {
    CMMessage::instance().errorListWriter = nullptr;
    s_current = nullptr;
  }
}

const char *CMMainFrame::versionLine() {
  return "Corvane Optimizing Linker V3.05.00";
}

const char *CMMainFrame::noticeLine() {
  return "Copyright (C) 2022 QK500 Toolchain Project";
}

void CMMainFrame::printLogo() const {
  std::printf("%s\n%s\n\n", versionLine(), noticeLine());
  std::fflush(stdout);
}

void CMMainFrame::terminate(int code) {
  if (!s_terminating) {
    s_terminating = true;
    CMMessage::instance().flush();
    if (s_completionLine) {
      std::printf("%s\n", code == 0 ? "Completed" : "Abort");
      std::fflush(stdout);
    }
    removeTemporaryFiles();
  }
  if (s_exitHandler) {
    s_terminating = false;
    s_exitHandler(code);
  }
  std::exit(code);
}

bool CMMainFrame::checkRegistrationItem(const char *key, int number) {
  return mf_commands.investigate().checkRegistrationItem(key, number);
}

int CMMainFrame::run(int argc, const char *const *argv) {
  s_completionLine = true;
  CMMessage &messages = CMMessage::instance();
  // Every bad word is reported before the run stops.
  messages.setStopOnError(false);
  mf_commandLine.parse(argc, argv);
  if (mf_commandLine.versionRequested()) {
    s_completionLine = false;
    messages.flush();
    std::printf("%s\n%s\n", versionLine(), noticeLine());
    std::fflush(stdout);
    return messages.hasError() ? 1 : 0;
  }
  if (!mf_commandLine.nologo())
    printLogo();
  // A bad word in any link stops the run before the first link.
  messages.setStopOnError(true);
  // Each link runs on its own options; a link that fails ends the run.
  int result = 1;
  for (int n = 0; result && n < mf_commandLine.linkCount(); ++n) {
    if (n > 0)
      resetForNextLink();
    mf_commandLine.selectLink(n);
    result = runLink() && !messages.hasError();
    result = finishOutputs(result);
    messages.flush();
  }
  return (result && !messages.hasError()) ? 0 : 1;
}

int CMMainFrame::runLink() {
  mf_start = std::chrono::steady_clock::now();
  applyMessageOptions();
  CMMessage::instance().errorListWriter = [this] { cmWriteErrorList(*this); };
  if (mf_commands.input().getCount() == 0 && !mf_commands[CD_LIBRARY].isSpecified() &&
      !mf_commands[CD_BINARY].isSpecified())
    CMMessage::putMessage(3000);
  return dispatch();
}

// The outputs of the link go in place only when it succeeded (the librarian and the strip
// process put theirs in place themselves, also after errors below 3000).
int CMMainFrame::finishOutputs(int succeeded) {
  // A Ctrl-C that came after the last poll still stops the link before its files appear.
  checkInterrupt();
  if (!succeeded) {
    ioDiscardStagedOutputs();
    return 0;
  }
  return ioCommitStagedOutputs() && succeeded;
}

void CMMainFrame::applyMessageOptions() {
  CMMessageControl control;
  static_cast<const CDMessageCommand &>(mf_commands[CD_MESSAGE]).applyTo(control);
  static_cast<const CDChangeMessageCommand &>(mf_commands[CD_CHANGE_MESSAGE]).applyTo(control);
  CMMessage::instance().setControl(control);
}

void CMMainFrame::resetForNextLink() {
  // The debug tables point into the pieces of the model that goes.
  DWMain::instance().reset();
  mf_model.reset(new OBModel);
  mf_symbolManager.reset();
  obSectionCpuManageZM16().reset();
  obSectionSubCpuManageQK500().reset();
  mf_ramInitTable->reset();
  mf_vectors->reset();
  mf_memoryAreas.reset();
  mf_device.reset();
  mf_map.reset();
  mf_binaryMap.reset();
  obClearMapRecords();
  obResetElfHeader(0);
  obResetAttributeList(0);
  mf_machine = 0;
  mf_manglingKind = 0;
  mf_process = 0;
  mf_mergeKind = 0;
  mf_language = 0;
  CMMessage::instance().clearLayoutError();
  CMMessage::instance().clearInformation();
  cmResetErrorList();
}

// Reads the first bytes of every input: all absolute ELF files, and the merge kind from
// the first character of a first input that is no ELF file or library.
void CMMainFrame::detectImageFormat(bool &allAbsolute) {
  allAbsolute = mf_commands.input().getCount() > 0;
  mf_mergeKind = 0;
  bool first = true;
  for (const CDInputFile &in : mf_commands.input().files()) {
    unsigned char head[20] = {};
    size_t n = 0;
    int fd = ::open(in.fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) // found in a TLNK_DIR folder, as the loader will
      fd = ::open(IOFile::ioGetFullPath(in.fileName.c_str()).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      ssize_t got = ::read(fd, head, sizeof head);
      n = got > 0 ? static_cast<size_t>(got) : 0;
      ::close(fd);
    }
    bool elf = n >= 18 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F';
    bool library = n >= 4 && head[0] == 'T' && head[1] == 'L' && head[2] == 'I' && head[3] == 'B';
    unsigned type = 0;
    if (elf)
      type = head[5] == 2 ? (head[16] << 8 | head[17]) : (head[17] << 8 | head[16]);
    if (!(elf && type == 2) || in.kind != 0)
      allAbsolute = false;
    if (first && !elf && !library && n > 0)
      mf_mergeKind = head[0] == 'S' ? 1 : head[0] == ':' ? 2 : 0;
    first = false;
    if (!allAbsolute) // the later heads can change nothing: no need to open them
      break;
  }
}

int CMMainFrame::dispatch() {
  CDProcessInputs in;
  in.form = mf_commands.form().getValue();
  in.strip = mf_commands[CD_STRIP].isSpecified();
  in.extract = mf_commands[CD_EXTRACT].isSpecified();
  detectImageFormat(in.allAbsolute);
  in.mergeKind = mf_mergeKind;
  mf_process = CDCommandExecutor::decideProcess(in);
  bool merge = mf_process == PROC_MERGE_STYPE || mf_process == PROC_MERGE_HEX;
  const auto &inputs = mf_commands.input().files();
  mf_commands.output().addDefaultEntry(inputs.empty() ? "" : inputs.front().fileName.c_str(),
                                       merge);
  // Every refused option is reported before the link stops.
  CMMessage::instance().setStopOnError(false);
  cdCheckImageOptions(mf_commands, mf_process);
  // The librarian leaves lib_rename alone; the links parse it here.
  bool link = mf_process == PROC_LINK || mf_process == PROC_LINK_RELOCATE ||
              mf_process == PROC_LINK_STYPE || mf_process == PROC_LINK_HEX ||
              mf_process == PROC_LINK_BINARY || mf_process == PROC_ABS_UPDATE;
  cdLibRename().prepare(mf_commands, link);
  CMMessage::instance().setStopOnErrorWithList(true);
  cdCheckCfiOptions(mf_commands, mf_process);
  switch (mf_process) {
  case PROC_LINK:
  case PROC_LINK_RELOCATE:
    return processLink();
  case PROC_ABS_UPDATE:
    return processAbsUpdate();
  case PROC_CONVERT_STYPE:
  case PROC_CONVERT_HEX:
  case PROC_CONVERT_BINARY:
  case PROC_LINK_STYPE:
  case PROC_LINK_HEX:
  case PROC_LINK_BINARY:
    return processConvert();
  case PROC_MERGE_STYPE:
  case PROC_MERGE_HEX:
    return processMerge();
  default:
    return processLibrary();
  }
}

// Load, link phases and the binary map; the output, the list file, the unused-symbol
// messages and the usage record.
int CMMainFrame::processLink() {
  if (!loadInputs() || !runLinkPhases() || !binaryMapStep())
    return 0;
  calcTotalSize();
  if (!outputStep() || !writeListFile())
    return 0;
  reportUnusedSymbols();
  writeUsageRecord();
  return 1;
}

// msg_unused, once the output is written.
void CMMainFrame::reportUnusedSymbols() {
  if (!mf_commands[15].isSpecified())
    return;
  if (!mf_map)
    mf_map.reset(new OBMapManage(*this));
  mf_map->reportUnusedSymbols();
}

// Totals of the sections for the total_size and show options and the usage record.
void CMMainFrame::calcTotalSize() {
  bool option = mf_commands[48].isSpecified();
  bool show = (static_cast<const CDShowCommand &>(mf_commands[CD_SHOW]).getValue() & 0x20) != 0;
  mf_model->sections.calcTotalSize(option || show || MUMakeUdFile::isMakeUdRequested(mf_commands),
                                   option);
}

// The record of this link when the makeud option names a file; a failure is not reported.
void CMMainFrame::writeUsageRecord() {
  if (!MUMakeUdFile::isMakeUdRequested(mf_commands))
    return;
  auto elapsed = std::chrono::steady_clock::now() - mf_start;
  if (!mf_usage)
    mf_usage.reset(new MUMakeUdFile);
  MUMakeUdFile &ud = *mf_usage;
  OBSectionList &s = mf_model->sections;
  ud.addLinkProcess(
      mf_commands,
      static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()),
      s.sl_totalRamData, s.sl_totalRomData, s.sl_totalProgram, mf_stackUse);
  ud.write(mf_commands[CD_MAKEUD].lastValue(), mf_machine);
}

int CMMainFrame::processConvert() {
  if (mf_process >= PROC_LINK_STYPE && (!loadInputs() || !runLinkPhases() || !binaryMapStep()))
    return 0;
  if (mf_process >= PROC_LINK_STYPE)
    calcTotalSize();
  if (mf_process < PROC_LINK_STYPE && !loadInputs())
    return 0;
  if (mf_process < PROC_LINK_STYPE)
    prepareDevice();
  if (!outputStep())
    return 0;
  if (mf_process >= PROC_LINK_STYPE && !writeListFile())
    return 0;
  if (mf_process >= PROC_LINK_STYPE)
    reportUnusedSymbols();
  // A link with an image output is a link run of the usage record; a conversion is not.
  if (mf_process >= PROC_LINK_STYPE)
    writeUsageRecord();
  return 1;
}

// The merge of HEX or S-record files: the merged file, then its list.
int CMMainFrame::processMerge() {
  if (!loadInputs())
    return 0;
  if (s_outputWriter)
    return outputStep();
  CVConvertManage manager(*this);
  int merged = manager.start();
  // This list replaces the error list of a later stopping message.
  CMMessage::instance().errorListWriter = nullptr;
  int listed = obWriteMergeList(*this, manager.mergeResult(), !merged);
  manager.deleteMergeClass();
  return merged && listed == 0 && !CMMessage::instance().hasError();
}

// The librarian processes and the strip of absolute files. Errors below 3000 let the
// librarian go on and write its outputs; they fail the run at the end.
int CMMainFrame::processLibrary() {
  if (mf_process == PROC_STRIP && !s_outputWriter) {
    CMMessage::instance().setStopOnError(false);
    int stripped = ioStripAbsoluteFiles(*this);
    // The list of a strip holds the banner, the options and the messages.
    CMString list = cmListFileName(*this);
    if (!list.isEmpty()) {
      CMMessage::instance().errorListWriter = nullptr;
      stripped = obWriteListFile(list.c_str(), obListHead(*this)) && stripped;
    }
    // Files that were stripped are kept, also when others were refused.
    stripped = ioCommitStagedOutputs() && stripped;
    CMMessage::instance().setStopOnErrorWithList(true);
    return stripped && !CMMessage::instance().hasError();
  }
  if (mf_process == PROC_STRIP || s_outputWriter) {
    if (!loadInputs())
      return 0;
    return outputStep();
  }
  CMMessage::instance().setStopOnError(false);
  {
    LBEditLibrary librarian(*this);
    librarian.editLibrary();
    if (checkRegistrationItem("LB", 1))
      librarian.dumpModules();
  }
  // Errors of single members leave the library or the other files written.
  ioCommitStagedOutputs();
  CMMessage::instance().setStopOnErrorWithList(true);
  return !CMMessage::instance().hasError();
}

// Objects are read into the model; libraries are only checked to be readable here (the
// symbol search of the link phases loads their members, OBSymbolLibrary.cpp).
int CMMainFrame::loadInputs() {
  obMapUnits().clear();
  cvRecordedUnfilledAreas().clear();
  obResetElfHeader(0);
  obResetAttributeList(0);
  bool link = mf_process == PROC_LINK || mf_process == PROC_LINK_RELOCATE ||
              mf_process == PROC_LINK_STYPE || mf_process == PROC_LINK_HEX ||
              mf_process == PROC_LINK_BINARY ||
              mf_process == PROC_ABS_UPDATE;
  // The template prelinker may rebuild objects: it runs before any of them is read, and a
  // failed run ends the link with its exit status.
  if (link) {
    if (int status = cmRunPrelinker(mf_commands))
      terminate(status);
  }
  for (const CMString &name : mf_commands[CD_LIBRARY].values()) {
    checkInterrupt();
    IOFileWithErrorHandler file;
    file.io_str_command = "library";
    if (!file.ioOpenWithSearch(name.c_str(), "rb"))
      return 0;
  }
  if (!link) {
    // Outside a link the conversion, merge and librarian steps read the inputs themselves;
    // here each must be readable.
    for (const CDInputFile &in : mf_commands.input().files()) {
      checkInterrupt();
      IOFileWithErrorHandler file;
      file.io_str_command = "input";
      if (!file.ioOpenWithSearch(in.fileName.c_str(), "rb"))
        return 0;
    }
    return 1;
  }
  // With "memory=low" the relocation tables stay in the inputs until they are visited.
  if (mf_commands.memory().getValue() == 1 && mf_commands.form().getValue() != 3) {
    mf_model->relocations.makeReloadable();
    mf_model->debugRelocations.makeReloadable();
  }
  // Every input is read so that all their messages appear; errors stop the link after.
  CMMessage::instance().setStopOnError(false);
  int loaded;
  {
    IOInputManage inputs;
    // The file an absolute update rewrites comes first; the new inputs go beside it.
    if (mf_process == PROC_ABS_UPDATE && !cmLoadOriginalAbsFile(*this, inputs)) {
      CMMessage::instance().setStopOnErrorWithList(true);
      return 0;
    }
    unsigned firstNew = mf_model->symbols.getCount();
    loaded = inputs.loadFiles(mf_process);
    if (loaded && mf_process == PROC_ABS_UPDATE)
      loaded = cmApplyUpdateFunctions(*this, firstNew);
  }
  if (loaded)
    prepareDevice();
  CMMessage::instance().setStopOnError(true);
  if (!loaded)
    return 0;
  // All names are in: one block makes every later lookup direct (and spares the
  // section names' block of each module).
  if (mf_model->symbols.getCount())
    mf_model->symbols.names().merge();
  mf_model->sectionNames.merge();
  if (mf_commands.investigate().checkRegistrationLevel("OB", 1))
    dumpModel();
  checkDebugOption();
  checkOptimizeOption();
  checkVfinfoOption();
  cdCheckFamilyOptions(mf_commands, mf_machine, mf_process);
  CMMessage::instance().setStopOnError(true);
  return !CMMessage::instance().hasError();
}

void CMMainFrame::prepareDevice() {
  CDBuiltinCommand &device = mf_commands[56];
  if (!device.isSpecified() || mf_device)
    return;
  mf_device = DFAccessor::prepareDFAccessor(device.lastValue());
  if (!mf_device) {
    device.initialize();
    return;
  }
  if (mf_machine && !mf_device->isTargetMachine(mf_machine))
    CMMessage::putMessage(3114, mf_device->getFamilyName(), device.lastValue());
}

bool CMMainFrame::optimizeSelected() const {
  if (mf_optimizeDropped)
    return false;
  if (!mf_commands[24].isSpecified()) {
    // Links to an address form and the absolute update optimise unless told not to.
    int form = mf_commands.form().getValue();
    return form == 0 || form >= 4;
  }
  const char *selection = mf_commands[24].lastValue();
  return !selection || std::strcmp(selection, "0") != 0;
}

// The flag word of the optimize option: every pass without a selection, else the bits of
// the selected items.
uint16_t CMMainFrame::optimizeFlagWord() const {
  static const struct {
    const char *name;
    uint16_t bits;
  } items[] = {{"branch", 0x01},          {"string_unify", 0x02}, {"symbol_delete", 0x04},
               {"variable_access", 0x08}, {"function_call", 0x10}, {"register", 0x20},
               {"same_code", 0x40},       {"short_format", 0x80}, {"speed", 0xAF},
               {"safe", 0xA3}};
  uint16_t flags = 0;
  bool selection = false;
  for (const CMString &value : mf_commands[24].values())
    for (const std::string &item : splitCommaList(value.str())) {
      selection = selection || !item.empty();
      for (const auto &known : items)
        if (strcasecmp(item.c_str(), known.name) == 0)
          flags |= known.bits;
    }
  return selection ? flags : 0xFF;
}

// The information file is ZM16's and needs the device: other links drop the option.
void CMMainFrame::checkVfinfoOption() {
  if (!mf_commands[73].isSpecified())
    return;
  if (mf_machine != EM_ZM16)
    CMMessage::putMessage(1000, "vfinfo");
  else if (!mf_commands[56].isSpecified())
    CMMessage::putMessage(1001, "vfinfo", "device");
  else
    return;
  mf_commands[73].initialize();
}

int CMMainFrame::phaseVfinfo() {
  if (!mf_commands[73].isSpecified())
    return 1;
  return ioWriteVfinfoZM16(mf_commands) == 0;
}

// Overlays of the start option and optimisation do not go together: the option is dropped.
void CMMainFrame::checkOptimizeOption() {
  if (!optimizeSelected())
    return;
  for (const CMString &value : mf_commands[9].values())
    if (value.find('(') >= 0) {
      // Only an optimisation the user asked for is worth the warning.
      if (mf_commands[24].isSpecified())
        CMMessage::putMessage(1402, "start");
      mf_commands[24].initialize();
      mf_optimizeDropped = true;
      return;
    }
}

// Debug information of an image split into several outputs: a VT link moves it into its
// own file, the other families drop it.
void CMMainFrame::checkDebugOption() {
  int form = mf_commands.form().getValue();
  const char *debug = mf_commands[CD_DEBUG].lastValue();
  if (!debug || std::strcmp(debug, "1") != 0 || mf_commands[CD_SDEBUG].isSpecified() ||
      (form != 0 && form != 1) || mf_commands.output().getCount() < 2 ||
      mf_commands[CD_STRIP].isSpecified() || mf_commands[CD_EXTRACT].isSpecified())
    return;
  if (mf_machine == 173) {
    mf_commands[CD_SDEBUG].specify();
    return;
  }
  CMMessage::putMessage(1000, "debug");
  mf_commands[CD_DEBUG].initialize();
}

// The file of separate debug information: the first output's name with the extension "dbg".
CMString CMMainFrame::debugFileName() const {
  CMString name(mf_commands.output().firstFileName());
  if (!name.isEmpty())
    changeExtension(name, "dbg");
  return name;
}

// Without the option: CORVANE for names mangled the older way (kinds 1 to 3), and for a
// VT link unless its names are Itanium-mangled (4 to 6); CLANG otherwise.
int CMMainFrame::weakSolver() const {
  if (int given = static_cast<const CDEnumCommand &>(mf_commands[102]).getValue())
    return given;
  if (mf_manglingKind >= 1 && mf_manglingKind <= 3)
    return 1;
  if (mf_machine == 173 && !(mf_manglingKind >= 4 && mf_manglingKind <= 6))
    return 1;
  return 2;
}

int CMMainFrame::phaseSolveSymbols() {
  OBSymbolList &symbols = mf_model->symbols;
  int form = mf_commands.form().getValue();
  if (form == 0 || (form >= 4 && form <= 7))
    mf_model->sections.mergeEmptyPieceAttributes();
  if (!symbols.createUndefList() || !symbols.solveEDERSymbol(form, weakSolver()) ||
      !symbols.solveLibrarySymbol(form, weakSolver()) || !cdLibRename().finish(mf_commands) ||
      !cdCheckDevice(mf_commands))
    return 0;
  // Libraries alone bring no member when nothing refers to one: the link has no input.
  if (mf_model->modules.getCount() == 0)
    CMMessage::putMessage(3000);
  mf_model->sections.checkAlignment();
  if (mf_machine == EM_QK500) {
    obSectionSubCpuManageQK500().checkPieces();
    OBSectionCpuManageQK500().checkLayout();
  }
  symbols.deleteUnplacedGroupSignatures(OB_HASH_GLOBAL, form);
  symbols.deleteUnplacedGroupSignatures(OB_HASH_STATIC, form);
  OBElfAdditionInfoCpuManageBaseList &attributes = obAttributeList();
  if (auto *zm16 = dynamic_cast<OBElfAdditionInfoCpuManageZM16List *>(&attributes))
    zm16->zl_absoluteImage = !(mf_process == 1 || mf_process == 8 || mf_process == 9 ||
                               mf_process == 10 || mf_process == 11 || mf_process == 13);
  attributes.checkConsistency();
  attributes.setOutputEflags();
  return 1;
}

int CMMainFrame::phaseCheckSymbols() {
  OBSymbolList &symbols = mf_model->symbols;
  // Every duplicate is reported; the undefined check switches the stop mode on again.
  CMMessage::instance().setStopOnError(false);
  int form = mf_commands.form().getValue();
  int result = symbols.checkDuplicateSymbol();
  if (result) {
    // The linker's own symbols satisfy their references before undefined ones are reported.
    symbols.createTopSymbols(mf_machine, form);
    if (!mf_symbolManager)
      mf_symbolManager = obCreateSymbolCpuManage(mf_machine);
    mf_symbolManager->createBaseSymbol(form);
    bool vectors = mf_vectors->collectVectors(mf_commands, mf_machine, form);
    makeDeviceSections(vectors);
    mf_symbolManager->createSectionTopTailSymbol(form);
    mf_symbolManager->createAreaSymbol(form);
    // The table's symbols satisfy their references before undefined ones are reported.
    result = obCfi().start(mf_commands, mf_machine) && symbols.checkUndefSymbol(form);
  }
  CMMessage::instance().setStopOnErrorWithList(true);
  return result;
}

// The sections of the device's fixed places: option bytes, the debug monitor and the
// RRM/DMM vector (which the vector table then holds), the security identifiers.
void CMMainFrame::makeDeviceSections(bool vectors) {
  bool image = mf_process == PROC_LINK || mf_process == PROC_LINK_STYPE ||
               mf_process == PROC_LINK_HEX || mf_process == PROC_LINK_BINARY;
  if (image && mf_machine == EM_ZM16) {
    bool dump = checkRegistrationItem("OB_VECTMAKE", 4);
    OBOptByteMngZM16 optionBytes(mf_commands, *mf_vectors);
    optionBytes.makeOptionByte();
    if (dump)
      std::printf("#### DebugMonitor/RRM/DMM(vector info) ####\n"
                  "-----------------------------------------------------\n");
    optionBytes.createDebugMonitor();
    optionBytes.setRrmArea();
    if (dump)
      std::printf("-----------------------------------------------------\n\n");
  }
  if (vectors)
    mf_vectors->createVectorSection();
  if (image && mf_machine == EM_ZM16) {
    OBSecureIdMngZM16(mf_commands).start();
    OBFlashSecureIdMngZM16(mf_commands).start();
  }
}

int CMMainFrame::phaseWeakToGlobal() {
  mf_model->symbols.changeWeakToGlobal(mf_commands.form().getValue(), weakSolver());
  return 1;
}

void CMMainFrame::dumpModel() const {
  OBModel &m = *mf_model;
  m.modules.dump();
  m.sections.dump();
  m.pieces.dump();
  m.debugSections.dump();
  m.debugPieces.dump();
  if (m.symbols.getCount())
    m.symbols.dump(false, false);
  m.symbols.dumpCount();
  m.sections.dumpCount();
  m.pieces.dumpCount();
}

int CMMainFrame::runLinkPhases() {
  // The start option fills the start list before the phases.
  if (!cdFinalizeStart(mf_commands, mf_model->startList))
    return 0;
  for (unsigned i = 0; i < linkPhaseCount; ++i) {
    checkInterrupt();
    if (checkRegistrationItem("CM", 1))
      std::printf("%s\n", linkPhases[i].label);
    if (!(this->*linkPhases[i].run)())
      return 0;
  }
  return 1;
}

// The debug tables the options need are read before the rename and delete options
// edit them, and again for the library members loaded since.
int CMMainFrame::phaseExpressDebugInfo() {
  // The debug edits change relocations: they need them in memory.
  if (!mf_model->debugRelocations.makeOrdinary())
    return 0;
  DWMain::instance().reset();
  return DWMain::instance().expandDwarfTable();
}

int CMMainFrame::phaseMergeDwarfTable() {
  DWMain::instance().mergeDwarfTable();
  return !CMMessage::instance().hasError();
}

int CMMainFrame::phaseReviseDwarfTable() {
  DWMain::instance().reviseDwarfTable();
  return !CMMessage::instance().hasError();
}

int CMMainFrame::phaseCalculateDebugSectionSize() {
  DWMain::instance().calculateDebugSectionSize();
  return 1;
}

// The new tables replace the contents of their pieces; the debug relocations are solved
// into them.
int CMMainFrame::phaseReviseDwarfTable2() {
  return DWMain::instance().reviseDwarfTable2();
}

int CMMainFrame::phaseResolveDebugSectionAddress() {
  if (!mf_model->debugSections.layoutFromZero())
    return 0;
  // The alignment gaps between call-frame pieces belong to their last FDEs.
  return DWMain::instance().adjustFrameAlignment() && mf_model->debugSections.layoutFromZero()
             ? 1
             : 0;
}

int CMMainFrame::phaseResolveDebugSymbolAddress() {
  mf_model->symbols.resolveDebugSectionSymbolAddress(OB_HASH_SECTION);
  return 1;
}

// Every refused edit is reported before the link stops.
int CMMainFrame::phaseEditSymbols() {
  CMMessage::instance().setStopOnError(false);
  cdApplySymbolEdits(mf_commands, mf_model->symbols);
  CMMessage::instance().setStopOnErrorWithList(true);
  return !CMMessage::instance().hasError();
}

int CMMainFrame::phaseCheckDebugOption() {
  if (obApplyRomOption(mf_commands, mf_machine) < 0)
    return 0;
  int form = mf_commands.form().getValue();
  mf_model->sections.runCheckRelocationAttribute();
  if (mf_machine == EM_ZM16 && (form == 0 || (form >= 4 && form <= 7)))
    mf_model->sections.runCheckPieceBorders();
  if (mf_commands[53].isSpecified()) {
    std::vector<CMString> names;
    for (const CMString &value : mf_commands[53].values())
      for (const std::string &item : splitCommaList(value.str()))
        names.push_back(CMString(item));
    mf_model->sections.applyAlignedSection(names);
  }
  // The table's reservation counts the ZM16 memory areas.
  mf_memoryAreas = OBMemoryAreaMng::create(mf_machine, mf_commands);
  mf_ramInitTable->createSection(mf_commands, mf_machine);
  // Once every section of the placement is made, placement may raise alignments.
  if (mf_commands[51].isSpecified())
    mf_model->sections.savePaddingAlignment();
  if (CMMessage::instance().hasError())
    return 0;
  // The debug pieces of the library members loaded since the first expansion.
  return DWMain::instance().expandDwarfTable();
}

// The optimiser: it reads the units' optimisation information, runs the passes the
// optimize option selects for the family and writes the stack information.
int CMMainFrame::phaseOptimize() {
  int form = mf_commands.form().getValue();
  bool stack = mf_commands[CD_STACK].isSpecified();
  bool makeUd = MUMakeUdFile::isMakeUdRequested(mf_commands);
  if (form == 0 || (form >= 4 && form <= 7)) {
    bool information = false;
    for (CMPosition p = mf_model->modules.getHeadPosition(); p && !information; p = p->next)
      information = !OBModuleList::at(p)->md_iopUnits.empty();
    if (information || stack || makeUd || optimizeSelected()) {
      OTSettings settings;
      settings.form = form;
      settings.flags = optimizeSelected() ? optimizeFlagWord() : 0;
      if (const char *entry = mf_commands[11].isSpecified() ? mf_commands[11].lastValue() : nullptr)
        if (*entry) {
          settings.entryKnown = true;
          settings.entryAddress = obElfHeader().header().e_entry;
        }
      settings.stack = stack;
      settings.makeUd = makeUd;
      mf_stackUse.clear();
      settings.stackUse = &mf_stackUse;
      settings.mapGiven = mf_commands[CD_MAP].isSpecified();
      settings.show = static_cast<uint16_t>(
          static_cast<const CDShowCommand &>(mf_commands[CD_SHOW]).getValue());
      // The listing with a show selection, the vfinfo file, the binary map and the PIC
      // jump entries read the symbols' optimiser records after the phase.
      bool listShow = mf_commands[CD_LIST].isSpecified() &&
                      static_cast<const CDShowCommand &>(mf_commands[CD_SHOW]).getValue() != 0;
      settings.keepRecords = listShow || mf_commands[73].isSpecified() || settings.mapGiven ||
                             mf_commands[52].isSpecified();
      settings.machine = mf_machine;
      settings.dataEncoding = obElfHeader().header().dataEncoding() == 2 ? 2 : 1;
      const auto &outputs = mf_commands.output().outputs();
      if (!outputs.empty()) {
        CMString name(IOOutputManager(*this).getOutputFileName(outputs.front()).c_str());
        changeExtension(name, "sni");
        settings.sniName = name.str();
      }
      for (int id : {26, 29, 27, 28}) {
        OTSettings::Forbid forbid{mf_commands[id].getName(), {}};
        for (const CMString &value : mf_commands[id].values())
          forbid.values.push_back(value.str());
        settings.symbolForbids.push_back(forbid);
      }
      for (const CMString &value : mf_commands[30].values())
        settings.sectionForbids.push_back(value.str());
      for (const CMString &value : mf_commands[36].values())
        for (const std::string &name : splitCommaList(value.str()))
          settings.fsymbolSections.push_back(name);
      for (const CMString &value : mf_commands[52].values())
        for (const std::string &name : splitCommaList(value.str()))
          settings.jumpEntrySections.push_back(name);
      settings.splitVect = mf_commands[81].isSpecified();
      for (const CMString &value : mf_commands[5].values())
        for (const std::string &item : splitCommaList(value.str())) {
          OBSymbolHash::Entry *e = mf_model->symbols.findSymbol(
              OB_HASH_GLOBAL, item.substr(0, item.find('=')).c_str());
          if (const OBSymbol *s = e ? OBSymbolList::at(e->position) : nullptr)
            settings.defineAddresses.push_back(s->getValue());
        }
      // absolute_forbid=<address>[+<size>],... in hexadecimal (size 0 when left out).
      for (const CMString &value : mf_commands[25].values())
        for (const std::string &item : splitCommaList(value.str())) {
          size_t plus = item.find('+');
          std::string start = item.substr(0, plus);
          std::string size = plus == std::string::npos ? "0" : item.substr(plus + 1);
          uint32_t a = 0, z = 0;
          if (start.empty() || size.empty() || convertHexToULong(start.c_str(), &a) != 0 ||
              convertHexToULong(size.c_str(), &z) != 0) {
            CMMessage::putMessage(2011, mf_commands[25].getName(), item.c_str());
            continue;
          }
          settings.absoluteForbids.emplace_back(a, z);
        }
      if (const char *size = mf_commands[31].isSpecified() ? mf_commands[31].lastValue() : nullptr)
        if (convertHexToULong(size, &settings.sameSize) != 0)
          CMMessage::putMessage(2011, mf_commands[31].getName(), size);
      if (CMMessage::instance().hasError())
        return 0;
      for (int key = 1; key <= 3; ++key)
        settings.dumpFixedRegisters[key - 1] =
            mf_commands.investigate().checkRegistrationItem("FIXED_REGISTER", key);
      auto optSetup = [this](int n) {
        return mf_commands.investigate().checkRegistrationItem("OPT_SETUP", n);
      };
      settings.dumpSniFunctions = optSetup(838) || optSetup(500);
      settings.dumpSniCalls = optSetup(540);
      settings.dumpSniVariables = optSetup(839) || optSetup(580);
      settings.dumpAbsoluteSections = mf_commands.investigate().checkRegistrationItem("OPT_SETUP", 870);
      settings.dumpAbsolutePieces = mf_commands.investigate().checkRegistrationItem("OPT_SETUP", 900);
      settings.dumpSymbolRecords = mf_commands.investigate().checkRegistrationItem("OPT_SETUP", 837);
      settings.setupDumps = mf_commands.investigate().checkRegistrationLevel("OPT_SETUP", 0);
      // The optimiser's tables walk the relocations node by node.
      if (settings.flags && !mf_model->relocations.makeOrdinary())
        return 0;
      DWMain::instance().dumpPhase(3);
      in_main(*mf_model, settings);
      DWMain::instance().dumpPhase(4);
    }
  }
  // Parts that -cpu=STRIDE divided from the VT BSS table's sections get their entries; the
  // optimiser hands back absolute addresses. A missing entry is a warning.
  const auto &cpu = static_cast<const CDCpuCommand &>(mf_commands[12]);
  if ((form == 0 || (form >= 4 && form <= 7)) && cpu.isSpecified() && cpu.isStride())
    mf_model->sections.followDivideBssInitial_Phase2(false);
  if (mf_model->startList.fillGapsAfterOptimize(form) < 0)
    return 0;
  mf_model->symbols.solveTopSymbolValues(mf_machine, form);
  binaryMap().checkBaseAreas(mf_model->symbols.syl_topSections);
  if (mf_symbolManager) {
    mf_symbolManager->solveBaseSymbol(form);
    mf_symbolManager->createSectionTopTailSymbol(form);
    mf_symbolManager->solveSectionTopTailSymbol(form);
    mf_symbolManager->solveAreaSymbol(form);
  }
  if (mf_commands[51].isSpecified())
    mf_model->sections.restorePaddingAlignment();
  if (!mf_symbolManager)
    return 1;
  // The prefetch areas first, then the fetch areas behind code.
  if (form == 0 || (form >= 4 && form <= 7)) {
    std::unique_ptr<OBSectionCpuManageBase> manager = obCreateSectionCpuManage(mf_machine);
    OBStartList &start = mf_model->startList;
    CMMessage::instance().setStopOnError(false);
    int result = 0;
    if (mf_commands[101].isSpecified())
      result = start.createFetchSections(*manager, mf_commands, true);
    if (result == 0 && mf_commands[55].isSpecified())
      result = start.createFetchSections(*manager, mf_commands, false);
    CMMessage::instance().setStopOnErrorWithList(true);
    if (result < 0 || CMMessage::instance().hasError())
      return 0;
  }
  return 1;
}

int CMMainFrame::phaseSolveAddress() {
  int form = mf_commands.form().getValue();
  // Inputs without section symbols (allow_no_section_symbol not given) still name every
  // output section.
  mf_model->symbols.createMissingSectionSymbols();
  if (!mf_model->startList.solveAddress(form))
    return 0;
  if (form == 0 || (form >= 4 && form <= 7))
    mf_model->startList.avoidReservedArea(static_cast<const CDCpuCommand &>(mf_commands[12]));
  return mf_model->debugSections.layoutFromZero() ? 1 : 0;
}

int CMMainFrame::phaseSolveSymbolValues() {
  int form = mf_commands.form().getValue();
  OBSymbolList &symbols = mf_model->symbols;
  for (int kind : {OB_HASH_GLOBAL, OB_HASH_STATIC, OB_HASH_SECTION})
    if (!symbols.solveSymbolValue(kind, form))
      return 0;
  // Values are final: lookups read them as they are.
  if (form == 1)
    symbols.syl_relocatableValues = 1;
  else if (form == 0 || (form >= 4 && form <= 7))
    symbols.syl_absoluteValues = 1;
  if (!symbols.solveERdefSymbol())
    return 0;
  return cdApplyEntryOption(mf_commands, symbols, form);
}

int CMMainFrame::phaseCheckSection() {
  int form = mf_commands.form().getValue();
  OBStartList &start = mf_model->startList;
  if (!start.checkAddressOverflow(form) || !start.checkOverlap(form))
    return 0;
  OBSectionList &sections = mf_model->sections;
  sections.checkSectionType();
  if (form == 0 || (form >= 4 && form <= 7)) {
    sections.checkCpu(&static_cast<const CDCpuCommand &>(mf_commands[12]), &start);
    // Every section out of its place is reported before the link stops.
    CMMessage::instance().setStopOnError(false);
    sections.runCheckBorder();
    if (mf_commands[56].isSpecified() && !mf_commands[70].isSpecified())
      sections.runCheckAddressRange();
    if (mf_memoryAreas)
      mf_memoryAreas->checkRanges();
    CMMessage::instance().setStopOnErrorWithList(true);
  }
  if (CMMessage::instance().hasError())
    return 0;
  mf_ramInitTable->fill(mf_commands, mf_machine);
  // Every vector that cannot be written is reported before the link stops.
  CMMessage::instance().setStopOnError(false);
  mf_vectors->fillVectorTable();
  obCfi().createTable();
  CMMessage::instance().setStopOnErrorWithList(true);
  return !CMMessage::instance().hasError();
}

// Relocation plugs in here: the placed addresses are final, the contents still unrelocated.
int CMMainFrame::phaseRelocateObject() {
  if (!mf_model->relocations.solveRelocationList())
    return 0;
  if (mf_machine == 173 && checkRegistrationItem("CODE_DMP_DEBUG", 1))
    obDumpObjectCode(*mf_model);
  if (mf_process == PROC_ABS_UPDATE)
    cmCopyRelocatedUpdateBlocks();
  return !CMMessage::instance().hasError();
}

int CMMainFrame::phaseRelocateDebug() {
  if (!mf_model->debugRelocations.solveRelocationList())
    return 0;
  // A listed section that shares a code word with an unlisted one is refused (2017) before
  // the code words are turned, which needs whole words.
  int form = mf_commands.form().getValue();
  if (form == 0) {
    for (const CDOutput &entry : mf_commands.output().outputs())
      if (entry.kind == 2)
        mf_model->sections.checkVtOutputWords(entry.sections);
    if (CMMessage::instance().hasError())
      return 0;
  } else if (mf_process == PROC_LINK_STYPE || mf_process == PROC_LINK_HEX ||
             mf_process == PROC_LINK_BINARY) {
    // The images' own check, with lists of NOBITS sections turned into whole images first.
    CVConvertManage converter(*this);
    converter.checkSpecOutSection();
    if (CMMessage::instance().hasError())
      return 0;
  }
  return mf_model->startList.changeCodeEndian(form) == 0;
}

// The files written beside the output take its name, else the first input's.
std::string CMMainFrame::firstOutputName() const {
  const char *name = mf_commands.output().firstFileName();
  if (name && *name)
    return name;
  const auto &inputs = mf_commands.input().files();
  return inputs.empty() ? std::string() : inputs.front().fileName.str();
}

// The symbol address definition file; a name too long (E2340) is left out and fails the
// link once the file is written.
int CMMainFrame::phaseFsymbol() {
  if (!mf_commands[36].isSpecified())
    return 1;
  CMMessage::instance().setStopOnError(false);
  int result = ioWriteFSymbolFile(mf_commands, mf_machine, firstOutputName());
  CMMessage::instance().setStopOnErrorWithList(true);
  return result == 0 && !CMMessage::instance().hasError();
}

// The PIC jump-entry file; nothing to write (W1150) fails the link.
int CMMainFrame::phaseJumpEntries() {
  return ioWriteJumpEntriesForPic(mf_commands, firstOutputName()) == 0;
}

int CMMainFrame::phaseMapList1() {
  if (mf_process != PROC_ABS_UPDATE)
    return listPhase1();
  cmFillUpdateBlockTables();
  return 1;
}

// Names nothing defines (their errors lowered) become absolute 0 in the address forms.
int CMMainFrame::phaseSolveUndefined() {
  return mf_model->symbols.solveUndefSymbol(mf_commands.form().getValue());
}

int CMMainFrame::listPhase1() {
  if (!mf_map)
    mf_map.reset(new OBMapManage(*this));
  return mf_map->handleListPhase1();
}

// "output binary map(.bls)": the layout is checked against the map the units were
// compiled with and the new map written; a difference then fails the link.
int CMMainFrame::binaryMapStep() {
  if (checkRegistrationItem("CM", 1))
    std::printf("output binary map(.bls) : \n");
  OBMapManageBinary &map = binaryMap();
  int same = map.compareWithMapfile();
  map.handleMap();
  if (!same)
    map.reportMapMismatch();
  return !CMMessage::instance().hasError();
}

OBMapManageBinary &CMMainFrame::binaryMap() {
  if (!mf_binaryMap)
    mf_binaryMap.reset(new OBMapManageBinary(*this));
  return *mf_binaryMap;
}

// The list file of a link that got through its output.
int CMMainFrame::writeListFile() {
  return mf_map ? mf_map->handleListPhase2() : 1;
}

int CMMainFrame::writeOptionList(IOFile &listing) const {
  // Text by text, each as a C string with its newline.
  const std::string &lines = mf_commandLine.optionLines();
  for (size_t at = 0; at < lines.size();) {
    size_t end = lines.find('\n', at);
    std::string text = lines.substr(at, end - at);
    if (!listing.ioWriteString((text + "\n").c_str()))
      return 0;
    at = end + 1;
  }
  return 1;
}

void CMMainFrame::setLanguage(uint8_t code) {
  if (mf_language == 0 && code >= 1 && code <= 6)
    mf_language = code;
}

// The output of the run's process: the absolute file of a link, an updated absolute file,
// the images of a conversion, or the relocatable file. Any other process writes nothing here
// and says so (3005) rather than ending as if it had written.
int CMMainFrame::outputStep() {
  if (s_outputWriter)
    return s_outputWriter(*this);
  if (mf_process == PROC_LINK) {
    IOOutputManager manager(*this);
    int written = manager.writeAbsoluteOutput();
    const auto &outputs = mf_commands.output().outputs();
    if (!outputs.empty())
      CDOutputCommand::updateStackInfoFile(mf_commands[CD_STACK].isSpecified(),
                                           manager.getOutputFileName(outputs.front()).c_str());
    // A failed output is a failed link, whatever the writer reported.
    if (!written || CMMessage::instance().hasError())
      return 0;
    return 1;
  }
  if (mf_process == PROC_ABS_UPDATE)
    return cmWriteAbsUpdateOutput(*this);
  if (mf_process >= PROC_CONVERT_STYPE && mf_process <= PROC_LINK_BINARY)
    return cvWriteImages(*this);
  if (mf_process == PROC_LINK_RELOCATE)
    return IOOutVodFile(*this).writeRelocatableFile() && !CMMessage::instance().hasError();
  CMMessage::putMessage(3005, CDCommandExecutor::toolName(mf_process));
  return 0;
}
