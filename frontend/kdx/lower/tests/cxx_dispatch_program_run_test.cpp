// Larger C++98 programs in the style of embedded code (embedded_program_support.h): dispatch
// through class hierarchies and pointers to members, exceptions and objects of static storage,
// template metaprograms.
#include <gtest/gtest.h>

#include <string>

#include "embedded_program_support.h"

namespace {

// Dispatch through class hierarchies and pointers to members.
const an_embedded_program dispatch_programs[] = {
    // An event queue of bound member calls: a template behind an abstract base, cloned by placement
    // new into fixed slots, compared to cancel them, re-posted with delays; pointers to members of
    // a base called on a derived object and back.
    {"EventQueueOfBoundMemberCallsClonedIntoSlots", R"SRC(// An event queue of bound member calls: pointers to member functions of several classes,
// wrapped by a template behind a non-template base, posted with arguments, a deferred
// queue, and dispatch through a base class's pointer to a derived class's member.
class Delegate {
public:
  virtual ~Delegate() {}
  virtual void call(int arg) = 0;
  virtual Delegate *clone(void *where) const = 0;
  virtual bool same(const Delegate &o) const = 0;
  virtual const void *target() const = 0;
};
inline void *operator new(unsigned, void *p) { return p; }
template <class C> class MemberDelegate : public Delegate {
public:
  typedef void (C::*Fn)(int);
  MemberDelegate(C *o, Fn f) : obj(o), fn(f) {}
  void call(int a) { (obj->*fn)(a); }
  Delegate *clone(void *where) const { return new (where) MemberDelegate(*this); }
  bool same(const Delegate &o) const {
    if (o.target() != obj) return false;
    const MemberDelegate *m = static_cast<const MemberDelegate *>(&o);
    return m->fn == fn;
  }
  const void *target() const { return obj; }
private:
  C *obj;
  Fn fn;
};
class FreeDelegate : public Delegate {
  void (*fn)(int);
public:
  explicit FreeDelegate(void (*f)(int)) : fn(f) {}
  void call(int a) { fn(a); }
  Delegate *clone(void *where) const { return new (where) FreeDelegate(*this); }
  bool same(const Delegate &o) const { return o.target() == 0 && static_cast<const FreeDelegate &>(o).fn == fn; }
  const void *target() const { return 0; }
};
class EventQueue {
  enum { MAX = 16, SLOT = 32 };
  struct Entry {
    union { char buf[SLOT]; void *align; } store;
    int arg;
    int when;
    Delegate *d() { return reinterpret_cast<Delegate *>(store.buf); }
  };
  Entry q[MAX];
  int head, count, now;
public:
  EventQueue() : head(0), count(0), now(0) {}
  ~EventQueue() { while (count) { q[head].d()->~Delegate(); head = (head + 1) % MAX; --count; } }
  template <class C> bool post(C *o, void (C::*f)(int), int arg, int delay = 0) {
    return push(MemberDelegate<C>(o, f), arg, delay);
  }
  bool post(void (*f)(int), int arg, int delay = 0) { return push(FreeDelegate(f), arg, delay); }
  bool push(const Delegate &d, int arg, int delay) {
    if (count == MAX) return false;
    Entry &e = q[(head + count) % MAX];
    d.clone(e.store.buf);
    e.arg = arg;
    e.when = now + delay;
    ++count;
    return true;
  }
  int cancel(const Delegate &d) {
    int removed = 0;
    for (int i = 0; i < count; ++i) {
      Entry &e = q[(head + i) % MAX];
      if (e.d()->same(d)) { e.when = -1; ++removed; }
    }
    return removed;
  }
  int run(int ticks) {
    int done = 0;
    for (int t = 0; t < ticks; ++t, ++now) {
      int n = count;
      for (int i = 0; i < n; ++i) {
        Entry e = q[head];
        head = (head + 1) % MAX;
        --count;
        Delegate *d = reinterpret_cast<Delegate *>(e.store.buf);
        if (e.when < 0) { d->~Delegate(); continue; }
        if (e.when > now) { push(*d, e.arg, e.when - now); d->~Delegate(); continue; }
        printf("[t%d] ", now);
        d->call(e.arg);
        d->~Delegate();
        ++done;
      }
    }
    return done;
  }
  int pending() const { return count; }
};
static EventQueue queue;
struct Led {
  const char *name;
  int level;
  explicit Led(const char *n) : name(n), level(0) {}
  void set(int v) { level = v; printf("%s set %d\n", name, v); }
  void blink(int n) {
    level = !level;
    printf("%s blink %d level %d\n", name, n, level);
    if (n > 1) queue.post(this, &Led::blink, n - 1, 2);
  }
};
struct Sensor {
  int samples;
  int sum;
  Sensor() : samples(0), sum(0) {}
  virtual ~Sensor() {}
  virtual void sample(int v) { ++samples; sum += v; printf("sensor sample %d\n", v); }
};
struct Filtered : Sensor {
  int last;
  Filtered() : last(0) {}
  void sample(int v) { last = (last + v) / 2; printf("filtered %d -> %d\n", v, last); Sensor::sample(last); }
  void reset(int) { last = 0; samples = 0; sum = 0; printf("filtered reset\n"); }
};
static int ticks_seen = 0;
void tick(int v) { ticks_seen += v; printf("tick %d\n", v); }
int main() {
  Led red("red"), green("green");
  Filtered f;
  Sensor *s = &f;
  queue.post(&red, &Led::set, 1);
  queue.post(&green, &Led::blink, 3, 1);
  queue.post(s, &Sensor::sample, 10);
  queue.post(&f, &Filtered::reset, 0, 5);
  queue.post<Sensor>(&f, &Sensor::sample, 30, 1);
  queue.post(tick, 5);
  queue.post(tick, 7, 3);
  printf("pending %d\n", queue.pending());
  int cancelled = queue.cancel(FreeDelegate(tick));
  printf("cancelled %d\n", cancelled);
  int done = queue.run(8);
  printf("done %d pending %d samples %d sum %d ticks %d\n", done, queue.pending(), f.samples, f.sum, ticks_seen);
  void (Sensor::*ps)(int) = &Sensor::sample;
  (f.*ps)(4);
  void (Filtered::*pr)(int) = &Filtered::reset;
  (s->*static_cast<void (Sensor::*)(int)>(pr))(0);
  printf("red %d green %d samples %d\n", red.level, green.level, f.samples);
  queue.post(&red, &Led::blink, 2, 3);
  return queue.pending();
}
)SRC", ""},
    // Acyclic visitors found by dynamic_cast over a scene graph whose nodes reach one virtual base
    // through two interfaces: cross casts, casts to void *, typeid comparisons, a failed reference
    // cast caught as bad_cast.
    {"AcyclicVisitorsOverNodesWithAVirtualBase", R"SRC(#include <typeinfo>
// A scene graph with acyclic visitors found by dynamic_cast, nodes sharing a virtual base
// through two interfaces, casts between the interfaces, typeid names compared.
struct Node;
struct Visitor { virtual ~Visitor() {} };
struct Object {
  static int count;
  int oid;
  Object() : oid(++count) {}
  virtual ~Object() {}
  virtual const char *kind() const { return "object"; }
};
int Object::count = 0;
struct Drawable : virtual Object {
  int layer;
  Drawable() : layer(0) {}
  virtual void draw(int depth) const = 0;
};
struct Updatable : virtual Object {
  int ticks;
  Updatable() : ticks(0) {}
  virtual void update() { ++ticks; }
};
struct Node : Drawable, Updatable {
  Node *children[4];
  int n;
  Node() : n(0) {}
  void add(Node *c) { children[n++] = c; }
  virtual void accept(Visitor &v);
  void draw(int depth) const { printf("%*s%s#%d layer %d ticks %d\n", depth * 2, "", kind(), oid, layer, ticks); }
  const char *kind() const { return "node"; }
  virtual ~Node() { for (int i = 0; i < n; ++i) delete children[i]; }
};
struct Sprite;
struct Group;
struct SpriteVisitor { virtual void visit(Sprite &) = 0; virtual ~SpriteVisitor() {} };
struct GroupVisitor { virtual void visit(Group &) = 0; virtual ~GroupVisitor() {} };
struct Sprite : Node {
  int frame;
  Sprite(int f) : frame(f) {}
  void accept(Visitor &v) {
    if (SpriteVisitor *sv = dynamic_cast<SpriteVisitor *>(&v)) sv->visit(*this);
    else Node::accept(v);
  }
  void update() { Updatable::update(); frame = (frame + 1) % 4; }
  const char *kind() const { return "sprite"; }
};
struct Group : Node {
  void accept(Visitor &v) {
    if (GroupVisitor *gv = dynamic_cast<GroupVisitor *>(&v)) gv->visit(*this);
    for (int i = 0; i < n; ++i) children[i]->accept(v);
  }
  const char *kind() const { return "group"; }
};
void Node::accept(Visitor &v) { (void)v; printf("plain node %d\n", oid); }
struct Counter : Visitor, SpriteVisitor, GroupVisitor {
  int sprites, groups, frames;
  Counter() : sprites(0), groups(0), frames(0) {}
  void visit(Sprite &s) { ++sprites; frames += s.frame; }
  void visit(Group &) { ++groups; }
};
struct OnlySprites : Visitor, SpriteVisitor {
  void visit(Sprite &s) { s.update(); s.layer += 1; }
};
static void draw_tree(const Drawable *d, int depth) {
  d->draw(depth);
  const Node *n = dynamic_cast<const Node *>(d);
  if (n) for (int i = 0; i < n->n; ++i) draw_tree(n->children[i], depth + 1);
}
static const char *describe(Object *o) {
  if (dynamic_cast<Group *>(o)) return "is group";
  if (Sprite *s = dynamic_cast<Sprite *>(o)) return s->frame ? "animated sprite" : "sprite";
  if (dynamic_cast<Node *>(o)) return "bare node";
  return "other";
}
int main() {
  Group *root = new Group;
  Group *g = new Group;
  root->add(new Sprite(1));
  root->add(g);
  g->add(new Sprite(2));
  g->add(new Sprite(0));
  g->add(new Node);
  Counter c;
  root->accept(c);
  printf("sprites %d groups %d frames %d\n", c.sprites, c.groups, c.frames);
  OnlySprites os;
  root->accept(os);
  root->accept(os);
  draw_tree(root, 0);
  // casts between the interfaces through the virtual base
  Updatable *u = g->children[0];
  Drawable *d = dynamic_cast<Drawable *>(u);
  Object *o = u;
  printf("cross %d same %d obj %d %s\n", d == g->children[0], (void *)dynamic_cast<Node *>(o) == (void *)g->children[0], o->oid, describe(o));
  for (int i = 0; i < g->n; ++i) printf("child %d: %s %s\n", i, describe(g->children[i]), g->children[i]->kind());
  printf("typeid %d %d %d\n", typeid(*u) == typeid(Sprite), typeid(*root) == typeid(*g), typeid(*o) == typeid(Node));
  void *whole = dynamic_cast<void *>(d);
  printf("whole %d\n", whole == (void *)static_cast<Node *>(g->children[0]));
  try {
    Group &bad = dynamic_cast<Group &>(*u);
    printf("no throw %d\n", bad.n);
  } catch (std::bad_cast &) {
    printf("bad_cast\n");
  }
  int objects = Object::count;
  delete root;
  printf("objects %d\n", objects);
  return 0;
}
)SRC", " --exceptions --rtti"},
    // Observers through plain multiple inheritance: a hub keeps interface pointers into the middle
    // of objects, detaches by dynamic_cast<void *>, a listener republishes to a second hub; cross
    // casts, static_cast back and bad_cast.
    {"ObserversKeptAsInterfacePointersIntoMultiplyDerivedObjects", R"SRC(#include <typeinfo>
// Observers through plain multiple inheritance: a sensor hub notifies listeners kept as
// interface pointers; each concrete listener derives from two or three interfaces, so the
// pointers the hub holds point into the middle of objects. Detaching compares through
// dynamic_cast<void *>, cross casts find other interfaces, typeid tells concrete types.
struct Event { int source; int kind; int value; };
class Listener {
public:
  virtual ~Listener() {}
  virtual void on_event(const Event &e) = 0;
  virtual int priority() const { return 0; }
};
class Named {
public:
  virtual ~Named() {}
  virtual const char *name() const = 0;
};
class Stats {
  int n, total;
public:
  Stats() : n(0), total(0) {}
  virtual ~Stats() {}
  void add(int v) { ++n; total += v; }
  int count() const { return n; }
  int mean() const { return n ? total / n : 0; }
};
class Hub {
  Listener *ls[8];
  int n;
public:
  Hub() : n(0) {}
  void attach(Listener *l) {
    int i = n++;
    while (i > 0 && ls[i - 1]->priority() < l->priority()) { ls[i] = ls[i - 1]; --i; }
    ls[i] = l;
  }
  bool detach(void *object) {
    for (int i = 0; i < n; ++i)
      if (dynamic_cast<void *>(ls[i]) == object) {
        for (int j = i + 1; j < n; ++j) ls[j - 1] = ls[j];
        --n;
        return true;
      }
    return false;
  }
  void publish(const Event &e) {
    for (int i = 0; i < n; ++i) ls[i]->on_event(e);
  }
  int size() const { return n; }
  Listener *at(int i) const { return ls[i]; }
};
class Printer : public Named, public Listener {
  const char *tag;
public:
  explicit Printer(const char *t) : tag(t) {}
  const char *name() const { return tag; }
  void on_event(const Event &e) { printf("  %s: src %d kind %d value %d\n", tag, e.source, e.kind, e.value); }
};
class Averager : public Stats, public Named, public Listener {
  int kind;
public:
  explicit Averager(int k) : kind(k) {}
  const char *name() const { return "averager"; }
  void on_event(const Event &e) { if (e.kind == kind) add(e.value); }
  int priority() const { return 5; }
};
class Threshold : public Listener, public Stats {
  int limit;
  Hub *alarm;
public:
  Threshold(int l, Hub *h) : limit(l), alarm(h) {}
  void on_event(const Event &e) {
    if (e.value > limit && e.kind != 99) {
      add(e.value);
      Event a = {e.source, 99, e.value - limit};
      alarm->publish(a);
    }
  }
  int priority() const { return 9; }
};
static void report(Listener *l) {
  Named *nm = dynamic_cast<Named *>(l);
  Stats *st = dynamic_cast<Stats *>(l);
  printf("%-9s stats %s", nm ? nm->name() : "(unnamed)", st ? "yes" : "no");
  if (st) printf(" count %d mean %d", st->count(), st->mean());
  printf(" printer %d averager %d threshold %d\n", typeid(*l) == typeid(Printer), typeid(*l) == typeid(Averager),
         typeid(*l) == typeid(Threshold));
}
int main() {
  Hub hub, alarms;
  Printer p("log"), ap("alarm");
  Averager avg(1);
  Threshold th(50, &alarms);
  hub.attach(&p);
  hub.attach(&avg);
  hub.attach(&th);
  alarms.attach(&ap);
  Listener *as_listener = &avg;
  Named *as_named = &avg;
  Stats *as_stats = &avg;
  printf("offsets differ %d %d same object %d %d\n", (void *)as_listener != (void *)&avg, (void *)as_named != (void *)as_stats,
         dynamic_cast<void *>(as_listener) == (void *)&avg, dynamic_cast<void *>(as_named) == dynamic_cast<void *>(as_listener));
  for (int i = 0; i < hub.size(); ++i) report(hub.at(i));
  int vals[] = {10, 70, 30, 90, 45, 60};
  for (int i = 0; i < 6; ++i) {
    Event e = {i, i % 2, vals[i]};
    printf("publish %d\n", i);
    hub.publish(e);
  }
  for (int i = 0; i < hub.size(); ++i) report(hub.at(i));
  Averager *back = static_cast<Averager *>(as_stats);
  Averager *back2 = dynamic_cast<Averager *>(as_named);
  printf("back %d %d\n", back == &avg, back2 == &avg);
  bool d1 = hub.detach(&avg);
  bool d2 = hub.detach(&avg);
  printf("detach %d %d size %d\n", d1, d2, hub.size());
  Event last = {7, 1, 100};
  hub.publish(last);
  printf("avg count %d threshold count %d\n", avg.count(), th.count());
  Named &rn = p;
  try {
    Stats &bad = dynamic_cast<Stats &>(rn);
    printf("unexpected %d\n", bad.count());
  } catch (const std::bad_cast &) {
    printf("printer has no stats\n");
  }
  return th.count();
}
)SRC", " --exceptions --rtti"},
    // Pointers to member functions and data members of a second base and of a virtual base: a
    // command table of them, conversions from base to derived member pointers and back,
    // comparisons, virtual functions overridden further down called through them.
    {"MemberPointersIntoSecondAndVirtualBasesInCommandTables", R"SRC(// Pointers to member functions and data members of second bases and virtual bases: calls
// that adjust "this", conversions from base to derived member pointers, comparisons, tables
// of them in a command dispatcher, virtual functions called through them.
struct Power {
  int watts;
  Power() : watts(0) {}
  virtual ~Power() {}
  virtual void on(int w) { watts = w; printf("  power on %d\n", w); }
  void off(int) { watts = 0; printf("  power off\n"); }
};
struct Display {
  int brightness;
  char text[16];
  Display() : brightness(1) { text[0] = 0; }
  virtual ~Display() {}
  void dim(int d) { brightness -= d; printf("  dim to %d\n", brightness); }
  virtual void show(int v) { sprintf(text, "%d", v); printf("  show %s\n", text); }
};
struct Shared {
  int uses;
  Shared() : uses(0) {}
  virtual void touch(int n) { uses += n; printf("  touch %d\n", uses); }
};
struct Panel : Power, Display, virtual Shared {
  int id;
  Panel() : id(7) {}
  void show(int v) { sprintf(text, "P%d:%d", id, v); printf("  panel shows %s\n", text); }
  void on(int w) { Power::on(w * 2); }
  void touch(int n) { Shared::touch(n * 10); }
};
struct Kiosk : Panel, virtual Shared {
  void touch(int n) { printf("  kiosk "); Panel::touch(n + 1); }
};
typedef void (Panel::*Command)(int);
struct Binding { const char *name; Command cmd; int arg; };
static void run(Panel &p, const Binding *b, int n) {
  for (int i = 0; i < n; ++i) {
    printf("%s(%d)\n", b[i].name, b[i].arg);
    (p.*b[i].cmd)(b[i].arg);
  }
}
int main() {
  Binding table[] = {
      {"power.on", &Power::on, 50},
      {"display.show", &Display::show, 42},
      {"display.dim", &Display::dim, 1},
      {"panel.show", &Panel::show, 3},
      {"power.off", &Power::off, 0},
  };
  Panel p;
  run(p, table, 5);
  printf("watts %d brightness %d text %s\n", p.watts, p.brightness, p.text);
  void (Display::*ds)(int) = &Display::show;
  Command pc = ds;
  printf("equal %d %d %d\n", pc == table[1].cmd, pc == table[3].cmd, table[0].cmd != 0);
  Command back = static_cast<Command>(&Display::dim);
  (p.*back)(-5);
  Display *dp = &p;
  (dp->*ds)(9);
  int Display::*bright = &Display::brightness;
  int Panel::*pb = bright;
  int Panel::*pid = &Panel::id;
  p.*pb += 100;
  printf("brightness %d id %d\n", p.brightness, p.*pid);
  void (Shared::*st)(int) = &Shared::touch;
  Kiosk k;
  Shared *sp = &k;
  (sp->*st)(2);
  (k.*st)(3);
  Panel &kp = k;
  (kp.*st)(4);
  printf("uses %d\n", k.uses);
  Command cmds[] = {&Panel::show, &Panel::on};
  for (int i = 0; i < 2; ++i) (kp.*cmds[i])(i + 1);
  int Shared::*su = &Shared::uses;
  printf("kiosk uses %d watts %d\n", k.*su, k.watts);
  return k.uses % 100;
}
)SRC", ""},
    // Objects sharing a reference-counted virtual base, released through smart pointers to any of
    // their bases (the virtual destructor finds the complete object), the virtual base built once
    // by the most derived class, virtual calls from constructors and destructors of every level.
    {"ReferenceCountedObjectsWithAVirtualBaseReleasedThroughAnyBase", R"SRC(#include <typeinfo>
// Objects with a virtual base counted by an intrusive reference count: released through
// pointers to any of their bases (the virtual destructor finds the complete object), the
// virtual base built once by the most derived class with its own arguments, constructors
// and destructors of every level calling virtual functions (which see their own level).
static char order[512];
static int olen = 0;
static void mark(const char *s) { olen += sprintf(order + olen, "%s ", s); }
class RefCounted {
  mutable int refs;
  const char *label;
public:
  explicit RefCounted(const char *l = "default") : refs(0), label(l) { mark("RC"); who(); }
  virtual ~RefCounted() { mark("~RC"); who(); }
  void retain() const { ++refs; }
  void release() const { if (--refs == 0) delete this; }
  int count() const { return refs; }
  const char *name() const { return label; }
  virtual void who() const { mark("rc-level"); }
};
class Readable : public virtual RefCounted {
public:
  Readable() : RefCounted("readable") { mark("R"); who(); }
  ~Readable() { mark("~R"); who(); }
  virtual int read() { return 1; }
  void who() const { mark("r-level"); }
};
class Writable : public virtual RefCounted {
public:
  Writable() { mark("W"); }
  ~Writable() { mark("~W"); }
  virtual int write(int v) { return v; }
};
class File : public Readable, public Writable {
  int pos;
public:
  explicit File(const char *n) : RefCounted(n), pos(0) { mark("F"); who(); }
  ~File() { mark("~F"); who(); }
  int read() { return pos; }
  int write(int v) { pos += v; return pos; }
  void who() const { mark("f-level"); }
};
class Socket : public Writable {
public:
  Socket() { mark("S"); }
  ~Socket() { mark("~S"); }
};
template <class T> class Ref {
  T *p;
public:
  Ref(T *x = 0) : p(x) { if (p) p->retain(); }
  Ref(const Ref &o) : p(o.p) { if (p) p->retain(); }
  template <class U> Ref(const Ref<U> &o) : p(o.get()) { if (p) p->retain(); }
  ~Ref() { if (p) p->release(); }
  Ref &operator=(const Ref &o) { if (o.p) o.p->retain(); if (p) p->release(); p = o.p; return *this; }
  T *get() const { return p; }
  T *operator->() const { return p; }
};
static void flush(const char *what) {
  printf("%s: %s\n", what, order);
  olen = 0;
  order[0] = 0;
}
int main() {
  {
    Ref<File> f(new File("log.txt"));
    flush("built file");
    Ref<Readable> r(f);
    Ref<Writable> w(f);
    Ref<RefCounted> base(f);
    int before = r->read();
    int wrote = w->write(5);
    int after = r->read();
    printf("count %d name %s read %d write %d read %d\n", f->count(), base->name(), before, wrote, after);
    Ref<Socket> s(new Socket);
    flush("built socket");
    printf("socket name %s count %d\n", s->name(), s->count());
    RefCounted *rc = s.get();
    printf("types %d %d\n", typeid(*rc) == typeid(Socket), typeid(*base.get()) == typeid(File));
    Writable *asw = dynamic_cast<Writable *>(base.get());
    printf("writable %d %d\n", asw == w.get(), dynamic_cast<Readable *>(rc) == 0);
    f = Ref<File>();
    r = Ref<Readable>();
    flush("dropped two refs");
    w = s;
    flush("reassigned writable");
  }
  flush("scope end");
  Readable *plain = new Readable;
  plain->retain();
  flush("plain readable");
  plain->release();
  flush("released");
  return 0;
}
)SRC", " --exceptions --rtti"},
};

// Holds no state: each test gets its row from GetParam(). In the event queue program, cancel only
// marks entries with when = -1, so count stays 7 until run pops them. run takes n = count before
// each tick, so an event posted or put back during a tick waits for the next one. Seven calls are
// made, both ticks are dropped, and main returns 1 for the blink it posts last. In the visitor
// program the first walk counts 3 sprites, 2 groups and frames 3; two update walks then turn
// frames 1, 2, 0 into 3, 0, 2.
class CxxDispatchPrograms : public ::testing::TestWithParam<an_embedded_program> {};

// The rows carry no expected output, so a changed program needs no number updated beside it. In
// the observer program attach sorts by priority, giving Threshold, Averager, Printer; values above
// 50 are 70, 90 and 60, so both statistics show count 3 and mean 73, and the last event lifts only
// the threshold to 4, the exit status. In the command table program, touch(2) on a Kiosk passes 3
// to Panel::touch and 30 to Shared::touch; touch(3) and touch(4) add 40 and 50, so uses is 120 and
// main returns 20.
TEST_P(CxxDispatchPrograms, RunAsGppBuildsOnBothRoutes) { expect_embedded_program_runs_as_gpp(GetParam()); }

// Without this line the TEST_P body runs for no row. program_name gives each test its suffix;
// GoogleTest wants these names unique within the suite and made of letters, digits and
// underscores. In the last program the most derived class builds the virtual base: a File is named
// log.txt although Readable asks for "readable", and a Socket, whose classes pass nothing, is
// named default. Four Refs give count 4; dropping f and r leaves two, so the file dies only when
// base goes at the end of the scope, after w has moved to the socket.
INSTANTIATE_TEST_SUITE_P(Programs, CxxDispatchPrograms, ::testing::ValuesIn(dispatch_programs), program_name);

// Exceptions, resources and objects of static storage.
const an_embedded_program exception_programs[] = {
    // Handles released when a base or a member constructor throws, a constructor's function try
    // block translating the error, a holder that leaks through a raw pointer beside one that owns
    // it, nested handlers that rethrow or throw anew, catch by base reference.
    {"ResourcesReleasedWhenBasesAndMembersThrowWithFunctionTryBlocks", R"SRC(// Resources released when constructors of bases and members throw, function try blocks
// translating the error, rethrow from a nested handler, catch by base reference.
static int handles = 0;
static char log_buf[512];
static int log_len = 0;
static void note(const char *s) { while (*s && log_len < 511) log_buf[log_len++] = *s++; log_buf[log_len++] = ' '; }
struct Error {
  int code;
  explicit Error(int c) : code(c) {}
  virtual ~Error() {}
  virtual const char *what() const { return "error"; }
};
struct IoError : Error {
  explicit IoError(int c) : Error(c) {}
  const char *what() const { return "io"; }
};
struct ConfigError : Error {
  int line;
  ConfigError(int c, int l) : Error(c), line(l) {}
  const char *what() const { return "config"; }
};
class Handle {
  int id;
  Handle(const Handle &);
  Handle &operator=(const Handle &);
public:
  explicit Handle(int i) : id(i) {
    if (i < 0) throw IoError(-i);
    ++handles;
    char b[16]; sprintf(b, "open%d", id); note(b);
  }
  ~Handle() { --handles; char b[16]; sprintf(b, "close%d", id); note(b); }
  int get() const { return id; }
};
struct Base {
  Handle h;
  explicit Base(int i) : h(i) { note("Base"); }
  virtual ~Base() { note("~Base"); }
};
struct Device : Base {
  Handle a, b;
  int mode;
  Device(int x, int y, int z, int m) try : Base(x), a(y), b(z), mode(m) {
    if (m > 3) throw ConfigError(m, 42);
    note("Device");
  } catch (IoError &e) {
    note("translate");
    throw ConfigError(e.code, 0);
  }
  ~Device() { note("~Device"); }
};
struct Holder {
  Device *d;
  Handle extra;
  Holder(int x) : d(new Device(1, 2, 3, 0)), extra(x) {}
  ~Holder() { delete d; }
};
struct SafeHolder {
  struct Ptr {
    Device *p;
    explicit Ptr(Device *x) : p(x) {}
    ~Ptr() { delete p; }
  } d;
  Handle extra;
  SafeHolder(int x) : d(new Device(4, 5, 6, 1)), extra(x) {}
};
static void flush(const char *title) {
  log_buf[log_len] = 0;
  printf("%s: %s| handles %d\n", title, log_buf, handles);
  log_len = 0;
}
static int attempt(int x, int y, int z, int m) {
  try {
    Device d(x, y, z, m);
    return d.mode;
  } catch (ConfigError &e) {
    printf("config %d line %d\n", e.code, e.line);
    return -1;
  } catch (Error &e) {
    printf("%s %d\n", e.what(), e.code);
    return -2;
  }
}
static int nested(int k) {
  try {
    try {
      if (k == 1) throw IoError(7);
      if (k == 2) throw ConfigError(8, 9);
      return 0;
    } catch (Error &e) {
      note(e.what());
      if (e.code == 7) throw;
      throw IoError(e.code + 100);
    }
  } catch (IoError &e) {
    char b[16]; sprintf(b, "io%d", e.code); note(b);
    return e.code;
  }
}
int main() {
  printf("%d\n", attempt(1, 2, 3, 1)); flush("ok");
  printf("%d\n", attempt(-5, 2, 3, 1)); flush("base");
  printf("%d\n", attempt(1, -6, 3, 1)); flush("first member");
  printf("%d\n", attempt(1, 2, -7, 1)); flush("second member");
  printf("%d\n", attempt(1, 2, 3, 9)); flush("body");
  try { Holder h(-3); } catch (IoError &e) { printf("holder %d\n", e.code); }
  flush("holder leaks");
  try { SafeHolder h(-4); } catch (Error &e) { printf("safe %s %d\n", e.what(), e.code); }
  flush("safe holder");
  int n0 = nested(0), n1 = nested(1), n2 = nested(2);
  printf("%d %d %d\n", n0, n1, n2); flush("nested");
  try {
    Device *p = new Device(1, 2, -8, 0);
    delete p;
  } catch (const Error &e) {
    printf("new %s %d\n", e.what(), e.code);
  }
  flush("new");
  return handles;
}
)SRC", " --exceptions"},
    // Destructors that use try blocks of their own while an exception unwinds, throws from the
    // middle of full expressions with temporaries, catch(...) rethrowing through frames, handlers
    // replacing the exception, members destroyed when a constructor body throws.
    {"DestructorsWithTryBlocksWhileTemporariesAndLocalsUnwind", R"SRC(// Exceptions around destructors: destructors that run while an exception unwinds and use
// try blocks of their own, objects destroyed in reverse order after a throw from the middle
// of a full expression with temporaries, a handler that throws a new exception replacing
// the first, catch(...) with rethrow through several frames, and counts of live objects.
static int live = 0;
static int next_id = 0;
struct Tracer {
  int id;
  const char *tag;
  explicit Tracer(const char *t) : id(++next_id), tag(t) { ++live; printf("  +%s%d\n", tag, id); }
  Tracer(const Tracer &o) : id(++next_id), tag(o.tag) { ++live; printf("  +%s%d(copy of %d)\n", tag, id, o.id); }
  ~Tracer() { --live; printf("  -%s%d\n", tag, id); }
};
struct Fail { int code; explicit Fail(int c) : code(c) {} };
struct Cleanup {
  Tracer t;
  int mode;
  Cleanup(int m) : t("cleanup"), mode(m) {}
  ~Cleanup() {
    try {
      if (mode == 1) throw Fail(100);
      Tracer inner("inner");
    } catch (Fail &f) {
      printf("  cleanup swallowed %d\n", f.code);
    }
  }
};
static Tracer make(const char *t, int fail_at) {
  static int calls = 0;
  if (++calls == fail_at) throw Fail(calls);
  return Tracer(t);
}
static int combine(const Tracer &a, const Tracer &b) { return a.id + b.id; }
static int expression(int fail_at) {
  Cleanup c(fail_at == 2 ? 1 : 0);
  Tracer local("local");
  return combine(make("tmpA", fail_at), make("tmpB", fail_at));
}
static void level3(int k) {
  Tracer t("l3");
  if (k == 3) throw Fail(3);
  if (k == 4) throw 4;
}
static void level2(int k) {
  Tracer t("l2");
  try {
    level3(k);
  } catch (...) {
    printf("  level2 rethrows\n");
    throw;
  }
}
static int level1(int k) {
  Tracer t("l1");
  try {
    level2(k);
  } catch (Fail &f) {
    Tracer h("handler");
    if (f.code == 3) throw Fail(33);
    return f.code;
  } catch (int i) {
    return -i;
  }
  return 0;
}
struct Owner {
  Tracer a;
  Cleanup b;
  Tracer c;
  Owner(int m) : a("ownA"), b(m), c("ownC") { if (m == 5) throw Fail(5); }
};
int main() {
  for (int i = 1; i <= 4; ++i) {
    printf("expression %d\n", i);
    try {
      printf(" = %d\n", expression(i));
    } catch (Fail &f) {
      printf(" failed %d live %d\n", f.code, live);
    }
  }
  for (int k = 2; k <= 4; ++k) {
    printf("levels %d\n", k);
    try {
      printf(" = %d\n", level1(k));
    } catch (Fail &f) {
      printf(" escaped %d live %d\n", f.code, live);
    }
  }
  for (int m = 1; m <= 5; m += 4) {
    printf("owner %d\n", m);
    try {
      Owner o(m);
      printf(" built\n");
    } catch (Fail &f) {
      printf(" owner failed %d live %d\n", f.code, live);
    }
  }
  printf("live %d\n", live);
  return live;
}
)SRC", " --exceptions"},
    // A local static whose constructor throws is built again on the next call, statics are
    // destroyed at exit in the order opposite to their completion, a function try block of a plain
    // function rethrows through a function its handler calls.
    {"LocalStaticsBuiltAgainAfterTheirConstructorThrows", R"SRC(// Local statics whose construction throws are built again on the next call; statics built
// so far are destroyed at exit in reverse order of their completion; a rethrow from a
// function a handler calls; exception objects of class type caught by base reference
// after passing through a function try block of a plain function.
static int attempts = 0;
struct Flaky {
  int n;
  const char *tag;
  Flaky(const char *t, int fail_until) : n(++attempts), tag(t) {
    printf("  building %s attempt %d\n", t, n);
    if (n < fail_until) throw n;
  }
  ~Flaky() { printf("~Flaky %s (built at attempt %d)\n", tag, n); }
};
static Flaky &config() {
  static Flaky f("config", 3);
  return f;
}
static Flaky &other() {
  static Flaky f("other", 0);
  return f;
}
static int use_config() {
  try {
    return config().n;
  } catch (int k) {
    printf("  config failed at %d\n", k);
    return -k;
  }
}
struct Base { virtual ~Base() {} virtual const char *what() const { return "base"; } int code; Base(int c) : code(c) {} };
struct Derived : Base { Derived(int c) : Base(c) {} const char *what() const { return "derived"; } };
static void rethrow_current() { printf("  rethrowing\n"); throw; }
static int translate(int k) try {
  if (k == 1) throw Derived(10);
  if (k == 2) throw Base(20);
  if (k == 3) throw 30;
  return 0;
} catch (Base &b) {
  printf("  translate caught %s %d\n", b.what(), b.code);
  if (b.code == 10) rethrow_current();
  return b.code;
}
int main() {
  int r1 = use_config();
  int r2 = use_config();
  printf("other %d\n", other().n);
  int r3 = use_config();
  int r4 = use_config();
  printf("results %d %d %d %d attempts %d\n", r1, r2, r3, r4, attempts);
  for (int k = 0; k < 4; ++k) {
    try {
      int v = translate(k);
      printf("translate %d = %d\n", k, v);
    } catch (const Base &b) {
      printf("main caught %s %d\n", b.what(), b.code);
    } catch (...) {
      printf("main caught something else\n");
    }
  }
  return 0;
}
)SRC", " --exceptions"},
    // A registry filled by the constructors of file-scope objects through a local static, local
    // statics in functions, member functions, function templates and loops, a local static
    // initialized by a comma expression, construction and destruction order at exit.
    {"RegistriesFilledByStaticConstructorsAndLocalStaticsInOrder", R"SRC(// Objects of static storage built across functions: registries filled by constructors of
// file-scope objects, local statics built on first use (recursion through them, a static
// in a member function and in a function template), destruction in reverse order.
static char trace[1024];
static int tlen = 0;
static void say(const char *s) {
  while (*s) trace[tlen++] = *s++;
  trace[tlen++] = ' ';
  trace[tlen] = 0;
}
struct Logger {
  char name[16];
  int uses;
  explicit Logger(const char *n) : uses(0) { strcpy_(name, n); printf("Logger(%s)\n", name); }
  ~Logger() { printf("~Logger(%s) uses %d\n", name, uses); }
  static void strcpy_(char *d, const char *s) { while ((*d++ = *s++) != 0) {} }
  void log(const char *m) { ++uses; say(m); }
};
Logger &main_log() {
  static Logger l("main");
  return l;
}
class Registry {
public:
  typedef int (*Factory)(int);
  struct Entry { const char *name; Factory f; int order; };
  static Registry &instance() {
    static Registry r;
    return r;
  }
  void add(const char *name, Factory f) {
    Entry e = {name, f, count};
    entries[count++] = e;
    main_log().log(name);
  }
  int call(const char *name, int arg) const {
    for (int i = 0; i < count; ++i)
      if (strcmp(entries[i].name, name) == 0) return entries[i].f(arg);
    return -1;
  }
  int size() const { return count; }
  ~Registry() { printf("~Registry %d\n", count); }
private:
  Registry() : count(0) { printf("Registry()\n"); }
  Entry entries[8];
  int count;
};
struct AutoRegister {
  const char *name;
  AutoRegister(const char *n, Registry::Factory f) : name(n) { Registry::instance().add(n, f); }
  ~AutoRegister() { printf("~AutoRegister %s\n", name); }
};
static int twice(int x) { return 2 * x; }
static int square(int x) { return x * x; }
static AutoRegister reg1("twice", twice);
static AutoRegister reg2("square", square);
namespace {
struct Counter {
  int n;
  const char *tag;
  Counter(const char *t) : n(0), tag(t) { printf("Counter(%s)\n", t); }
  ~Counter() { printf("~Counter(%s) %d\n", tag, n); }
};
}
template <class T> int next_id() {
  static Counter c(sizeof(T) == 1 ? "char" : sizeof(T) == 4 ? "int" : "other");
  return ++c.n;
}
struct Widget {
  int id;
  Widget() : id(next_id<Widget>()) { counter().n++; }
  static Counter &counter() {
    static Counter c("widgets");
    return c;
  }
};
static int fib_calls = 0;
static int fib(int n) {
  static int memo[32] = {0};
  static int init = (printf("memo init\n"), 1);
  ++fib_calls;
  if (n < 2) return n;
  if (memo[n]) return memo[n];
  return memo[n] = fib(n - 1) + fib(n - 2) + 0 * init;
}
static Widget early_widget;
static int early_value = Registry::instance().call("square", 7);
struct Late {
  Late() { printf("Late sees %d registered, early %d widget %d\n", Registry::instance().size(), early_value, early_widget.id); }
  ~Late() { printf("~Late\n"); }
} late;
int main() {
  printf("main starts: %s\n", trace);
  printf("calls %d %d %d\n", Registry::instance().call("twice", 21), Registry::instance().call("square", 9),
         Registry::instance().call("cube", 2));
  for (int i = 0; i < 3; ++i) {
    static Logger loop_log("loop");
    loop_log.log("iter");
  }
  Widget w[3];
  printf("widget ids %d %d %d %d count %d\n", early_widget.id, w[0].id, w[1].id, w[2].id, Widget::counter().n);
  int i1 = next_id<char>();
  int i2 = next_id<char>();
  int i3 = next_id<int>();
  printf("ids %d %d %d\n", i1, i2, i3);
  int f20 = fib(20);
  printf("fib %d calls %d\n", f20, fib_calls);
  int f25 = fib(25);
  printf("fib %d calls %d\n", f25, fib_calls);
  printf("trace: %s\n", trace);
  return 0;
}
)SRC", ""},
};

class CxxExceptionPrograms : public ::testing::TestWithParam<an_embedded_program> {};

// In the unwinding program calls in make is shared by all rounds, so round i throws at its first
// make and no temporary is built; live must be 0 in every handler of main. Level 3 leaves as 33
// because the handler throws anew, level 4 returns -4. In the local static program a throwing
// constructor leaves the static unbuilt: use_config gives -1, then -2, other takes attempt 3, and
// config succeeds at attempt 4. config is completed last and so destroyed first. translate(1)
// still reaches main as derived 10, since a bare throw keeps the object's type.
TEST_P(CxxExceptionPrograms, RunAsGppBuildsOnBothRoutes) { expect_embedded_program_runs_as_gpp(GetParam()); }

// The prefix Programs may repeat in this file because the suite name after it differs. In the
// registry program the first AutoRegister builds the Registry and then the logger before its own
// constructor ends, so both outlive it at exit. Each instance of next_id has its own counter:
// Widget ids run 1 to 4, yet next_id<int>() starts at 1 although both counters are tagged int.
// fib(20) expands 2 to 20 once each, 19 * 2 + 1 = 39 calls; fib(25) finds those in memo and adds
// 11, making 50.
INSTANTIATE_TEST_SUITE_P(Programs, CxxExceptionPrograms, ::testing::ValuesIn(exception_programs), program_name);

// C++98 template metaprogramming.
const an_embedded_program meta_programs[] = {
    // enable_if over traits, detection of members by sizeof of overloaded member templates, storage
    // types chosen by bit width, template template parameters for stores and operations, type lists
    // indexed and measured for a variant's storage.
    {"EnableIfMemberDetectionTemplateTemplateParametersAndTypeLists", R"SRC(// C++98 metaprogramming: enable_if over traits, SFINAE detection of members by sizeof,
// template template parameters for containers and policies, type lists with recursion,
// compile-time selection of storage types by bit width.
template <bool B, class T = void> struct enable_if {};
template <class T> struct enable_if<true, T> { typedef T type; };
template <bool B, class T, class F> struct if_c { typedef T type; };
template <class T, class F> struct if_c<false, T, F> { typedef F type; };
template <class T> struct is_integral { enum { value = 0 }; };
template <> struct is_integral<char> { enum { value = 1 }; };
template <> struct is_integral<short> { enum { value = 1 }; };
template <> struct is_integral<int> { enum { value = 1 }; };
template <> struct is_integral<long> { enum { value = 1 }; };
template <> struct is_integral<unsigned char> { enum { value = 1 }; };
template <> struct is_integral<unsigned short> { enum { value = 1 }; };
template <> struct is_integral<unsigned> { enum { value = 1 }; };
template <class T> struct is_pointer { enum { value = 0 }; };
template <class T> struct is_pointer<T *> { enum { value = 1 }; };
template <class T> struct remove_const { typedef T type; };
template <class T> struct remove_const<const T> { typedef T type; };
template <class A, class B> struct is_same { enum { value = 0 }; };
template <class A> struct is_same<A, A> { enum { value = 1 }; };
typedef char yes[1];
typedef char no[2];
template <class T> struct has_size {
  template <class U, unsigned (U::*)() const> struct check {};
  template <class U> static yes &test(check<U, &U::size> *);
  template <class U> static no &test(...);
  enum { value = sizeof(test<T>(0)) == sizeof(yes) };
};
template <class T> struct has_value_type {
  template <class U> static yes &test(typename U::value_type *);
  template <class U> static no &test(...);
  enum { value = sizeof(test<T>(0)) == sizeof(yes) };
};
template <unsigned Bits> struct uint_least {
  typedef typename if_c<(Bits <= 8), unsigned char,
          typename if_c<(Bits <= 16), unsigned short, unsigned int>::type>::type type;
};
template <class T> typename enable_if<is_integral<T>::value, const char *>::type kind(T) { return "integral"; }
template <class T> typename enable_if<is_pointer<T>::value, const char *>::type kind(T) { return "pointer"; }
template <class T> typename enable_if<!is_integral<T>::value && !is_pointer<T>::value, const char *>::type kind(T) { return "other"; }
template <class T> typename enable_if<has_size<T>::value, unsigned>::type length(const T &t) { return t.size(); }
template <class T, unsigned N> unsigned length(const T (&)[N]) { return N; }
struct Bag { typedef int value_type; unsigned size() const { return 3; } };
struct Empty {};
// template template parameters
template <class T, unsigned N> struct FixedArray {
  typedef T value_type;
  T data[N];
  unsigned n;
  FixedArray() : n(0) {}
  void push(const T &t) { if (n < N) data[n++] = t; }
  unsigned size() const { return n; }
  const T &operator[](unsigned i) const { return data[i]; }
};
template <class T, unsigned N> struct Reversed {
  typedef T value_type;
  FixedArray<T, N> a;
  void push(const T &t) { a.push(t); }
  unsigned size() const { return a.size(); }
  const T &operator[](unsigned i) const { return a[a.size() - 1 - i]; }
};
template <template <class, unsigned> class Store, class T, unsigned N> struct Stack {
  Store<T, N> s;
  void push(const T &t) { s.push(t); }
  T sum() const { T r = T(); for (unsigned i = 0; i < s.size(); ++i) r += s[i]; return r; }
  T first() const { return s[0]; }
};
template <class T> struct Plus { static T apply(T a, T b) { return a + b; } };
template <class T> struct Max { static T apply(T a, T b) { return a > b ? a : b; } };
template <template <class> class Op, class T, unsigned N> T fold(const T (&a)[N]) {
  T r = a[0];
  for (unsigned i = 1; i < N; ++i) r = Op<T>::apply(r, a[i]);
  return r;
}
// type lists
struct nil {};
template <class H, class T> struct cons { typedef H head; typedef T tail; };
template <class L> struct length_of { enum { value = 1 + length_of<typename L::tail>::value }; };
template <> struct length_of<nil> { enum { value = 0 }; };
template <class L> struct max_size { enum { a = sizeof(typename L::head), b = max_size<typename L::tail>::value, value = a > b ? a : b }; };
template <> struct max_size<nil> { enum { value = 0 }; };
template <class L, class T> struct index_of;
template <class T> struct index_of<nil, T> { enum { value = -1 }; };
template <class T, class R> struct index_of<cons<T, R>, T> { enum { value = 0 }; };
template <class H, class R, class T> struct index_of<cons<H, R>, T> {
  enum { next = index_of<R, T>::value, value = next < 0 ? -1 : next + 1 };
};
typedef cons<char, cons<short, cons<double, cons<int, nil> > > > types;
template <class L> struct Variant {
  union { char bytes[max_size<L>::value]; double align; } u;
  int tag;
  Variant() : tag(-1) {}
  template <class T> void set(const T &t) { tag = index_of<L, T>::value; memcpy(u.bytes, &t, sizeof t); }
  template <class T> bool get(T &out) const {
    if (tag != index_of<L, T>::value) return false;
    memcpy(&out, u.bytes, sizeof out);
    return true;
  }
};
int main() {
  int i = 0; double d = 0; const char *p = "";
  printf("%s %s %s %s\n", kind(i), kind(d), kind(p), kind('c'));
  Bag b; int arr[7];
  printf("len %u %u sizes %d %d %d %d\n", length(b), length(arr), has_size<Bag>::value, has_size<Empty>::value,
         has_value_type<Bag>::value, has_value_type<Empty>::value);
  printf("least %u %u %u %u\n", (unsigned)sizeof(uint_least<5>::type), (unsigned)sizeof(uint_least<12>::type),
         (unsigned)sizeof(uint_least<17>::type), (unsigned)is_same<uint_least<16>::type, unsigned short>::value);
  printf("rc %d %d\n", is_same<remove_const<const int>::type, int>::value, is_same<remove_const<int *const>::type, int *>::value);
  Stack<FixedArray, int, 4> s1;
  Stack<Reversed, double, 3> s2;
  for (int k = 1; k <= 5; ++k) { s1.push(k * k); s2.push(k / 2.0); }
  printf("stacks %d %d %.2f %.2f\n", s1.sum(), s1.first(), s2.sum(), s2.first());
  int vals[] = {3, 9, -2, 7};
  double dv[] = {0.5, 2.25, 1.0};
  printf("fold %d %d %.2f %.2f\n", fold<Plus>(vals), fold<Max>(vals), fold<Plus>(dv), fold<Max>(dv));
  printf("list %d %d %d %d %d\n", length_of<types>::value, max_size<types>::value, index_of<types, double>::value,
         index_of<types, int>::value, index_of<types, long>::value);
  Variant<types> v;
  v.set(2.5);
  double got = 0; int gi = 0;
  int r1 = v.get(got), r2 = v.get(gi);
  printf("variant %d %d %.1f tag %d\n", r1, r2, got, v.tag);
  v.set((short)12);
  short gs = 0;
  int r3 = v.get(gs);
  printf("variant %d %d tag %d\n", r3, gs, v.tag);
  return length_of<types>::value;
}
)SRC", ""},
    // Quantities whose dimensions are non-type template arguments: operator templates computing new
    // dimensions by arithmetic on the arguments, a partial specialization for dimensionless values
    // converting to a number, array-size deduction in algorithms, integer storage as a parameter.
    {"DimensionedQuantitiesWithDimensionsComputedInTemplateArguments", R"SRC(// Physical quantities whose dimensions are non-type template arguments: products and
// quotients compute new dimensions at compile time, only equal dimensions add or compare,
// named units are typedefs, a conversion to a plain number exists only for dimensionless
// quantities (through a partial specialization), scaled integer storage as a parameter.
template <int M, int L, int T, class Rep = double> class Quantity {
  Rep v;
public:
  typedef Rep rep;
  enum { mass = M, length = L, time = T };
  Quantity() : v(Rep()) {}
  explicit Quantity(Rep x) : v(x) {}
  Rep value() const { return v; }
  Quantity operator+(const Quantity &o) const { return Quantity(v + o.v); }
  Quantity operator-(const Quantity &o) const { return Quantity(v - o.v); }
  Quantity operator-() const { return Quantity(-v); }
  Quantity &operator+=(const Quantity &o) { v += o.v; return *this; }
  Quantity &operator*=(Rep s) { v *= s; return *this; }
  bool operator<(const Quantity &o) const { return v < o.v; }
  bool operator==(const Quantity &o) const { return v == o.v; }
  friend Quantity operator*(Rep s, const Quantity &q) { return Quantity(s * q.v); }
  Quantity operator*(Rep s) const { return Quantity(v * s); }
  Quantity operator/(Rep s) const { return Quantity(v / s); }
};
template <class Rep> class Quantity<0, 0, 0, Rep> {
  Rep v;
public:
  explicit Quantity(Rep x = Rep()) : v(x) {}
  Rep value() const { return v; }
  operator Rep() const { return v; }
};
template <int M1, int L1, int T1, int M2, int L2, int T2, class R>
Quantity<M1 + M2, L1 + L2, T1 + T2, R> operator*(const Quantity<M1, L1, T1, R> &a, const Quantity<M2, L2, T2, R> &b) {
  return Quantity<M1 + M2, L1 + L2, T1 + T2, R>(a.value() * b.value());
}
template <int M1, int L1, int T1, int M2, int L2, int T2, class R>
Quantity<M1 - M2, L1 - L2, T1 - T2, R> operator/(const Quantity<M1, L1, T1, R> &a, const Quantity<M2, L2, T2, R> &b) {
  return Quantity<M1 - M2, L1 - L2, T1 - T2, R>(a.value() / b.value());
}
typedef Quantity<0, 1, 0> Meters;
typedef Quantity<0, 0, 1> Seconds;
typedef Quantity<1, 0, 0> Kilograms;
typedef Quantity<0, 1, -1> Speed;
typedef Quantity<0, 1, -2> Accel;
typedef Quantity<1, 1, -2> Newtons;
typedef Quantity<1, 2, -2> Joules;
typedef Quantity<0, 0, 0> Ratio;
template <class Q> const char *unit_name() {
  static char buf[32];
  int n = 0;
  if (Q::mass) n += sprintf(buf + n, "kg^%d ", (int)Q::mass);
  if (Q::length) n += sprintf(buf + n, "m^%d ", (int)Q::length);
  if (Q::time) n += sprintf(buf + n, "s^%d", (int)Q::time);
  buf[n] = 0;
  return buf;
}
template <class Q> void show(const char *what, const Q &q) { printf("%-8s %10.4f %s\n", what, (double)q.value(), unit_name<Q>()); }
template <class Q, int N> Q sum(const Q (&a)[N]) {
  Q s;
  for (int i = 0; i < N; ++i) s += a[i];
  return s;
}
template <class Q, int N> Q largest(const Q (&a)[N]) {
  Q m = a[0];
  for (int i = 1; i < N; ++i) if (m < a[i]) m = a[i];
  return m;
}
typedef Quantity<0, 1, 0, long> MilliMeters;
int main() {
  Meters d(120.0);
  Seconds t(9.5);
  Kilograms m(75.0);
  Speed v = d / t;
  Accel a = v / t;
  Newtons f = m * a;
  Joules e = f * d;
  show("speed", v); show("accel", a); show("force", f); show("energy", e);
  Ratio r = d / Meters(40.0);
  double plain = r;
  printf("ratio %.2f\n", plain * 2);
  Meters laps[] = {Meters(400), Meters(399.5), Meters(401.25), Meters(400.75)};
  show("total", sum(laps)); show("longest", largest(laps));
  Speed avg = sum(laps) / Seconds(240);
  show("avg", avg);
  Joules kinetic = 0.5 * m * avg * avg;
  show("kinetic", kinetic);
  MilliMeters mm[] = {MilliMeters(1500), MilliMeters(250), MilliMeters(-75)};
  MilliMeters total = sum(mm);
  Quantity<0, 2, 0, long> area = total * MilliMeters(2);
  printf("mm %ld area %ld %s neg %ld eq %d\n", total.value(), area.value(), unit_name<Quantity<0, 2, 0, long> >(), (-total).value(),
         total == MilliMeters(1675));
  Quantity<0, 0, 0, long> count = MilliMeters(10) / MilliMeters(3);
  long c = count;
  printf("count %ld\n", c);
  return (int)(e.value() / 1000.0);
}
)SRC", ""},
    // A shared pointer whose ownership is a template template parameter and whose checking is a
    // class with a member template, converting between instances through a friend template, traits
    // by partial specialization on pointers, arrays and const, compile-time prime tests and tables.
    {"PolicyBasedSmartPointersAndCompileTimeRecursion", R"SRC(// Policy-based design with template template parameters and member templates: a smart
// pointer whose ownership and checking are policies, a converting constructor template
// between instances, a traits class choosing by partial specialization on pointers and
// arrays, and recursion over integer parameters for compile-time tables.
template <class T> struct DefaultDelete { static void destroy(T *p) { delete p; } };
template <class T> struct ArrayDelete { static void destroy(T *p) { delete[] p; } };
template <class T> struct NoDelete { static void destroy(T *) {} };
struct NoCheck { template <class T> static void check(T *) {} };
struct CountNull {
  static int nulls;
  template <class T> static void check(T *p) { if (!p) ++nulls; }
};
int CountNull::nulls = 0;
template <class T, template <class> class Ownership = DefaultDelete, class Checking = NoCheck>
class Ptr {
  T *p;
  int *refs;
  template <class U, template <class> class O, class C> friend class Ptr;
  void drop() {
    if (refs && --*refs == 0) { Ownership<T>::destroy(p); delete refs; }
  }
public:
  explicit Ptr(T *x = 0) : p(x), refs(new int(1)) {}
  Ptr(const Ptr &o) : p(o.p), refs(o.refs) { ++*refs; }
  template <class U> Ptr(const Ptr<U, Ownership, Checking> &o) : p(o.p), refs(o.refs) { ++*refs; }
  ~Ptr() { drop(); }
  Ptr &operator=(const Ptr &o) { Ptr t(o); swap(t); return *this; }
  void swap(Ptr &o) { T *a = p; p = o.p; o.p = a; int *r = refs; refs = o.refs; o.refs = r; }
  T *operator->() const { Checking::check(p); return p; }
  T &operator*() const { Checking::check(p); return *p; }
  T &operator[](int i) const { return p[i]; }
  int use_count() const { return refs ? *refs : 0; }
  typedef T *Ptr::*unspecified_bool;
  operator unspecified_bool() const { return p ? &Ptr::p : 0; }
};
static int shapes = 0;
struct Shape {
  Shape() { ++shapes; }
  virtual ~Shape() { --shapes; }
  virtual int sides() const = 0;
};
struct Tri : Shape { int sides() const { return 3; } };
struct Quad : Shape { int sides() const { return 4; } };
template <class T> struct traits { enum { is_ptr = 0, is_array = 0, extent = 0 }; typedef T element; };
template <class T> struct traits<T *> { enum { is_ptr = 1, is_array = 0, extent = 0 }; typedef T element; };
template <class T, int N> struct traits<T[N]> { enum { is_ptr = 0, is_array = 1, extent = N }; typedef T element; };
template <class T> struct traits<const T> : traits<T> {};
template <int N> struct Squares {
  static void fill(int *t) { Squares<N - 1>::fill(t); t[N - 1] = (N - 1) * (N - 1); }
};
template <> struct Squares<0> { static void fill(int *) {} };
template <unsigned N, unsigned D = 2> struct IsPrime {
  enum { value = (N % D != 0) && IsPrime<N, D + 1>::value };
};
template <unsigned N> struct IsPrime<N, N> { enum { value = 1 }; };
template <> struct IsPrime<1, 2> { enum { value = 0 }; };
template <> struct IsPrime<2, 2> { enum { value = 1 }; };
template <unsigned N> struct NthPrimeAtOrAbove {
  enum { value = IsPrime<N>::value ? N : (unsigned)NthPrimeAtOrAbove<N + 1>::value };
};
template <> struct NthPrimeAtOrAbove<40> { enum { value = 0 }; };
template <class Container> int total_sides(const Container &c, int n) {
  int s = 0;
  for (int i = 0; i < n; ++i) s += c[i]->sides();
  return s;
}
int main() {
  {
    Ptr<Tri> t(new Tri);
    Ptr<Shape> s(t);
    Ptr<Shape> q(new Quad);
    printf("uses %d %d sides %d %d\n", t.use_count(), s.use_count(), s->sides(), (*q).sides());
    s = q;
    printf("uses %d %d %d shapes %d\n", t.use_count(), s.use_count(), q.use_count(), shapes);
    Ptr<Shape> arr[3] = {Ptr<Shape>(new Tri), Ptr<Shape>(new Quad), q};
    printf("total %d shapes %d\n", total_sides(arr, 3), shapes);
    Ptr<int, ArrayDelete> ints(new int[4]);
    for (int i = 0; i < 4; ++i) ints[i] = i * 7;
    printf("ints %d %d\n", ints[1], ints[3]);
    static int fixed = 11;
    Ptr<int, NoDelete, CountNull> borrowed(&fixed), empty;
    *borrowed += 1;
    if (!empty) printf("empty is false\n");
    if (borrowed) printf("borrowed %d\n", *borrowed);
    (void)empty.operator->();
    printf("nulls %d\n", CountNull::nulls);
  }
  printf("shapes after %d\n", shapes);
  printf("traits %d %d %d %d %d %d\n", traits<int *>::is_ptr, traits<int[5]>::is_array, traits<int[5]>::extent,
         traits<char[3]>::extent, (int)sizeof(traits<double[2]>::element), traits<const int *>::is_ptr);
  int sq[8];
  Squares<8>::fill(sq);
  printf("squares %d %d %d\n", sq[0], sq[3], sq[7]);
  printf("primes %d %d %d %d %d\n", IsPrime<13>::value, IsPrime<15>::value, NthPrimeAtOrAbove<24>::value,
         NthPrimeAtOrAbove<32>::value, IsPrime<2>::value);
  return shapes;
}
)SRC", ""},
};

// Most results here are fixed while the program is compiled, so a wrong overload or specialization
// shows as a wrong number. In the first program FixedArray<int, 4> ignores the fifth push, so the
// sum is 1 + 4 + 9 + 16 = 30; Reversed keeps 0.5, 1 and 1.5 and reports 1.5 as first. The type
// list has length 4 and largest size 8; double has index 2, and long gives -1, which each level
// passes on instead of adding 1. A Variant holding 2.5 has tag 2, so get into an int returns false
// and leaves it alone.
class CxxMetaPrograms : public ::testing::TestWithParam<an_embedded_program> {};

// In the quantities program operators add or subtract the dimension arguments: Meters / Seconds is
// <0, 1, -1>, and Newtons * Meters is <1, 2, -2>, printed as kg^1 m^2 s^-2. Equal dimensions
// cancel to <0, 0, 0>, whose specialization alone converts to a number, so 120 m / 40 m can be
// stored in a double as 3. With long storage 1500 + 250 - 75 gives 1675, times 2 gives area 3350,
// and 10 / 3 is cut to 3. The energy is about 11966.76, so main returns 11.
TEST_P(CxxMetaPrograms, RunAsGppBuildsOnBothRoutes) { expect_embedded_program_runs_as_gpp(GetParam()); }

// In the smart pointer program s = q moves s from the Tri to the Quad, so the use counts go from 2
// 2 to 1 2 2; the array then has 3 + 4 + 4 = 11 sides with 4 shapes alive, and main returns 0 once
// all are deleted. The prime templates name the next instance even when the value is already
// decided, so the recursion needs its end cases: IsPrime<N, N> stops the divisors and the
// specialization for 40 stops the search. From 24 the search finds 29, from 32 it finds 37.
INSTANTIATE_TEST_SUITE_P(Programs, CxxMetaPrograms, ::testing::ValuesIn(meta_programs), program_name);

} // namespace
