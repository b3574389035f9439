/*
 * Prepares an image held in the object model for the writers and runs them. Each pass of
 * convertLoadedImage computes the CRCs, hands them to the list and the manager, writes the files
 * and takes the CRC sections out again. A link makes one such pass; a conversion makes one per
 * input that loads, sharing one manager. The command tree's output list is the channel that tells
 * a pass where to write, so it is changed per input and restored at the end.
 */
#include "CV/CVImageOutput.h"

#include "CD/CDCommandExecutor.h"
#include "CD/CDCommandTree.h"
#include "CD/CDCrcCommand.h"
#include "CD/CDEnumCommand.h"
#include "CD/CDInputCommand.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "IO/IOFile.h"
#include "CV/CVConvertManage.h"
#include "CV/CVUnfilledArea.h"
#include "IO/IOLoadAbsoluteImage.h"
#include "OB/OBCrc.h"
#include "OB/OBModel.h"
#include "OB/ob_map.h"

namespace {
// CRCs over the placed image, the files, and the CRC sections removed again.
int convertLoadedImage(CMMainFrame &frame, CVConvertManage &manager, OBMapManage *list) {
  // The map is keyed by piece pointers, so entries of an earlier input must not stay beside those
  // of this one.
  cvRecordedUnfilledAreas().clear();
  OBCrcList crcs(frame);
  crcs.start();
  // The codes are copied as plain values because a conversion runs the list phases after this
  // function has returned and crcs is gone.
  if (list && frame.commands()[49].isSpecified()) {
    std::vector<OBMapManage::CrcCode> codes;
    for (const auto &crc : crcs.list())
      codes.push_back({crc->getCRC(), CDCrcCommand::getCrcSize(crc->record()),
                       crc->record().resultAddress});
    list->setCrcCodes(crcs.crcGenerated(), std::move(codes));
  }
  std::vector<std::pair<uint32_t, uint32_t>> results;
  for (const auto &crc : crcs.list())
    results.push_back({crc->record().resultAddress, CDCrcCommand::getCrcSize(crc->record())});
  manager.setCrcResults(crcs.crcGenerated(), std::move(results));
  int result = manager.start();
  // Done whatever start() returned, and only after it, since the writers need the sections.
  crcs.deleteCRCSections();
  return result && !CMMessage::instance().hasError();
}
} // namespace

int cvWriteImages(CMMainFrame &frame) {
  CVConvertManage manager(frame);
  int process = frame.mf_process;
  if (process == PROC_LINK_STYPE || process == PROC_LINK_HEX || process == PROC_LINK_BINARY)
    return convertLoadedImage(frame, manager, frame.listFile());
  if (process != PROC_CONVERT_STYPE && process != PROC_CONVERT_HEX &&
      process != PROC_CONVERT_BINARY)
    CM_INTERNAL_ERROR(5078, "Specified illegal process type", "cvWriteImages()");
  CDCommandTree &commands = frame.commands();
  CDInputFiles inputs = commands.input().files();
  std::vector<CDOutput> given = commands.output().outputs();
  int result = 1;
  for (const CDInputFile &input : inputs) {
    checkInterrupt();
    // An input that fails to load makes the final result 0, but the remaining inputs are still
    // converted.
    if (!ioLoadAbsoluteForConvert(frame, input.fileName.c_str())) {
      result = 0;
      continue;
    }
    if (inputs.size() > 1) {
      // Each file of several gets its own image in the current folder.
      CMString name = input.fileName;
      int sep = std::max(name.reverseFind('/'), name.reverseFind('\\'));
      // "in/a.b.abs" becomes "a.b.abs", then "a.b", then "a.b." plus the form's extension. A name
      // whose only dot comes first, such as ".abs", is kept whole.
      name = name.mid(sep + 1);
      int dot = name.reverseFind('.');
      if (dot > 0)
        name = name.left(dot);
      name = name.concat(".").concat(CVConvertManage::extensionOf(commands.form().getValue()));
      commands.output().outputs().assign(1, CDOutput(name.c_str(), 1));
    } else {
      commands.output().outputs() = given;
    }
    // Each converted file gets its list: the list option's file, or beside each of
    // several images.
    OBMapManage list(frame);
    obModel().sections.calcTotalSize(true, false);
    if (inputs.size() > 1 && commands[CD_LIST].isSpecified()) {
      CMString name = commands.output().outputs().front().fileName;
      changeExtension(name, "map");
      list.setFileName(name);
    }
    // The list phases run only after the image succeeded, and the second only after the first.
    if (!convertLoadedImage(frame, manager, &list) || !list.handleListPhase1() ||
        !list.handleListPhase2())
      result = 0;
  }
  commands.output().outputs() = given;
  return result;
}
