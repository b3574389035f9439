// Every intrinsic function and builtin of the VT, ZM16 and GKP tables: each declared C name,
// called with arguments of its signature, becomes a call of the table's IR intrinsic, and
// the module passes llvm-as-14.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bitcodeconv/tests/conv_support.h"

namespace {

// One intrinsic as three texts. expectEveryRowLowered pastes the first two into a C source and
// looks for the third in the bitcode. The row does not own its texts: literals last for the whole
// run, but the GKP test points into strings it built itself and must keep those alive and unmoved
// until the check is over.
struct anIntrinsicRow {
  const char *declaration; // C prototype
  // A full statement with its semicolon. Its variables must come from the globals or locals given
  // to expectEveryRowLowered, and their types must suit the prototype, because a mere warning
  // already fails the test.
  const char *call;        // statement calling it
  const char *callee;      // the IR function the call names
};

// Builds a single module from all rows: the globals, then the prototypes, then a function f with
// the locals and after them one statement per row. The row {int _builtin_max(int, int); i =
// _builtin_max(i, 2);} thus gives a line at file scope and a line in f. Sharing one module means
// that all rows run under the same options, and that one refused row fails the whole table, with
// standard error telling which.
void expectEveryRowLowered(const char *options, const char *globals, const char *locals,
                           const std::vector<anIntrinsicRow> &rows) {
  std::string source = globals;
  // Prototypes go in before f so that each call is checked against its declared signature and not
  // against an implicit declaration.
  for (const anIntrinsicRow &row : rows)
    source += std::string(row.declaration) + "\n";
  // The locals open the body, ahead of the statements that use them. An empty string is fine here
  // and leaves a blank indented line.
  source += std::string("void f(void) {\n  ") + locals + "\n";
  for (const anIntrinsicRow &row : rows)
    source += std::string("  ") + row.call + "\n";
  source += "}\n";
  a_scratch_folder dir;
  a_conversion result = convert_snippet(dir, source, options);
  // Stops before the name search, since without a converted module each row would report its
  // intrinsic as absent.
  ASSERT_EQ(result.run.exit_code, 0) << result.run.err;
  // Together with exit code 0 this demands complete silence, so the prototypes in the rows have to
  // match the signatures exactly: a soft mismatch would warn.
  EXPECT_EQ(result.run.err, "");
  for (const anIntrinsicRow &row : rows) {
    // The blank and @ before the name and the parenthesis after it make the match exact. Looking
    // for llvm.gkp.abs alone would also be satisfied by llvm.gkp.abs16 or llvm.gkp.abs8.
    std::string call = std::string(" @") + row.callee + "(";
    EXPECT_NE(result.ir.find(call), std::string::npos) << row.call << " does not call " << row.callee;
  }
  // The text search does not notice a module that is malformed around the right name, for instance
  // with operands that disagree with the declaration. The assembler does, and an empty refusal
  // means it took the module.
  EXPECT_EQ(llvm_as_refusal(dir, result.ir), "") << result.ir;
}

const char *const kVtGlobals =
    "int i; unsigned u; long long ll; unsigned long long ull; void *p; unsigned char b; float fs; double d;\n"
    "long double ld; int iv[4]; float fv[4]; short sv[4]; char buf[16];\n";

// The statements assign to file-scope variables, so the locals stay empty. Pointer arguments use
// the arrays of matching element type, such as fv for float * and sv for short *, which keeps the
// rows free of argument warnings.
TEST(VtIntrinsicTable, EveryNameBecomesItsIntrinsic) {
  // Several C names may lead to one intrinsic: _builtin_fabs and _builtin_fabsl both give
  // llvm.fabs.f64, as a long double has the width of a double here. The float forms with the f
  // suffix give the f32 overloads.
  std::vector<anIntrinsicRow> rows = {
      {"void _builtin_brk(void);", "_builtin_brk();", "llvm.vt.brk"},
      {"void _builtin_wait(void);", "_builtin_wait();", "llvm.vt.wait"},
      {"void _builtin_nop(void);", "_builtin_nop();", "llvm.vt.nop"},
      {"void _builtin_chg_pmusr(void);", "_builtin_chg_pmusr();", "llvm.vt.chg_pmusr"},
      {"void _builtin_setpsw_i(void);", "_builtin_setpsw_i();", "llvm.vt.setpsw_i"},
      {"void _builtin_clrpsw_i(void);", "_builtin_clrpsw_i();", "llvm.vt.clrpsw_i"},
      {"int _builtin_max(int, int);", "i = _builtin_max(i, 2);", "llvm.vt.max"},
      {"int _builtin_min(int, int);", "i = _builtin_min(i, 2);", "llvm.vt.min"},
      {"long long _builtin_emul(int, int);", "ll = _builtin_emul(i, 3);", "llvm.vt.emul"},
      {"unsigned long long _builtin_emulu(unsigned, unsigned);", "ull = _builtin_emulu(u, 3);", "llvm.vt.emulu"},
      {"unsigned _builtin_rotl(unsigned, unsigned);", "u = _builtin_rotl(u, 3);", "llvm.vt.rotl"},
      {"unsigned _builtin_rotr(unsigned, unsigned);", "u = _builtin_rotr(u, 3);", "llvm.vt.rotr"},
      {"unsigned _builtin_revl(unsigned);", "u = _builtin_revl(u);", "llvm.vt.revl"},
      {"unsigned _builtin_revw(unsigned);", "u = _builtin_revw(u);", "llvm.vt.revw"},
      {"unsigned _builtin_rolc(unsigned);", "u = _builtin_rolc(u);", "llvm.vt.rolc"},
      {"unsigned _builtin_rorc(unsigned);", "u = _builtin_rorc(u);", "llvm.vt.rorc"},
      {"void _builtin_xchg(int *, int *);", "_builtin_xchg(&iv[0], &iv[1]);", "llvm.vt.xchg"},
      {"long long _builtin_rmpab(long long, unsigned, signed char *, signed char *);",
       "ll = _builtin_rmpab(ll, 4, (signed char *)buf, (signed char *)buf);", "llvm.vt.rmpab"},
      {"long long _builtin_rmpaw(long long, unsigned, short *, short *);", "ll = _builtin_rmpaw(ll, 4, sv, sv);",
       "llvm.vt.rmpaw"},
      {"long long _builtin_rmpal(long long, unsigned, int *, int *);", "ll = _builtin_rmpal(ll, 4, iv, iv);",
       "llvm.vt.rmpal"},
      {"long long _builtin_macl(short *, short *, unsigned);", "ll = _builtin_macl(sv, sv, 4);", "llvm.vt.macl"},
      {"short _builtin_macw1(short *, short *, unsigned);", "i = _builtin_macw1(sv, sv, 4);", "llvm.vt.macw1"},
      {"short _builtin_macw2(short *, short *, unsigned);", "i = _builtin_macw2(sv, sv, 4);", "llvm.vt.macw2"},
      {"void _builtin_int_exception(int);", "_builtin_int_exception(5);", "llvm.vt.int_exception"},
      {"void _builtin_set_ipl(int);", "_builtin_set_ipl(i);", "llvm.vt.set_ipl"},
      {"void _builtin_set_acc(long long);", "_builtin_set_acc(ll);", "llvm.vt.set_acc"},
      {"long long _builtin_get_acc(void);", "ll = _builtin_get_acc();", "llvm.vt.get_acc"},
      {"void _builtin_set_psw(unsigned);", "_builtin_set_psw(u);", "llvm.vt.set_psw"},
      {"void _builtin_set_fpsw(unsigned);", "_builtin_set_fpsw(u);", "llvm.vt.set_fpsw"},
      {"void _builtin_set_usp(void *);", "_builtin_set_usp(p);", "llvm.vt.set_usp"},
      {"void _builtin_set_isp(void *);", "_builtin_set_isp(p);", "llvm.vt.set_isp"},
      {"void _builtin_set_intb(void *);", "_builtin_set_intb(p);", "llvm.vt.set_intb"},
      {"void _builtin_set_bpsw(unsigned);", "_builtin_set_bpsw(u);", "llvm.vt.set_bpsw"},
      {"void _builtin_set_bpc(void *);", "_builtin_set_bpc(p);", "llvm.vt.set_bpc"},
      {"void _builtin_set_fintv(void *);", "_builtin_set_fintv(p);", "llvm.vt.set_fintv"},
      {"void _builtin_set_extb(void *);", "_builtin_set_extb(p);", "llvm.vt.set_extb"},
      {"int _builtin_get_ipl(void);", "i = _builtin_get_ipl();", "llvm.vt.get_ipl"},
      {"unsigned _builtin_get_psw(void);", "u = _builtin_get_psw();", "llvm.vt.get_psw"},
      {"unsigned _builtin_get_fpsw(void);", "u = _builtin_get_fpsw();", "llvm.vt.get_fpsw"},
      {"void *_builtin_get_usp(void);", "p = _builtin_get_usp();", "llvm.vt.get_usp"},
      {"void *_builtin_get_isp(void);", "p = _builtin_get_isp();", "llvm.vt.get_isp"},
      {"void *_builtin_get_intb(void);", "p = _builtin_get_intb();", "llvm.vt.get_intb"},
      {"unsigned _builtin_get_bpsw(void);", "u = _builtin_get_bpsw();", "llvm.vt.get_bpsw"},
      {"void *_builtin_get_bpc(void);", "p = _builtin_get_bpc();", "llvm.vt.get_bpc"},
      {"void *_builtin_get_fintv(void);", "p = _builtin_get_fintv();", "llvm.vt.get_fintv"},
      {"void *_builtin_get_extb(void);", "p = _builtin_get_extb();", "llvm.vt.get_extb"},
      {"void __bclr(unsigned char *, unsigned);", "__bclr(&b, 1);", "llvm.vt.bclr"},
      {"void __bnot(unsigned char *, unsigned);", "__bnot(&b, 2);", "llvm.vt.bnot"},
      {"void __bset(unsigned char *, unsigned);", "__bset(&b, 3);", "llvm.vt.bset"},
      {"void __set_dpsw(unsigned);", "__set_dpsw(u);", "llvm.vt.set_dpsw"},
      {"void __set_decnt(unsigned);", "__set_decnt(u);", "llvm.vt.set_decnt"},
      {"unsigned __get_dpsw(void);", "u = __get_dpsw();", "llvm.vt.get_dpsw"},
      {"unsigned __get_decnt(void);", "u = __get_decnt();", "llvm.vt.get_decnt"},
      {"void *__get_depc(void);", "p = __get_depc();", "llvm.vt.get_depc"},
      {"void __init_tfu(void);", "__init_tfu();", "llvm.vt.tfu.init"},
      {"float __tfu_sinf(float, float *);", "fs = __tfu_sinf(fs, fv);", "llvm.vt.tfu.sinf"},
      {"float __tfu_cosf(float, float *);", "fs = __tfu_cosf(fs, fv);", "llvm.vt.tfu.cosf"},
      {"float __tfu_atan2f(float, float, float *);", "fs = __tfu_atan2f(fs, fs, fv);", "llvm.vt.tfu.atan2f"},
      {"float __tfu_hypotf(float, float, float *);", "fs = __tfu_hypotf(fs, fs, fv);", "llvm.vt.tfu.hypotf"},
      {"void __tfu_sincosf(float, float *, float *, float *);", "__tfu_sincosf(fs, fv, fv, fv);",
       "llvm.vt.tfu.sincosf"},
      {"void __tfu_atan2hypotf(float, float, float *, float *, float *);", "__tfu_atan2hypotf(fs, fs, fv, fv, fv);",
       "llvm.vt.tfu.atan2hypotf"},
      {"int __tfu_sinfx(int, int *);", "i = __tfu_sinfx(i, iv);", "llvm.vt.tfu.sinfx"},
      {"int __tfu_cosfx(int, int *);", "i = __tfu_cosfx(i, iv);", "llvm.vt.tfu.cosfx"},
      {"int __tfu_atan2fx(int, int, int *);", "i = __tfu_atan2fx(i, i, iv);", "llvm.vt.tfu.atan2fx"},
      {"int __tfu_hypotfx(int, int, int *);", "i = __tfu_hypotfx(i, i, iv);", "llvm.vt.tfu.hypotfx"},
      {"void __tfu_sincosfx(int, int *, int *, int *);", "__tfu_sincosfx(i, iv, iv, iv);", "llvm.vt.tfu.sincosfx"},
      {"void __tfu_atan2hypotfx(int, int, int *, int *, int *);", "__tfu_atan2hypotfx(i, i, iv, iv, iv);",
       "llvm.vt.tfu.atan2hypotfx"},
      // The library builtins become the generic intrinsics.
      {"char *_builtin_strcpy(char *, const char *);", "_builtin_strcpy(buf, \"a\");", "llvm.strcpy"},
      {"char *_builtin_strcat(char *, const char *);", "_builtin_strcat(buf, \"b\");", "llvm.strcat"},
      {"char *_builtin_strncpy(char *, const char *, unsigned);", "_builtin_strncpy(buf, \"c\", 2);",
       "llvm.strncpy.i32"},
      {"char *_builtin_strncat(char *, const char *, unsigned);", "_builtin_strncat(buf, \"d\", 2);",
       "llvm.strncat.i32"},
      {"int _builtin_strcmp(const char *, const char *);", "i = _builtin_strcmp(buf, \"e\");", "llvm.strcmp"},
      {"int _builtin_strncmp(const char *, const char *, unsigned);", "i = _builtin_strncmp(buf, \"f\", 1);",
       "llvm.strncmp.i32"},
      {"unsigned _builtin_strlen(const char *);", "u = _builtin_strlen(buf);", "llvm.strlen"},
      {"void *_builtin_memcpy(void *, const void *, unsigned);", "_builtin_memcpy(buf, buf + 8, 4);",
       "llvm.memcpy.p0i8.p0i8.i32"},
      {"void *_builtin_memmove(void *, const void *, unsigned);", "_builtin_memmove(buf, buf + 1, 4);",
       "llvm.memmove.p0i8.p0i8.i32"},
      {"void *_builtin_memset(void *, int, unsigned);", "_builtin_memset(buf, 0, 4);", "llvm.memset.p0i8.i32"},
      {"void *_builtin_memchr(const void *, int, unsigned);", "p = _builtin_memchr(buf, 'a', 4);",
       "llvm.memchr.i32"},
      {"int _builtin_abs(int);", "i = _builtin_abs(i);", "llvm.abs.i32"},
      {"float _builtin_fabsf(float);", "fs = _builtin_fabsf(fs);", "llvm.fabs.f32"},
      {"double _builtin_fabs(double);", "d = _builtin_fabs(d);", "llvm.fabs.f64"},
      {"long double _builtin_fabsl(long double);", "ld = _builtin_fabsl(ld);", "llvm.fabs.f64"},
      {"float _builtin_sqrtf(float);", "fs = _builtin_sqrtf(fs);", "llvm.sqrt.f32"},
      {"double _builtin_sqrt(double);", "d = _builtin_sqrt(d);", "llvm.sqrt.f64"},
      {"long double _builtin_sqrtl(long double);", "ld = _builtin_sqrtl(ld);", "llvm.sqrt.f64"},
  };
  // The options are the sum of what the rows need: vt_v3 for the extb pair, --dpfpu for the rows
  // with dpsw, decnt and depc, and the tfu options for the __tfu names. Dropping one of them can
  // end the conversion of the whole module, not just of the rows concerned.
  expectEveryRowLowered("--cpu=vt_v3 --dpfpu --tfu --tfu_version=v1", kVtGlobals, "", rows);
}

// The IR names do not all follow from the C names: __mului becomes llvm.zm16.mulhu and __mulsi
// becomes llvm.zm16.mulh, which is why each row spells out its callee.
TEST(Zm16IntrinsicTable, EveryNameBecomesItsIntrinsic) {
  // The rows run in order inside one function, and this matters for l and s, which start without a
  // value: the __mului row sets l, and the __mulsi row after it sets s and then reads both.
  std::vector<anIntrinsicRow> rows = {
      {"void __DI(void);", "__DI();", "llvm.zm16.DI"},
      {"void __EI(void);", "__EI();", "llvm.zm16.EI"},
      {"void __halt(void);", "__halt();", "llvm.zm16.halt"},
      {"void __stop(void);", "__stop();", "llvm.zm16.stop"},
      {"void __brk(void);", "__brk();", "llvm.zm16.brk"},
      {"void __nop(void);", "__nop();", "llvm.zm16.nop"},
      {"unsigned char __rolb(unsigned char, unsigned char);", "c = __rolb(c, 1);", "llvm.zm16.rolb"},
      {"unsigned char __rorb(unsigned char, unsigned char);", "c = __rorb(c, 2);", "llvm.zm16.rorb"},
      {"unsigned __rolw(unsigned, unsigned char);", "w = __rolw(w, 3);", "llvm.zm16.rolw"},
      {"unsigned __rorw(unsigned, unsigned char);", "w = __rorw(w, 4);", "llvm.zm16.rorw"},
      {"unsigned __mulu(unsigned char, unsigned char);", "w = __mulu(c, c);", "llvm.zm16.mulu"},
      {"unsigned long __mului(unsigned, unsigned);", "l = __mului(w, w);", "llvm.zm16.mulhu"},
      {"long __mulsi(int, int);", "s = __mulsi(n, n); w += (unsigned)(l + s);", "llvm.zm16.mulh"},
      {"unsigned char __get_psw(void);", "c = __get_psw();", "llvm.zm16.get_psw"},
      {"void __set_psw(unsigned char);", "__set_psw(c);", "llvm.zm16.set_psw"},
      {"void __clr1(unsigned char *, int);", "__clr1(pc, 0);", "llvm.zm16.clr1"},
      {"void __not1(unsigned char *, int);", "__not1(pc, 5);", "llvm.zm16.not1"},
      {"void __set1(unsigned char *, int);", "__set1(pc, 7);", "llvm.zm16.set1"},
      {"void __builtin_va_start(char *);", "__builtin_va_start(cp);", "llvm.va_start"},
  };
  // Locals only: the areas of file-scope data are the front end's to give.
  expectEveryRowLowered("--cpu=zm16_s1", "",
                        "unsigned char c = 1; unsigned w = 2; unsigned long l; long s; int n = 3;"
                        " unsigned char *pc = &c; char *cp = 0;",
                        rows);
}

// GKP: the rows of the table by suffix (C name "__" + suffix, IR "llvm.gkp." + suffix) with
// their parameter and result codes; every intrinsic exists on Y8B.
struct aGkpGroup {
  const char *suffixes; // separated by blanks
  // Type codes in parameter order, read by gkpType for the prototype and by gkpArgument for the
  // call. An empty list means a function without parameters.
  std::vector<int> parameters;
  // Type code of the result; 1 is void, and the call is then written without an assignment.
  int result;
};

// A group gathers the suffixes that share one signature, so a new intrinsic joins a group just
// when parameters and result agree exactly. Signedness counts: abs8 takes 34 and returns 35,
// giving __uint8x8 __abs8(__int8x8). The first group expands to int __abs(int); with r4 =
// __abs(1); and the callee llvm.gkp.abs, and to the same for its three other suffixes. Adding or
// removing a suffix changes the row count that the test asserts.
const aGkpGroup kGkpGroups[] = {
    {"abs count0 count1 no_uniform", {4}, 4},
    {"abs16", {37}, 38},
    {"abs8", {34}, 35},
    {"actst setDstImageID setRoundMode setRoundModeForConvert setRoundModeForFloor setSBOMask setSrcImageID setX setY "
     "syncp",
     {4}, 1},
    {"actstf", {13}, 1},
    {"adddbl", {10, 5}, 10},
    {"adds muls subs", {4, 4}, 4},
    {"addss16 maxs16 mins16 mulss16 sha16 subss16", {37, 37}, 37},
    {"addss8 maxs8 mins8 mulss8 sha8 subss8", {34, 34}, 34},
    {"addus16 cmp_ule16 cmp_ult16 maxu16 minu16 mulus16 subus16", {38, 38}, 38},
    {"addus8 cmp_ule8 cmp_ult8 maxu8 minu8 mulus8 subus8", {35, 35}, 35},
    {"asmul", {40, 40}, 40},
    {"btst", {5, 5}, 4},
    {"cmp_eq16 cmp_ne16 cmp_sle16 cmp_slt16", {37, 37}, 38},
    {"cmp_eq8 cmp_ne8 cmp_sle8 cmp_slt8", {34, 34}, 35},
    {"cmv16", {38, 10, 5}, 38},
    {"cmv8", {35, 10, 5}, 35},
    {"cospif exp2f fabsf floorf frac log2f no_uniformf rcp0f rcp1f sinpif sqrtf", {13}, 13},
    {"csuss", {28, 28, 28}, 28},
    {"csusu", {29, 29, 29}, 29},
    {"dmawaits", {4}, 1},
    {"fmaxf fminf middlef", {13, 13}, 13},
    {"gaddbs gmadbs gsadbs gsubbs", {4, 34, 34}, 4},
    {"gaddbu gmadbu gsadbu gsubbu", {4, 35, 35}, 4},
    {"gaddhs gmadhs gsadhs gsubhs", {4, 37, 37}, 4},
    {"gaddhu gmadhu gsadhu gsubhu", {4, 38, 38}, 4},
    {"getCoreID getFunctionStackUsageSize getThreadID getX getY", {}, 4},
    {"getSrc max min", {4, 4}, 4},
    {"getSrcf", {4, 4}, 13},
    {"getStackPointer", {}, 5},
    {"gmadbsl", {9, 34, 34}, 9},
    {"gmadbul", {10, 35, 35}, 10},
    {"gmadhsl", {9, 37, 37}, 9},
    {"gmadhul", {10, 38, 38}, 10},
    {"int nop syncg waitdma", {}, 1},
    {"llrot", {10, 4}, 10},
    {"lmbd rmbd", {5}, 5},
    {"macs", {9, 4, 4}, 9},
    {"macss macssre", {4, 4, 4}, 4},
    {"mulls", {4, 4}, 9},
    {"mulls16", {31, 31}, 40},
    {"mulls8", {28, 28}, 37},
    {"mullu16", {32, 32}, 41},
    {"mullu8", {29, 29}, 38},
    {"ncscs scscs", {4, 4, 4}, 4},
    {"no_uniforml", {9}, 9},
    {"packb0 packb1 packb2 packb3", {10, 10}, 5},
    {"packh0 packh1 sethi", {5, 5}, 5},
    {"pcmpaeq pcmpagt pcmpalt pcmpoeq pcmpogt pcmpolt", {40, 40}, 4},
    {"plsb16 plsb8 uplsb16 uplsb8", {5, 5}, 5},
    {"rxch", {40}, 40},
    {"setDst setSBO", {4, 4, 4}, 1},
    {"setDstf setSBOf", {4, 4, 13}, 1},
    {"setStackPointer", {5}, 1},
    {"shai16", {37, 4}, 37},
    {"shai8", {34, 4}, 34},
    {"shl16", {38, 37}, 38},
    {"shl8", {35, 34}, 35},
    {"shli16", {38, 4}, 38},
    {"shli8", {35, 4}, 35},
    {"shuf", {10, 10, 10}, 10},
    {"vconcatenate", {5, 5}, 10},
};

// The vector conversions: C names sharing one IR intrinsic, parameter and result code.
struct aGkpConversion {
  // Complete C names separated by blanks, unlike the suffixes of aGkpGroup: the test puts no
  // prefix before them.
  const char *names;
  // Complete IR name, shared by all names of the row, because it does not tell signed from
  // unsigned elements.
  const char *intrinsic;
  int parameter;
  int result;
};

// The codes 30, 33, 36, 39 and 42 stand for vectors of either signedness, and gkpType writes them
// as the signed type. __builtin_u8x8toll is therefore declared with an __int8x8 parameter, and
// __builtin_itou16x2 with an __int16x2 result. The first ten rows convert between a vector and an
// integer with two names each, the other eight between two vectors of equal size with four names
// each.
const aGkpConversion kGkpConversions[] = {
    {"__builtin_itos16x2 __builtin_itou16x2", "llvm.gkp.i32tov2i16", 4, 33},
    {"__builtin_itos8x4 __builtin_itou8x4", "llvm.gkp.i32tov4i8", 4, 30},
    {"__builtin_lltos32x2 __builtin_lltou32x2", "llvm.gkp.i64tov2i32", 9, 42},
    {"__builtin_lltos16x4 __builtin_lltou16x4", "llvm.gkp.i64tov4i16", 9, 39},
    {"__builtin_lltos8x8 __builtin_lltou8x8", "llvm.gkp.i64tov8i8", 9, 36},
    {"__builtin_s16x2toi __builtin_u16x2toi", "llvm.gkp.v2i16toi32", 33, 4},
    {"__builtin_s8x4toi __builtin_u8x4toi", "llvm.gkp.v4i8toi32", 30, 4},
    {"__builtin_s32x2toll __builtin_u32x2toll", "llvm.gkp.v2i32toi64", 42, 9},
    {"__builtin_s16x4toll __builtin_u16x4toll", "llvm.gkp.v4i16toi64", 39, 9},
    {"__builtin_s8x8toll __builtin_u8x8toll", "llvm.gkp.v8i8toi64", 36, 9},
    {"__builtin_s16x2tos8x4 __builtin_s16x2tou8x4 __builtin_u16x2tos8x4 __builtin_u16x2tou8x4",
     "llvm.gkp.v2i16tov4i8", 33, 30},
    {"__builtin_s8x4tos16x2 __builtin_s8x4tou16x2 __builtin_u8x4tos16x2 __builtin_u8x4tou16x2",
     "llvm.gkp.v4i8tov2i16", 30, 33},
    {"__builtin_s32x2tos16x4 __builtin_s32x2tou16x4 __builtin_u32x2tos16x4 __builtin_u32x2tou16x4",
     "llvm.gkp.v2i32tov4i16", 42, 39},
    {"__builtin_s32x2tos8x8 __builtin_s32x2tou8x8 __builtin_u32x2tos8x8 __builtin_u32x2tou8x8",
     "llvm.gkp.v2i32tov8i8", 42, 36},
    {"__builtin_s16x4tos32x2 __builtin_s16x4tou32x2 __builtin_u16x4tos32x2 __builtin_u16x4tou32x2",
     "llvm.gkp.v4i16tov2i32", 39, 42},
    {"__builtin_s16x4tos8x8 __builtin_s16x4tou8x8 __builtin_u16x4tos8x8 __builtin_u16x4tou8x8",
     "llvm.gkp.v4i16tov8i8", 39, 36},
    {"__builtin_s8x8tos32x2 __builtin_s8x8tou32x2 __builtin_u8x8tos32x2 __builtin_u8x8tou32x2",
     "llvm.gkp.v8i8tov2i32", 36, 42},
    {"__builtin_s8x8tos16x4 __builtin_s8x8tou16x4 __builtin_u8x8tos16x4 __builtin_u8x8tou16x4",
     "llvm.gkp.v8i8tov4i16", 36, 39},
};

// The C type of a code, and an argument of it: integer constants (1 lies in every range of
// the constant checks), the floating constant 1.0f, or a variable of the vector type.
const char *gkpType(int code) {
  // Different codes may give the same C type, such as 34 and 36 for __int8x8. They still get
  // separate variables in the generated source, because those are named after the code and not
  // after the type.
  switch (code) {
  case 1: return "void";
  case 4: return "int";
  case 5: case 7: return "unsigned";
  case 9: return "long long";
  case 10: return "unsigned long long";
  case 13: case 14: return "float";
  case 28: case 30: return "__int8x4";
  case 29: return "__uint8x4";
  case 31: case 33: return "__int16x2";
  case 32: return "__uint16x2";
  case 34: case 36: return "__int8x8";
  case 35: return "__uint8x8";
  case 37: case 39: return "__int16x4";
  case 38: return "__uint16x4";
  case 40: case 42: return "__int32x2";
  case 41: return "__uint32x2";
  // A code without a case gives null, and the callers build a std::string from the result, which
  // must not be null. A new code in the tables therefore needs a case here first.
  default: return nullptr;
  }
}

// Scalars are passed as constants because some intrinsics refuse a variable: __no_uniform and the
// shift count of __shli8 end with F0520028 otherwise. Vectors have no such literal form here and
// are passed as variables.
std::string gkpArgument(int code) {
  switch (code) {
  case 4: case 5: case 7: return "1";
  // The same literal serves the signed and the unsigned 64-bit type; the prototype converts it.
  case 9: case 10: return "1LL";
  case 13: case 14: return "1.0f";
  // Code 34 gives v34, a global that the test declares for codes from 28 up. A scalar code that
  // lacks a case above would end here and name an undeclared variable.
  default: return "v" + std::to_string(code);
  }
}

// Splits a text at blanks. Runs of blanks and blanks at either end yield no empty words, and an
// empty text yields an empty vector. For example, packh0 packh1 sethi gives three words. The text
// must not be null.
std::vector<std::string> words(const char *text) {
  std::vector<std::string> out;
  std::string word;
  // The loop has no end condition on purpose of its form: the terminating zero has to be seen by
  // the body, which stores the last word before returning.
  for (const char *c = text;; ++c) {
    if (*c == ' ' || *c == '\0') {
      // Empty when two separators follow each other or the text starts with one; storing it would
      // make a row for a function named just by its prefix.
      if (!word.empty())
        out.push_back(word);
      word.clear();
      if (*c == '\0')
        return out;
    } else {
      word += *c;
    }
  }
}

// Appends the declaration, the call and the IR callee of one C name.
void gkpRow(std::vector<std::string> &texts, const std::string &name, const std::vector<int> &parameters,
                      int result, const std::string &intrinsic) {
  // Traced for cmv8 with parameters {35, 10, 5} and result 35: the declaration becomes __uint8x8
  // __cmv8(__uint8x8, unsigned long long, unsigned); and the call r35 = __cmv8(v35, 1LL, 1);.
  std::string declaration = std::string(gkpType(result)) + " " + name + "(";
  // A void result, code 1, has no variable to receive it, and an assignment would be refused.
  // Other results go to the global named r and the code.
  std::string call = result == 1 ? "" : "r" + std::to_string(result) + " = ";
  call += name + "(";
  for (size_t i = 0; i < parameters.size(); ++i) {
    declaration += std::string(i == 0 ? "" : ", ") + gkpType(parameters[i]);
    call += (i == 0 ? "" : ", ") + gkpArgument(parameters[i]);
  }
  // An empty list is written as (void), since empty parentheses in C would declare a function with
  // unspecified parameters.
  declaration += parameters.empty() ? "void);" : ");";
  call += ");";
  // The three texts are appended in the field order of anIntrinsicRow, and the test reads them
  // back in steps of three. Their order and number must stay the same in both places.
  texts.push_back(declaration);
  texts.push_back(call);
  texts.push_back(intrinsic);
}

// Works in two passes: first all texts are generated from the tables, then rows of pointers into
// them are made. The generated C then goes through the same check as the handwritten rows of the
// other families.
TEST(GkpIntrinsicTable, EveryNameBecomesItsIntrinsic) {
  std::vector<std::string> texts; // declaration, call, intrinsic of each row
  for (const aGkpGroup &group : kGkpGroups)
    for (const std::string &suffix : words(group.suffixes))
      gkpRow(texts, "__" + suffix, group.parameters, group.result, "llvm.gkp." + suffix);
  for (const aGkpConversion &conversion : kGkpConversions)
    for (const std::string &name : words(conversion.names))
      gkpRow(texts, name, {conversion.parameter}, conversion.result, conversion.intrinsic);
  // The one name added by hand: its IR function is the generic llvm.trap, without the gkp part
  // that the group loop would put in.
  gkpRow(texts, "__trap", {}, 1, "llvm.trap");
  // The pointers are taken after the last text has been appended. Growing the vector may move its
  // strings, and a short string carries its characters inside itself, so a pointer taken earlier
  // could dangle.
  std::vector<anIntrinsicRow> rows;
  for (size_t i = 0; i < texts.size(); i += 3)
    rows.push_back({texts[i].c_str(), texts[i + 1].c_str(), texts[i + 2].c_str()});
  // Guards against a suffix lost or doubled while editing the tables: 155 names from the groups,
  // 52 from the conversions (10 rows of two and 8 rows of four) and __trap make 208.
  EXPECT_EQ(rows.size(), 208u);
  std::string globals;
  // Must hold each code other than 1 that the tables use as a parameter or a result; a code left
  // out leaves its r or v variable undeclared and fails the whole module. Code 41, for instance,
  // occurs just as the result of mullu16.
  for (int code : {4, 5, 9, 10, 13, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42}) {
    globals += std::string(gkpType(code)) + " r" + std::to_string(code) + ";\n";
    // Vector codes start at 28. The scalar codes below it need no v variable, because gkpArgument
    // passes constants for them.
    if (code >= 28)
      globals += std::string(gkpType(code)) + " v" + std::to_string(code) + ";\n";
  }
  // gkp-y8b accepts all of the rows, including __macss, which gkp-y7f refuses, so a single module
  // is enough.
  expectEveryRowLowered("--cpu=gkp-y8b", globals.c_str(), "", rows);
}

// The result and count checks of the families beside those of the per-family call tests:
// a soft result mismatch warns and the call is made, a hard one ends the compilation, a
// value taken from a void signature is 118, and ZM16's va_start of a far pointer stays a call.
struct aResultCheckCase {
  const char *name;
  const char *options;
  // A complete translation unit: no prelude is put before it, so each row is free to declare the
  // intrinsic with the signature it wants to test.
  const char *source;
  int exit_code;
  // A substring of standard error. Null is a check as well: standard error must then be empty.
  const char *message; // null: none
  // The function name without @ and parenthesis, which the test adds itself.
  const char *callee;  // null: no call expected (the compilation ended)
};

class FamilyResultChecks : public ::testing::TestWithParam<aResultCheckCase> {};

// Goes through the outcome in the order of familyIntrinsicCheck but with one message and one
// callee per row, found by plain text search.
TEST_P(FamilyResultChecks, WarnOrEndAsTheSignatureSays) {
  const aResultCheckCase &c = GetParam();
  a_scratch_folder dir;
  a_conversion result = convert_snippet(dir, c.source, c.options);
  // Ends the test on a wrong exit code, as the checks below depend on how far the conversion came.
  ASSERT_EQ(result.run.exit_code, c.exit_code) << result.run.err;
  EXPECT_EQ(result.written, c.exit_code < 3);
  if (c.message != nullptr)
    EXPECT_NE(result.run.err.find(c.message), std::string::npos) << result.run.err;
  else
    EXPECT_EQ(result.run.err, "");
  // In the warning rows this shows that the call is still made despite the mismatch. The leading @
  // also separates the ordinary call of __builtin_va_start from llvm.va_start, which a near
  // pointer gives.
  if (c.callee != nullptr)
    EXPECT_NE(result.ir.find(std::string(" @") + c.callee + "("), std::string::npos) << result.ir;
}

// The rows provoke the checks through the declared result or parameters. A pointer result where
// the intrinsic returns an integer is soft: W0523062, exit code 1 and a call in the bitcode. A
// structure result is hard: F0523062, exit code 3 and no callee. __reinterpret_float_to_uint32 is
// strict although it becomes no call: a second argument or an int argument gives F0523061, and a
// float result F0523062.
const aResultCheckCase result_check_cases[] = {
    {"VtPointerResultOfAScalarIntrinsicWarns", "--cpu=vt200",
     "int i; int iv[2];\nint *__tfu_sinfx(int, int *);\nvoid f(void) { int *p = __tfu_sinfx(i, iv); (void)p; }\n", 1,
     "W0523062:Return value type does not match the intrinsic function type", "llvm.vt.tfu.sinfx"},
    {"VtStructureResultOfAnIntrinsic", "--cpu=vt200",
     "struct S { int a; } s;\nstruct S _builtin_get_acc(void);\nvoid f(void) { s = _builtin_get_acc(); }\n", 3,
     "F0523062:", nullptr},
    {"VtStructureResultOfABuiltin", "--cpu=vt200",
     "struct S { int a; } s; char buf[4];\nstruct S _builtin_strlen(const char *);\n"
     "void f(void) { s = _builtin_strlen(buf); }\n",
     3, "F0523062:", nullptr},
    {"VtValueOfVaStart", "--cpu=vt200",
     "int i;\nint __builtin_va_start(char *);\nvoid f(char *p) { i = __builtin_va_start(p); }\n", 3,
     "F0520118:A void function may not return a value", nullptr},
    {"Zm16PointerResultWarns", "--cpu=zm16_s1",
     "unsigned char *__get_psw(void);\nvoid f(void) { unsigned char *p = __get_psw(); (void)p; }\n", 1, "W0523062:",
     "llvm.zm16.get_psw"},
    {"Zm16StructureResult", "--cpu=zm16_s1",
     "struct S { int a; };\nstruct S __mulu(unsigned char, unsigned char);\n"
     "void f(unsigned char c) { struct S s = __mulu(c, c); (void)s; }\n",
     3, "F0523062:", nullptr},
    {"Zm16ValueOfVaStart", "--cpu=zm16_s1",
     "int __builtin_va_start(char *);\nvoid f(char *p) { int i = __builtin_va_start(p); (void)i; }\n", 3,
     "F0520118:", nullptr},
    {"Zm16VaStartWithTwoArguments", "--cpu=zm16_s1",
     "void __builtin_va_start(char *, int);\nvoid f(char *p) { __builtin_va_start(p, 1); }\n", 3,
     "F0523061:Argument is incompatible with formal parameter of intrinsic function", nullptr},
    {"Zm16VaStartOfAFarPointerStaysACall", "--cpu=zm16_s1",
     "void __builtin_va_start(__far char *);\nvoid f(__far char *p) { __builtin_va_start(p); }\n", 0, nullptr,
     "__builtin_va_start"},
    {"GkpPointerResultWarns", "--cpu=gkp-y7b", "int *__abs(int);\nvoid f(void) { int *p = __abs(1); (void)p; }\n", 1,
     "W0523062:", "llvm.gkp.abs"},
    {"GkpReinterpretWithTwoArguments", "--cpu=gkp-y7b",
     "unsigned __reinterpret_float_to_uint32(float, float);\nunsigned u;\n"
     "void f(void) { u = __reinterpret_float_to_uint32(1.0f, 2.0f); }\n",
     3, "F0523061:", nullptr},
    {"GkpReinterpretToAFloat", "--cpu=gkp-y7b",
     "float __reinterpret_float_to_uint32(float);\nfloat g;\nvoid f(void) { g = __reinterpret_float_to_uint32(1.0f); }\n",
     3, "F0523062:", nullptr},
    {"GkpReinterpretOfAnInt", "--cpu=gkp-y7b",
     "unsigned __reinterpret_float_to_uint32(int);\nunsigned u;\nvoid f(void) { u = __reinterpret_float_to_uint32(1); }\n",
     3, "F0523061:", nullptr},
};

// The lambda hands the row's name to gtest, so these names too must be unique and free of blanks
// and punctuation.
INSTANTIATE_TEST_SUITE_P(Families, FamilyResultChecks, ::testing::ValuesIn(result_check_cases),
                         [](const ::testing::TestParamInfo<aResultCheckCase> &info) { return info.param.name; });

} // namespace
