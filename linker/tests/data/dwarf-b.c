struct T { char c; };
struct T tb;
int fb(int y) { return y * 3; }
