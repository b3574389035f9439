#include "CV/CVImageOutput.h"

#include "CD/CDCommandExecutor.h"
#include "CD/CDCommandTree.h"
#include "CD/CDEnumCommand.h"
#include "CD/CDInputCommand.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "CV/CVConvertManage.h"
#include "IO/IOLoadAbsoluteImage.h"
#include "OB/OBCrc.h"

namespace {
// CRCs over the placed image, the files, and the CRC sections removed again.
int convertLoadedImage(CMMainFrame &frame, CVConvertManage &manager) {
  OBCrcList crcs(frame);
  crcs.start();
  int result = manager.start();
  crcs.deleteCRCSections();
  return result && !CMMessage::instance().hasError();
}
} // namespace

int cvWriteImages(CMMainFrame &frame) {
  CVConvertManage manager(frame);
  int process = frame.mf_process;
  if (process == PROC_LINK_STYPE || process == PROC_LINK_HEX || process == PROC_LINK_BINARY)
    return convertLoadedImage(frame, manager);
  if (process != PROC_CONVERT_STYPE && process != PROC_CONVERT_HEX &&
      process != PROC_CONVERT_BINARY)
    CM_INTERNAL_ERROR(5078, "Specified illegal process type", "cvWriteImages()");
  CDCommandTree &commands = frame.commands();
  std::vector<CDInputFile> inputs = commands.input().files();
  std::vector<CDOutput> given = commands.output().outputs();
  int result = 1;
  for (const CDInputFile &input : inputs) {
    checkInterrupt();
    if (!ioLoadAbsoluteForConvert(frame, input.fileName.c_str())) {
      result = 0;
      continue;
    }
    if (inputs.size() > 1) {
      // Each file of several gets its own image in the current folder.
      CMString name = input.fileName;
      int sep = std::max(name.reverseFind('/'), name.reverseFind('\\'));
      name = name.mid(sep + 1);
      int dot = name.reverseFind('.');
      if (dot > 0)
        name = name.left(dot);
      name = name.concat(".").concat(CVConvertManage::extensionOf(commands.form().getValue()));
      commands.output().outputs().assign(1, CDOutput(name.c_str(), 1));
    } else {
      commands.output().outputs() = given;
    }
    if (!convertLoadedImage(frame, manager))
      result = 0;
  }
  commands.output().outputs() = given;
  return result;
}
