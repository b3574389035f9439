/* uClibc's search routines: the tsearch tree (tsearch, tfind, tdelete, twalk in its
   orders, tdestroy), the hash table (hcreate, hsearch, hdestroy and their _r forms),
   lsearch and lfind, insque and remque. */
#include <search.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Exercises four separate containers in turn, printing positions or stored values instead of
   addresses. The tree and the linear searches share this comparison, which orders ints without a
   subtraction that could overflow. The tree stores pointers to the caller's keys, so the keys must
   outlive it. Each part builds on its earlier steps, so the order of calls decides the output. */
static int compare_int(const void *a, const void *b) {
  int x = *(const int *)a, y = *(const int *)b;
  return (x > y) - (x < y);
}
/* A tree node begins with its key pointer, hence the double dereference. An inner node is visited
   three times, as p, P and e, and a leaf once, as L. */
static void walk(const void *node, VISIT order, int depth) {
  static const char names[] = "pPeL";
  printf(" %c%d:%d", names[order], depth, **(int *const *)node);
}
static int freed;
/* The keys are static, so nothing is released; adding them up shows which keys the tree still
   held. */
static void free_node(void *p) {
  freed += *(int *)p;
}
struct element {
  struct element *next, *prev;
  int value;
};

int main(void) {
  static int keys[] = {50, 20, 80, 10, 30, 70, 90, 25, 35, 60, 65, 5, 95, 30, 20};
  void *root = NULL;
  unsigned i;
  printf("tsearch:");
  for (i = 0; i < sizeof keys / sizeof keys[0]; i++) {
    int **r = tsearch(&keys[i], &root, compare_int);
    /* For a repeated key tsearch returns the node already present, whose pointer is to the first
       copy, so the later 30 and 20 are marked with "=". */
    printf(" %d%s", **r, *r == &keys[i] ? "" : "=");
  }
  printf("\ntwalk:");
  twalk(root, walk);
  for (i = 0; i < 6; i++) {
    static const int probes[] = {25, 26, 5, 95, 100, 50};
    int **r = tfind(&probes[i], &root, compare_int);
    printf("\ntfind %d: %d", probes[i], r ? **r : -1);
  }
  for (i = 0; i < 5; i++) {
    static const int gone[] = {50, 10, 99, 80, 65};
    /* On success the pointer is to the deleted node's parent, not to the key, so it is only tested
       for null. */
    void *r = tdelete(&gone[i], &root, compare_int);
    printf("\ntdelete %d: %s", gone[i], r ? "found" : "(null)");
    twalk(root, walk);
  }
  /* The 13 distinct keys add up to 635; without 50, 10, 80 and 65 the sum is 430. */
  tdestroy(root, free_node);
  printf("\ntdestroy %d\n", freed);
  {
    static const char *const words[] = {"alpha", "beta", "gamma", "delta", "epsilon",
                                        "zeta",  "eta",  "theta", "beta"};
    ENTRY e, *r;
    struct hsearch_data table;
    printf("hcreate %d\n", hcreate(7));
    for (i = 0; i < sizeof words / sizeof words[0]; i++) {
      e.key = (char *)words[i];
      e.data = (void *)(long)(i + 1);
      /* An existing key gives back its old entry unchanged, so the second beta prints 2 and not 9.
         A NULL from a full table prints -1. */
      r = hsearch(e, ENTER);
      printf("hsearch enter %s: %ld\n", words[i], r ? (long)r->data : -1L);
    }
    for (i = 0; i < 4; i++) {
      static const char *const probes[] = {"gamma", "omega", "beta", "theta"};
      e.key = (char *)probes[i];
      r = hsearch(e, FIND);
      printf("hsearch find %s: %ld\n", probes[i], r ? (long)r->data : -1L);
    }
    hdestroy();
    /* hcreate_r requires a zeroed table. */
    memset(&table, 0, sizeof table);
    printf("hcreate_r %d\n", hcreate_r(3, &table));
    for (i = 0; i < 6; i++) {
      int ok;
      e.key = (char *)words[i];
      e.data = (void *)(long)(100 + i);
      ok = hsearch_r(e, ENTER, &r, &table);
      printf("hsearch_r %s: %d %ld\n", words[i], ok, ok ? (long)r->data : -1L);
    }
    hdestroy_r(&table);
  }
  {
    int table[12] = {4, 8, 15};
    size_t n = 3;
    static const int probes[] = {8, 16, 23, 4, 42, 16};
    for (i = 0; i < sizeof probes / sizeof probes[0]; i++) {
      /* lfind must run first, because lsearch appends a missing value and raises n. The first 16
         gives -1, then index 3 with n at 4; the second is found at 3 by both. Three values are
         added in all, so 6 of the 12 places are used. */
      int *f = lfind(&probes[i], table, &n, sizeof table[0], compare_int);
      int *s = lsearch(&probes[i], table, &n, sizeof table[0], compare_int);
      printf("lfind %d: %ld lsearch %ld n %u\n", probes[i], f ? (long)(f - table) : -1L,
             (long)(s - table), (unsigned)n);
    }
  }
  {
    struct element e[5];
    struct element *p;
    for (i = 0; i < 5; i++)
      e[i].value = (int)i * 11;
    /* A null predecessor starts a linear list. The inserts give 0, 3, 1, 2, 4, and removing
       element 1 leaves the values 0, 33, 22, 44. */
    insque(&e[0], NULL);
    insque(&e[1], &e[0]);
    insque(&e[2], &e[1]);
    insque(&e[3], &e[0]);
    insque(&e[4], &e[2]);
    remque(&e[1]);
    printf("insque:");
    for (p = &e[0]; p; p = p->next)
      printf(" %d%s", p->value, p->prev ? "" : "^");
    /* With the head removed, element 3 becomes the first and its prev must be null. */
    remque(&e[0]);
    printf(" | %d %s\n", e[3].value, e[3].prev ? "prev" : "head");
  }
  return 0;
}
