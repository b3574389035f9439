// Larger C++98 programs in the style of embedded code (embedded_program_support.h): firmware-
// style programs.
#include <gtest/gtest.h>

#include <string>

#include "embedded_program_support.h"

namespace {

// Firmware-style programs: 64-bit money and conversions, namespaces, const and volatile
// members, sorting templates, switches, traits, casts across bases, formatting, singletons,
// guards under exceptions, register bit-fields, ring buffers and pools, command tables,
// members of class templates defined outside them, handler chains, using-declarations,
// intrusive queues.
const an_embedded_program firmware_programs[] = {
    // Money in long long cents with friend operators and a conversion to double, 64-bit multiply-
    // high, square roots, division and shifts, accumulators mixing float and double.
    {"LongLongMoneyRatesAndAccumulatorsMixingFloatAndDouble", R"SRC(typedef long long i64;
typedef unsigned long long u64;
class Money {
  i64 cents_;
public:
  Money() : cents_(0) {}
  explicit Money(i64 c) : cents_(c) {}
  Money(int units, int cents) : cents_((i64)units * 100 + (units < 0 ? -cents : cents)) {}
  static Money from_double(double d) { return Money((i64)(d * 100.0 + (d < 0 ? -0.5 : 0.5))); }
  i64 cents() const { return cents_; }
  operator double() const { return cents_ / 100.0; }
  Money &operator+=(const Money &o) { cents_ += o.cents_; return *this; }
  Money &operator-=(const Money &o) { cents_ -= o.cents_; return *this; }
  Money &operator*=(i64 k) { cents_ *= k; return *this; }
  Money operator-() const { return Money(-cents_); }
  friend Money operator+(Money a, const Money &b) { return a += b; }
  friend Money operator-(Money a, const Money &b) { return a -= b; }
  friend Money operator*(Money a, i64 k) { return a *= k; }
  friend Money operator*(i64 k, Money a) { return a *= k; }
  friend Money operator*(const Money &a, double f) { return from_double(a.cents_ * f / 100.0); }
  friend bool operator<(const Money &a, const Money &b) { return a.cents_ < b.cents_; }
  friend bool operator==(const Money &a, const Money &b) { return a.cents_ == b.cents_; }
  Money percent(int p) const { return Money(cents_ * p / 100); }
  void format(char *buf) const {
    i64 c = cents_;
    const char *sign = "";
    if (c < 0) { sign = "-"; c = -c; }
    sprintf(buf, "%s%lld.%02lld", sign, c / 100, c % 100);
  }
};
struct Rate {
  u64 num, den;
  Rate(u64 n, u64 d) : num(n), den(d) {}
  u64 apply(u64 v) const { return (v * num + den / 2) / den; }
};
static u64 mulhi(u64 a, u64 b) {
  u64 al = a & 0xffffffffu, ah = a >> 32, bl = b & 0xffffffffu, bh = b >> 32;
  u64 t = al * bl;
  u64 m1 = ah * bl + (t >> 32);
  u64 m2 = al * bh + (m1 & 0xffffffffu);
  return ah * bh + (m1 >> 32) + (m2 >> 32);
}
static unsigned isqrt64(u64 v) {
  u64 r = 0, bit = (u64)1 << 62;
  while (bit > v) bit >>= 2;
  while (bit) {
    if (v >= r + bit) { v -= r + bit; r = (r >> 1) + bit; }
    else r >>= 1;
    bit >>= 2;
  }
  return (unsigned)r;
}
class Accumulator {
  i64 sum_;
  u64 count_;
  float fsum_;
  double dsum_;
public:
  Accumulator() : sum_(0), count_(0), fsum_(0.0f), dsum_(0.0) {}
  Accumulator &operator<<(int v) { sum_ += v; ++count_; fsum_ += v * 0.1f; dsum_ += v * 0.1; return *this; }
  Accumulator &operator<<(const Money &m) { sum_ += m.cents(); ++count_; dsum_ += (double)m; return *this; }
  i64 sum() const { return sum_; }
  double mean() const { return count_ ? (double)sum_ / (double)count_ : 0.0; }
  float fsum() const { return fsum_; }
  double dsum() const { return dsum_; }
  u64 count() const { return count_; }
};
template <typename T> T clamp(T v, T lo, T hi) { return v < lo ? lo : hi < v ? hi : v; }
int main() {
  char buf[64];
  Money a(12, 34), b(-3, 50), c = Money::from_double(19.995);
  Money tot = a + b + c;
  tot.format(buf); printf("total %s\n", buf);
  (tot * 3LL).format(buf); printf("x3 %s\n", buf);
  (2LL * tot).format(buf); printf("2x %s\n", buf);
  (tot * 0.175).format(buf); printf("vat %s\n", buf);
  (-tot).percent(15).format(buf); printf("neg15%% %s\n", buf);
  printf("as double %.3f less %d eq %d\n", (double)tot, b < a, a == Money(1234));
  Money big(0x7fffffffffffLL);
  big *= 1000;
  big.format(buf); printf("big %s\n", buf);
  Rate r(7, 3);
  printf("rate %llu %llu\n", r.apply(1000000000000ULL), r.apply(5));
  u64 x = 0xfedcba9876543210ULL, y = 0x0123456789abcdefULL;
  printf("mulhi %016llx lo %016llx\n", mulhi(x, y), x * y);
  printf("div %llu mod %llu sdiv %lld smod %lld\n", x / y, x % y, (i64)x / 12345, (i64)x % 12345);
  printf("shifts %llx %llx %lld\n", x << 36, x >> 40, (i64)x >> 40);
  printf("isqrt %u %u %u\n", isqrt64(1000000000000ULL), isqrt64(x), isqrt64(2));
  Accumulator acc;
  for (int i = -5; i < 20; i += 3) acc << i;
  acc << a << b;
  printf("sum %lld count %llu mean %.4f fsum %.3f dsum %.3f\n", acc.sum(), acc.count(), acc.mean(), (double)acc.fsum(), acc.dsum());
  float f = 3.75f;
  i64 fl = (i64)(f * 1e10f);
  u64 fu = (u64)1.8e19;
  double back = (double)(i64)-9007199254740993LL;
  printf("conv %lld %llu %.1f %lld\n", fl, fu, back, (i64)(float)(u64)0xffffffffffULL);
  printf("clamp %lld %d %.2f\n", clamp<i64>(-5000000000LL, -100, 100), clamp(7, 0, 5), clamp(2.5, 0.0, 1.0));
  unsigned u = 4000000000u;
  i64 mixed = u + (i64)-1;
  long l = -7;
  u64 wrap = l;
  printf("mixed %lld wrap %llu cmp %d\n", mixed, wrap, (i64)u > (i64)l);
  int q = (int)(acc.sum() % 7);
  switch (q) { case 0: puts("zero"); break; default: printf("q %d\n", q); }
  return (int)(tot.cents() & 0x3f);
}
)SRC"},
    // Nested and reopened namespaces, an alias, an anonymous namespace, using-declarations and
    // directives in blocks, base members brought in by using or named through their base from
    // outside its namespace, argument-dependent lookup.
    {"NestedNamespacesWithAliasesUsingDeclarationsAndHiddenBaseMembers", R"SRC(namespace hw {
namespace detail {
  inline unsigned mask(unsigned bits) { return bits >= 32 ? 0xffffffffu : (1u << bits) - 1; }
  struct Counter { static int made; Counter() { ++made; } };
  int Counter::made = 0;
}
namespace gpio {
  enum Dir { In, Out };
  struct Pin {
    unsigned port, num;
    Dir dir;
    Pin(unsigned p, unsigned n, Dir d = In) : port(p), num(n), dir(d) {}
  };
  inline const char *name(Dir d) { return d == In ? "in" : "out"; }
  void describe(const Pin &p) { printf("  P%c%u %s\n", 'A' + p.port, p.num, name(p.dir)); }
  int count(const Pin *ps, int n, Dir d) { int c = 0; for (int i = 0; i < n; ++i) c += ps[i].dir == d; return c; }
}
namespace uart {
  struct Config { unsigned baud; int bits; };
  void describe(const Config &c) { printf("  uart %u baud %d bits mask %x\n", c.baud, c.bits, detail::mask(c.bits)); }
  namespace v2 {
    struct Config : uart::Config { bool parity; };
    void describe(const Config &c) { uart::describe(c); printf("  parity %d\n", c.parity); }
  }
}
}
namespace app = hw::uart::v2;
namespace {
int hidden = 42;
struct Local { int v; };
int twice(int x) { return x * 2; }
}
namespace shapes {
struct Base {
  int f(int x) const { return x + 1; }
  int f(double x) const { return (int)(x * 10); }
  int g() const { return 7; }
};
struct Derived : Base {
  using Base::f;
  int f(const char *s) const { return (int)strlen(s); }
  int g(int k) const { return k * 3; }
};
struct Hidden : Base {
  int f(const char *s) const { return -(int)strlen(s); }
};
}
namespace math {
  int abs(int x) { return x < 0 ? -x : x; }
  long abs(long x) { return x < 0 ? -x : x; }
  template <class T> T sq(T x) { return x * x; }
  namespace inner { int depth() { return 2; } }
  int depth() { return 1; }
}
namespace math {
  double abs(double x) { return x < 0 ? -x : x; }
  int depth2() { return inner::depth() + depth(); }
}
namespace ops {
  struct Vec { int x, y; };
  Vec operator+(const Vec &a, const Vec &b) { Vec r = {a.x + b.x, a.y + b.y}; return r; }
  int dot(const Vec &a, const Vec &b) { return a.x * b.x + a.y * b.y; }
  void print(const Vec &v) { printf("  (%d,%d)\n", v.x, v.y); }
}
int print(int x) { printf("  global print %d\n", x); return x; }
void use_directive() {
  using namespace hw::gpio;
  Pin ps[] = {Pin(0, 3, Out), Pin(1, 7), Pin(2, 0, Out)};
  for (int i = 0; i < 3; ++i) describe(ps[i]);
  printf("  outs %d ins %d\n", count(ps, 3, Out), count(ps, 3, In));
}
void use_declaration() {
  using math::abs;
  using math::sq;
  printf("  abs %d %ld %.2f\n", abs(-3), abs(-4L), abs(-2.5));
  printf("  sq %d %.2f depth %d\n", sq(9), sq(1.5), math::depth2());
}
int main() {
  use_directive();
  use_declaration();
  app::Config c;
  c.baud = 115200; c.bits = 8; c.parity = true;
  describe(c);
  hw::uart::Config &base = c;
  describe(base);
  hw::detail::Counter c1, c2[3];
  printf("made %d hidden %d twice %d\n", hw::detail::Counter::made, hidden, twice(hidden));
  Local l = {5};
  printf("local %d\n", ::twice(l.v));
  shapes::Derived d;
  shapes::Hidden h;
  printf("derived %d %d %d %d %d\n", d.f(4), d.f(0.55), d.f("abcd"), d.g(5), d.Base::g());
  printf("hidden %d %d\n", h.f("xyz"), h.Base::f(2));
  ops::Vec v1 = {1, 2}, v2 = {3, 4};
  ops::Vec s = v1 + v2;
  print(s);
  print(dot(v1, v2));
  {
    using ops::print;
    print(v2);
  }
  int (*fp)(int) = &math::abs;
  double (*dp)(double) = math::abs;
  printf("fp %d %.1f\n", fp(-9), dp(-0.5));
  return hw::detail::mask(5) + math::abs(-1);
}
)SRC"},
    // Member functions overloaded on const and volatile, mutable counters, const operator[],
    // templates deduced from cv-qualified arguments, volatile arrays under compound assignment and
    // const_cast.
    {"ConstAndVolatileMemberFunctionOverloadsWithMutableCounters", R"SRC(typedef unsigned int u32;
class Reg {
  volatile u32 word_;
  mutable int reads_;
public:
  Reg() : word_(0), reads_(0) {}
  u32 get() const volatile { ++reads_hack(); return word_; }
  u32 get() const { ++reads_; return word_ + 0; }
  void set(u32 v) volatile { word_ = v; }
  void set(u32 v) { word_ = v | 0x80000000u; }
  int reads() const { return reads_; }
  int &reads_hack() const volatile { return const_cast<int &>(reads_); }
  const char *which() { return "plain"; }
  const char *which() const { return "const"; }
  const char *which() volatile { return "volatile"; }
  const char *which() const volatile { return "const volatile"; }
};
class Buffer {
  char data_[16];
  int len_;
  mutable unsigned hits_;
public:
  Buffer() : len_(0), hits_(0) { data_[0] = 0; }
  char &operator[](int i) { return data_[i]; }
  const char &operator[](int i) const { ++hits_; return data_[i]; }
  Buffer &append(char c) { if (len_ < 15) { data_[len_++] = c; data_[len_] = 0; } return *this; }
  int size() const { return len_; }
  const char *c_str() const { return data_; }
  unsigned hits() const { return hits_; }
  int count(char c) const { int n = 0; for (int i = 0; i < len_; ++i) n += (*this)[i] == c; return n; }
};
struct Sensor {
  volatile int raw;
  const int scale;
  int readings[4];
  Sensor(int s) : raw(0), scale(s) { for (int i = 0; i < 4; ++i) readings[i] = 0; }
  int scaled() const { return raw * scale; }
  void sample(int k) { raw = k; readings[k & 3] = scaled(); }
};
template <class T> const char *kind(T &) { return "ref"; }
template <class T> const char *kind(const T &) { return "const ref"; }
template <class T> const char *kindp(T *) { return "ptr"; }
template <class T> const char *kindp(const T *) { return "const ptr"; }
template <class T> const char *kindp(volatile T *) { return "volatile ptr"; }
static int sum_readings(const Sensor &s) {
  int t = 0;
  for (int i = 0; i < 4; ++i) t += s.readings[i];
  return t;
}
static void fill(Buffer &b, const char *s) { while (*s) b.append(*s++); }
static int peek(const volatile u32 *p) { return (int)(*p & 0xff); }
int main() {
  Reg r;
  const Reg &cr = r;
  volatile Reg &vr = r;
  const volatile Reg &cvr = r;
  printf("%s / %s / %s / %s\n", r.which(), cr.which(), vr.which(), cvr.which());
  r.set(5);
  printf("plain set %x\n", cr.get());
  vr.set(5);
  printf("volatile set %x\n", cvr.get());
  printf("reads %d\n", r.reads());
  Buffer b;
  fill(b, "embedded");
  const Buffer &cb = b;
  b[0] = 'E';
  int es = cb.count('e');
  unsigned h = cb.hits();
  printf("%s size %d e's %d hits %u first %c\n", cb.c_str(), cb.size(), es, h, cb[0]);
  printf("hits now %u\n", b.hits());
  Sensor s(3);
  for (int k = 1; k <= 6; ++k) s.sample(k * 2);
  printf("raw %d scaled %d sum %d\n", s.raw, s.scaled(), sum_readings(s));
  const Sensor cs(7);
  int x = 1;
  const int cx = 2;
  printf("%s %s %s %s\n", kind(x), kind(cx), kind(s), kind(cs));
  volatile int vx = 3;
  printf("%s %s %s\n", kindp(&x), kindp(&cx), kindp(&vx));
  volatile u32 regs[4] = {0x11, 0x2233, 0x445566, 0x778899aa};
  int t = 0;
  for (int i = 0; i < 4; ++i) t += peek(&regs[i]);
  regs[2] |= 0xf00;
  regs[3] &= ~0xffu;
  regs[1] ^= regs[0];
  regs[0] <<= 4;
  printf("peek %d regs %x %x %x %x\n", t, regs[0], regs[1], regs[2], regs[3]);
  const volatile u32 *cvp = regs;
  u32 *mp = const_cast<u32 *>(cvp);
  mp[0] = 1;
  printf("cast %u %d\n", regs[0], peek(cvp + 3));
  const char *const names[] = {"a", "bb", "ccc"};
  const char *const *np = names;
  int total = 0;
  for (int i = 0; i < 3; ++i) total += (int)strlen(np[i]);
  return total + r.reads();
}
)SRC"},
    // Quick sort and insertion sort templates deduced from arrays by reference, lower_bound,
    // find_if and count_if with function objects, function pointers, a negating adapter with a
    // member template and stateful predicates.
    {"SortingAndSearchingTemplatesOverArraysWithFunctionObjects", R"SRC(template <class T> struct Less { bool operator()(const T &a, const T &b) const { return a < b; } };
template <class T> struct Greater { bool operator()(const T &a, const T &b) const { return b < a; } };
template <class T> inline void swap_values(T &a, T &b) { T t = a; a = b; b = t; }
template <class It, class Cmp> void insertion_sort(It first, It last, Cmp cmp) {
  if (first == last) return;
  for (It i = first + 1; i != last; ++i)
    for (It j = i; j != first && cmp(*j, *(j - 1)); --j) swap_values(*j, *(j - 1));
}
template <class T, class Cmp> void quick_sort(T *a, int lo, int hi, Cmp cmp) {
  while (lo < hi) {
    T pivot = a[(lo + hi) / 2];
    int i = lo, j = hi;
    while (i <= j) {
      while (cmp(a[i], pivot)) ++i;
      while (cmp(pivot, a[j])) --j;
      if (i <= j) { swap_values(a[i], a[j]); ++i; --j; }
    }
    if (j - lo < hi - i) { quick_sort(a, lo, j, cmp); lo = i; }
    else { quick_sort(a, i, hi, cmp); hi = j; }
  }
}
template <class T, int N, class Cmp> void sort_array(T (&a)[N], Cmp cmp) { quick_sort(a, 0, N - 1, cmp); }
template <class T, int N> void sort_array(T (&a)[N]) { sort_array(a, Less<T>()); }
template <class T, int N> int length(T (&)[N]) { return N; }
template <class It, class T, class Cmp> It lower_bound(It first, It last, const T &v, Cmp cmp) {
  int count = last - first;
  while (count > 0) {
    int step = count / 2;
    It mid = first + step;
    if (cmp(*mid, v)) { first = mid + 1; count -= step + 1; }
    else count = step;
  }
  return first;
}
template <class It, class Pred> It find_if(It first, It last, Pred p) {
  for (; first != last; ++first) if (p(*first)) return first;
  return last;
}
template <class It, class Pred> int count_if(It first, It last, Pred p) {
  int n = 0;
  for (; first != last; ++first) if (p(*first)) ++n;
  return n;
}
struct Record {
  int id;
  const char *name;
  double score;
};
struct ByScore { bool operator()(const Record &a, const Record &b) const { return a.score > b.score || (a.score == b.score && a.id < b.id); } };
struct ByName { bool operator()(const Record &a, const Record &b) const { return strcmp(a.name, b.name) < 0; } };
struct NameIs {
  const char *n;
  explicit NameIs(const char *s) : n(s) {}
  bool operator()(const Record &r) const { return strcmp(r.name, n) == 0; }
};
class Above {
  double limit_;
  mutable int calls_;
public:
  Above(double l) : limit_(l), calls_(0) {}
  bool operator()(const Record &r) const { ++calls_; return r.score > limit_; }
  int calls() const { return calls_; }
};
struct Cmp { bool operator()(const char *a, const char *b) const { return strcmp(a, b) < 0; } };
static bool odd(int x) { return x & 1; }
static bool by_abs(int a, int b) { return (a < 0 ? -a : a) < (b < 0 ? -b : b); }
template <class T> struct Not {
  T f;
  Not(T g) : f(g) {}
  template <class A> bool operator()(const A &a) const { return !f(a); }
};
template <class T> Not<T> not_(T f) { return Not<T>(f); }
static void show(const Record *r, int n) {
  for (int i = 0; i < n; ++i) printf(" %d:%s:%.1f", r[i].id, r[i].name, r[i].score);
  printf("\n");
}
int main() {
  int v[] = {42, -7, 19, 3, -88, 19, 0, 61, 5, -2, 77, 13};
  sort_array(v);
  for (int i = 0; i < length(v); ++i) printf("%d ", v[i]);
  printf("\n");
  sort_array(v, Greater<int>());
  for (int i = 0; i < length(v); ++i) printf("%d ", v[i]);
  printf("\n");
  insertion_sort(v, v + length(v), by_abs);
  for (int i = 0; i < length(v); ++i) printf("%d ", v[i]);
  printf("\nodd %d even %d\n", count_if(v, v + 12, odd), count_if(v, v + 12, not_(odd)));
  double d[] = {3.5, -1.25, 2.0, 9.75, 0.5};
  insertion_sort(d, d + 5, Less<double>());
  printf("%.2f %.2f %.2f %.2f %.2f\n", d[0], d[1], d[2], d[3], d[4]);
  Record recs[] = {{1, "delta", 71.5}, {2, "alpha", 88.0}, {3, "echo", 71.5}, {4, "charlie", 95.25}, {5, "bravo", 60.0}};
  sort_array(recs, ByScore());
  show(recs, 5);
  sort_array(recs, ByName());
  show(recs, 5);
  Record key = {0, "charlie", 0};
  Record *at = lower_bound(recs, recs + 5, key, ByName());
  printf("lower_bound charlie at %d id %d\n", (int)(at - recs), at->id);
  Record *e = find_if(recs, recs + 5, NameIs("echo"));
  Record *z = find_if(recs, recs + 5, NameIs("zulu"));
  printf("echo %d zulu %d\n", e->id, (int)(z - recs));
  Above above(70.0);
  int n = count_if(recs, recs + 5, above);
  printf("above %d calls %d\n", n, above.calls());
  const char *words[] = {"pear", "fig", "apple", "kiwi", "banana"};
  insertion_sort(words, words + 5, Cmp());
  for (int i = 0; i < 5; ++i) printf("%s ", words[i]);
  printf("\n");
  int sorted[] = {1, 3, 3, 3, 8, 10};
  int *lb = lower_bound(sorted, sorted + 6, 3, Less<int>());
  int *lb2 = lower_bound(sorted, sorted + 6, 11, Less<int>());
  printf("lb %d %d\n", (int)(lb - sorted), (int)(lb2 - sorted));
  return v[0] + (int)(at - recs);
}
)SRC"},
    // Enumerations with negative and combined values in switches, fall-through chains, Duff's
    // device, a nested state-machine switch with continue, a goto to a label among the cases.
    {"EnumerationsInSwitchesWithFallthroughDuffsDeviceAndGotoIntoCases", R"SRC(enum Level { Off = -1, Low = 1, Mid = 4, High = 8, Max = High | Mid };
enum Cmd { CmdNop, CmdRead, CmdWrite, CmdErase, CmdVerify, CmdReset = 0x40, CmdLast };
enum Big { BigA = 0x7fffffff, BigB = -0x7fffffff - 1 };
struct Packet {
  enum Kind { Data = 'D', Ack = 'A', Nak = 'N', Ping = 'P' };
  Kind kind;
  int len;
};
static const char *level_name(Level l) {
  switch (l) {
  case Off: return "off";
  case Low: return "low";
  case Mid: return "mid";
  case High: return "high";
  case Max: return "max";
  }
  return "?";
}
static int cost(Cmd c) {
  int n = 0;
  switch (c) {
  case CmdVerify: n += 100;
  case CmdWrite: n += 10;
  case CmdRead: n += 1; break;
  case CmdErase: n = 1000;
  case CmdReset: n *= 2;
  default: n -= 1;
  case CmdNop: ;
  }
  return n;
}
static void copy_duff(char *to, const char *from, int count) {
  int n = (count + 7) / 8;
  if (count <= 0) return;
  switch (count % 8) {
  case 0: do { *to++ = *from++;
  case 7: *to++ = *from++;
  case 6: *to++ = *from++;
  case 5: *to++ = *from++;
  case 4: *to++ = *from++;
  case 3: *to++ = *from++;
  case 2: *to++ = *from++;
  case 1: *to++ = *from++;
          } while (--n > 0);
  }
}
class Parser {
public:
  enum State { Start, Ident, Number, Sep, Done };
  Parser() : state_(Start), idents_(0), numbers_(0), seps_(0) {}
  void feed(const char *s) {
    for (;; ++s) {
      char c = *s;
      switch (state_) {
      case Start:
        if (c == 0) { state_ = Done; return; }
        if ((c >= 'a' && c <= 'z') || c == '_') { state_ = Ident; ++idents_; }
        else if (c >= '0' && c <= '9') { state_ = Number; ++numbers_; }
        else { state_ = Sep; ++seps_; }
        break;
      case Ident:
        if ((c >= 'a' && c <= 'z') || c == '_' || (c >= '0' && c <= '9')) break;
        state_ = Start; --s; continue;
      case Number:
        switch (c) {
        case '0': case '1': case '2': case '3': case '4':
        case '5': case '6': case '7': case '8': case '9': break;
        default: state_ = Start; --s; continue;
        }
        break;
      case Sep:
        state_ = Start; --s; continue;
      case Done:
        return;
      }
    }
  }
  int idents_, numbers_, seps_;
private:
  State state_;
public:
  State state() const { return state_; }
};
static int classify(int x) {
  switch (x) {
  case -5: case -4: case -3: case -2: case -1: return -1;
  default: break;
  }
  return x;
}
static int handle(const Packet &p) {
  switch (p.kind) {
  case Packet::Data:
    if (p.len == 0) goto nak;
    return p.len;
  case Packet::Ping:
    return 0;
  nak:
  case Packet::Nak:
    return -1;
  default:
    return -2;
  }
}
int main() {
  Level ls[] = {Off, Low, Mid, High, Max, Level(3)};
  for (int i = 0; i < 6; ++i) printf("%d=%s ", (int)ls[i], level_name(ls[i]));
  printf("\n");
  for (int c = CmdNop; c <= CmdLast; c = c == CmdVerify ? CmdReset : c + 1) printf("cost %d=%d\n", c, cost(Cmd(c)));
  printf("sizes %u %u %d %d\n", (unsigned)sizeof(Level), (unsigned)sizeof(Big), BigA > 0, BigB < 0);
  Level l = Mid;
  l = Level(l | Low);
  int li = l + High;
  printf("or %d plus %d less %d\n", (int)l, li, Low < Mid);
  char dst[40];
  const char *src = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (int n = 0; n <= 19; n += 3) {
    memset(dst, '.', sizeof dst);
    copy_duff(dst, src, n);
    dst[20] = 0;
    printf("duff %2d %s\n", n, dst);
  }
  Parser p;
  p.feed("abc = x1 + 42*(y_2-7);");
  printf("idents %d numbers %d seps %d state %d\n", p.idents_, p.numbers_, p.seps_, (int)p.state());
  Packet ps[] = {{Packet::Data, 5}, {Packet::Data, 0}, {Packet::Ack, 1}, {Packet::Nak, 2}, {Packet::Ping, 3}};
  int t = 0;
  for (int i = 0; i < 5; ++i) { int h = handle(ps[i]); printf("handle %c %d\n", (char)ps[i].kind, h); t += h; }
  printf("classify %d %d %d\n", classify(-3), classify(-6), classify(2));
  return t + 10;
}
)SRC"},
    // Partial specializations for pointers, const and arrays, explicit specializations, saturating
    // casts through limits, counting and static-dispatch bases that take the derived class,
    // comparison operators from a base template, compile-time recursion.
    {"TraitsSpecializationsAndCuriouslyRecurringTemplateBases", R"SRC(template <class T> struct TypeTraits { enum { is_pointer = 0, is_const = 0, size = sizeof(T) }; static const char *name() { return "T"; } };
template <class T> struct TypeTraits<T *> { enum { is_pointer = 1, is_const = 0, size = sizeof(T *) }; static const char *name() { return "T*"; } };
template <class T> struct TypeTraits<const T> { enum { is_pointer = TypeTraits<T>::is_pointer, is_const = 1, size = sizeof(T) }; static const char *name() { return "const T"; } };
template <class T, int N> struct TypeTraits<T[N]> { enum { is_pointer = 0, is_const = 0, size = N * sizeof(T) }; static const char *name() { return "T[N]"; } };
template <> struct TypeTraits<char> { enum { is_pointer = 0, is_const = 0, size = 1 }; static const char *name() { return "char"; } };
template <class T> struct Limits;
template <> struct Limits<signed char> { static signed char min() { return -128; } static signed char max() { return 127; } };
template <> struct Limits<unsigned char> { static unsigned char min() { return 0; } static unsigned char max() { return 255; } };
template <> struct Limits<short> { static short min() { return -32768; } static short max() { return 32767; } };
template <class To, class From> To saturate(From v) {
  if (v < (From)Limits<To>::min()) return Limits<To>::min();
  if (v > (From)Limits<To>::max()) return Limits<To>::max();
  return (To)v;
}
template <class Derived> class Counted {
  static int live_;
  static int total_;
protected:
  Counted() { ++live_; ++total_; }
  Counted(const Counted &) { ++live_; ++total_; }
  ~Counted() { --live_; }
public:
  static int live() { return live_; }
  static int total() { return total_; }
};
template <class Derived> int Counted<Derived>::live_ = 0;
template <class Derived> int Counted<Derived>::total_ = 0;
template <class Derived> class Driver {
public:
  int start() { Derived &d = static_cast<Derived &>(*this); int r = d.do_init(); if (r == 0) r = d.do_run(3); return r; }
  int do_init() { return 0; }
  const char *name() const { return static_cast<const Derived *>(this)->id(); }
};
class Uart : public Driver<Uart>, public Counted<Uart> {
  int bytes_;
public:
  Uart() : bytes_(0) {}
  int do_run(int n) { bytes_ += n * 8; return bytes_; }
  const char *id() const { return "uart"; }
};
class Spi : public Driver<Spi>, public Counted<Spi> {
public:
  int do_init() { return 0; }
  int do_run(int n) { return n * 100; }
  const char *id() const { return "spi"; }
};
class Broken : public Driver<Broken> {
public:
  int do_init() { return -5; }
  int do_run(int) { return 99; }
  const char *id() const { return "broken"; }
};
template <class D> int run_driver(Driver<D> &d) { printf("  %s -> ", d.name()); int r = d.start(); printf("%d\n", r); return r; }
template <class T> struct Comparable {
  friend bool operator!=(const T &a, const T &b) { return !(a == b); }
  friend bool operator>(const T &a, const T &b) { return b < a; }
  friend bool operator<=(const T &a, const T &b) { return !(b < a); }
  friend bool operator>=(const T &a, const T &b) { return !(a < b); }
};
struct Version : Comparable<Version> {
  int major, minor;
  Version(int a, int b) : major(a), minor(b) {}
  friend bool operator==(const Version &a, const Version &b) { return a.major == b.major && a.minor == b.minor; }
  friend bool operator<(const Version &a, const Version &b) { return a.major < b.major || (a.major == b.major && a.minor < b.minor); }
};
template <bool B> struct Bool { static const bool value = B; };
template <class A, class B> struct Same : Bool<false> {};
template <class A> struct Same<A, A> : Bool<true> {};
template <class T> struct Strip { typedef T type; };
template <class T> struct Strip<const T> { typedef typename Strip<T>::type type; };
template <class T> struct Strip<volatile T> { typedef typename Strip<T>::type type; };
template <class T> struct Strip<const volatile T> { typedef typename Strip<T>::type type; };
template <class T> struct Strip<T *> { typedef typename Strip<T>::type type; };
template <unsigned N> struct Log2 { enum { value = 1 + Log2<N / 2>::value }; };
template <> struct Log2<1> { enum { value = 0 }; };
template <class T> void describe(const char *label) {
  printf("%-10s %-8s ptr %d const %d size %d\n", label, TypeTraits<T>::name(), (int)TypeTraits<T>::is_pointer, (int)TypeTraits<T>::is_const, (int)TypeTraits<T>::size);
}
int main() {
  describe<int>("int");
  describe<char>("char");
  describe<int *>("int*");
  describe<const short>("cshort");
  describe<const char *>("cchar*");
  describe<double[3]>("double[3]");
  describe<char *const>("char*c");
  printf("sat %d %d %d %u %d\n", saturate<signed char>(300), saturate<signed char>(-1000), saturate<short>(-40000L), (unsigned)saturate<unsigned char>(-3), saturate<short>(1234));
  {
    Uart u1, u2;
    Spi s;
    Broken b;
    int t = run_driver(u1) + run_driver(s) + run_driver(b);
    Uart u3(u1);
    printf("total %d uarts %d/%d spis %d/%d\n", t, Uart::live(), Uart::total(), Spi::live(), Spi::total());
  }
  printf("after uarts %d/%d spis %d\n", Uart::live(), Uart::total(), Spi::live());
  Version v1(1, 4), v2(1, 10), v3(1, 4);
  printf("cmp %d %d %d %d %d %d\n", v1 != v2, v1 != v3, v2 > v1, v1 <= v3, v1 >= v2, v2 >= v1);
  printf("same %d %d %d %d\n", Same<int, int>::value, Same<int, long>::value,
         Same<Strip<const volatile int **>::type, int>::value, Same<Strip<char *const>::type, char>::value);
  printf("log2 %d %d %d\n", (int)Log2<1>::value, (int)Log2<64>::value, (int)Log2<1000>::value);
  return Log2<256>::value;
}
)SRC"},
    // Interfaces as second and third bases: static_cast up and down with the address adjusted
    // (null kept null), dynamic_cast across, to void and to references that fail, virtual bases,
    // pointers to members of a second base, arrays seen through a base pointer.
    {"CastsAcrossMultipleAndVirtualBases", R"SRC(struct Named {
  const char *tag;
  Named(const char *t) : tag(t) {}
  virtual ~Named() {}
  virtual const char *who() const { return tag; }
};
struct Readable {
  int rpos;
  Readable() : rpos(0) {}
  virtual ~Readable() {}
  virtual int read() = 0;
  int read_n(int n) { int s = 0; while (n--) s += read(); return s; }
};
struct Writable {
  int wcount;
  Writable() : wcount(0) {}
  virtual ~Writable() {}
  virtual void write(int v) = 0;
  void write_str(const char *s) { while (*s) write(*s++); }
};
struct Stream : Named, Readable, Writable {
  int buf[32];
  int head;
  Stream(const char *t) : Named(t), head(0) {}
  int read() { return rpos < head ? buf[rpos++] : -1; }
  void write(int v) { if (head < 32) buf[head++] = v; ++wcount; }
  const char *who() const { return "stream"; }
};
struct Device { int id; Device(int i) : id(i) {} virtual ~Device() {} virtual int power() const { return 1; } };
struct Sensor : virtual Device { int gain; Sensor(int g) : Device(-1), gain(g) {} int power() const { return 2 * gain; } };
struct Actuator : virtual Device { int force; Actuator(int f) : Device(-2), force(f) {} };
struct Servo : Sensor, Actuator {
  Servo(int id) : Device(id), Sensor(3), Actuator(9) {}
  int power() const { return Sensor::power() + force; }
};
struct Plain1 { int a; Plain1() : a(1) {} };
struct Plain2 { int b; Plain2() : b(2) {} };
struct Both : Plain1, Plain2 { int c; Both() : c(3) {} };
static int via_reader(Readable *r) { return r->read_n(2); }
static void via_writer(Writable &w, const char *s) { w.write_str(s); }
static int device_id(const Device *d) { return d ? d->id : 0; }
static const char *kind_of(Named *n) {
  if (dynamic_cast<Stream *>(n)) return "is stream";
  return "not stream";
}
int main() {
  Stream s("s1");
  via_writer(s, "AB");
  Writable *w = &s;
  w->write(7);
  Readable *r = &s;
  int two = via_reader(&s);
  printf("read %d then %d\n", two, r->read());
  printf("counts w %d head %d who %s\n", s.wcount, s.head, static_cast<Named &>(s).who());
  Stream *back = static_cast<Stream *>(w);
  Stream *back2 = static_cast<Stream *>(r);
  printf("same %d %d\n", back == &s, back2 == back);
  printf("offsets differ %d %d\n", (void *)w != (void *)&s, (char *)r - (char *)&s == (int)sizeof(Named));
  Writable *cross = dynamic_cast<Writable *>(r);
  printf("cross %d %s\n", cross == w, kind_of(&s));
  Named plain("p");
  printf("plain %s %s\n", kind_of(&plain), plain.who());
  Writable *null_w = 0;
  Stream *null_s = static_cast<Stream *>(null_w);
  Readable *null_r = null_s;
  printf("nulls %d %d\n", null_s == 0, null_r == 0);
  bool pick = s.head > 2;
  Readable *either = pick ? &s : static_cast<Readable *>(0);
  printf("either %d\n", either == r);
  Servo sv(42);
  Device *d = &sv;
  Sensor *se = &sv;
  Actuator *ac = &sv;
  printf("servo id %d %d %d power %d %d\n", device_id(d), se->id, ac->id, d->power(), se->power());
  Servo *from_sensor = static_cast<Servo *>(se);
  Servo *from_dev = dynamic_cast<Servo *>(d);
  Actuator *ac2 = dynamic_cast<Actuator *>(se);
  printf("back %d %d %d\n", from_sensor == &sv, from_dev == &sv, ac2 == ac);
  void *whole = dynamic_cast<void *>(ac);
  printf("whole %d\n", whole == (void *)&sv);
  Both b;
  Plain2 *p2 = &b;
  Plain2 &r2 = b;
  Both *bb = static_cast<Both *>(p2);
  printf("plain %d %d %d %d\n", p2->b, r2.b, bb->c, (int)((char *)p2 - (char *)&b));
  int Both::*pa = &Both::a;
  int Both::*pb = &Both::b;
  int Plain2::*pb2 = &Plain2::b;
  int Both::*pb3 = pb2;
  printf("members %d %d %d\n", b.*pb, b.*pb3, (&b)->*pb == 2);
  (void)pa;
  Both arr[3];
  Plain2 *pp = arr;
  arr[1].b = 20;
  printf("arr %d %d\n", pp->b, static_cast<Both *>(pp)[1].b);
  Readable &rr = s;
  try {
    Servo &bad = dynamic_cast<Servo &>(static_cast<Named &>(s));
    printf("no %d\n", bad.id);
  } catch (...) {
    printf("bad cast caught\n");
  }
  Stream &sr = dynamic_cast<Stream &>(rr);
  return sr.head;
}
)SRC"},
    // A formatter over a character buffer: numbers in several bases with width and fill, fixed-
    // point decimals, chained operator<< with manipulators and user types, a buffer template that
    // stops at its size, a hex dump.
    {"FormattingIntoCharacterBuffersThroughChainedOperators", R"SRC(class Formatter {
  char *buf_;
  unsigned cap_, len_;
  bool overflow_;
  void put(char c) { if (len_ + 1 < cap_) buf_[len_++] = c; else overflow_ = true; buf_[len_ < cap_ ? len_ : cap_ - 1] = 0; }
public:
  enum Base { Dec = 10, Hex = 16, Oct = 8, Bin = 2 };
  Formatter(char *b, unsigned cap) : buf_(b), cap_(cap), len_(0), overflow_(false) { buf_[0] = 0; }
  Formatter &str(const char *s, int width = 0, bool left = false) {
    int n = (int)strlen(s);
    if (!left) for (int i = n; i < width; ++i) put(' ');
    while (*s) put(*s++);
    if (left) for (int i = n; i < width; ++i) put(' ');
    return *this;
  }
  Formatter &num(unsigned long long v, Base base = Dec, int width = 0, char fill = ' ', bool neg = false) {
    char tmp[72];
    int n = 0;
    do { int d = (int)(v % base); tmp[n++] = (char)(d < 10 ? '0' + d : 'a' + d - 10); v /= base; } while (v);
    if (neg) tmp[n++] = '-';
    if (fill == '0' && neg) { put('-'); --n; width--; }
    for (int i = n; i < width; ++i) put(fill);
    while (n) put(tmp[--n]);
    return *this;
  }
  Formatter &num(long long v, int width = 0, char fill = ' ') {
    return v < 0 ? num((unsigned long long)-v, Dec, width, fill, true) : num((unsigned long long)v, Dec, width, fill);
  }
  Formatter &num(int v, int width = 0, char fill = ' ') { return num((long long)v, width, fill); }
  Formatter &fixed(double v, int prec) {
    if (v < 0) { put('-'); v = -v; }
    unsigned long long scale = 1;
    for (int i = 0; i < prec; ++i) scale *= 10;
    unsigned long long whole = (unsigned long long)(v * scale + 0.5);
    num(whole / scale);
    if (prec) { put('.'); num(whole % scale, Dec, prec, '0'); }
    return *this;
  }
  Formatter &operator<<(const char *s) { return str(s); }
  Formatter &operator<<(char c) { put(c); return *this; }
  Formatter &operator<<(int v) { return num(v); }
  Formatter &operator<<(unsigned v) { return num((unsigned long long)v); }
  Formatter &operator<<(double v) { return fixed(v, 3); }
  Formatter &operator<<(bool b) { return str(b ? "true" : "false"); }
  Formatter &operator<<(const void *p) { put('0'); put('x'); return num((unsigned long long)(unsigned long)p, Hex, 8, '0'); }
  Formatter &operator<<(Formatter &(*manip)(Formatter &)) { return manip(*this); }
  const char *c_str() const { return buf_; }
  unsigned size() const { return len_; }
  bool overflowed() const { return overflow_; }
  void clear() { len_ = 0; buf_[0] = 0; overflow_ = false; }
};
Formatter &endl(Formatter &f) { return f << '\n'; }
Formatter &tab(Formatter &f) { return f << '\t'; }
template <unsigned N> class StaticString {
  char data_[N];
  Formatter f_;
public:
  StaticString() : f_(data_, N) {}
  template <class T> StaticString &operator<<(const T &v) { f_ << v; return *this; }
  const char *c_str() const { return data_; }
  bool overflowed() const { return f_.overflowed(); }
  unsigned size() const { return f_.size(); }
};
struct Point { int x, y; };
Formatter &operator<<(Formatter &f, const Point &p) { return f << '(' << p.x << ',' << p.y << ')'; }
static void hexdump(Formatter &f, const unsigned char *p, int n) {
  for (int i = 0; i < n; ++i) {
    if (i % 8 == 0) { if (i) f << endl; f.num((unsigned long long)i, Formatter::Hex, 4, '0') << ':'; }
    f << ' ';
    f.num((unsigned long long)p[i], Formatter::Hex, 2, '0');
  }
  f << endl;
}
int main() {
  char buf[256];
  Formatter f(buf, sizeof buf);
  f << "int " << 42 << " neg " << -17 << " uns " << 4000000000u << endl;
  f << "dbl " << 3.14159 << " " << -0.0005 << " " << 2.5 << endl;
  f << "bool " << true << tab << false << endl;
  f.str("[").str("left", 8, true).str("|").str("right", 8).str("]") << endl;
  f.num(255ULL, Formatter::Hex, 6, '0') << ' ';
  f.num(255ULL, Formatter::Bin) << ' ';
  f.num(8ULL, Formatter::Oct, 5) << ' ';
  f.num(-42, 6, '0') << ' ';
  f.num(-9223372036854775807LL - 1) << endl;
  Point pt = {3, -4};
  f << "point " << pt << endl;
  printf("%s", f.c_str());
  printf("len %u overflow %d\n", f.size(), (int)f.overflowed());
  f.clear();
  unsigned char bytes[20];
  for (int i = 0; i < 20; ++i) bytes[i] = (unsigned char)(i * 37 + 5);
  hexdump(f, bytes, 20);
  printf("%s", f.c_str());
  StaticString<24> small;
  small << "abc" << 12345 << ' ' << 1.5 << " and more text that overflows";
  printf("small '%s' size %u overflow %d\n", small.c_str(), small.size(), (int)small.overflowed());
  StaticString<64> s2;
  s2 << "p=" << pt << " f=" << 0.125;
  printf("s2 '%s'\n", s2.c_str());
  char check[64];
  sprintf(check, "%06x %d %.3f", 255, -42, 2.5);
  printf("sprintf '%s'\n", check);
  return (int)small.size();
}
)SRC"},
    // Singletons in local statics of members, of a template's explicit specializations and of
    // inline functions, registries filled by static constructors, local static arrays of objects,
    // destruction after main interleaved with atexit routines.
    {"SingletonsAndLocalStaticsBuiltOnFirstUseAndDestroyedInReverse", R"SRC(extern "C" int atexit(void (*)(void));
static char trail[512];
static int tlen = 0;
static void mark(const char *s) { while (*s) trail[tlen++] = *s++; trail[tlen++] = ' '; trail[tlen] = 0; }
struct Noisy {
  const char *n;
  int uses;
  Noisy(const char *s) : n(s), uses(0) { mark("+"); mark(s); }
  ~Noisy() { printf("~%s(%d)\n", n, uses); }
};
class Clock {
  unsigned long long ticks_;
  Clock() : ticks_(1000) { mark("clock"); }
  Clock(const Clock &);
  Clock &operator=(const Clock &);
public:
  static Clock &instance() { static Clock c; return c; }
  unsigned long long tick(unsigned n = 1) { return ticks_ += n; }
};
template <class T> class Singleton {
public:
  static T &get() {
    static T object(label());
    ++object.uses;
    return object;
  }
  static const char *label();
};
struct LogTag {};
struct NetTag {};
template <> const char *Singleton<Noisy>::label() { return "noisy"; }
struct Logger : Noisy { Logger(const char *s) : Noisy(s) {} };
struct Net : Noisy { Net(const char *s) : Noisy(s) {} };
template <> const char *Singleton<Logger>::label() { return "logger"; }
template <> const char *Singleton<Net>::label() { return "net"; }
static int next_id() { static int id = 100; return ++id; }
static int seeded() {
  static int seed = next_id() * 2;
  return seed++;
}
inline Noisy &inline_static() { static Noisy n("inline"); ++n.uses; return n; }
static Noisy global_a("global_a");
static void at_exit_1() { printf("atexit 1\n"); }
static void at_exit_2() { printf("atexit 2 clock %llu\n", Clock::instance().tick(0)); }
struct Registry {
  const char *names[8];
  int n;
  Registry() : n(0) { mark("registry"); }
  ~Registry() { printf("~registry %d\n", n); }
  void add(const char *s) { names[n++] = s; }
  static Registry &get() { static Registry r; return r; }
};
struct AutoAdd { AutoAdd(const char *s) { Registry::get().add(s); } };
static AutoAdd add1("first");
static AutoAdd add2("second");
static int table_lookup(int k) {
  static const int squares[] = {0, 1, 4, 9, 16, 25};
  static int calls;
  ++calls;
  return k < 6 ? squares[k] + calls * 1000 : -1;
}
static Noisy &local_array(int i) {
  static Noisy arr[3] = {Noisy("arr0"), Noisy("arr1"), Noisy("arr2")};
  return arr[i];
}
struct Counter {
  static int &count() { static int c = 0; return c; }
  Counter() { ++count(); }
};
static Noisy global_b("global_b");
int main() {
  printf("trail at main: %s\n", trail);
  tlen = 0;
  atexit(at_exit_1);
  unsigned long long c1 = Clock::instance().tick();
  printf("clock %llu %llu\n", c1, Clock::instance().tick(5));
  int i1 = next_id();
  int i2 = next_id();
  int s1 = seeded();
  int s2 = seeded();
  printf("ids %d %d seeded %d %d %d\n", i1, i2, s1, s2, next_id());
  Singleton<Logger>::get();
  Singleton<Net>::get();
  Singleton<Logger>::get();
  bool same = &Singleton<Logger>::get() == &Singleton<Logger>::get();
  printf("singleton same %d uses %d\n", same, Singleton<Logger>::get().uses);
  atexit(at_exit_2);
  inline_static();
  inline_static();
  printf("trail: %s\n", trail);
  printf("registry %d %s %s\n", Registry::get().n, Registry::get().names[0], Registry::get().names[1]);
  int t = 0;
  for (int k = 0; k < 4; ++k) t += table_lookup(k);
  printf("lookup %d %d\n", t, table_lookup(9));
  local_array(1).uses += 5;
  local_array(2).uses++;
  Counter k1, k2, k3;
  printf("counters %d\n", Counter::count());
  Singleton<Noisy>::get();
  printf("end of main\n");
  return Counter::count();
}
)SRC"},
    // Locks and rollback guards released while exceptions cross three frames, rethrow of a changed
    // exception, catch by base class, continue and break out of try blocks in loops, goto out of
    // nested blocks, nested handlers.
    {"GuardsReleasedAsExceptionsCrossSeveralFrames", R"SRC(static char log_[1024];
static int llen = 0;
static void say(const char *s) { while (*s) log_[llen++] = *s++; log_[llen++] = ' '; log_[llen] = 0; }
static void flush(const char *t) { printf("%s: %s\n", t, log_); llen = 0; log_[0] = 0; }
struct Lock {
  const char *n;
  static int held;
  Lock(const char *s) : n(s) { ++held; say(s); }
  ~Lock() { --held; say("~"); say(n); }
};
int Lock::held = 0;
struct Error {
  int code;
  const char *where;
  Error(int c, const char *w) : code(c), where(w) {}
};
struct IoError : Error { IoError(int c) : Error(c, "io") {} };
struct Timeout : IoError { int ms; Timeout(int m) : IoError(110), ms(m) {} };
template <class T> class ScopeGuard {
  T *target_;
  T saved_;
  bool dismissed_;
public:
  explicit ScopeGuard(T &t) : target_(&t), saved_(t), dismissed_(false) {}
  ~ScopeGuard() { if (!dismissed_) { *target_ = saved_; say("rollback"); } }
  void dismiss() { dismissed_ = true; }
};
static int config = 1;
static void deep(int k) {
  Lock l("deep");
  if (k == 1) throw Timeout(250);
  if (k == 2) throw IoError(5);
  if (k == 3) throw Error(7, "deep");
  if (k == 4) throw 42;
}
static void middle(int k) {
  Lock l("mid");
  ScopeGuard<int> g(config);
  config = 100 + k;
  try {
    deep(k);
  } catch (Timeout &t) {
    say("mid-timeout");
    t.ms *= 2;
    throw;
  }
  g.dismiss();
}
static int top(int k) {
  Lock l("top");
  try {
    middle(k);
    return 0;
  } catch (IoError &e) {
    say("top-io");
    return e.code;
  } catch (const Error &e) {
    say(e.where);
    return -e.code;
  }
}
static int loop_with_unwind() {
  int done = 0;
  for (int i = 0; i < 6; ++i) {
    Lock l("it");
    try {
      Lock inner("in");
      if (i == 1) continue;
      if (i == 2) throw i;
      if (i == 4) break;
      ++done;
    } catch (int v) {
      say("caught");
      done += 10 * v;
      continue;
    }
    say("tail");
  }
  return done;
}
static int goto_out() {
  int n = 0;
  {
    Lock a("ga");
    for (int i = 0; ; ++i) {
      Lock b("gb");
      if (i == 2) goto out;
      ++n;
    }
  }
out:
  say("out");
  return n;
}
static int nested_rethrow() {
  try {
    try {
      Lock a("n1");
      throw Timeout(10);
    } catch (Error &e) {
      Lock b("h1");
      say(e.where);
      try {
        throw Error(9, "inner");
      } catch (Error &e2) {
        say(e2.where);
      }
      throw;
    }
  } catch (Timeout &t) {
    return t.ms + t.code;
  }
  return 0;
}
int main() {
  for (int k = 0; k <= 3; ++k) {
    int r = top(k);
    char title[32];
    sprintf(title, "top(%d)=%d config=%d", k, r, config);
    flush(title);
  }
  try { top(4); } catch (int v) { say("main-int"); printf("int %d held %d\n", v, Lock::held); }
  flush("top(4)");
  int d = loop_with_unwind();
  printf("loop %d held %d\n", d, Lock::held);
  flush("loop");
  printf("goto %d\n", goto_out());
  flush("goto");
  printf("nested %d\n", nested_rethrow());
  flush("nested");
  return Lock::held;
}
)SRC"},
    // Register classes with volatile members and volatile member functions, member templates
    // extracting fields, bit-fields of enum, signed, bool and long long type with unnamed and
    // zero-width fields, read through unions.
    {"VolatileRegisterWrappersWithBitFieldsAndFieldTemplates", R"SRC(typedef unsigned int u32;
typedef unsigned short u16;
typedef unsigned char u8;
enum Mode { ModeIdle, ModeRx, ModeTx, ModeLoop };
struct StatusBits {
  u32 ready : 1;
  u32 error : 1;
  u32 : 2;
  u32 count : 5;
  Mode mode : 2;
  int offset : 6;
  u32 : 0;
  u32 high : 12;
  bool flag : 1;
};
union StatusReg {
  u32 words[2];
  StatusBits bits;
};
class Peripheral {
  volatile u32 ctrl_;
  volatile u16 data_[4];
  volatile StatusReg status_;
public:
  Peripheral() : ctrl_(0) { for (int i = 0; i < 4; ++i) data_[i] = 0; status_.words[0] = 0; status_.words[1] = 0; }
  template <int Shift, int Width> u32 field() const volatile { return (ctrl_ >> Shift) & ((1u << Width) - 1); }
  template <int Shift, int Width> void set_field(u32 v) volatile {
    u32 m = ((1u << Width) - 1) << Shift;
    ctrl_ = (ctrl_ & ~m) | ((v << Shift) & m);
  }
  u32 ctrl() const volatile { return ctrl_; }
  void push(u16 v) volatile { for (int i = 3; i > 0; --i) data_[i] = data_[i - 1]; data_[0] = v; }
  u32 sum() const volatile { u32 s = 0; for (int i = 0; i < 4; ++i) s += data_[i]; return s; }
  void set_count(u32 c) volatile { const_cast<StatusReg &>(status_).bits.count = c; }
  void set_mode(Mode m) volatile { const_cast<StatusReg &>(status_).bits.mode = m; }
  void set_offset(int o) volatile { const_cast<StatusReg &>(status_).bits.offset = o; }
  StatusBits bits() const volatile { return const_cast<const StatusReg &>(status_).bits; }
  u32 word(int i) const volatile { return status_.words[i]; }
  StatusReg &raw() volatile { return const_cast<StatusReg &>(status_); }
};
struct Flags {
  u8 a : 3, b : 3, c : 2;
  signed char s : 4;
  u16 wide : 9;
  Flags() : a(0), b(0), c(0), s(0), wide(0) {}
};
struct Packed {
  unsigned long long lo : 40;
  unsigned long long hi : 24;
};
static void show(const char *t, const StatusBits &b) {
  printf("%s ready %u error %u count %u mode %d offset %d high %u flag %d\n", t, (u32)b.ready, (u32)b.error, (u32)b.count,
         (int)b.mode, (int)b.offset, (u32)b.high, (int)b.flag);
}
int main() {
  static Peripheral dev;
  volatile Peripheral &v = dev;
  v.set_field<0, 4>(0xb);
  v.set_field<4, 3>(5);
  v.set_field<8, 8>(0x1ff);
  v.set_field<28, 4>(0xc);
  printf("ctrl %08x fields %u %u %u %u\n", v.ctrl(), v.field<0, 4>(), v.field<4, 3>(), v.field<8, 8>(), v.field<28, 4>());
  for (u16 i = 1; i <= 6; ++i) v.push((u16)(i * 1000));
  printf("sum %u\n", v.sum());
  v.set_count(37);
  v.set_mode(ModeLoop);
  v.set_offset(-5);
  dev.raw().bits.ready = 1;
  dev.raw().bits.high = 0xabc;
  dev.raw().bits.flag = true;
  show("status", v.bits());
  printf("words %08x %08x size %u\n", v.word(0), v.word(1), (unsigned)sizeof(StatusBits));
  StatusBits b = v.bits();
  b.count += 30;
  b.offset -= 30;
  b.error = ~b.error;
  ++b.high;
  show("copy", b);
  Flags f;
  f.a = 9; f.b = 7; f.c = 5; f.s = 7; f.wide = 1000;
  f.s += 2;
  f.b--;
  printf("flags %u %u %u %d %u size %u\n", (u32)f.a, (u32)f.b, (u32)f.c, (int)f.s, (u32)f.wide, (unsigned)sizeof(Flags));
  int neg = f.s;
  unsigned promoted = f.a + f.b;
  printf("neg %d promoted %u cmp %d\n", neg, promoted, f.s < 0);
  Packed p;
  p.lo = 0xffffffffffULL;
  p.hi = 0x123456;
  p.lo += 2;
  printf("packed %llx %llx size %u\n", (unsigned long long)p.lo, (unsigned long long)p.hi, (unsigned)sizeof(Packed));
  StatusReg r;
  r.words[0] = 0xffffffffu;
  r.words[1] = 0;
  show("ones", r.bits);
  u32 x = r.bits.offset;
  return (int)(x & 0x7f) + v.field<4, 3>();
}
)SRC"},
    // A ring buffer template over raw slots built with placement new and destroyed explicitly, a
    // visitor member template, a block pool template behind class operator new and delete that
    // gives null when it is full.
    {"RingBufferAndBlockPoolTemplatesWithPlacementNew", R"SRC(inline void *operator new(unsigned, void *p) throw() { return p; }
template <class T, unsigned N> class Ring {
  union Slot { char bytes[sizeof(T)]; double align; };
  Slot slots_[N];
  unsigned head_, tail_, count_;
  T *at(unsigned i) { return reinterpret_cast<T *>(slots_[i].bytes); }
  const T *at(unsigned i) const { return reinterpret_cast<const T *>(slots_[i].bytes); }
public:
  Ring() : head_(0), tail_(0), count_(0) {}
  ~Ring() { while (count_) pop(); }
  bool push(const T &v) {
    if (count_ == N) return false;
    new (at(tail_)) T(v);
    tail_ = (tail_ + 1) % N;
    ++count_;
    return true;
  }
  void pop() { at(head_)->~T(); head_ = (head_ + 1) % N; --count_; }
  T &front() { return *at(head_); }
  const T &operator[](unsigned i) const { return *at((head_ + i) % N); }
  unsigned size() const { return count_; }
  bool full() const { return count_ == N; }
  template <class F> void each(F f) const { for (unsigned i = 0; i < count_; ++i) f((*this)[i]); }
};
static int live = 0;
struct Msg {
  int id;
  char text[12];
  Msg(int i, const char *t) : id(i) { ++live; strcpy_(text, t); }
  Msg(const Msg &o) : id(o.id) { ++live; strcpy_(text, o.text); }
  ~Msg() { --live; }
  static void strcpy_(char *d, const char *s) { while ((*d++ = *s++)) {} }
};
struct PrintMsg { void operator()(const Msg &m) const { printf(" [%d %s]", m.id, m.text); } };
struct SumInts { int *total; SumInts(int *t) : total(t) {} void operator()(int v) const { *total += v; } };
template <unsigned Size, unsigned Count> class Pool {
  union Block { Block *next; char data[Size]; };
  Block blocks_[Count];
  Block *free_;
  unsigned used_;
public:
  Pool() : free_(0), used_(0) { for (unsigned i = 0; i < Count; ++i) { blocks_[i].next = free_; free_ = &blocks_[i]; } }
  void *alloc() { if (!free_) return 0; Block *b = free_; free_ = b->next; ++used_; return b; }
  void release(void *p) { Block *b = static_cast<Block *>(p); b->next = free_; free_ = b; --used_; }
  unsigned used() const { return used_; }
  bool owns(const void *p) const { return p >= (const void *)blocks_ && p < (const void *)(blocks_ + Count); }
};
static Pool<32, 4> pool;
struct Node {
  int value;
  Node *next;
  Node(int v, Node *n) : value(v), next(n) { ++live; }
  ~Node() { --live; }
  static void *operator new(unsigned size) throw() { (void)size; return pool.alloc(); }
  static void operator delete(void *p) { if (p) pool.release(p); }
};
static Node *push_front(Node *head, int v) {
  Node *n = new Node(v, head);
  if (!n) { printf("  pool empty at %d\n", v); return head; }
  return n;
}
int main() {
  {
    Ring<Msg, 3> r;
    bool p1 = r.push(Msg(1, "one"));
    bool p2 = r.push(Msg(2, "two"));
    bool p3 = r.push(Msg(3, "three"));
    bool p4 = r.push(Msg(4, "four"));
    printf("push %d %d %d %d live %d\n", p1, p2, p3, p4, live);
    r.each(PrintMsg());
    printf("\n");
    r.pop();
    r.push(Msg(5, "five"));
    r.front().id += 100;
    r.each(PrintMsg());
    printf(" size %u full %d live %d\n", r.size(), r.full(), live);
  }
  printf("after ring live %d\n", live);
  Ring<int, 5> ri;
  for (int i = 1; i <= 12; ++i) { if (ri.full()) ri.pop(); ri.push(i * i); }
  int total = 0;
  ri.each(SumInts(&total));
  printf("ints total %d first %d\n", total, ri[0]);
  Node *list = 0;
  for (int i = 0; i < 6; ++i) list = push_front(list, i * 10);
  printf("pool used %u live %d owns %d\n", pool.used(), live, pool.owns(list));
  int s = 0;
  while (list) { Node *n = list->next; s += list->value; delete list; list = n; }
  printf("sum %d used %u live %d\n", s, pool.used(), live);
  list = push_front(0, 7);
  delete list;
  Node *none = 0;
  delete none;
  return (int)pool.used() + live;
}
)SRC"},
    // Conversions between unsigned long long, long long, float and double at the edges of their
    // ranges, classes converting to long long and double, running statistics in float and double,
    // narrowing conversions.
    {"ConversionsBetweenLongLongUnsignedFloatAndDouble", R"SRC(typedef long long i64;
typedef unsigned long long u64;
class Sample {
  i64 raw_;
public:
  Sample(i64 r) : raw_(r) {}
  operator i64() const { return raw_; }
  Sample operator+(const Sample &o) const { return Sample(raw_ + o.raw_); }
  float as_float() const { return (float)raw_; }
  double as_double() const { return (double)raw_; }
};
struct Celsius {
  float v;
  explicit Celsius(float f) : v(f) {}
  operator double() const { return v; }
};
struct Stats {
  u64 n;
  double mean, m2;
  float fmin, fmax;
  Stats() : n(0), mean(0), m2(0), fmin(1e30f), fmax(-1e30f) {}
  void add(float x) {
    ++n;
    double d = x - mean;
    mean += d / n;
    m2 += d * (x - mean);
    if (x < fmin) fmin = x;
    if (x > fmax) fmax = x;
  }
  double variance() const { return n > 1 ? m2 / (double)(n - 1) : 0.0; }
};
static u64 to_u64(double d) { return (u64)d; }
static i64 to_i64(float f) { return (i64)f; }
static unsigned to_u32(double d) { return (unsigned)d; }
static float from_u64(u64 v) { return (float)v; }
static double dfrom_u64(u64 v) { return (double)v; }
static double dfrom_u32(unsigned v) { return v; }
int main() {
  u64 vals[] = {0, 1, 0x7fffffffULL, 0x80000000ULL, 0xffffffffULL, 0x100000001ULL, 0x7fffffffffffffffULL,
                0x8000000000000000ULL, 0x8000000000000001ULL, 0xfffffffffffff800ULL, 0xffffffffffffffffULL, 0x20000000000001ULL};
  for (unsigned i = 0; i < sizeof vals / sizeof vals[0]; ++i)
    printf("u64 %llx -> f %.9g d %.17g\n", vals[i], (double)from_u64(vals[i]), dfrom_u64(vals[i]));
  double ds[] = {0.0, 0.99, 1.5, 2147483647.0, 2147483648.0, 4294967295.0, 9.2233720368547758e18, 1.8446744073709550e19, 12345678901234.5};
  for (unsigned i = 0; i < sizeof ds / sizeof ds[0]; ++i)
    printf("d %.17g -> u64 %llu u32 %u\n", ds[i], to_u64(ds[i]), ds[i] < 4294967296.0 ? to_u32(ds[i]) : 0u);
  float fs[] = {-1.5f, -0.5f, 3.999f, -2147483648.0f, 1e15f, -9.2e18f, 16777217.0f};
  for (unsigned i = 0; i < sizeof fs / sizeof fs[0]; ++i) printf("f %.9g -> i64 %lld int %d\n", (double)fs[i], to_i64(fs[i]), fs[i] > -2147483649.0f && fs[i] < 2147483648.0f ? (int)fs[i] : 0);
  printf("u32 %.1f %.1f\n", dfrom_u32(0xffffffffu), dfrom_u32(0x80000000u));
  Sample a(1LL << 40), b(-(1LL << 33) - 7);
  Sample c = a + b;
  i64 ci = c;
  printf("sample %lld %.3f %.3f %lld\n", ci, (double)c.as_float(), c.as_double(), c * 3 + 1);
  Celsius t(36.6f);
  double dt = t;
  float back = (float)dt;
  printf("celsius %.6f %.6f eq %d\n", dt, (double)back, back == t.v);
  Stats s;
  float data[] = {2.5f, 3.25f, -1.0f, 7.75f, 0.125f, 4.0f};
  for (int i = 0; i < 6; ++i) s.add(data[i]);
  printf("stats n %llu mean %.6f var %.6f min %.3f max %.3f\n", s.n, s.mean, s.variance(), (double)s.fmin, (double)s.fmax);
  unsigned short us = 65535;
  short ss = (short)us;
  signed char sc = (signed char)200;
  unsigned char uc = (unsigned char)-3;
  i64 wide = ss * (i64)us;
  u64 mix = uc * 0x1000000000ULL + sc;
  printf("narrow %d %d %u %lld %llu\n", ss, sc, uc, wide, mix);
  float f1 = 0.1f;
  double d1 = f1;
  printf("float %.17g %d %d\n", d1, f1 == 0.1, (float)0.1 == f1);
  i64 neg = -7;
  u64 un = 2;
  printf("mixed %d %llu %lld %lld\n", neg < (i64)un, neg + un, neg / 2, neg % 2);
  double big = 1e300;
  float inf = (float)big;
  printf("inf %d %d\n", inf > 1e38f, -inf < 0);
  return (int)(to_u64(300.7) & 0xff);
}
)SRC"},
    // A command shell class template over a static table of pointers to the owner's member
    // functions, a table of pointers to data members of several types, parsing of decimal and
    // hexadecimal arguments.
    {"CommandShellTemplateWithMemberFunctionAndDataMemberTables", R"SRC(struct Settings {
  int baud;
  int retries;
  short timeout;
  bool echo;
  char name[8];
};
struct Field {
  const char *key;
  enum Kind { Int, Short, Bool } kind;
  int Settings::*ip;
  short Settings::*sp;
  bool Settings::*bp;
};
static const Field fields[] = {
  {"baud", Field::Int, &Settings::baud, 0, 0},
  {"retries", Field::Int, &Settings::retries, 0, 0},
  {"timeout", Field::Short, 0, &Settings::timeout, 0},
  {"echo", Field::Bool, 0, 0, &Settings::echo},
};
static int parse_int(const char *s, int *out) {
  int sign = 1, v = 0, n = 0;
  if (*s == '-') { sign = -1; ++s; }
  if (s[0] == '0' && s[1] == 'x') {
    s += 2;
    for (; *s; ++s, ++n) {
      char c = *s;
      int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (d < 0) return 0;
      v = v * 16 + d;
    }
  } else {
    for (; *s; ++s, ++n) { if (*s < '0' || *s > '9') return 0; v = v * 10 + (*s - '0'); }
  }
  *out = sign * v;
  return n > 0;
}
template <class Owner> class Shell {
public:
  typedef int (Owner::*Handler)(int argc, char **argv);
  struct Command { const char *name; Handler fn; int min_args; const char *help; };
  Shell(Owner &o, const Command *cmds, int n) : owner_(o), cmds_(cmds), n_(n), errors_(0) {}
  int exec(const char *line) {
    char buf[64];
    char *argv[8];
    int argc = 0;
    strcpy_n(buf, line, sizeof buf);
    for (char *p = buf; *p && argc < 8;) {
      while (*p == ' ') *p++ = 0;
      if (!*p) break;
      argv[argc++] = p;
      while (*p && *p != ' ') ++p;
    }
    if (argc == 0) return 0;
    for (int i = 0; i < n_; ++i) {
      if (strcmp(cmds_[i].name, argv[0]) != 0) continue;
      if (argc - 1 < cmds_[i].min_args) { ++errors_; printf("  %s: needs %d args\n", argv[0], cmds_[i].min_args); return -1; }
      return (owner_.*cmds_[i].fn)(argc, argv);
    }
    ++errors_;
    printf("  unknown '%s'\n", argv[0]);
    return -1;
  }
  void help() const { for (int i = 0; i < n_; ++i) printf("  %-6s %s\n", cmds_[i].name, cmds_[i].help); }
  int errors() const { return errors_; }
private:
  static void strcpy_n(char *d, const char *s, unsigned n) { unsigned i = 0; for (; i + 1 < n && s[i]; ++i) d[i] = s[i]; d[i] = 0; }
  Owner &owner_;
  const Command *cmds_;
  int n_;
  int errors_;
};
class Device {
public:
  Settings s;
  Device() { s.baud = 9600; s.retries = 3; s.timeout = 100; s.echo = false; strcpy_(s.name, "dev0"); }
  static void strcpy_(char *d, const char *src) { while ((*d++ = *src++)) {} }
  int set(int, char **argv) {
    int v;
    if (!parse_int(argv[2], &v)) { printf("  bad number %s\n", argv[2]); return -2; }
    for (unsigned i = 0; i < sizeof fields / sizeof fields[0]; ++i) {
      const Field &f = fields[i];
      if (strcmp(f.key, argv[1]) != 0) continue;
      switch (f.kind) {
      case Field::Int: s.*f.ip = v; break;
      case Field::Short: s.*f.sp = (short)v; break;
      case Field::Bool: s.*f.bp = v != 0; break;
      }
      return 0;
    }
    printf("  no field %s\n", argv[1]);
    return -3;
  }
  int show(int, char **) {
    for (unsigned i = 0; i < sizeof fields / sizeof fields[0]; ++i) {
      const Field &f = fields[i];
      int v = f.kind == Field::Int ? s.*f.ip : f.kind == Field::Short ? s.*f.sp : (int)(s.*f.bp);
      printf("  %s=%d\n", f.key, v);
    }
    return 0;
  }
  int rename(int, char **argv) { if (strlen(argv[1]) >= sizeof s.name) return -4; strcpy_(s.name, argv[1]); printf("  name %s\n", s.name); return 0; }
  int sum(int argc, char **argv) { int t = 0, v; for (int i = 1; i < argc; ++i) if (parse_int(argv[i], &v)) t += v; printf("  sum %d\n", t); return t; }
};
static const Shell<Device>::Command commands[] = {
  {"set", &Device::set, 2, "set a field"},
  {"show", &Device::show, 0, "show fields"},
  {"name", &Device::rename, 1, "rename"},
  {"sum", &Device::sum, 1, "add numbers"},
};
int main() {
  Device d;
  Shell<Device> sh(d, commands, 4);
  sh.help();
  const char *script[] = {"show", "set baud 115200", "set timeout 0x1f4", "set echo 1", "set parity 2", "set baud x9",
                          "name uart1", "name waytoolongname", "sum 1 2 3 -4 0x10", "sum", "bogus arg", "   ", "show"};
  int rc = 0;
  for (unsigned i = 0; i < sizeof script / sizeof script[0]; ++i) {
    int r = sh.exec(script[i]);
    printf("> '%s' = %d\n", script[i], r);
    rc += r;
  }
  printf("errors %d rc %d\n", sh.errors(), rc);
  return sh.errors();
}
)SRC"},
    // A table class template with a default argument whose constructors, member templates, nested
    // iterator class and static table of pointers to its member functions are defined outside it,
    // a rebinding member template, names of a dependent base through this->, a conversion function
    // template, recursive enumerators.
    {"MembersAndMemberTemplatesOfClassTemplatesDefinedOutside", R"SRC(template <class T, unsigned N = 4> class Table {
public:
  enum { capacity = N };
  typedef T value_type;
  typedef bool (Table::*Check)(const T &) const;
  Table();
  template <class U> Table(const U *src, unsigned n);
  bool add(const T &v);
  template <class F> unsigned remove_if(F f);
  template <class U> U total() const;
  bool positive(const T &v) const { return v > T(); }
  bool small(const T &v) const { return v < T(10); }
  unsigned size() const { return n_; }
  const T &operator[](unsigned i) const { return items_[i]; }
  static const Check checks[2];
  template <class U> struct Rebind { typedef Table<U, N> other; };
  class Iter;
  Iter begin() const;
  Iter end() const;
private:
  T items_[N];
  unsigned n_;
};
template <class T, unsigned N> class Table<T, N>::Iter {
  const Table *t_;
  unsigned i_;
public:
  Iter(const Table *t, unsigned i) : t_(t), i_(i) {}
  const T &operator*() const { return (*t_)[i_]; }
  Iter &operator++() { ++i_; return *this; }
  bool operator!=(const Iter &o) const { return i_ != o.i_; }
};
template <class T, unsigned N> const typename Table<T, N>::Check Table<T, N>::checks[2] = {&Table<T, N>::positive, &Table<T, N>::small};
template <class T, unsigned N> Table<T, N>::Table() : n_(0) {}
template <class T, unsigned N> template <class U> Table<T, N>::Table(const U *src, unsigned n) : n_(0) {
  for (unsigned i = 0; i < n; ++i) add(T(src[i]));
}
template <class T, unsigned N> bool Table<T, N>::add(const T &v) {
  if (n_ == N) return false;
  for (unsigned k = 0; k < 2; ++k)
    if (!(this->*checks[k])(v)) { printf("  reject %d by check %u\n", (int)v, k); return false; }
  items_[n_++] = v;
  return true;
}
template <class T, unsigned N> template <class F> unsigned Table<T, N>::remove_if(F f) {
  unsigned out = 0, removed = 0;
  for (unsigned i = 0; i < n_; ++i) {
    if (f(items_[i])) ++removed;
    else items_[out++] = items_[i];
  }
  n_ = out;
  return removed;
}
template <class T, unsigned N> template <class U> U Table<T, N>::total() const {
  U s = U();
  for (unsigned i = 0; i < n_; ++i) s += U(items_[i]);
  return s;
}
template <class T, unsigned N> typename Table<T, N>::Iter Table<T, N>::begin() const { return Iter(this, 0); }
template <class T, unsigned N> typename Table<T, N>::Iter Table<T, N>::end() const { return Iter(this, n_); }
struct IsOdd { template <class T> bool operator()(const T &v) const { return (int)v % 2 != 0; } };
template <class T> struct Base {
  T stored;
  Base() : stored(T(7)) {}
  T get() const { return stored; }
  static int made;
};
template <class T> int Base<T>::made = 0;
template <class T> struct Derived : Base<T> {
  T twice() const { return this->get() * 2 + this->stored; }
  int count() { return ++Base<T>::made; }
};
template <> struct Base<char> { template <class U> struct Inner { U u; }; char stored; Base() : stored('c') {} char get() const { return stored; } static int made; };
int Base<char>::made = 100;
struct Converter {
  double v;
  Converter(double d) : v(d) {}
  template <class T> operator T() const { return T(v * 2); }
};
template <class T, class U> struct Pair { T first; U second; };
template <class T, class U> Pair<T, U> make_pair(T a, U b) { Pair<T, U> p = {a, b}; return p; }
template <class P> int sum_pair(const P &p) { return (int)(p.first + p.second); }
template <int N> struct Fib { enum { value = Fib<N - 1>::value + Fib<N - 2>::value }; };
template <> struct Fib<0> { enum { value = 0 }; };
template <> struct Fib<1> { enum { value = 1 }; };
template <class T, int Size = sizeof(T) * 2> struct Hex { static int width() { return Size; } };
int main() {
  Table<int> t;
  int in[] = {5, -2, 8, 12, 3, 1, 9};
  for (unsigned i = 0; i < 7; ++i) printf("add %d -> %d\n", in[i], t.add(in[i]));
  printf("size %u cap %d total %d %.1f\n", t.size(), (int)Table<int>::capacity, t.total<int>(), t.total<double>());
  unsigned removed = t.remove_if(IsOdd());
  printf("removed odd %u size %u\n", removed, t.size());
  double src[] = {1.5, 2.5, 3.5};
  Table<double, 8> td(src, 3);
  Table<int, 8>::Rebind<long>::other tl(src, 3);
  for (Table<double, 8>::Iter it = td.begin(); it != td.end(); ++it) printf("  d %.1f\n", *it);
  printf("long total %ld size %u\n", tl.total<long>(), tl.size());
  Derived<int> d;
  Derived<int> d2;
  int c1 = d.count();
  int c2 = d2.count();
  printf("derived %d %d %d made %d\n", d.twice(), c1, c2, Base<int>::made);
  Derived<char> dc;
  printf("char %c %d\n", dc.get(), dc.count());
  Converter cv(2.25);
  int ci = cv;
  double cd = cv;
  long cl = cv;
  printf("conv %d %.2f %ld\n", ci, cd, cl);
  printf("pair %d %d\n", sum_pair(make_pair(3, 4.5)), sum_pair(make_pair('a', 1L)));
  printf("fib %d %d hex %d %d\n", (int)Fib<10>::value, (int)Fib<20>::value, Hex<short>::width(), Hex<double, 3>::width());
  return (int)t.size();
}
)SRC"},
    // A chain of event handlers through virtual functions that throw fault classes, handlers that
    // classify by dynamic_cast and rethrow fatal faults, enumerations, strings, doubles,
    // characters and pointers thrown and caught by their types.
    {"HandlerChainsThrowingFaultsCaughtByClassEnumerationAndPointer", R"SRC(struct Fault {
  int code;
  explicit Fault(int c) : code(c) {}
  virtual ~Fault() {}
  virtual const char *what() const { return "fault"; }
};
struct BusFault : Fault { unsigned addr; BusFault(unsigned a) : Fault(2), addr(a) {} const char *what() const { return "bus"; } };
struct Watchdog : Fault { Watchdog() : Fault(9) {} const char *what() const { return "watchdog"; } };
enum Severity { Info, Warn, Fatal };
class Handler {
public:
  virtual ~Handler() {}
  virtual bool handle(int event) = 0;
  Handler *next;
  Handler() : next(0) {}
};
class Chain {
  Handler *first_;
public:
  Chain() : first_(0) {}
  void add(Handler *h) { h->next = first_; first_ = h; }
  int dispatch(int ev) {
    int depth = 0;
    for (Handler *h = first_; h; h = h->next, ++depth)
      if (h->handle(ev)) return depth;
    throw Fault(ev);
  }
};
class RangeHandler : public Handler {
  int lo_, hi_;
  const char *name_;
public:
  RangeHandler(int lo, int hi, const char *n) : lo_(lo), hi_(hi), name_(n) {}
  bool handle(int ev) {
    if (ev < lo_ || ev > hi_) return false;
    if (ev == hi_) throw BusFault(0x1000u + ev);
    printf("  %s took %d\n", name_, ev);
    return true;
  }
};
class Counter : public Handler {
public:
  int seen;
  Counter() : seen(0) {}
  bool handle(int ev) { ++seen; if (ev == 77) throw Watchdog(); return false; }
};
static const char *severity_name(Severity s) {
  switch (s) { case Info: return "info"; case Warn: return "warn"; case Fatal: return "fatal"; }
  return "?";
}
static Severity classify(const Fault &f) {
  if (dynamic_cast<const Watchdog *>(&f)) return Fatal;
  if (const BusFault *b = dynamic_cast<const BusFault *>(&f)) return b->addr > 0x1010 ? Fatal : Warn;
  return Info;
}
static int process(Chain &c, int ev) {
  try {
    return c.dispatch(ev);
  } catch (const BusFault &b) {
    printf("  bus fault at %x (%s)\n", b.addr, severity_name(classify(b)));
    return -1;
  } catch (Fault &f) {
    printf("  %s %d (%s)\n", f.what(), f.code, severity_name(classify(f)));
    if (classify(f) == Fatal) throw;
    return -2;
  }
}
static int thrown_enum(int k) {
  try {
    if (k == 0) throw Warn;
    if (k == 1) throw "text";
    if (k == 2) throw 2.5;
    if (k == 3) throw (unsigned char)200;
    if (k == 4) { static BusFault bf(0xbeef); throw &bf; }
    return 0;
  } catch (Severity s) {
    return 10 + s;
  } catch (const char *t) {
    return 20 + (int)strlen(t);
  } catch (double d) {
    return 30 + (int)(d * 2);
  } catch (Fault *f) {
    return 50 + f->code;
  } catch (...) {
    return 40;
  }
}
int main() {
  Chain chain;
  Counter counter;
  RangeHandler low(0, 9, "low"), mid(10, 19, "mid"), high(20, 99, "high");
  chain.add(&high);
  chain.add(&mid);
  chain.add(&low);
  chain.add(&counter);
  int evs[] = {3, 15, 9, 19, 40, 99, 100, -4};
  for (unsigned i = 0; i < sizeof evs / sizeof evs[0]; ++i) {
    int r = process(chain, evs[i]);
    printf("event %d -> %d\n", evs[i], r);
  }
  try {
    process(chain, 77);
    printf("not reached\n");
  } catch (const Fault &f) {
    printf("fatal %s escaped, counter %d\n", f.what(), counter.seen);
  }
  for (int k = 0; k < 6; ++k) printf("thrown %d -> %d\n", k, thrown_enum(k));
  return counter.seen;
}
)SRC"},
    // Using-declarations bringing a base's operators, overloads, protected members and types into
    // a derived class, also through a private base, namespace aliases of aliases, using-
    // declarations in namespaces, members named through their classes.
    {"UsingDeclarationsOfBaseOperatorsTypesAndOverloads", R"SRC(namespace io {
struct Stream {
  int written;
  Stream() : written(0) {}
  Stream &operator<<(int v) { written += 4; printf("  int %d\n", v); return *this; }
  Stream &operator<<(const char *s) { written += (int)strlen(s); printf("  str %s\n", s); return *this; }
  void put(int v) { *this << v; }
  void put(const char *s) { *this << s; }
protected:
  int flush_count() const { return written / 4; }
  typedef int size_type;
  enum { Block = 16 };
};
}
struct Logger : io::Stream {
  using io::Stream::operator<<;
  using io::Stream::put;
  using io::Stream::flush_count;
  using io::Stream::size_type;
  Logger &operator<<(double d) { written += 8; printf("  dbl %.2f\n", d); return *this; }
  void put(double d) { *this << d; }
  size_type blocks() const { return written / Block + 1; }
};
struct Quiet : private io::Stream {
  using io::Stream::written;
  using io::Stream::put;
  void put(char c) { written += 1; printf("  char %c\n", c); }
};
namespace lib {
  namespace v1 { int version() { return 1; } struct Obj { int x; }; int peek(const Obj &o) { return o.x; } }
  namespace v2 { int version() { return 2; } }
  using v1::Obj;
  using v1::peek;
  int current() { using namespace v2; return version(); }
}
namespace alias_a = lib::v1;
namespace alias_b = alias_a;
struct Shape { virtual ~Shape() {} virtual int area() const { return 0; } int id() const { return 1; } };
struct Square : Shape {
  int s;
  Square(int k) : s(k) {}
  int area() const { return s * s; }
  int id() const { return 2; }
  int base_area() const { return Shape::area(); }
};
struct Tagged : Square {
  Tagged() : Square(5) {}
  using Square::id;
  int id(int extra) const { return 100 + extra; }
};
int main() {
  Logger log;
  log << 5 << "five" << 2.5;
  log.put(7);
  log.put("seven");
  log.put(0.25);
  printf("written %d blocks %d flushes %d\n", log.written, log.blocks(), log.flush_count());
  Quiet q;
  q.put('x');
  q.put(3);
  q.put("abc");
  printf("quiet %d\n", q.written);
  lib::Obj o = {41};
  printf("lib %d %d %d %d\n", lib::peek(o), peek(o), lib::current(), alias_b::version());
  Tagged t;
  Shape *sp = &t;
  printf("ids %d %d %d %d area %d %d %d\n", t.id(), t.id(3), t.Shape::id(), sp->id(), sp->area(), t.base_area(), t.Square::area());
  Square *sq = &t;
  printf("qualified %d %d %d\n", sq->Shape::area(), t.Tagged::id(), (&t)->Square::id());
  return log.written;
}
)SRC"},
    // One task on two intrusive lists chosen by a pointer-to-data-member template argument,
    // iterators that find the owner from the link, sorted insertion with function objects,
    // unlinking while the lists are walked.
    {"IntrusiveRunAndTimerQueuesChosenByPointerToMemberArguments", R"SRC(struct Link {
  Link *prev, *next;
  Link() : prev(this), next(this) {}
  bool linked() const { return next != this; }
  void unlink() { prev->next = next; next->prev = prev; prev = next = this; }
  void insert_after(Link *l) { next = l->next; prev = l; l->next->prev = this; l->next = this; }
};
template <class T, Link T::*L> class List {
  Link head_;
  static T *owner(Link *l) {
    return reinterpret_cast<T *>(reinterpret_cast<char *>(l) - reinterpret_cast<char *>(&(reinterpret_cast<T *>(0)->*L)));
  }
public:
  class iterator {
    Link *at_;
  public:
    explicit iterator(Link *l) : at_(l) {}
    T &operator*() const { return *owner(at_); }
    T *operator->() const { return owner(at_); }
    iterator &operator++() { at_ = at_->next; return *this; }
    iterator operator++(int) { iterator t(*this); at_ = at_->next; return t; }
    bool operator==(const iterator &o) const { return at_ == o.at_; }
    bool operator!=(const iterator &o) const { return at_ != o.at_; }
  };
  ~List() { while (head_.linked()) head_.next->unlink(); }
  void push_back(T &t) { (t.*L).insert_after(head_.prev); }
  void push_front(T &t) { (t.*L).insert_after(&head_); }
  iterator begin() { return iterator(head_.next); }
  iterator end() { return iterator(&head_); }
  bool empty() const { return !head_.linked(); }
  T &front() { return *owner(head_.next); }
  unsigned size() { unsigned n = 0; for (iterator i = begin(); i != end(); ++i) ++n; return n; }
  template <class P> void insert_sorted(T &t, P before) {
    iterator i = begin();
    while (i != end() && !before(t, *i)) ++i;
    Link *at = i == end() ? head_.prev : (&((*i).*L))->prev;
    (t.*L).insert_after(at);
  }
};
struct Task {
  const char *name;
  int prio;
  unsigned due;
  Link run_link;
  Link timer_link;
  Task(const char *n, int p, unsigned d) : name(n), prio(p), due(d) {}
};
struct ByPrio { bool operator()(const Task &a, const Task &b) const { return a.prio > b.prio; } };
struct ByDue { bool operator()(const Task &a, const Task &b) const { return a.due < b.due; } };
typedef List<Task, &Task::run_link> RunQueue;
typedef List<Task, &Task::timer_link> TimerQueue;
static void show(const char *t, RunQueue &q) {
  printf("%s:", t);
  for (RunQueue::iterator i = q.begin(); i != q.end(); ++i) printf(" %s/%d", i->name, (*i).prio);
  printf(" (%u)\n", q.size());
}
static void show(const char *t, TimerQueue &q) {
  printf("%s:", t);
  for (TimerQueue::iterator i = q.begin(); i != q.end(); i++) printf(" %s@%u", i->name, i->due);
  printf("\n");
}
int main() {
  Task a("idle", 0, 500), b("net", 5, 20), c("ui", 3, 100), d("log", 1, 20), e("irq", 9, 5);
  RunQueue run;
  TimerQueue timers;
  Task *all[] = {&a, &b, &c, &d, &e};
  for (int i = 0; i < 5; ++i) { run.insert_sorted(*all[i], ByPrio()); timers.insert_sorted(*all[i], ByDue()); }
  show("run", run);
  show("timers", timers);
  unsigned now = 0;
  while (!timers.empty()) {
    Task &t = *timers.begin();
    now = t.due;
    t.timer_link.unlink();
    if (t.prio >= 3) { t.run_link.unlink(); run.push_front(t); }
    else { t.run_link.unlink(); run.push_back(t); }
    printf("t=%u fire %s front %s\n", now, t.name, run.front().name);
  }
  show("run", run);
  c.run_link.unlink();
  show("without ui", run);
  {
    RunQueue other;
    other.push_back(c);
    show("other", other);
  }
  printf("ui linked %d\n", c.run_link.linked());
  return (int)run.size();
}
)SRC"},
};

