// The objects __uuidof designates: one const GUID variable per uuid string.
#pragma once

#include "il.h"

// The const GUID variable holding the uuid text ("xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx"),
// made once per text; null text is the all-zero uuid.
a_variable_ptr uuid_variable_for_text(const char *uuid);
// Per-unit reset.
void reset_uuid_variables();
