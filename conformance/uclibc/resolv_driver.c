/* uClibc's DNS message routines, without the network: domain names between text and wire
   form (ns_name_pton, ns_name_ntop, ns_name_pack with compression, ns_name_unpack,
   dn_comp, dn_expand, dn_skipname), the 16- and 32-bit fields (ns_get16, ns_put32, ...),
   the message parser (ns_initparse, ns_parserr, ns_msg_getflag) over a message of ours,
   and uClibc's own header and name coders (__encode_header, __encode_dotted, ...). */
#include <arpa/nameser.h>
#include <errno.h>
#include <netinet/in.h>
#include <resolv.h>
#include <stdio.h>
#include <string.h>

/* Checks DNS coding by round trips. Names go from text to wire form and back; a complete message
   is then built by hand in one buffer, with p marking its end, and read back by the message parser
   and the name expander. Damage is done to that buffer only after the ordinary parses. The last
   part sends this structure and a few dotted names through uClibc's own coders, printing the wire
   bytes between the two directions. */
struct resolv_header {
  int id;
  int qr, opcode, aa, tc, rd, ra, rcode;
  int qdcount;
  int ancount;
  int nscount;
  int arcount;
};
int __encode_header(struct resolv_header *h, unsigned char *dest, int maxlen);
void __decode_header(unsigned char *data, struct resolv_header *h);
int __encode_dotted(const char *dotted, unsigned char *dest, int maxlen);
int __decode_dotted(const unsigned char *packet, int offset, int packet_len, char *dest,
                    int dest_len);

/* A negative count, as a failed coder returns, prints nothing. */
static void print_wire(const unsigned char *p, int n) {
  int i;
  for (i = 0; i < n; i++)
    printf("%02x", p[i]);
}

