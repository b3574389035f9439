// Options whose work is not built yet stop the link with F0563008 ("Option "<name>" is not
// available in this version") before any output is written; each stand-in is in a file
// named for what it stands in for.
#pragma once

#include <cstdint>

class CDCommandTree;

// Before the inputs are read: the options of the link processes that need work not built.
void cdCheckUnbuiltOptions(const CDCommandTree &commands, int process);
// -cfi and its companions are dropped (W1000) by a relocatable link.
void cdCheckCfiOptions(CDCommandTree &commands, int process);
// Once the family is known: the ZM16 options of the generated sections and the layout.
void cdCheckFamilyOptions(CDCommandTree &commands, uint16_t machine, int process);

[[noreturn]] void obLibRenameNotBuilt();
[[noreturn]] void cdCheckDeviceNotBuilt();
