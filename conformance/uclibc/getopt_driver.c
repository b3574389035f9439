/* uClibc's GNU getopt, getopt_long, getopt_long_only and getsubopt over a table of
   command lines: prints each option found with its argument, optind and optopt, then the
   arguments as getopt leaves them (the operands moved after the options). */
#include <getopt.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

struct row {
  int kind; /* 0 getopt, 1 getopt_long, 2 getopt_long_only */
  const char *optstring;
  /* Ended by NULL, which main's copying loop relies on, so a row holds at most 11 strings. */
  const char *args[12];
};

/* getopt_long stores 42 here for --flag and returns 0 instead of a letter. */
static int flag;
/* Unique prefixes are accepted: --verb can only be verbose, while --ver also fits verify and is
   ambiguous. The entry of zeros ends the table. */
static const struct option longs[] = {
    {"verbose", no_argument, NULL, 'v'},
    {"output", required_argument, NULL, 'o'},
    {"color", optional_argument, NULL, 'c'},
    {"flag", no_argument, &flag, 42},
    {"verify", no_argument, NULL, 'V'},
    {"x", no_argument, NULL, 'X'},
    {NULL, 0, NULL, 0},
};

/* A leading ':' makes a missing argument return ':' instead of '?', a leading '+' stops at the
   first operand, and a leading '-' returns each operand as the argument of option code 1. */
static const struct row rows[] = {
    {0, "ab:c", {"prog", "-a", "-b", "arg", "file", "-c", NULL}},
    {0, "ab:c", {"prog", "-abarg", "-ac", "--", "-a", NULL}},
    {0, "ab:c", {"prog", "-x", "-b", NULL}},
    {0, ":ab:", {"prog", "-b", NULL}},
    {0, ":ab:", {"prog", "-q", "-a", NULL}},
    {0, "+ab", {"prog", "-a", "file", "-b", NULL}},
    {0, "-ab", {"prog", "one", "-a", "two", "-b", NULL}},
    {0, "a::b", {"prog", "-a", "x", "-ay", "-b", NULL}},
    {0, "W;a", {"prog", "-W", "foo", "-Wbar=1", "-a", NULL}},
    {0, "ab", {"prog", "x", "y", "-a", "z", "-b", "-", NULL}},
    {0, "ab", {"prog", NULL}},
    {1, "vo:", {"prog", "--verbose", "--output=f", "--output", "g", "x", "-v", NULL}},
    {1, "vo:", {"prog", "--col", "--color=red", "--flag", "--verb", NULL}},
    {1, "vo:", {"prog", "--ver", "--nope", "--output", NULL}},
    {1, "vo:", {"prog", "--verbose=yes", "--", "--verbose", NULL}},
    {1, ":vo:", {"prog", "--output", NULL}},
    {2, "vo:", {"prog", "-verbose", "-output", "f", "-v", "-col=blue", "-x", NULL}},
    {2, "vo:", {"prog", "-vo", "out", "-verify", "-ve", NULL}},
};

int main(void) {
  unsigned i;
  for (i = 0; i < sizeof rows / sizeof rows[0]; i++) {
    const struct row *r = &rows[i];
    /* getopt reorders the pointers it is given, so each row is copied and the constant table stays
       as it is. */
    char *argv[12];
    int argc = 0, c, index;
    while (r->args[argc]) {
      argv[argc] = (char *)r->args[argc];
      argc++;
    }
    argv[argc] = NULL;
    /* In GNU getopt 0, unlike 1, also resets the scanning state kept from the previous row. A zero
       opterr stops its messages; errors show only in the returned codes. */
    optind = 0;
    opterr = 0;
    flag = 0;
    printf("row %u (%s):", i, r->optstring);
    for (;;) {
      /* Only a long option sets index, so -1 marks a short one. */
      index = -1;
      if (r->kind == 0)
        c = getopt(argc, argv, r->optstring);
      else if (r->kind == 1)
        c = getopt_long(argc, argv, r->optstring, longs, &index);
      else
        c = getopt_long_only(argc, argv, r->optstring, longs, &index);
      if (c == -1)
        break;
      printf(" [%d", c);
      /* Codes 0 and 1 occur too and have no printable form. */
      if (c > ' ' && c < 127)
        printf(" '%c'", c);
      if (optarg)
        printf(" arg \"%s\"", optarg);
      if (index >= 0)
        printf(" long %d", index);
      if (c == '?' || c == ':')
        printf(" optopt %d", optopt);
      printf(" ind %d]", optind);
    }
    printf(" flag %d end %d:", flag, optind);
    for (c = 0; c < argc; c++)
      printf(" %s", argv[c]);
    printf("\n");
  }
  {
    static char *const tokens[] = {"ro", "rw", "size", "mode", NULL};
    static const char *const lines[] = {"ro,size=10,mode=0644,bad,rw", "", "size=,=x,rw=1", ",ro,,",
                                        "siz=1"};
    for (i = 0; i < sizeof lines / sizeof lines[0]; i++) {
      /* getsubopt cuts the string up by writing nulls over the commas, so it needs a writable
         copy. */
      char buffer[64];
      char *options = buffer, *value;
      strcpy(buffer, lines[i]);
      printf("getsubopt \"%s\":", lines[i]);
      /* options moves past each suboption and ends at the final null, so an empty line makes no
         call. */
      while (*options) {
        int at;
        /* A marker that is compared but never followed: it tells a value left alone from one set
           to NULL. For "size=10" the result is 2 with "10"; for "ro" it is 0 with NULL. */
        value = (char *)0x1;
        at = getsubopt(&options, tokens, &value);
        printf(" [%d %s]", at, value == NULL ? "(null)" : value == (char *)0x1 ? "(unset)" : value);
      }
      printf("\n");
    }
  }
  return 0;
}
