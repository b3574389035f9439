// The data of converted globals, checked by running: the module goes through qkbcdump,
// llvm-as-14 and llc-14 for i386, is linked with a C main built by gcc -m32 that prints
// every global byte by byte, and runs under qemu-i386; the output must equal that of the
// same globals built by gcc -m32.
#include <gtest/gtest.h>

#include "bitcodeconv/tests/conv_support.h"

namespace {

// This one text is both converted and compiled directly as ref.c, so the two sides start from the
// same definitions. A global added here also needs an extern in globals_header and a print in
// main_source to be compared. ext and f1 are only declared here and are defined in main_source,
// which makes pe and fp depend on addresses the linker fills in.
const char *const globals = R"(struct point { int x; short y; char c; };
union u { char c; int i; short a[3]; };
struct bits { char a; int b : 4; int c : 12; unsigned d : 3; signed char e : 2; };
struct right { unsigned a : 3, b : 7, c : 9; unsigned char z; };
typedef struct { double d; long long ll; } T;
struct node { int v; struct node *next; };
struct nest { char tag; struct point p; union u w; int tail[2]; };
int ia[4] = {1, 2};
int zero_array[3];
char s[8] = "abc";
char s3[3] = "abc";
const char *p = "hello";
const char *p2 = "hello" + 2;
struct point pt = {1, -2, 'z'};
struct point pts[2] = {{1, 2, 3}, {4, 5, 6}};
union u uu = {65};
struct bits bb = {1, -3, 1000, 5, -1};
struct right rr = {5, 100, 300, 7};
T t = {1.5, -7};
struct node n1;
struct node n2 = {2, &n1};
struct nest nn = {'q', {7, 8, 9}, {3}, {10, 11}};
int *ip = &ia[2];
float f = 2.5f;
double d = -1.25;
unsigned char uc = 255;
signed char sc = -1;
short sh = -300;
long long ll = -5;
unsigned long long ull = 0xFFFFFFFFFFFFFFFFull;
const int ci = 77;
extern int ext;
int *pe = &ext;
int f1(int);
int (*fp)(int) = f1;
void *vp = 0;
char *cp = (char *)&pt + 4;
short *py = &pt.y;
int m[2][3] = {{1, 2, 3}, {4}};
char *names[] = {"ab", "c", 0};
struct named { char n[6]; int v; } nv[2] = {{"hi", 1}, {"there", 2}};
struct z { int a : 3; int : 0; int b : 5; char c; } zz = {1, 2, 3};
union uu2 { int i; char c[5]; } ua[2] = {{1}, {2}};
extern int later;
int *pl = &later;
int later = 9;
struct self { struct self *me; int k; } se = {&se, 4};
enum color { RED, GREEN = 5 } col = GREEN;
unsigned short us = 65535;
_Bool flag = 1;
double darr[2] = {1.0, -0.5};
)";

// Objects without addresses are dumped byte by byte, padding included. Pointers are not, since
// their values may differ between the two executables; they are followed, compared or subtracted
// instead, so that ip prints as 2 and cp as 4. Bit fields in bb and rr are also read by name,
// which checks their layout against the one gcc uses for the reading code.
const char *const main_source = R"(#include <stdio.h>
#include <stddef.h>
#include "globals.h"
int ext = 42;
int f1(int x) { return x + 1; }
static void dump(const char *name, const void *q, size_t n) {
  const unsigned char *b = q;
  printf("%s:", name);
  for (size_t i = 0; i < n; ++i)
    printf(" %02x", b[i]);
  printf("\n");
}
#define D(x) dump(#x, &x, sizeof x)
int main(void) {
  D(ia); D(zero_array); D(s); D(s3); printf("p=%s p2=%s\n", p, p2); D(pt); D(pts); D(uu); D(bb); D(rr);
  D(t); D(nn); printf("n2 %d %d\n", n2.v, n2.next == &n1); printf("ip %d\n", (int)(ip - ia));
  D(f); D(d); D(uc); D(sc); D(sh); D(ll); D(ull); D(ci);
  printf("pe %d fp %d vp %p cp %d\n", *pe, fp(1), vp, (int)(cp - (char *)&pt));
  printf("bb %d %d %u %d rr %u %u %u\n", bb.b, bb.c, bb.d, bb.e, rr.a, rr.b, rr.c);
  printf("py %d names %s %s %d pl %d se %d %d\n", *py, names[0], names[1], names[2] == 0, *pl, se.me == &se, se.k);
  D(m); D(nv); D(zz); D(ua); D(col); D(us); D(flag); D(darr);
  return 0;
}
)";

