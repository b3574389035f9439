// Stand-in for the statement parser: a function body is reported as not compiled.
#ifndef KDX_STMT_PARSER_STANDIN_H
#define KDX_STMT_PARSER_STANDIN_H

#include "il.h"

// At "{": reports that function bodies are not compiled yet and skips the body.
void function_body_standin(a_routine_ptr routine);

#endif
