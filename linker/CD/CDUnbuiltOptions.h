// Checks of the options that depend on the process, the family or the loaded inputs.
#pragma once

#include <cstdint>

class CDCommandTree;

// -cfi and its companions are dropped (W1000) by a relocatable link.
void cdCheckCfiOptions(CDCommandTree &commands, int process);
// Once the family is known: the ZM16 options of the generated sections and the layout.
void cdCheckFamilyOptions(CDCommandTree &commands, uint16_t machine, int process);

// -check_device, once every module is loaded: each object's device file against the
// -device option's (E0562205 for each that differs; W0561001 without -device). Errors stop
// the link.
int cdCheckDevice(CDCommandTree &commands);
