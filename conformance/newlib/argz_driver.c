/* Calls newlib's argz and envz routines (vectors of strings in one buffer, each ended by
   a zero byte): creation from separated text and from an argv, adding, appending,
   inserting, deleting, replacing, walking, extracting and joining; envz's entries added,
   looked up, merged, removed and stripped. Prints each vector byte by byte. */
#include <argz.h>
#include <envz.h>
#include <stdlib.h>

/* Takes one argz vector and then one envz vector through a chain of edits, printing the resulting
   bytes as it goes. The pointer v and length n are passed by address and carried from call to
   call, so each edit works on what the previous ones left, and reordering them changes the output.
   Between the two chains v is freed and both are reset to the empty vector. */
int printf(const char *, ...);

/* Goes by n instead of stopping at a zero, so empty strings stay visible: the four bytes of a,
   zero, b, zero print as [4]a|b|. With n of 0, v is not read and may be null. */
static void show(const char *what, const char *v, size_t n) {
  size_t i;
  printf("%s [%lu]", what, (unsigned long)n);
  for (i = 0; i < n; ++i)
    printf("%c", v[i] ? v[i] : '|');
  printf("\n");
}

int main(void) {
  static const char *const texts[] = {"", ":", "a", "a:b", "::a::b::", "one:two:three"};
  char *v = 0, *e, *argv[8];
  size_t n = 0, k;
  unsigned count = 0;
  for (k = 0; k < sizeof texts / sizeof texts[0]; ++k) {
    printf("create_sep \"%s\": %d", texts[k], argz_create_sep(texts[k], ':', &v, &n));
    show("", v, n);
    printf("  count %lu\n", (unsigned long)argz_count(v, n));
    free(v);
  }
  {
    char a[] = "x", b[] = "yy", c[] = "", *list[4];
    list[0] = a;
    list[1] = b;
    list[2] = c;
    list[3] = 0;
    printf("create %d", argz_create(list, &v, &n));
    show("", v, n);
  }
  printf("add %d", argz_add(&v, &n, "zz"));
  show("", v, n);
  printf("add_sep %d", argz_add_sep(&v, &n, "p,q,,r", ','));
  show("", v, n);
  /* Length 4 counts the literal's own closing zero, so two complete strings, s and t, are
     appended. */
  printf("append %d", argz_append(&v, &n, "s\0t", 4));
  show("", v, n);
  /* The string x and its zero take two bytes, so v + 2 is the start of yy. */
  printf("insert %d", argz_insert(&v, &n, v + 2, "before-yy"));
  show("", v, n);
  printf("insert at end %d", argz_insert(&v, &n, 0, "last"));
  show("", v, n);
  printf("replace %d", argz_replace(&v, &n, "y", "YYY", &count));
  printf(" count %u", count);
  show("", v, n);
  printf("walk:");
  for (e = 0; (e = argz_next(v, n, e)) != 0;)
    printf(" <%s>", e);
  printf("\n");
  e = argz_next(v, n, 0);
  e = argz_next(v, n, e);
  printf("delete %d", argz_delete(&v, &n, e));
  show("", v, n);
  k = argz_count(v, n);
  /* argz_extract stores one pointer per string and then a null, so eight slots hold at most seven
     strings. */
  if (k < 8) {
    argz_extract(v, n, argv);
    printf("extract %lu:", (unsigned long)k);
    for (k = 0; argv[k] != 0; ++k)
      printf(" <%s>", argv[k]);
    printf("\n");
  }
  argz_stringify(v, n, ' ');
  printf("stringify \"%s\"\n", v);
  free(v);
  v = 0;
  n = 0;
  printf("envz add %d", envz_add(&v, &n, "HOME", "/root"));
  printf(" %d", envz_add(&v, &n, "PATH", "/bin"));
  /* A null value makes an entry with no equals sign: envz_get then returns null, just as for a
     name that is absent. */
  printf(" %d", envz_add(&v, &n, "EMPTY", 0));
  printf(" %d", envz_add(&v, &n, "HOME", "/home"));
  show("", v, n);
  printf("envz get HOME \"%s\" PATH \"%s\" EMPTY %s NONE %s entry %s\n", envz_get(v, n, "HOME"),
         envz_get(v, n, "PATH"), envz_get(v, n, "EMPTY") ? "value" : "null", envz_get(v, n, "NONE") ? "value" : "null",
         envz_entry(v, n, "PATH"));
  {
    static const char other[] = "PATH=/usr/bin\0NEW=1\0GONE";
    /* sizeof counts the literal's final zero, which ends GONE. Without override the existing
       PATH=/bin stays; with it, /usr/bin replaces it. */
    printf("merge %d", envz_merge(&v, &n, other, sizeof other, 0));
    show("", v, n);
    printf("merge override %d", envz_merge(&v, &n, other, sizeof other, 1));
    show("", v, n);
  }
  envz_remove(&v, &n, "HOME");
  show("remove", v, n);
  /* Drops the entries that have no value, here EMPTY and GONE. */
  envz_strip(&v, &n);
  show("strip", v, n);
  free(v);
  return 0;
}
