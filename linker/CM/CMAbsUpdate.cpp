#include "CM/CMAbsUpdate.h"

#include "CD/CDCommandExecutor.h"
#include "CD/CDCommandTree.h"
#include "CD/CDOriginalAbsCommand.h"
#include "CD/CDOutputCommand.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "IO/IOBuffer.h"
#include "IO/IOInputManage.h"
#include "IO/IOOutputManager.h"
#include "IO/IOOutputStage.h"
#include "OB/OBElfHeader.h"
#include "OB/OBModel.h"
#include "OB/OBSymbolCpuManage.h"

#include <vector>

namespace {
CDOriginalAbsCommand &originalAbs(CMMainFrame &frame) {
  return static_cast<CDOriginalAbsCommand &>(frame.commands()[85]);
}
CDUpdateFunctionCommand &updateFunctions(CMMainFrame &frame) {
  return static_cast<CDUpdateFunctionCommand &>(frame.commands()[86]);
}
} // namespace

int CMMainFrame::processAbsUpdate() {
  // Nothing is read or written without the file to update.
  if (!originalAbs(*this).fileName()) {
    CMMessage::putMessage(2006, "form=abs_update", "original_abs");
    return 0;
  }
  if (!loadInputs() || !runLinkPhases() || !binaryMapStep())
    return 0;
  calcTotalSize();
  if (!outputStep() || !writeListFile())
    return 0;
  writeUsageRecord();
  return 1;
}

int cmLoadOriginalAbsFile(CMMainFrame &frame, IOInputManage &inputs) {
  if (inputs.loadAbsFileForAbsUpdate() != 0 || CMMessage::instance().hasError())
    return 0;
  CDOriginalAbsCommand &original = originalAbs(frame);
  // The linker's own symbols of the original link are made again by this one.
  if (frame.mf_machine == EM_QK500)
    obMarkFixedNameSymbolsQK500(original.module());
  CDUpdateFunctionCommand &functions = updateFunctions(frame);
  if (!functions.isSpecified())
    return 1;
  OBSymbolList &symbols = obModel().symbols;
  bool found = true;
  for (const CDUpdateFunction &f : functions.functions()) {
    checkInterrupt();
    if (!symbols.getUpdateSymolPos(false, f.name.c_str(), original.module())) {
      CMMessage::putMessage(2132, f.name.c_str(), functions.getName());
      found = false;
    }
  }
  if (!found)
    return 0;
  // The QK500 update blocks (old code copied with a jump to the new function) are not
  // built: rather than write a file without them, the link stops.
  if (frame.mf_machine == EM_QK500)
    CMMessage::putMessage(3008, functions.getName());
  return 1;
}

int cmApplyUpdateFunctions(CMMainFrame &frame, unsigned firstNewSymbol) {
  CDUpdateFunctionCommand &functions = updateFunctions(frame);
  if (!functions.isSpecified())
    return 1;
  OBSymbolList &symbols = obModel().symbols;
  bool found = true;
  CMPosition original = originalAbs(frame).module();
  for (const CDUpdateFunction &f : functions.functions()) {
    checkInterrupt();
    // The new objects must define it; a reference to the original's is not enough.
    bool defined = false;
    if (symbols.getUpdateSymolPos(true, f.name.c_str(), original))
      for (OBSymbolHash::Entry *e = symbols.findSymbol(OB_HASH_ALL, f.name.c_str()); e;
           e = e->nextSame) {
        const OBSymbol *s = OBSymbolList::at(e->position);
        defined = defined || (s->sy_module != original && s->sy_shndx != SHN_UNDEF &&
                              s->sy_shndx != SHN_COMMON && !s->isDeleted());
      }
    if (!defined) {
      CMMessage::putMessage(2133, f.name.c_str(), functions.getName());
      found = false;
    }
  }
  if (firstNewSymbol < symbols.getCount())
    symbols.localizeUpdateFunctionSymbols(symbols.list().findIndex(firstNewSymbol), functions);
  return found;
}

int cmWriteAbsUpdateOutput(CMMainFrame &frame) {
  IOOutputManager manager(frame);
  // The update file holds the new link's sections, found by their names beside the
  // original's renamed ones.
  IOBuffer updateImage;
  if (!manager.buildUpdateImage(updateImage) || CMMessage::instance().hasError())
    return 0;
  // The whole file shows the original's sections under their own names again.
  if (originalAbs(frame).renameSectionPairs(1) != 0 || !frame.listPhase1())
    return 0;
  const CDCommandTree &c = frame.commands();
  const auto &outputs = c.output().outputs();
  std::string updateName = manager.updateFileName();
  int written;
  if (outputs.size() == 1 && outputs.front().kind <= 1 && !c[CD_SDEBUG].isSpecified()) {
    // One whole file: both files appear together or neither does; the files they replace
    // are kept as "abku" and "abk".
    IOBuffer wholeImage;
    if (!manager.buildAbsoluteImage(IOImageKind::Whole, wholeImage))
      return 0;
    written = ioStageOutputFile(updateName, updateImage, "abku") &&
              ioStageOutputFile(manager.getOutputFileName(outputs.front()), wholeImage,
                                "abk");
  } else {
    written = ioStageOutputFile(updateName, updateImage, "abku") &&
              manager.writeAbsoluteOutput();
  }
  if (!outputs.empty())
    CDOutputCommand::updateStackInfoFile(c[CD_STACK].isSpecified(),
                                         manager.getOutputFileName(outputs.front()).c_str());
  return written && !CMMessage::instance().hasError();
}
