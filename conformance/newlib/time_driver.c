/* Calls newlib's time routines: gmtime and localtime over edge times (the epoch, leap
   days, century years, the ends of 32-bit time), mktime over fields out of range and
   across daylight-saving changes, strftime with every conversion, asctime, ctime,
   difftime and strptime; in UTC and in a zone with daylight saving (TZ). */
#include <stdlib.h>
#include <string.h>
#include <time.h>

int printf(const char *, ...);
extern char **environ;

/* Each of these tables ends in a null pointer, as environ requires, and replaces the whole
   environment, so a TZ set by the caller cannot change the results. */
static char *utc_environment[] = {0};
/* Five hours behind UTC, with daylight time from the second Sunday of March to the first Sunday of
   November: 10 March and 3 November in 2019. */
static char *zone_environment[] = {"TZ=EST5EDT,M3.2.0,M11.1.0", 0};
/* POSIX counts offsets westwards as positive, so -5:30 is five and a half hours ahead of UTC; no
   daylight name is given. */
static char *odd_zone_environment[] = {"TZ=IST-5:30", 0};

static void print_tm(const char *what, const struct tm *t) {
  if (t == 0) {
    printf("%s null\n", what);
    return;
  }
  printf("%s %d-%02d-%02d %02d:%02d:%02d wday %d yday %d isdst %d\n", what, t->tm_year + 1900, t->tm_mon + 1,
         t->tm_mday, t->tm_hour, t->tm_min, t->tm_sec, t->tm_wday, t->tm_yday, t->tm_isdst);
}

/* The 2019 values surround the changes of EST5EDT: 1552201200 is 07:00 UTC on 10 March, when 02:00
   EST becomes 03:00 EDT, and 1572760800 is 06:00 UTC on 3 November, when 02:00 EDT becomes 01:00
   EST. */
static const long long times[] = {
  0, -1, 1, 86399, 86400, 68169599, 68169600, 951782400, 951868800, 978307199, 1078012800,
  1552201200, 1552204800, 1572760800, 1572764400, 2147483647, 2147483648LL, -2147483647LL - 1,
  4102444800LL, 253402300799LL, -62135596800LL, -2208988800LL,
};

static void conversions(const char *zone) {
  unsigned i;
  for (i = 0; i < sizeof times / sizeof times[0]; ++i) {
    time_t t = (time_t)times[i];
    struct tm r;
    char buf[40];
    printf("%s %lld:\n", zone, times[i]);
    print_tm("  gmtime_r", gmtime_r(&t, &r));
    print_tm("  localtime_r", localtime_r(&t, &r));
    /* gmtime and localtime return storage of the library that a later call may overwrite, so each
       result is printed before the next call. */
    print_tm("  gmtime", gmtime(&t));
    print_tm("  localtime", localtime(&t));
    /* From 1970 up to 2100 the year has four digits, so asctime's text takes 26 bytes with its
       newline and null and fits buf. That newline also ends the printed line. */
    if (times[i] >= 0 && times[i] < 4102444800LL) {
      printf("  asctime %s", asctime_r(gmtime_r(&t, &r), buf));
      printf("  ctime %s", ctime(&t));
    }
  }
}

static void normalisations(const char *zone) {
  /* Out-of-range fields carry upwards: {120, 5, 15, 25, 61, 61, 0} is 15 June 2020 at 25:61:61,
     which is 16 June 02:02:01. In EST5EDT, 02:30 on 10 March 2019 is skipped and 01:30 on 3
     November comes twice, so the last field matters there: 0 asks for standard time, 1 for
     daylight time, and -1 leaves the choice to mktime. */
  static const int fields[][7] = {
    /* year-1900, mon, mday, hour, min, sec, isdst */
    {70, 0, 1, 0, 0, 0, 0}, {100, 1, 29, 12, 0, 0, -1}, {101, 1, 29, 0, 0, 0, -1}, {99, 12, 1, 0, 0, 0, 0},
    {99, -1, 1, 0, 0, 0, 0}, {120, 0, 0, 0, 0, 0, 0}, {120, 0, -365, 0, 0, 0, 0}, {120, 5, 15, 25, 61, 61, 0},
    {120, 5, 15, -1, -1, -1, 0}, {119, 2, 10, 2, 30, 0, -1}, {119, 2, 10, 1, 59, 59, -1},
    {119, 2, 10, 3, 0, 0, -1}, {119, 10, 3, 1, 30, 0, -1}, {119, 10, 3, 1, 30, 0, 0}, {119, 10, 3, 1, 30, 0, 1},
    {119, 6, 4, 12, 0, 0, 0}, {119, 6, 4, 12, 0, 0, 1}, {138, 0, 19, 3, 14, 8, 0}, {200, 11, 31, 23, 59, 59, 0},
    {-1, 0, 1, 0, 0, 0, 0}, {69, 11, 31, 23, 59, 59, 0}, {1000, 0, 1, 0, 0, 0, 0},
  };
  unsigned i;
  for (i = 0; i < sizeof fields / sizeof fields[0]; ++i) {
    struct tm t;
    time_t r;
    memset(&t, 0, sizeof t);
    t.tm_year = fields[i][0];
    t.tm_mon = fields[i][1];
    t.tm_mday = fields[i][2];
    t.tm_hour = fields[i][3];
    t.tm_min = fields[i][4];
    t.tm_sec = fields[i][5];
    t.tm_isdst = fields[i][6];
    r = mktime(&t);
    printf("%s mktime %d: %lld", zone, (int)i, (long long)r);
    /* mktime rewrites t in place, so this shows the normalised date with the weekday and day of
       the year it worked out. */
    print_tm("", &t);
  }
}

