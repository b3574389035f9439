/* uClibc's internet address parsers and printers: inet_aton, inet_addr, inet_network,
   inet_pton for IPv4 and IPv6 over a table of texts; inet_ntoa, inet_ntop (with buffers
   too short), inet_makeaddr, inet_lnaof, inet_netof; ether_aton and ether_ntoa. Addresses
   print as their bytes in network order. */
#include <arpa/inet.h>
#include <errno.h>
#include <netinet/ether.h>
#include <netinet/in.h>
#include <stdio.h>
#include <string.h>

/* Runs each text or address table through the parsers and printers in turn and prints every return
   value beside the bytes or text produced. Destinations are filled with 0x5a before parsing, so
   the dump also shows what a refused text left untouched. IPv6 texts that parse are printed back
   from the same bytes, and the printers are then tried with buffers measured against their own
   output. The colon-separated dump shows memory order, which for addresses is network order on
   either kind of host. */
static void print_bytes(const unsigned char *p, unsigned n) {
  unsigned i;
  for (i = 0; i < n; i++)
    printf("%s%02x", i ? ":" : "", p[i]);
}

/* Fewer than four parts make the last part wider in the classic parsers: 10.1 is 0x0a000001. The
   numbers just past a limit follow from that: 1.2.65536 exceeds a 16-bit last part, 1.16777216 a
   24-bit one and 4294967296 the whole 32 bits. */
static const char *const v4_texts[] = {
    "127.0.0.1",  "1.2.3.4",   "255.255.255.255", "0.0.0.0",         "10",         "10.1",
    "10.1.2",     "0x7f.1",    "0x7f000001",      "017.0.0.1",       "08.1.1.1",   "1.2.3.4.5",
    "256.1.1.1",  "1.256.1.1", "1.2.65536",       "1.16777216",      "4294967295", "4294967296",
    "",           " 1.2.3.4",  "1.2.3.4 ",        "1.2.3.4x",        "1..2.3",     "1.2.3.",
    "0xffffffff", "0x",        "1.2.3.04",        "192.168.001.010", "a.b.c.d",    "1.2.3.4\n",
};
static const char *const v6_texts[] = {
    "::",
    "::1",
    "1::",
    "2001:db8::1",
    "2001:0db8:0000:0000:0000:ff00:0042:8329",
    "fe80::1:2:3:4",
    "::ffff:1.2.3.4",
    "::1.2.3.4",
    "1:2:3:4:5:6:7:8",
    "1:2:3:4:5:6:7:8:9",
    "1::2::3",
    ":1::2",
    "1:2:3:4:5:6:1.2.3.4",
    "12345::",
    "g::",
    "1:2:3:4:5:6:7::",
    "::ffff:1.2.3",
    "::ffff:256.1.1.1",
    "ABCD:ef01::",
    "1:::2",
    "",
    ":",
    "::1.2.3.4x",
};
/* The sixth row has the groups 1:0:2:0:0:3:0:4, where only the pair of zeros is a run that "::"
   can shorten. The eighth starts with the byte 1, which is the group 0100 and not 1. */
static const unsigned char v6_addresses[][16] = {
    {0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
    {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 1, 2, 3, 4},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4},
    {0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 3, 0, 0, 0, 4},
    {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0},
    {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
     0xff},
};
static const char *const ether_texts[] = {
    "0:1:2:3:4:5",   "00:1a:2B:3c:4D:5e", "ff:ff:ff:ff:ff:ff", "1:2:3:4:5", "1:2:3:4:5:6:7",
    "001:2:3:4:5:6", "g:1:2:3:4:5",       "1:2:3:4:5:6 ",      "",          "1-2-3-4-5-6",
};

