// Stand-in for the conversion of file names between code pages: names are used as given.
#include "diag_text.h"
#include "stubs.h"

void setup_file_name_conversion() {}
void release_file_name_conversion() {}
