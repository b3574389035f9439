/* uClibc's time conversions in fixed zones given by TZ (POSIX rules, no zone files):
   gmtime, localtime, mktime (with fields out of range), timegm, strftime over its
   conversions, strptime, asctime, ctime, difftime, dysize, and tzname, timezone and
   daylight after tzset. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* Converts fixed times to broken-down fields and back under a list of TZ settings, then formats
   and parses dates. For each zone main sets TZ and calls tzset before converting, since
   localtime_r need not read TZ itself. Results pass through print_tm, which also accepts the null
   pointer of a failed conversion. After the zone loop TZ is set once more, and the remaining rows
   depend on that setting. */
int setenv(const char *, const char *, int);

static void print_tm(const struct tm *t) {
  if (!t) {
    printf("(null)");
    return;
  }
  printf("%d-%02d-%02d %02d:%02d:%02d wday %d yday %d dst %d off %ld %s", t->tm_year + 1900,
         t->tm_mon + 1, t->tm_mday, t->tm_hour, t->tm_min, t->tm_sec, t->tm_wday, t->tm_yday,
         t->tm_isdst, (long)t->tm_gmtoff, t->tm_zone ? t->tm_zone : "(none)");
}

/* POSIX counts offsets west of Greenwich as positive, so EST5 is UTC-5 and <+0530>-5:30 is ahead
   of UTC. J60 skips February 29 and so is March 1 in leap years too. */
static const char *const zones[] = {
    "UTC0",
    "EST5EDT,M3.2.0,M11.1.0",
    "CET-1CEST,M3.5.0,M10.5.0/3",
    "<+0530>-5:30",
    "NZST-12NZDT,M9.5.0,M4.1.0/3",
    "AAA3BBB,J60/1,J300/2",
    "XYZ-3:15",
    "PST8PDT",
    "garbage!",
    "",
};
/* The last two are changes in the EST5EDT zone: 1710054000 is 07:00 UTC on 10 March 2024, when
   02:00 becomes 03:00, and 1730613600 is 06:00 UTC on 3 November, when 02:00 becomes 01:00. */
static const long times[] = {
    0,          86399, 951782400, 954547199,       954547200,  972799200, 1234567890,
    2147483647, -1,    -86401,    -2147483647 - 1, 1710054000, 1730613600};
static const char *const formats[] = {
    "%a %A %b %B %c",
    "%C %d %D %e %F %g %G %h %H %I %j",
    "%k %l %m %M %n%p %r %R %s %S %t%T",
    "%u %U %V %w %W %x %X %y %Y %z %Z %%",
    "%Ec %EC %Ex %EX %Ey %EY %Od %Oe %OH %OI %Om %OM %OS %Ou %OU %OV %Ow %OW %Oy",
    "%P %q %5Y %-d %_m %010s",
    "plain text",
    "",
};

