// Exercises an abstract base, a derived class with operators, and a list freed in run. There r
// becomes 3 by 3, since += widens w alone, so total starts as 9 + 9 + 0 and the list adds 1 and 2
// to make 21.
7 /* the leading digit chooses C++ */;
class shape {
public:
  virtual ~shape() {}
  virtual int area() const = 0;
  static int count;
protected:
  int id;
};
int shape::count = 0;
class rect : public shape {
  int w, h;
public:
  rect(int a, int b) : w(a), h(b) { ++count; }
  int area() const { return w * h; }
  rect &operator+=(const rect &o) { w += o.w; return *this; }
  operator int() const { return area(); }
  friend bool operator==(const rect &a, const rect &b) { return a.w == b.w && a.h == b.h; }
};
struct node { int v; node *next; node(int x, node *n = 0) : v(x), next(n) {} };
namespace outer { namespace inner { int f(int x) { return x; } double f(double x) { return x; } } }
using namespace outer;
int run() {
  rect r(2, 3), q(1, 1);
  r += q;
  shape *s = &r;
  int total = s->area() + int(r) + (r == q);
  node *list = new node(1, new node(2));
  try {
    if (!list) throw rect(0, 0);
  } catch (const shape &e) {
    total += e.area();
  } catch (...) {
  }
  // The successor is read before the delete, because list->next is gone once the node is freed.
  while (list) { node *n = list->next; total += list->v; delete list; list = n; }
  int (rect::*m)() const = &rect::area;
  total += (r.*m)() + inner::f(2) + static_cast<int>(inner::f(1.5));
  const rect *cr = dynamic_cast<const rect *>(s);
  return total + (cr != 0) + sizeof(rect);
}
