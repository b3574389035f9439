// Matches templates whose value arguments depend on a type. With a 4-byte int, use adds 3 from g,
// 2 from h, 1 from the pointer specialization, 1 for int and 0 for char, giving 7.
7 /* the leading digit chooses C++ */;
template <bool B, class T = void> struct en {};
template <class T> struct en<true, T> { typedef T type; };
template <class T> struct is_int { enum { value = 0 }; };
template <> struct is_int<int> { enum { value = 1 }; };
template <class T> struct w { static const int value = sizeof(T); };
template <class T, int N> struct s { int v[N]; int f(); };
template <class T> struct s<T *, (w<T>::value)+(1)> { int f(); };
template <class T> int s<T *, (w<T>::value+1)>::f() { return 1; }
template <class T, class E = void> struct kind { enum { k = 0 }; };
// For a T where is_int is 0, en has no member type, so substitution fails quietly and the primary
// with k = 0 is used.
template <class T> struct kind<T, typename en<is_int<T>::value>::type> { enum { k = 1 }; };
struct a { static const int value = 3; };
template <class T> int g(s<T, T::value>) { return T::value; }
template <class T> int h(s<T, w<T>::value + 1> *) { return 2; }
int use() {
  s<a, 3> x; s<char, 2> y; s<int *, 5> z;
  return g(x) + h(&y) + z.f() + kind<int>::k + kind<char>::k;
}
