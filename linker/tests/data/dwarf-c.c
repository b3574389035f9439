int gc(int z) { return z - 7; }
