// Stand-in for the built-in declarations of the file scope: none are made.
#include "diag_text.h"
#include "stubs.h"

void declare_builtin_entities() {}
void declare_microsoft_c_builtins() {}
void declare_microsoft_cpp_builtins() {}
