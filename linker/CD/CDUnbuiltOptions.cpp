#include "CD/CDUnbuiltOptions.h"

#include "CD/CDCommandExecutor.h"
#include "CD/CDCommandTree.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "DF/DFAccessor.h"
#include "OB/OBSectionList.h"
#include "OB/OBSecureIdMng.h"

#include <strings.h>

#include <cstring>

namespace {

enum {
  userOptByteId = 57,
  ocdbgId = 58,
  securityIdId = 59,
  autoLayoutId = 63,
  debugMonitorId = 71,
  rrmId = 72,
  cfiId = 77,
  cfiAddFuncId = 78,
  cfiIgnoreModuleId = 79,
  securityOptByteId = 97,
  flashSecurityIdId = 98,
};

bool isLink(int process) {
  return process == PROC_LINK || process == PROC_LINK_RELOCATE || process == PROC_LINK_STYPE ||
         process == PROC_LINK_HEX || process == PROC_LINK_BINARY || process == PROC_ABS_UPDATE;
}

// The processes that make an absolute file or an image, which get the generated sections.
bool makesImage(int process) {
  return process == PROC_LINK || process == PROC_LINK_STYPE || process == PROC_LINK_HEX ||
         process == PROC_LINK_BINARY;
}

} // namespace

// The function table is made for the links that place addresses; a relocatable link drops
// the options, and its companions mean nothing without -cfi.
void cdCheckCfiOptions(CDCommandTree &commands, int process) {
  if (!isLink(process))
    return;
  // The table may not go into a section the linker keeps to itself.
  const char *section = commands[cfiId].lastValue();
  if (commands[cfiId].isSpecified() && section && *section && !isNormalSectionName(section))
    CMMessage::putMessage(2011, commands[cfiId].getName(), section);
  for (int id : {cfiId, cfiAddFuncId, cfiIgnoreModuleId}) {
    CDBuiltinCommand &option = commands[id];
    if (!option.isSpecified())
      continue;
    if (process == PROC_LINK_RELOCATE)
      CMMessage::putMessage(1000, option.getName());
    else if (id != cfiId && !commands[cfiId].isSpecified())
      CMMessage::putMessage(1001, option.getName(), commands[cfiId].getName());
    else
      continue;
    option.initialize();
  }
}

// The option bytes, the debug monitor, the RRM/DMM work area and the security IDs are
// ZM16's: other families drop them. The option bytes need the device file's option-byte
// information (else W1531); the managers of the generated sections check the rest.
void cdCheckFamilyOptions(CDCommandTree &commands, uint16_t machine, int process) {
  if (!makesImage(process))
    return;
  if (commands[autoLayoutId].isSpecified() && machine != 197) {
    CMMessage::putMessage(1000, commands[autoLayoutId].getName());
    commands[autoLayoutId].initialize();
  }
  // Every bad value is reported; the caller stops the link after them.
  CMMessage::instance().setStopOnError(false);
  for (int id : {userOptByteId, ocdbgId, securityOptByteId, debugMonitorId, rrmId, securityIdId,
                 flashSecurityIdId}) {
    CDBuiltinCommand &option = commands[id];
    if (!option.isSpecified())
      continue;
    if (machine != 197) {
      CMMessage::putMessage(1000, option.getName());
      option.initialize();
      continue;
    }
    const char *value = option.lastValue() ? option.lastValue() : "";
    uint32_t word = 0;
    std::vector<uint8_t> bytes;
    bool optionByte = id == userOptByteId || id == ocdbgId || id == securityOptByteId;
    bool securityId = id == securityIdId || id == flashSecurityIdId;
    if ((optionByte && !obParseHexWord(value, word)) ||
        (securityId && !obParseHexBytes(value, bytes))) {
      CMMessage::putMessage(2011, option.getName(), value);
      option.initialize();
      continue;
    }
    DFAccessorZM16 *device = dfDeviceZM16();
    if (optionByte && (!device || device->optionBytes.empty())) {
      CMMessage::putMessage(1531, option.getName());
      option.initialize();
    } else if (securityId && !device) {
      CMMessage::putMessage(1001, option.getName(), "device");
      option.initialize();
    }
  }
}
