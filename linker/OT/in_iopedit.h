// Rewriting of a module's optimisation information ("$iop") at load: the entries of the
// symbols and sections that a dropped section group took with it are removed, and renamed
// symbols and sections are renamed in the information too. The module's "$iop" image, which
// the relocatable output writes again, follows the rewritten units.
#pragma once

class OBModule;

// Removes the entries that name the module's excluded names (the symbols it lost with its
// dropped groups), compacts the blocks and drops emptied ones; calls of excluded global
// functions become calls of an external reference.
void in_IOP_DEL_Control(OBModule *module);

// Mode 0 renames section-name fields, mode 1 symbol-name fields, any other mode nothing:
// the new name is appended to each unit's String block that holds the old one, and the
// fields that named it point at the new one (mode 1 clears the old name's characters).
// Mode 0 also renames the units' shares of the section and the code-layout label records
// that name the section's start, unless a symbol of the module has the old name.
void in_IOP_REN_Control(OBModule *module, const char *oldName, const char *newName, int mode);
