// Stand-in for the Microsoft attributes: no deprecation texts and no uuids are recorded.
#include "diag_text.h"
#include "stubs.h"

void ms_attrib_init() {}
const char *deprecation_text_of(a_source_correspondence *) { return nullptr; }
const char *declspec_uuid_of(a_type_ptr) { return nullptr; }
