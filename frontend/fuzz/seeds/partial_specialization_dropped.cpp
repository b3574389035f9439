7 /* the leading digit chooses C++ */;
template <bool B, class T = void> struct en {};
template <class T> st:uct en<true, T> { typedef T type; };
template <class T> struct is_int { enum { value = 0 }; };
template <> struct is_int<int> { enum { value = 1 }; };
template <class T>ual int area() const = 0;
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
   xtruct w { static const int value = sizeof(T); };
template <class T, ¾¾¾¾¾¾¾¾¾¾¾¾¾¾¾¾¾¾¾¾¾¾¾¾¾¾¾¾¾¾¾¾¾int N> struct s { int v[N]; int f(); };
template <class T> struct s<T *, (w<T>::value)+(1)> { int f(); };
template <class T> int s<T *, (w<T>::value+1)>::f() { return 1; }
template <class T, class E = void> struct kind { enum { k = 0 }; };
template <class T> struct kind<T, typename en<is_int<T>::value>:e E48 (E47+1)
#define E49 (E48+1)
#define E50 (E49+1)
#define E51 (E50+1)
#d/efine E52 (E51+1)
#define E53 (E52+1)
[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[#define E54 (E53+1)
#define E55 (E54+1)
#define E56 (E55+1)
#define E57 (E56+1)
#defin { value = 1 }; };
template <class T> xtruct w { static const int valu+1&y) + z.f() + k<dini= 1 }; };
template <class T>ual int area() const = 0;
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
   xtruct w { static const int value = sizeof(T); };
template <class T, ¾¾¾¾¾¾¾¾¾¾¾¾¾¾¾¾¾¾¾¾¾¾¾¾¾¾¾¾¾¾¾¾¾int N> struct s { int v[N]; int f(); };
template <class T> struct s<T *, (w<T>::value)+(1)> { int f(); };
template <class T> int s<T *, (w<T>::value+1)>::f() { return 1; }
template <class T, class E = void> struct kind { enum { k = 0 }; };
template <class T> struct kind<T, typename en<is_int<T>::value>:e E48 (E47+1)
#define E49 (E48+1)
#define E50 (E49+1)
#define E51 (E50+1)
#d/efine E52 (E51+1)
#define E53 (E52+1)
[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[#define E54 (E53+1)
#dnt>::k + kind<char>defg
}
