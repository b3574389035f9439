/* Addresses of objects and arrays converted to integers: alignment tests, differences,
   comparisons and members selected through a null pointer, as programs that check their
   own layout write them. */
int printf(const char *, ...);

typedef unsigned int word;
struct block { double d; char c[8]; } blk;
int counter;
char buffer[16];
long table[4];

int main(void)
{
  word base = (word)&blk;
  printf("%d %d %d\n", ((word)&blk & 3) == 0, ((word)&counter & 3) == 0, ((word)table & 3) == 0);
  printf("%u %u\n", (word)&blk.c[2] - base, (word)&table[3] - (word)table);
  printf("%u %d\n", (word)buffer == (word)&buffer[0], (word)&blk != 0);
  printf("%u\n", (unsigned)((word)&counter - (word)(void *)&counter));
  if (&blk != (struct block *)0)
    printf("%u %u\n", (word)&((struct block *)0)->c[3], (word)&((struct block *)0)->c[base & 0]);
  return 0;
}
