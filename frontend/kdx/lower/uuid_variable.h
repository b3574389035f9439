// The objects __uuidof designates: one const GUID variable per uuid string.
#pragma once

#include "il.h"

// The const GUID variable holding the uuid text ("xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx"),
// made once per text; null text is the all-zero uuid.
a_variable_ptr uuid_variable_for_text(const char *uuid);
// The GUID variable of a class or enumeration carrying a uuid; a null type is the all-zero
// uuid.
a_variable_ptr uuid_variable_for_type(a_type_ptr type);
// Turns the address of a __uuidof object into the address of its GUID variable.
void lower_uuidof_address_constant(a_constant_ptr constant);
// Per-unit reset.
void reset_uuid_variables();