int main(void) {
  /* The two long digit labels have 64 and 63 characters, either side of the 63 a label may hold. A
     backslash with three digits is a decimal byte value, so \065\066C is ABC, and \999 is beyond a
     byte. */
  static const char *const names[] = {
      "www.example.com",
      "www.example.com.",
      ".",
      "",
      "a",
      "a.b.c.d.e.f",
      "with\\.dot.org",
      "\\065\\066C.net",
      "x\\ y.test",
      "UPPER.Case.Org",
      "bad\\",
      "\\999.x",
      "..",
      "a..b",
      "\\[x1234/16].arpa",
      "\\[b101/3].arpa",
      "0123456789012345678901234567890123456789012345678901234567890123.too.long",
      "012345678901234567890123456789012345678901234567890123456789012.ok",
  };
  unsigned i;
  for (i = 0; i < sizeof names / sizeof names[0]; i++) {
    unsigned char wire[NS_MAXCDNAME];
    char text[NS_MAXDNAME];
    int n, m;
    memset(wire, 0xee, sizeof wire);
    n = ns_name_pton(names[i], wire, sizeof wire);
    printf("pton \"%s\": %d ", names[i], n);
    if (n >= 0) {
      int len = 0;
      while (len < (int)sizeof wire && wire[len] != 0)
        len += (wire[len] & 0xc0) == 0x40 ? 2 + (wire[len + 1] + 7) / 8 : wire[len] + 1;
      print_wire(wire, len + 1);
      m = ns_name_ntop(wire, text, sizeof text);
      printf(" ntop %d \"%s\"", m, m >= 0 ? text : "");
      m = ns_name_ntop(wire, text, 5);
      printf(" short %d", m);
    }
    printf("\n");
  }
  {
    /* A message: a header, a question and three answers whose names are compressed
       against the question's name. */
    unsigned char msg[512];
    const unsigned char *dnptrs[8];
    const unsigned char **lastdnptr = dnptrs + 8;
    unsigned char *p = msg;
    int n, k;
    ns_msg handle;
    ns_rr rr;
    static const char *const answer_names[] = {"www.example.com", "mail.example.com",
                                               "www.example.com", "other.net"};
    memset(msg, 0, sizeof msg);
    ns_put16(0x1234, p);
    /* In network order this sets the response, recursion desired and recursion available flags.
       The counts that follow must agree with the records the loop writes: one question, three
       answers, no authority record and one additional record. */
    ns_put16(0x8180, p + 2);
    ns_put16(1, p + 4);
    ns_put16(3, p + 6);
    ns_put16(0, p + 8);
    ns_put16(1, p + 10);
    p += NS_HFIXEDSZ;
    /* The list starts with the message itself, from which compression offsets are counted, and
       ends at a null. dn_comp adds the names it writes, up to lastdnptr, so later names can point
       back to them. */
    dnptrs[0] = msg;
    dnptrs[1] = NULL;
    for (k = 0; k < 5; k++) {
      n = dn_comp(answer_names[k < 4 ? k : 0], p, (int)(msg + sizeof msg - p),
                  (unsigned char **)dnptrs, (unsigned char **)lastdnptr);
      printf("dn_comp %s: %d ", answer_names[k < 4 ? k : 0], n);
      print_wire(p, n);
      printf("\n");
      p += n;
      ns_put16(k == 0 ? ns_t_a : ns_t_cname, p);
      ns_put16(ns_c_in, p + 2);
      p += 4;
      /* The question has only a name, type and class. The others add 10 bytes: a four-byte TTL, a
         two-byte length and four bytes of data. The TTL has its top bit set, so a signed reading
         would show; for k of 1 it is 2147487248. */
      if (k > 0) {
        ns_put32(3600u * (unsigned)k + 0x80000000u, p);
        ns_put16(4, p + 4);
        p[6] = 10, p[7] = 0, p[8] = 0, p[9] = (unsigned char)k;
        p += 10;
      }
    }
    printf("message %d bytes\n", (int)(p - msg));
    n = ns_initparse(msg, (int)(p - msg), &handle);
    printf(
        "initparse %d id %u flags qr %d opcode %d aa %d rd %d ra %d rcode %d counts %d %d %d %d\n",
        n, ns_msg_id(handle), ns_msg_getflag(handle, ns_f_qr), ns_msg_getflag(handle, ns_f_opcode),
        ns_msg_getflag(handle, ns_f_aa), ns_msg_getflag(handle, ns_f_rd),
        ns_msg_getflag(handle, ns_f_ra), ns_msg_getflag(handle, ns_f_rcode),
        ns_msg_count(handle, ns_s_qd), ns_msg_count(handle, ns_s_an), ns_msg_count(handle, ns_s_ns),
        ns_msg_count(handle, ns_s_ar));
    for (k = 0; k < 4; k++) {
      errno = 0;
      /* Pass 0 reads the question and passes 1 to 3 read answers 0 to 2, as each section is
         numbered from zero. */
      n = ns_parserr(&handle, k == 0 ? ns_s_qd : ns_s_an, k == 0 ? 0 : k - 1, &rr);
      printf("parserr %d: %d %d", k, n, errno);
      if (n == 0)
        printf(" \"%s\" type %u class %u ttl %lu rdlen %u", ns_rr_name(rr), ns_rr_type(rr),
               ns_rr_class(rr), (unsigned long)ns_rr_ttl(rr), ns_rr_rdlen(rr));
      printf("\n");
    }
    errno = 0;
    n = ns_parserr(&handle, ns_s_an, 7, &rr);
    printf("parserr beyond: %d %d\n", n, errno == ENODEV);
    {
      const unsigned char *at = msg + NS_HFIXEDSZ;
      char text[NS_MAXDNAME];
      for (k = 0; k < 3; k++) {
        n = dn_expand(msg, p, at, text, sizeof text);
        printf("dn_expand %d: %d \"%s\" skip %d\n", k, n, n >= 0 ? text : "", dn_skipname(at, p));
        /* dn_expand returns the bytes the name takes in the message, not the length of its text.
           Adding the fixed fields gives the next record, so the names are read at offsets 12, 33
           and 54. */
        at += n + 4 + (k > 0 ? 10 : 0);
      }
      /* A pointer that loops, and one past the end. */
      msg[NS_HFIXEDSZ + 17] = 0xc0, msg[NS_HFIXEDSZ + 18] = NS_HFIXEDSZ + 17;
      /* The pointer at offset 29 leads to itself, so only a check inside dn_expand can end this.
         It overwrote the question's type, which is why it comes after the parses above. */
      n = dn_expand(msg, p, msg + NS_HFIXEDSZ + 17, text, sizeof text);
      printf("dn_expand loop: %d\n", n);
      /* The end is placed five bytes into the name, just after the length byte of its second
         label. */
      n = dn_expand(msg, msg + NS_HFIXEDSZ + 5, msg + NS_HFIXEDSZ, text, sizeof text);
      printf("dn_expand short: %d\n", n);
    }
    printf("get16 %u get32 %lu\n", ns_get16(msg + 2), (unsigned long)ns_get32(msg + 4));
  }
  {
    struct resolv_header h, back;
    unsigned char wire[64];
    char text[64];
    int n, k;
    static const char *const dotted[] = {"www.example.com", "a", "", "x..y", "trailing.dot."};
    memset(&h, 0, sizeof h);
    /* The four counts differ, so exchanged fields would show after decoding. These flags pack into
       the bytes 95 83. */
    h.id = 0xbeef, h.qr = 1, h.opcode = 2, h.aa = 1, h.tc = 0, h.rd = 1, h.ra = 1, h.rcode = 3;
    h.qdcount = 1, h.ancount = 2, h.nscount = 3, h.arcount = 4;
    n = __encode_header(&h, wire, sizeof wire);
    printf("encode_header %d ", n);
    print_wire(wire, n);
    memset(&back, 0, sizeof back);
    __decode_header(wire, &back);
    printf(" decode %x %d %d %d %d %d %d %d %d %d %d %d\n", back.id, back.qr, back.opcode, back.aa,
           back.tc, back.rd, back.ra, back.rcode, back.qdcount, back.ancount, back.nscount,
           back.arcount);
    printf("encode_header short %d\n", __encode_header(&h, wire, 5));
    for (k = 0; k < 5; k++) {
      memset(wire, 0xee, sizeof wire);
      n = __encode_dotted(dotted[k], wire, sizeof wire);
      printf("encode_dotted \"%s\": %d ", dotted[k], n);
      if (n > 0) {
        int m;
        print_wire(wire, n);
        /* Decoding is limited to the n bytes just written, so it cannot run on into the 0xee fill. */
        m = __decode_dotted(wire, 0, n, text, sizeof text);
        printf(" decode %d \"%s\"", m, m > 0 ? text : "");
      }
      printf("\n");
    }
    printf("encode_dotted short %d\n", __encode_dotted("www.example.com", wire, 6));
  }
  return 0;
}
