// Every intrinsic function and builtin of the VT and ZM16 tables: each declared C name,
// called with arguments of its signature, becomes a call of the table's IR intrinsic, and
// the module passes llvm-as-14.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bitcodeconv/tests/conv_support.h"

namespace {

struct anIntrinsicRow {
  const char *declaration; // C prototype
  const char *call;        // statement calling it
  const char *callee;      // the IR function the call names
};

void expectEveryRowLowered(const char *options, const char *globals, const char *locals,
                           const std::vector<anIntrinsicRow> &rows) {
  std::string source = globals;
  for (const anIntrinsicRow &row : rows)
    source += std::string(row.declaration) + "\n";
  source += std::string("void f(void) {\n  ") + locals + "\n";
  for (const anIntrinsicRow &row : rows)
    source += std::string("  ") + row.call + "\n";
  source += "}\n";
  a_scratch_folder dir;
  a_conversion result = convert_snippet(dir, source, options);
  ASSERT_EQ(result.run.exit_code, 0) << result.run.err;
  EXPECT_EQ(result.run.err, "");
  for (const anIntrinsicRow &row : rows) {
    std::string call = std::string(" @") + row.callee + "(";
    EXPECT_NE(result.ir.find(call), std::string::npos) << row.call << " does not call " << row.callee;
  }
  std::string cmd = "llvm-as-14 -o /dev/null '" + dir.file("t.ll") + "' 2>/dev/null";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << "llvm-as-14 refuses:\n" << result.ir;
}

const char *const kVtGlobals =
    "int i; unsigned u; long long ll; unsigned long long ull; void *p; unsigned char b; float fs; double d;\n"
    "long double ld; int iv[4]; float fv[4]; short sv[4]; char buf[16];\n";

TEST(VtIntrinsicTable, EveryNameBecomesItsIntrinsic) {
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
  expectEveryRowLowered("--cpu=vt_v3 --dpfpu --tfu --tfu_version=v1", kVtGlobals, "", rows);
}

TEST(Zm16IntrinsicTable, EveryNameBecomesItsIntrinsic) {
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

} // namespace
