// -check_device: the device file each object was compiled for (its optimisation
// information's Device File record) must be the one of the link's -device option.
#include "CD/CDUnbuiltOptions.h"

#include "CD/CDCommandTree.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "DF/DFAccessor.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OT/in_cainf.h"

#include <strings.h>

#include <cstring>
#include <string>

namespace {
enum { checkDeviceId = 34 };

// The name without its folders ('/' or '\').
std::string fileNameOnly(const std::string &path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

int cdCheckDevice(CDCommandTree &commands) {
  CDBuiltinCommand &option = commands[checkDeviceId];
  if (!option.isSpecified())
    return 1;
  DFAccessor *device = dfDevice();
  if (!device) {
    CMMessage::putMessage(1001, option.getName(), "device");
    option.initialize();
    return 1;
  }
  // Every object that differs is reported before the link stops.
  CMMessage::instance().setStopOnError(false);
  OBModuleList &modules = obModel().modules;
  for (CMPosition p = modules.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const OBModule *module = OBModuleList::at(p);
    if (!module)
      continue;
    for (const OTUnit &unit : module->md_iopUnits) {
      std::string recorded = in_getDeviceFileName(unit);
      if (recorded.empty() || strcasecmp(fileNameOnly(recorded).c_str(), device->name.c_str()) == 0)
        continue;
      CMString name;
      module->getFullName(name);
      CMMessage::putMessage(2205, recorded.c_str(), name.c_str(), device->name.c_str());
      break;
    }
  }
  CMMessage::instance().setStopOnErrorWithList(true);
  return 1;
}
