/* Macro expansion and conditional directives; # keeps its operand unexpanded, so s becomes "G(3)". */
#define STR(x) #x
#define CAT(a, b) a##b
#define F(x, ...) x + __VA_ARGS__
#define G(x) F(x, x) CAT(x, 1)
#if defined(STR) && (1 + 2 * 3 == 7) ? 1 : 0
int CAT(va, r) = G(2);
const char *s = STR(G(3));
#elif 0
#error no
#else
#endif
#undef G
#ifdef G
x
#endif
#line 40 "y.c"
int line = __LINE__;
