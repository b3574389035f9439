/* Static routines and variables that only file-scope initializers name: tables of routine
   addresses, chains of static records, pointers to static objects. Each must be written out
   with its definition. */
int printf(const char *format, ...);

static int twice(int x) { return 2 * x; }
static int thrice(int x) { return 3 * x; }

struct op {
  const char *name;
  int (*f)(int);
};
static struct op ops[] = {{"twice", twice}, {"thrice", thrice}};
int (*exported)(int) = thrice;

static int counter = 5;
static int *const where = &counter;
static const char *names[] = {"zero", "one"};
static const char **pick = names + 1;

struct callback {
  int (*f)(void);
  struct callback *next;
};
static int one(void) { return 1; }
static int two(void) { return 2; }
static struct callback last = {two, 0};
static struct callback first = {one, &last};
struct callback *head = &first;
int exported_table[3] = {11, 22, 33};
static int grid[2][2] = {{1, 2}, {3, 4}};

/* Named by nothing that is used: may go. */
static int unused_helper(int x) { return x + 1; }
static int (*unused_pointer)(int) = unused_helper;

int main(void) {
  struct callback *p;
  int i;
  for (i = 0; i < 2; i++)
    printf("%s %d\n", ops[i].name, ops[i].f(7));
  printf("%d\n", exported(2));
  *where += 1;
  printf("%d %s\n", counter, *pick);
  for (p = head; p != 0; p = p->next)
    printf("%d\n", p->f());
  /* An array's name read through "*": its first element. */
  printf("%s %s\n", *names, (*ops).name);
  printf("%d %d\n", *exported_table, *(exported_table + 1));
  printf("%d %d\n", **grid, *grid[1]);
  return 0;
}
