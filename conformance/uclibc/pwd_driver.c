/* uClibc's parsers of passwd, group and shadow lines (__parsepwent, __parsegrent,
   __parsespent, sgetspent_r) over a table of lines, well formed and not. */
#include <grp.h>
#include <pwd.h>
#include <shadow.h>
#include <stdio.h>
#include <string.h>

/* Feeds each table line to the matching parser and prints the return code, followed by the parsed
   fields when the code is zero. The parsers receive writable copies, so the table text stays whole
   for printing. Group lines are parsed twice, with ample and then scarce space for the member
   list, and shadow lines go through both the raw parser and the public sgetspent_r. */
int __parsepwent(void *data, char *line);
int __parsegrent(void *data, char *line);
int __parsespent(void *data, char *line);

int main(void) {
  static const char *const pw_lines[] = {
      "root:x:0:0:root:/root:/bin/sh",
      "user:*:1000:100:A User,,,:/home/user:",
      "::0:0:::",
      "bad:x:12a:0:g:/:/bin/sh",
      "short:x:1",
      "big:x:4294967295:4294967296:g:/d:/s",
      "neg:x:-1:-2:g:/d:/s",
      "colons:x:1:2:a:b:c:d",
  };
  static const char *const gr_lines[] = {
      "wheel:x:10:root,admin,ops",
      "empty:x:20:",
      "one:*:30:solo",
      "bad:x:4x:a",
      "lead:x:5:,a",
      "trail:x:6:a,",
      "double:x:7:a,,b",
      "space:x:8:a, b",
      "nocolon:x:9",
      "many:x:11:a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p",
  };
  static const char *const sp_lines[] = {
      "root:$6$salt$hash:19000:0:99999:7:::",
      "user:!:18000:1:2:3:4:5:6",
      "blank::::::::",
      "bad:x:12x:0:0:0:0:0:0",
      "short:x:1:2",
      "flag:x:1:2:3:4:5:6:",
      "tail:x:1:2:3:4:5:6:7x",
  };
  unsigned i;
  for (i = 0; i < sizeof pw_lines / sizeof pw_lines[0]; i++) {
    char line[128];
    struct passwd pw;
    int r;
    strcpy(line, pw_lines[i]);
    memset(&pw, 0, sizeof pw);
    r = __parsepwent(&pw, line);
    printf("pw \"%s\": %d", pw_lines[i], r);
    /* The fields are printed only on success; after a refusal the cleared structure may still hold
       null pointers, which must not reach %s. */
    if (r == 0)
      printf(" [%s] [%s] %lu %lu [%s] [%s] [%s]", pw.pw_name, pw.pw_passwd,
             (unsigned long)pw.pw_uid, (unsigned long)pw.pw_gid, pw.pw_gecos, pw.pw_dir,
             pw.pw_shell);
    printf("\n");
  }
  for (i = 0; i < sizeof gr_lines / sizeof gr_lines[0]; i++) {
    /* The pointer member gives the bytes the alignment of a char pointer, since the parser builds
       the member list in the same buffer. */
    static union {
      char bytes[256];
      char *align;
    } buffer;
    struct group gr;
    int r;
    size_t room;
    for (room = 0; room < 2; room++) {
      /* Each pass needs a fresh copy, because the buffer was handed to the parser as working space
         the time before. */
      strcpy(buffer.bytes, gr_lines[i]);
      memset(&gr, 0, sizeof gr);
      /* The parser finds the end of its buffer in gr_name; the second time there is no room
         for a long member list. */
      gr.gr_name = buffer.bytes + (room ? strlen(gr_lines[i]) + 12 : sizeof buffer.bytes);
      /* gr_name carries the buffer's end in and the group's name out, so it is set anew before
         each call and after the memset. For the wheel line of 25 characters the tight end is byte
         37, which leaves 11 bytes after the terminator: too few for three member pointers and the
         closing null. */
      r = __parsegrent(&gr, buffer.bytes);
      printf("gr \"%s\" %u: %d", gr_lines[i], (unsigned)room, r);
      if (r == 0) {
        char **m;
        printf(" [%s] [%s] %lu", gr.gr_name, gr.gr_passwd, (unsigned long)gr.gr_gid);
        /* The list ends at a null pointer, so a group without members prints nothing here. */
        for (m = gr.gr_mem; *m; m++)
          printf(" <%s>", *m);
      }
      printf("\n");
    }
  }
  for (i = 0; i < sizeof sp_lines / sizeof sp_lines[0]; i++) {
    char line[128], buffer[300];
    struct spwd sp, *result = NULL;
    int r;
    strcpy(line, sp_lines[i]);
    memset(&sp, 0, sizeof sp);
    r = __parsespent(&sp, line);
    printf("sp \"%s\": %d", sp_lines[i], r);
    if (r == 0)
      printf(" [%s] [%s] %ld %ld %ld %ld %ld %ld %lu", sp.sp_namp, sp.sp_pwdp, sp.sp_lstchg,
             sp.sp_min, sp.sp_max, sp.sp_warn, sp.sp_inact, sp.sp_expire, sp.sp_flag);
    /* This call reuses sp, so it has to come after the fields of the raw parse are printed. It
       takes the constant text directly and has its own buffer for the strings. */
    r = sgetspent_r(sp_lines[i], &sp, buffer, sizeof buffer, &result);
    printf(" | sgetspent_r %d %s", r, result ? result->sp_namp : "(null)");
    /* Eight bytes cannot hold even the shortest line, which has 11 characters. */
    r = sgetspent_r(sp_lines[i], &sp, buffer, 8, &result);
    printf(" short %d %s\n", r, result ? "result" : "(null)");
  }
  return 0;
}