int main(void) {
  unsigned i;
  for (i = 0; i < sizeof v4_texts / sizeof v4_texts[0]; i++) {
    struct in_addr a;
    unsigned char b[4];
    int r;
    const char *t = v4_texts[i];
    memset(&a, 0x5a, sizeof a);
    r = inet_aton(t, &a);
    printf("\"%s\": aton %d ", t, r);
    print_bytes((const unsigned char *)&a, 4);
    printf(" addr %08lx network %08lx", (unsigned long)ntohl(inet_addr(t)),
           (unsigned long)inet_network(t));
    memset(b, 0x5a, sizeof b);
    r = inet_pton(AF_INET, t, b);
    printf(" pton %d ", r);
    print_bytes(b, 4);
    printf("\n");
  }
  for (i = 0; i < sizeof v6_texts / sizeof v6_texts[0]; i++) {
    unsigned char b[16];
    char text[INET6_ADDRSTRLEN];
    int r;
    memset(b, 0x5a, sizeof b);
    r = inet_pton(AF_INET6, v6_texts[i], b);
    printf("\"%s\": pton6 %d ", v6_texts[i], r);
    print_bytes(b, 16);
    if (r == 1)
      printf(" ntop \"%s\"", inet_ntop(AF_INET6, b, text, sizeof text));
    printf("\n");
  }
  for (i = 0; i < sizeof v6_addresses / sizeof v6_addresses[0]; i++) {
    char text[INET6_ADDRSTRLEN];
    const char *r = inet_ntop(AF_INET6, v6_addresses[i], text, sizeof text);
    printf("ntop6 %s", r ? r : "(null)");
    errno = 0;
    /* The size equals the text's length, leaving no byte for the terminator, so the call has to
       fail with ENOSPC. The exact size below is measured from text again and is right only if this
       call left text alone. */
    r = inet_ntop(AF_INET6, v6_addresses[i], text, (socklen_t)(strlen(text) + 0));
    printf(" short %s %d", r ? r : "(null)", errno == ENOSPC);
    r = inet_ntop(AF_INET6, v6_addresses[i], text, (socklen_t)(strlen(text) + 1));
    printf(" exact %s\n", r ? r : "(null)");
  }
  {
    static const unsigned long v4[] = {0x7f000001, 0,          0xffffffff,
                                       0x0a000001, 0xc0a80101, 0x80010203};
    for (i = 0; i < sizeof v4 / sizeof v4[0]; i++) {
      struct in_addr a, m;
      char text[INET_ADDRSTRLEN];
      const char *r;
      a.s_addr = htonl(v4[i]);
      printf("%08lx: ntoa %s", v4[i], inet_ntoa(a));
      r = inet_ntop(AF_INET, &a, text, sizeof text);
      printf(" ntop %s", r ? r : "(null)");
      errno = 0;
      r = inet_ntop(AF_INET, &a, text, 7);
      printf(" short %s %d", r ? r : "(null)", errno == ENOSPC);
      printf(" net %08lx host %08lx", (unsigned long)inet_netof(a), (unsigned long)inet_lnaof(a));
      /* Splitting and joining go by address class: 0xc0a80101 is class C, with net c0a801 and host
         1, while 0x80010203 is class B, with net 8001 and host 0203. Joining the two parts must
         give the first number back. */
      m = inet_makeaddr(inet_netof(a), inet_lnaof(a));
      printf(" makeaddr %08lx\n", (unsigned long)ntohl(m.s_addr));
    }
  }
  {
    char text[64];
    const char *r;
    int n;
    errno = 0;
    /* No such family exists here, so the result is judged by its null pointer and errno; text is
       never printed. */
    r = inet_ntop(99, "abcd", text, sizeof text);
    printf("ntop family 99: %s %d\n", r ? "text" : "(null)", errno == EAFNOSUPPORT);
    errno = 0;
    n = inet_pton(99, "1.2.3.4", text);
    printf("pton family 99: %d %d\n", n, errno == EAFNOSUPPORT);
  }
  for (i = 0; i < sizeof ether_texts / sizeof ether_texts[0]; i++) {
    struct ether_addr e;
    struct ether_addr *r;
    memset(&e, 0x5a, sizeof e);
    r = ether_aton_r(ether_texts[i], &e);
    printf("ether \"%s\": %s ", ether_texts[i], r ? "ok" : "(null)");
    print_bytes(e.ether_addr_octet, 6);
    if (r) {
      char text[32];
      printf(" ntoa %s", ether_ntoa_r(r, text));
      /* The plain forms keep their results in static storage. ether_aton cannot return NULL at
         this point, as the same text has just parsed. */
      printf(" %s", ether_ntoa(ether_aton(ether_texts[i])));
    }
    printf("\n");
  }
  return 0;
}
