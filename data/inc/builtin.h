/* Declarations every QK500 compilation sees first. */
#ifndef __QK_BUILTIN_H
#define __QK_BUILTIN_H
#endif