// The fixture is empty because a program needs nothing set up or shared between runs: everything a
// test uses comes from its parameter, one element of firmware_programs. Each element therefore
// becomes a separate test, and a failed check in one program does not keep the others from
// running. The type parameter has to match the element type of that array, since the values handed
// to the suite below are converted to it.
class CxxFirmwarePrograms : public ::testing::TestWithParam<an_embedded_program> {};

// The body is the same for each program, so a new case needs only a new element in
// firmware_programs. No expected output is kept beside the sources. The sources call printf,
// strlen, strcmp and the like without including or declaring them, so they do not compile alone as
// they stand; a program that needs something rarer declares it itself, as the singleton program
// does with atexit and the ring buffer program with placement operator new. Their main functions
// return computed values, for example Log2<256>::value, which is 8, or 31 + 1 = 32 from mask(5)
// and abs(-1).
TEST_P(CxxFirmwarePrograms, RunAsGppBuildsOnBothRoutes) { expect_embedded_program_runs_as_gpp(GetParam()); }

// ValuesIn makes one parameter of each array element, so the tests grow with the table and no
// count has to be kept in step. The last argument gives the suffix of each test's name, after
// Programs/CxxFirmwarePrograms.RunAsGppBuildsOnBothRoutes/, which is what a --gtest_filter pattern
// matches when one program is run alone. GoogleTest accepts only non-empty suffixes of letters,
// digits and underscores, and no two alike within the suite; a name with a space or a hyphen, or a
// repeated one, stops the whole test binary at registration rather than failing one test.
INSTANTIATE_TEST_SUITE_P(Programs, CxxFirmwarePrograms, ::testing::ValuesIn(firmware_programs), program_name);

} // namespace