static void formats(const char *zone) {
  static const char *const conversions_[] = {
    "%a %A %b %B %h", "%c", "%C %y %Y %G %g", "%d %e %j", "%D %F %x", "%H %I %k %l %M %S %p", "%r %R %T %X",
    "%u %w %U %V %W", "%n%t%%", "%z %Z", "%s", "%Ec %EC %Ex %EX %Ey %EY", "%Od %Oe %OH %OI %Om %OM %OS",
    "%Ou %OU %OV %Ow %OW %Oy", "%10Y|%-5d|%_3m|%05e|%+4Y", "%q", "", "no conversion",
  };
  static const long long when[] = {0, 951782400, 1552204800, 1572764400, 1609459199, -2208988800LL, 253402300799LL};
  unsigned i, j;
  for (j = 0; j < sizeof when / sizeof when[0]; ++j) {
    time_t t = (time_t)when[j];
    struct tm r;
    localtime_r(&t, &r);
    for (i = 0; i < sizeof conversions_ / sizeof conversions_[0]; ++i) {
      char buf[100];
      size_t n = strftime(buf, sizeof buf, conversions_[i], &r);
      /* strftime returns 0 both for an empty result and for one that does not fit, and in the
         second case buf has no defined contents; so it is read only when n is not 0. */
      printf("%s %lld \"%s\": %lu \"%s\"\n", zone, when[j], conversions_[i], (unsigned long)n, n ? buf : "");
    }
    {
      /* A date such as 2019-03-10 needs 11 bytes with its null, so 6 force the overflow return;
         only the count is printed. */
      char small[6];
      size_t n = strftime(small, sizeof small, "%Y-%m-%d", &r);
      printf("%s %lld small: %lu\n", zone, when[j], (unsigned long)n);
    }
  }
}

static void parsing(void) {
  static const char *const inputs[][2] = {
    {"2019-03-10 02:30:00", "%Y-%m-%d %H:%M:%S"}, {"Feb 29 2000", "%b %d %Y"}, {"  12/31/99", "%D"},
    {"Tuesday, 01 Jan 2019", "%A, %d %b %Y"}, {"23:59:60", "%T"}, {"13:00 PM", "%I:%M %p"},
    {"1 pm", "%I %p"}, {"2020 366", "%Y %j"}, {"x", "%Y"}, {"1999", "%C"}, {"70", "%y"}, {"12", "%y"},
    {"100%", "%Y%%"}, {"Thu Jan  1 00:00:00 1970", "%c"},
  };
  unsigned i;
  for (i = 0; i < sizeof inputs / sizeof inputs[0]; ++i) {
    struct tm t;
    char *end;
    memset(&t, 0, sizeof t);
    /* Formats without a day, such as "%Y", leave this field alone, and 0 would not be a day of the
       month. */
    t.tm_mday = 1;
    end = strptime(inputs[i][0], inputs[i][1], &t);
    /* strptime returns the first character it did not consume, printed here as an offset, or null
       on failure, printed as -1. */
    printf("strptime \"%s\" \"%s\": %ld", inputs[i][0], inputs[i][1], end ? (long)(end - inputs[i][0]) : -1L);
    print_tm("", &t);
  }
}

int main(void) {
  /* tzset reads TZ from environ, so the table must be in place first; localtime_r itself need not
     look at TZ again. */
  environ = utc_environment;
  tzset();
  conversions("UTC");
  normalisations("UTC");
  formats("UTC");
  environ = zone_environment;
  tzset();
  printf("tzname %s %s timezone %ld daylight %d\n", _tzname[0], _tzname[1], (long)_timezone, _daylight);
  conversions("EST5EDT");
  normalisations("EST5EDT");
  formats("EST5EDT");
  environ = odd_zone_environment;
  tzset();
  printf("tzname %s %s timezone %ld daylight %d\n", _tzname[0], _tzname[1], (long)_timezone, _daylight);
  conversions("IST-5:30");
  printf("difftime %.1f %.1f %.1f\n", difftime(10, 3), difftime(0, 2147483647), difftime(-5, -5));
  parsing();
  return 0;
}
