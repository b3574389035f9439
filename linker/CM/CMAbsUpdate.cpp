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
#include "CM/CMUtility.h"
#include "OB/OBModel.h"
#include "OB/OBOtaBlock.h"
#include "OB/OBSymbolCpuManage.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {
CDOriginalAbsCommand &originalAbs(CMMainFrame &frame) {
  return static_cast<CDOriginalAbsCommand &>(frame.commands()[85]);
}
CDUpdateFunctionCommand &updateFunctions(CMMainFrame &frame) {
  return static_cast<CDUpdateFunctionCommand &>(frame.commands()[86]);
}

enum { blockSizeId = 87, replaceSectionId = 88, tableSectionId = 89, tableEntrySectionId = 90 };

// The update blocks of the running QK500 update (none for the other families).
std::unique_ptr<OTABlockManage> &otaBlocks() {
  static std::unique_ptr<OTABlockManage> manager;
  return manager;
}

// The block size and the three section names; each one missing or bad is reported.
bool setupUpdateBlocks(CMMainFrame &frame, OTABlockManage &manager) {
  const CDCommandTree &c = frame.commands();
  bool good = true;
  for (int id : {blockSizeId, replaceSectionId, tableSectionId, tableEntrySectionId})
    if (!c[id].lastValue() || !*c[id].lastValue()) {
      CMMessage::putMessage(2006, updateFunctions(frame).getName(), c[id].getName());
      good = false;
    }
  uint32_t size = 0;
  if (const char *text = c[blockSizeId].lastValue()) {
    const char *digits = std::strncmp(text, "0x", 2) == 0 || std::strncmp(text, "0X", 2) == 0
                             ? text + 2
                             : text;
    if (*text && (convertHexToULong(digits, &size) != 0 ||
                  (size != 0x2000 && size != 0x4000 && size != 0x8000 && size != 0x10000 &&
                   size != 0x20000))) {
      CMMessage::putMessage(2011, c[blockSizeId].getName(), text);
      good = false;
    }
  }
  if (good)
    manager.setup(size, c[replaceSectionId].lastValue(), c[tableSectionId].lastValue(),
                  c[tableEntrySectionId].lastValue());
  return good;
}

// The function's entry in the old image, moved by the base (an address, or a section of
// the old image); false after E0562132 or E0562011 for the base.
bool updateFunctionAddress(const CDUpdateFunction &f, const OBSymbol &symbol,
                           const char *option, uint32_t &address) {
  address = symbol.sy_valueLow;
  if (f.base.isEmpty())
    return true;
  uint32_t base = 0;
  if (convertHexToULong(f.base.c_str(), &base) != 0) {
    CMPosition section =
        obModel().sections.findList((std::string("_$OTA_") + f.base.c_str()).c_str());
    if (!section) {
      CMMessage::putMessage(2132, f.base.c_str(), option);
      return false;
    }
    base = static_cast<uint32_t>(OBSectionList::at(section)->sb_address);
  }
  address += base;
  return true;
}

// The blocks of the listed functions, filled from the old image, and the two table
// sections.
int formUpdateBlocks(CMMainFrame &frame) {
  auto manager = std::make_unique<OTABlockManage_QK>();
  if (!setupUpdateBlocks(frame, *manager))
    return 0;
  CDUpdateFunctionCommand &functions = updateFunctions(frame);
  OBSymbolList &symbols = obModel().symbols;
  CMPosition original = originalAbs(frame).module();
  uint32_t b = manager->blockSize();
  for (const CDUpdateFunction &f : functions.functions()) {
    checkInterrupt();
    CMPosition position = symbols.getUpdateSymolPos(false, f.name.c_str(), original);
    const OBSymbol *s = OBSymbolList::at(position);
    uint32_t a = 0;
    if (!updateFunctionAddress(f, *s, functions.getName(), a))
      return 0;
    uint32_t start = a - a % b, end = start + b - 1;
    manager->addBlock(start, end, a, s->sy_size, position);
    if (uint64_t(end) < uint64_t(a) + manager->getJMPInstructionSize() && end != 0xFFFFFFFFu)
      manager->addBlock(end + 1, end + b, -1, 0, nullptr);
  }
  manager->forEachSectionSub();
  if (CMMessage::instance().hasError() || !manager->createTableSection() ||
      !manager->createTableEntrySection())
    return 0;
  otaBlocks() = std::move(manager);
  return 1;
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
  otaBlocks().reset();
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
  return frame.mf_machine == EM_QK500 ? formUpdateBlocks(frame) : 1;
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
    CMPosition defined = nullptr;
    if (symbols.getUpdateSymolPos(true, f.name.c_str(), original))
      for (OBSymbolHash::Entry *e = symbols.findSymbol(OB_HASH_ALL, f.name.c_str());
           e && !defined; e = e->nextSame) {
        const OBSymbol *s = OBSymbolList::at(e->position);
        if (s->sy_module != original && s->sy_shndx != SHN_UNDEF && s->sy_shndx != SHN_COMMON &&
            !s->isDeleted())
          defined = e->position;
      }
    if (!defined) {
      CMMessage::putMessage(2133, f.name.c_str(), functions.getName());
      found = false;
    } else if (otaBlocks()) {
      otaBlocks()->setNewSymbolPosition(defined);
    }
  }
  if (found && otaBlocks())
    otaBlocks()->storeJMPInstruction();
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

void cmFillUpdateBlockTables() {
  if (!otaBlocks())
    return;
  otaBlocks()->setConversionTable();
  otaBlocks()->setConversionTableAddress();
}

void cmCopyRelocatedUpdateBlocks() {
  if (otaBlocks())
    otaBlocks()->forEachSectionSub();
}
