struct S { int a; int b; };
struct S sa = {1, 2};
int fa(int x) { return x + 1; }
