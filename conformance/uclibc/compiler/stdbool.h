/* The compiler's C99 <stdbool.h>, beside those of newlib/include (our side only). */
#ifndef _QK_STDBOOL_H
#define _QK_STDBOOL_H
#define bool _Bool
#define true 1
#define false 0
#define __bool_true_false_are_defined 1
#endif
