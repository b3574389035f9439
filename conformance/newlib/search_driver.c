/* Calls newlib's qsort and qsort_r over arrays of each small length in several orders
   and element sizes (its swaps go by words where they can), bsearch over them, and its
   tsearch tree and hsearch table; prints the results and the count of comparisons. */
#include <search.h>
#include <stdlib.h>
#include <string.h>

/* Runs sorts, trees and table in turn and reports every result as an index, a stored value or a
   yes/no, so no address reaches the output. The comparison functions share one file-wide counter,
   which has to be zeroed before each stretch that is measured; the qsort_r comparison counts
   through its own argument instead. Within sorts the order of calls matters, because bsearch works
   on the array that qsort has just put in order. */
int printf(const char *, ...);

static unsigned long comparisons;

static int compare_ints(const void *a, const void *b) {
  int x = *(const int *)a, y = *(const int *)b;
  ++comparisons;
  /* Avoids x - y, which could overflow. For 3 and 7 it gives -1, for 7 and 3 it gives 1, and for
     equal values x > y is 0. */
  return x < y ? -1 : x > y;
}

/* Records of 3 and of 12 bytes: the key is the first byte, the rest says where the
   record started (an unstable sort may reorder equal keys, the same way each time). */
struct small { unsigned char key, from, pad; };
struct large { int key, from, pad; };

static int compare_small(const void *a, const void *b) {
  ++comparisons;
  /* Both keys are unsigned char, so the difference stays within -255 to 255 and cannot overflow. */
  return (int)((const struct small *)a)->key - (int)((const struct small *)b)->key;
}

static int compare_large_r(const void *a, const void *b, void *thunk) {
  int x = ((const struct large *)a)->key, y = ((const struct large *)b)->key;
  ++*(unsigned long *)thunk;
  return x < y ? -1 : x > y;
}

/* Element i of an array of n in order kind k. */
static int element(unsigned k, unsigned i, unsigned n) {
  switch (k) {
  case 0: return (int)i;
  case 1: return (int)(n - i);
  case 2: return 7;
  /* Rises, then falls: n = 6 gives 0 1 2 3 2 1. */
  case 3: return (int)(i < n / 2 ? i : n - i);
  /* Scattered values from -15 to 15, negative ones included: i = 0, 1, 2 give -2, 12, -5. */
  case 4: return (int)((i * 7919u + 13u) % 31u) - 15;
  default: return (int)(i % 3);
  }
}

static void sorts(void) {
  unsigned n, k, i;
  /* Lengths 0 to 10 one by one, then 17, 24, 31 and 38, all within the 64-element arrays. */
  for (n = 0; n < 40; n += n < 10 ? 1 : 7)
    for (k = 0; k < 6; ++k) {
      int a[64];
      struct small s[64];
      struct large l[64];
      unsigned long count = 0;
      for (i = 0; i < n; ++i) {
        a[i] = element(k, i, n);
        /* A negative element wraps to a large key, -2 to 254, so this order differs from that of
           the ints. */
        s[i].key = (unsigned char)(element(k, i, n) & 0xff);
        s[i].from = (unsigned char)i;
        s[i].pad = 0xee;
        l[i].key = element(k, i, n);
        l[i].from = (int)i;
        l[i].pad = -1;
      }
      comparisons = 0;
      qsort(a, n, sizeof a[0], compare_ints);
      printf("qsort int n %u kind %u (%lu):", n, k, comparisons);
      for (i = 0; i < n; ++i)
        printf(" %d", a[i]);
      comparisons = 0;
      qsort(s, n, sizeof s[0], compare_small);
      printf("\n  small (%lu):", comparisons);
      for (i = 0; i < n; ++i)
        printf(" %d/%d/%x", s[i].key, s[i].from, s[i].pad);
      qsort_r(l, n, sizeof l[0], compare_large_r, &count);
      printf("\n  qsort_r large (%lu):", count);
      for (i = 0; i < n; ++i)
        printf(" %d/%d/%d", l[i].key, l[i].from, l[i].pad);
      printf("\n  bsearch:");
      for (i = 0; i < 5; ++i) {
        /* -20 lies below and 100 above every element, so both miss and print -1. */
        static const int keys[] = {-20, 0, 3, 7, 100};
        int *found;
        comparisons = 0;
        found = (int *)bsearch(&keys[i], a, n, sizeof a[0], compare_ints);
        printf(" %d@%ld(%lu)", keys[i], found ? (long)(found - a) : -1L, comparisons);
      }
      printf("\n");
    }
}

static int compare_strings(const void *a, const void *b) {
  ++comparisons;
  return strcmp((const char *)a, (const char *)b);
}

static void visit(const void *node, VISIT order, int depth) {
  static const char *const names[] = {"pre", "post", "end", "leaf"};
  printf(" %s:%s:%d", *(const char *const *)node, names[order], depth);
}

static void trees(void) {
  /* "m" and "b" occur twice; the second tsearch returns the node already there, leaving 18 nodes. */
  static const char *const words[] = {"m", "f", "t", "b", "h", "p", "w", "a", "c", "g", "i", "n", "q",
                                      "v", "x", "m", "b", "z", "y", "d"};
  void *root = 0;
  unsigned i;
  comparisons = 0;
  for (i = 0; i < sizeof words / sizeof words[0]; ++i) {
    const char **r = (const char **)tsearch(words[i], &root, compare_strings);
    printf("tsearch %s -> %s\n", words[i], r ? *r : "null");
  }
  printf("walk:");
  twalk(root, visit);
  printf("\n");
  printf("tfind g %s, tfind e %s\n", tfind("g", &root, compare_strings) ? "yes" : "no",
         tfind("e", &root, compare_strings) ? "yes" : "no");
  for (i = 0; i < 10; ++i) {
    /* The even indexes name ten different words, all in the tree, so eight nodes remain for the
       second walk. */
    void *parent = tdelete(words[i * 2], &root, compare_strings);
    printf("tdelete %s -> %s\n", words[i * 2], parent ? "found" : "null");
  }
  printf("walk:");
  twalk(root, visit);
  printf("\ncomparisons %lu\n", comparisons);
}

static void table(void) {
  /* The table keeps the key pointers, so each key needs its own storage for as long as the table
     lives. */
  static char keys[12][8];
  unsigned i;
  ENTRY e, *r;
  printf("hcreate %d\n", hcreate(16) != 0);
  for (i = 0; i < 12; ++i) {
    keys[i][0] = (char)('a' + i * 5 % 12);
    keys[i][1] = (char)('0' + i % 3);
    keys[i][2] = 0;
    e.key = keys[i];
    e.data = (void *)(long)i;
    r = hsearch(e, ENTER);
    printf("enter %s -> %ld\n", keys[i], r ? (long)r->data : -1L);
  }
  for (i = 0; i < 14; ++i) {
    char k[3];
    k[0] = (char)('a' + i);
    /* Rebuilds the digit entered with this letter, as 5 is its own inverse modulo 12: "f" (i = 5)
       was entered at step 25 % 12 = 1, hence "f1". "m" and "n" were not entered and print -1. */
    k[1] = (char)('0' + i * 5 % 12 % 3);
    k[2] = 0;
    e.key = k;
    r = hsearch(e, FIND);
    printf("find %s -> %ld\n", k, r ? (long)r->data : -1L);
  }
  hdestroy();
}

int main(void) {
  sorts();
  trees();
  table();
  return 0;
}
