// Instantiates primary templates, specializations and deduced calls. In use, a holds 2, 2, 2, 3,
// so the result is 9 + 1 + 120 + 1 + 4 = 135.
7 /* the leading digit chooses C++ */;
template <class T, int N = 4> struct array {
  T v[N];
  T &operator[](int i) { return v[i]; }
  int size() const { return N; }
};
template <class T> struct array<T *, 2> { T *p[2]; };
template <> struct array<char, 1> { char c; };
template <class T> struct traits { enum { pointer = 0 }; typedef T base; };
// Recurses through the pointee, so base loses every pointer level: int ** gives int.
template <class T> struct traits<T *> { enum { pointer = 1 }; typedef typename traits<T>::base base; };
template <class T> T maximum(T a, T b) { return a < b ? b : a; }
template <class T, class U> struct pair { T first; U second; pair(T t, U u) : first(t), second(u) {} };
template <class T, class U> pair<T, U> make(T t, U u) { return pair<T, U>(t, u); }
// The recursion needs the fact<0> specialization to stop.
template <int N> struct fact { static const int value = N * fact<N - 1>::value; };
template <> struct fact<0> { static const int value = 1; };
namespace lib {
// The functor is taken by value, so state gathered in the loop reaches the caller through the
// return value.
template <class It, class F> F each(It b, It e, F f) { for (; b != e; ++b) f(*b); return f; }
}
struct sum { int t; sum() : t(0) {} void operator()(int x) { t += x; } };
int use() {
  array<int> a;
  for (int i = 0; i < a.size(); ++i) a[i] = maximum(i, 2);
  sum s = lib::each(a.v, a.v + 4, sum());
  pair<int, char> p = make(1, 'c');
  return s.t + p.first + fact<5>::value + traits<int **>::pointer + maximum<long>(3, 4L);
}