int main(void) {
  unsigned z, i;
  for (z = 0; z < sizeof zones / sizeof zones[0]; z++) {
    setenv("TZ", zones[z], 1);
    tzset();
    printf("TZ \"%s\": tzname %s %s timezone %ld daylight %d\n", zones[z], tzname[0], tzname[1],
           (long)timezone, daylight);
    for (i = 0; i < sizeof times / sizeof times[0]; i++) {
      time_t t = (time_t)times[i];
      struct tm local, *r;
      char text[64];
      r = localtime_r(&t, &local);
      printf("  %ld: ", times[i]);
      print_tm(r);
      if (r) {
        /* mktime rewrites its argument, so it gets a copy and strftime below still sees what
           localtime_r gave. */
        struct tm copy = local;
        time_t back = mktime(&copy);
        strftime(text, sizeof text, "%Y%m%d %H%M%S %z %Z %s", &local);
        printf(" mktime %ld \"%s\"", (long)back, text);
      }
      printf("\n");
    }
    {
      /* mktime normalises fields out of range and chooses the offset by tm_isdst. */
      static const int fields[][7] = {
          {2024, 1, 31, 12, 0, 0, -1}, {2024, 13, 1, 0, 0, 0, -1},    {2023, 2, 29, 25, 61, 61, 0},
          {2024, 3, 10, 2, 30, 0, -1}, {2024, 11, 3, 1, 30, 0, 0},    {2024, 11, 3, 1, 30, 0, 1},
          {2024, 0, 0, 0, 0, -1, -1},  {1901, 12, 13, 20, 45, 52, 0}, {2038, 1, 19, 3, 14, 8, 0},
          {2000, 2, 29, 0, 0, 0, 1},   {1970, 1, 1, 0, 0, -3600, -1}, {2024, -11, 400, 0, 0, 0, -1},
      };
      unsigned k;
      for (k = 0; k < sizeof fields / sizeof fields[0]; k++) {
        struct tm t;
        time_t r;
        memset(&t, 0, sizeof t);
        t.tm_year = fields[k][0] - 1900;
        /* The table holds calendar years and months, while tm counts from 1900 and from 0. Month
           13 of 2024 becomes tm_mon 12, which mktime turns into January 2025. */
        t.tm_mon = fields[k][1] - 1;
        t.tm_mday = fields[k][2];
        t.tm_hour = fields[k][3];
        t.tm_min = fields[k][4];
        t.tm_sec = fields[k][5];
        t.tm_isdst = fields[k][6];
        r = mktime(&t);
        printf("  mktime %u: %ld ", k, (long)r);
        /* Printed after mktime, t shows the normalised fields: 29 February 2023 at 25:61:61 comes
           out as 2 March, 02:02:01, in a zone without a change that day. */
        print_tm(&t);
        printf("\n");
      }
    }
  }
  /* The loop ended with an empty TZ; localtime and ctime below need a known zone. */
  setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
  tzset();
  for (i = 0; i < sizeof times / sizeof times[0]; i++) {
    time_t t = (time_t)times[i];
    struct tm g;
    struct tm *r = gmtime_r(&t, &g);
    unsigned f;
    printf("gmtime %ld: ", times[i]);
    print_tm(r);
    if (r) {
      struct tm copy = g;
      printf(" timegm %ld\n", (long)timegm(&copy));
      for (f = 0; f < sizeof formats / sizeof formats[0]; f++) {
        char text[160];
        /* A return of 0 means either an empty result or one that did not fit, and the buffer is
           then unspecified, so it is not printed. */
        size_t n = strftime(text, sizeof text, formats[f], &g);
        printf("  strftime %u: %u \"%s\"\n", f, (unsigned)n, n ? text : "");
      }
      /* asctime ends its text with a newline, so none is added here. */
      printf("  asctime %s", asctime(&g));
    } else
      printf("\n");
  }
  {
    time_t t = 1234567890;
    struct tm g;
    char small[8];
    gmtime_r(&t, &g);
    /* The date needs 11 bytes with its terminator, so 8 are too few and the result is 0. */
    printf("strftime short: %u\n", (unsigned)strftime(small, sizeof small, "%Y-%m-%d", &g));
    printf("ctime: %s", ctime(&t));
    printf("difftime: %.1f %.1f\n", difftime(t, 0), difftime(0, t));
    printf("dysize: %d %d %d %d\n", dysize(1900), dysize(2000), dysize(2024), dysize(2023));
    printf("gmtime: ");
    /* gmtime and localtime may share one static struct, so each result is printed before the next
       call. */
    print_tm(gmtime(&t));
    printf("\nlocaltime: ");
    print_tm(localtime(&t));
    printf("\n");
  }
  {
    static const char *const inputs[][2] = {
        {"2024-02-29 13:45:01", "%Y-%m-%d %H:%M:%S"},
        {"Tue Mar  5 08:09:10 1999", "%a %b %e %H:%M:%S %Y"},
        {"12/31/99", "%D"},
        {"23:59", "%R"},
        {"07:08:09 PM", "%r"},
        {"366", "%j"},
        {"1999 100", "%Y %j"},
        {"Monday", "%A"},
        {"sep 3", "%b %d"},
        {"2024-13-01", "%Y-%m-%d"},
        {"  42", "%n%y"},
        {"1234567890", "%s"},
        {"%x", "%%x"},
        {"2024-02-30", "%F"},
        {"10 pm", "%I %p"},
        {"69", "%y"},
        {"68", "%y"},
        {"19", "%C"},
    };
    for (i = 0; i < sizeof inputs / sizeof inputs[0]; i++) {
      struct tm t;
      char *end;
      memset(&t, 0, sizeof t);
      /* strptime leaves fields its format does not name, and day 0 is not a date; "23:59" thus
         prints under 1900-01-01. */
      t.tm_mday = 1;
      end = strptime(inputs[i][0], inputs[i][1], &t);
      printf("strptime \"%s\" \"%s\": %s ", inputs[i][0], inputs[i][1],
             end ? (*end ? end : "(end)") : "(null)");
      print_tm(&t);
      printf("\n");
    }
  }
  return 0;
}