// The declarations main needs: the globals' definitions turned into extern declarations.
const char *const globals_header = R"(struct point { int x; short y; char c; };
union u { char c; int i; short a[3]; };
struct bits { char a; int b : 4; int c : 12; unsigned d : 3; signed char e : 2; };
struct right { unsigned a : 3, b : 7, c : 9; unsigned char z; };
typedef struct { double d; long long ll; } T;
struct node { int v; struct node *next; };
struct nest { char tag; struct point p; union u w; int tail[2]; };
extern int ia[4], zero_array[3]; extern char s[8], s3[3]; extern const char *p, *p2;
extern struct point pt, pts[2]; extern union u uu; extern struct bits bb; extern struct right rr;
extern T t; extern struct node n1, n2; extern struct nest nn; extern int *ip; extern float f;
extern double d; extern unsigned char uc; extern signed char sc; extern short sh; extern long long ll;
extern unsigned long long ull; extern const int ci; extern int *pe; extern int (*fp)(int);
extern void *vp; extern char *cp;
struct named { char n[6]; int v; }; struct z { int a : 3; int : 0; int b : 5; char c; };
union uu2 { int i; char c[5]; }; struct self { struct self *me; int k; }; enum color { RED, GREEN = 5 };
extern short *py; extern int m[2][3]; extern char *names[3]; extern struct named nv[2]; extern struct z zz;
extern union uu2 ua[2]; extern int later; extern int *pl; extern struct self se; extern enum color col;
extern unsigned short us; extern _Bool flag; extern double darr[2];
)";

// Relies on the shell's exit status, which is zero when the command is found; its output is
// discarded.
bool have(const char *tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs the command inside the scratch folder and returns the status of std::system, 0 on success.
// The braces make the redirection cover every command in a chain, and log.txt is opened after the
// cd, so it lands in that folder. A command that redirects its own standard output still writes to
// its own file. The folder path must not contain a single quote.
int shell(const a_scratch_folder &dir, const std::string &command) {
  std::string cmd = "cd '" + dir.path() + "' && { " + command + "; } >>log.txt 2>&1";
  return std::system(cmd.c_str());
}

TEST(ConvertedGlobalsRun, DataEqualsGcc) {
  // A missing tool skips the test instead of failing it.
  for (const char *tool : {"llvm-as-14", "llc-14", "gcc", "qemu-i386"})
    if (!have(tool))
      GTEST_SKIP() << tool << " not installed";
  a_scratch_folder dir;
  // The bit order the driver passes, which lays bit fields out as i386 does.
  a_conversion conversion = convert_snippet(dir, globals, "--bit_order_is_right");
  // Stops here with the converter's error text, before any external tool is run on its result.
  ASSERT_TRUE(conversion.written) << conversion.run.err;
  ASSERT_FALSE(conversion.ir.empty());
  write_file_text(dir.file("main.c"), main_source);
  write_file_text(dir.file("globals.h"), globals_header);
  write_file_text(dir.file("ref.c"), globals);
  // gcc may be installed without 32-bit libraries, so a trivial program is linked first. Failing
  // here skips the test, which lets the later steps treat any error as a real failure.
  if (shell(dir, "echo 'int main(void){return 0;}' | gcc -m32 -static -x c - -o probe") != 0)
    GTEST_SKIP() << "gcc cannot link 32-bit programs here";
  // The static relocation model suits the -static link that follows. On failure the message shows
  // the log gathered from all commands so far.
  ASSERT_EQ(shell(dir, "llvm-as-14 t.ll -o t.lbc && llc-14 -mtriple=i386-linux-gnu -relocation-model=static t.lbc -o t.s"), 0)
      << read_file_text(dir.file("log.txt"));
  // main.c is the same in both executables; the data comes from t.s in one and from ref.c in the
  // other, so a difference in output points to the globals.
  ASSERT_EQ(shell(dir, "gcc -m32 -static main.c t.s -o ours && gcc -m32 -static main.c ref.c -o ref"), 0)
      << read_file_text(dir.file("log.txt"));
  // A nonzero exit from either program fails the step, so a crash is reported before any
  // comparison.
  ASSERT_EQ(shell(dir, "qemu-i386 ./ours > ours.txt && qemu-i386 ./ref > ref.txt"), 0)
      << read_file_text(dir.file("log.txt"));
  std::string ours = read_file_text(dir.file("ours.txt"));
  // Without this check two empty outputs would compare equal and the test would pass without
  // having looked at any data.
  EXPECT_FALSE(ours.empty());
  EXPECT_EQ(ours, read_file_text(dir.file("ref.txt")));
}

} // namespace
