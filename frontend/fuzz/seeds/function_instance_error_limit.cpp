7; /* the error limit ends the run while a function template instance is read after the last declaration */
template <class T> T twice(T v) { return v + v; }
template <class T> T broken(T v) { v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; v.a; return v; }
int use() { return twice(1) + broken(2); }
