#include "CM/CMUtility.h"

#include "CM/CMMessage.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

const char *const cmFormNames[8] = {"absolute",    "relocate", "object", "library",
                                    "hexadecimal", "stype",    "binary", "abs_update"};

int getOverlapRange(uint64_t start1, uint64_t end1, uint64_t start2, uint64_t end2,
                    uint64_t *commonStart, uint64_t *commonEnd, uint32_t *commonSize) {
  if (end1 < start1 || end2 < start2)
    return 3;
  if (end1 < start2)
    return 2;
  if (end2 < start1)
    return 1;
  uint64_t s = start1 > start2 ? start1 : start2;
  uint64_t e = end1 < end2 ? end1 : end2;
  if (commonStart)
    *commonStart = s;
  if (commonEnd)
    *commonEnd = e;
  if (commonSize)
    *commonSize = static_cast<uint32_t>(e - s + 1);
  return 0;
}

// '$' first, longer than minLength, ends in suffix plus two decimal digits.
static bool hasGeneratedSuffix(const char *name, size_t minLength, const char *suffix) {
  if (!name || name[0] != '$')
    return false;
  size_t n = std::strlen(name), k = std::strlen(suffix);
  if (n <= minLength || n < k + 3)
    return false;
  const char *tail = name + n - 2;
  return std::isdigit(static_cast<unsigned char>(tail[0])) &&
         std::isdigit(static_cast<unsigned char>(tail[1])) &&
         std::strncmp(tail - k, suffix, k) == 0;
}

bool isDivideSctName(const char *name) {
  return hasGeneratedSuffix(name, 8, "_part");
}
bool isFetchSctName(const char *name) {
  return hasGeneratedSuffix(name, 9, "_fetch");
}

bool isRequiredReservedName(uint16_t machine, const char *name) {
  if (machine != 197 || !name)
    return false;
  for (const char *r : {".option_byte", ".security_id", ".monitor1", ".monitor2"})
    if (std::strcmp(name, r) == 0)
      return true;
  return false;
}

bool isOtherToolReservedName(uint16_t machine, const char *name) {
  if (!name)
    return false;
  if (machine == 36)
    return std::strncmp(name, "_GHS", 4) == 0;
  if (machine == 197)
    return std::strncmp(name, ".iar.", 5) == 0 || std::strncmp(name, ".rela.iar.", 10) == 0;
  return false;
}

static int hexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return -1;
}

int convertHexToULong(const char *text, uint32_t *value) {
  if (!text || !*text)
    return 1;
  if (*text == '+' || *text == '-')
    return 4;
  uint64_t v = 0;
  for (const char *p = text; *p; ++p) {
    int d = hexDigit(*p);
    if (d < 0)
      return 3;
    v = v * 16 + d;
    if (v > 0xFFFFFFFFu)
      return 2;
  }
  if (value)
    *value = static_cast<uint32_t>(v);
  return 0;
}

int convertHexToLongLong(const char *text, int64_t *value) {
  if (!text)
    return -1;
  bool negative = false;
  if (*text == '+' || *text == '-')
    negative = *text++ == '-';
  if (!*text)
    return -1;
  if (std::strlen(text) > 16)
    return -2;
  uint64_t v = 0;
  for (const char *p = text; *p; ++p) {
    int d = hexDigit(*p);
    if (d < 0)
      return -1;
    v = v * 16 + d;
  }
  if (value)
    *value = negative ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
  return 0;
}

int convertDecimalToULong(const char *text, uint32_t *value) {
  if (!text || !std::isdigit(static_cast<unsigned char>(*text)))
    return -1;
  uint64_t v = 0;
  const char *p = text;
  for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
    v = v * 10 + (*p - '0');
    if (v > 0xFFFFFFFFu)
      return -2;
  }
  if (*p)
    return -1;
  if (value)
    *value = static_cast<uint32_t>(v);
  return 0;
}

bool createTemporaryDirectory(const char *prefix, CMString &path, const char *fallbackFolder) {
  const char *env = std::getenv("TLNK_TMP");
  CMString base = (env && *env) ? env : (fallbackFolder && *fallbackFolder ? fallbackFolder : ".");
  if (base.getAt(base.length() - 1) != '/')
    base.append('/');
  unsigned number = static_cast<unsigned>(getpid()) % 10000;
  for (int attempt = 0; attempt < 5; ++attempt) {
    CMString candidate =
        formatString("%s%s%04u", base.c_str(), prefix ? prefix : "", (number + attempt) % 10000);
    if (mkdir(candidate.c_str(), 0700) == 0) {
      path = candidate;
      path.append('/');
      return true;
    }
    if (errno != EEXIST)
      break;
  }
  CMMessage::putMessage(3310);
  return false;
}

int checkAddressFromStartAddressToUnsignedBitNum(uint32_t address, uint32_t start, uint32_t bits) {
  if (bits == 0 || bits > 32)
    CM_INTERNAL_ERROR(303, "Invalid bit size", "checkAddressFromStartAddressToUnsignedBitNum()");
  if (address < start)
    return 0;
  uint64_t limit = (uint64_t(1) << bits) - 1;
  return uint64_t(address - start) <= limit ? 1 : 0;
}

void printTimeStamp() {
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  struct tm local;
  localtime_r(&tv.tv_sec, &local);
  char clock[16];
  std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
  std::printf("%s.%hu\n", clock, static_cast<unsigned short>(tv.tv_usec / 1000));
}

std::vector<std::string> splitCommaList(const std::string &text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find(',', at);
    if (end == std::string::npos)
      end = text.size();
    if (end > at)
      out.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

std::string generatedFileDateLine(int timeError, int localError, const char *routine) {
  std::time_t now = std::time(nullptr);
  if (now == static_cast<std::time_t>(-1))
    CM_INTERNAL_ERROR(timeError, "time error", routine);
  std::tm local;
  if (!localtime_r(&now, &local))
    CM_INTERNAL_ERROR(localError, "local time error", routine);
  char line[96];
  std::snprintf(line, sizeof line, ";%s %d.%02d.%02d\n", "CORVANE OPTIMIZING LINKER GENERATED FILE",
                local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  return line;
}
