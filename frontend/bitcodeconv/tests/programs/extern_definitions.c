/* Routines defined with "extern" (main among them) are external definitions like those
   without a storage class, emitted whether or not the unit calls them. */
int printf(const char *, ...);

extern int twice(int x) { return 2 * x; }

extern int
main(void)
{
  printf("%d\n", twice(21));
  return 0;
}
