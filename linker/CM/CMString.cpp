/*
 * Wraps a std::string in index and comparison calls that accept null text and out-of-range
 * positions instead of failing. Searches return -1 when nothing is found, substrings come back
 * empty, and comparisons treat null as an empty string, except the wildcard match, which rejects
 * it.
 */
#include "CM/CMString.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

CMString &CMString::assign(const char *text) {
  str_text = text ? text : "";
  return *this;
}

CMString &CMString::append(const char *text) {
  if (text)
    str_text += text;
  return *this;
}

CMString &CMString::append(char c) {
  str_text.push_back(c);
  return *this;
}

CMString CMString::concat(const char *text) const {
  CMString r(*this);
  r.append(text);
  return r;
}

char CMString::getAt(int index) const {
  if (index < 0 || index >= length())
    return 0;
  return str_text[index];
}

int CMString::find(char c, int start) const {
  // A start equal to the length is allowed; it finds no character, but the text overload can match
  // an empty text there.
  if (start < 0 || start > length())
    return -1;
  auto p = str_text.find(c, start);
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CMString::find(const char *text, int start) const {
  if (!text || start < 0 || start > length())
    return -1;
  auto p = str_text.find(text, start);
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CMString::reverseFind(char c) const {
  auto p = str_text.rfind(c);
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

CMString CMString::left(int count) const {
  if (count <= 0)
    return CMString();
  return CMString(str_text.substr(0, count));
}

CMString CMString::right(int count) const {
  if (count <= 0)
    return CMString();
  // Also keeps the unsigned subtraction below from wrapping when count exceeds the size.
  if (count >= length())
    return *this;
  return CMString(str_text.substr(str_text.size() - count));
}

CMString CMString::mid(int first, int count) const {
  if (count <= 0 || first < 0 || first >= length())
    return CMString();
  return CMString(str_text.substr(first, count));
}

CMString CMString::mid(int first) const {
  // A first past the end makes the count negative or zero, and a negative first is refused by the
  // other overload, so both give an empty string.
  return mid(first, length() - first);
}

void CMString::trimRight() {
  // The cast matters: isspace is undefined for negative char values other than EOF.
  while (!str_text.empty() && std::isspace(static_cast<unsigned char>(str_text.back())))
    str_text.pop_back();
}

void CMString::makeUpper() {
  for (auto &c : str_text)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

static int sign(int v) {
  // Library comparisons promise only a sign; this narrows them to exactly -1, 0 or 1.
  return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

int CMString::compare(const char *text) const {
  return sign(std::strcmp(c_str(), text ? text : ""));
}

int CMString::compareNoCase(const char *text) const {
  return sign(strcasecmp(c_str(), text ? text : ""));
}

int CMString::compareN(const char *text, int n) const {
  if (n <= 0)
    return 0;
  return sign(std::strncmp(c_str(), text ? text : "", n));
}

int CMString::compareAsterisk(const char *pattern) const {
  return compareAsterisk(c_str(), pattern);
}

// Returns 0 for a match and -1 otherwise, as a comparison does, so it must not be read as a
// boolean. Only '*' is special.
int CMString::compareAsterisk(const char *text, const char *pattern) {
  if (!text || !pattern)
    return -1;
  // Iterative wildcard match with back-tracking to the last '*'.
  const char *star = nullptr, *resume = nullptr;
  while (*text) {
    if (*pattern == '*') {
      star = pattern++;
      resume = text;
    } else if (*pattern == *text) {
      ++pattern;
      ++text;
    } else if (star) {
      // The last '*' takes one more character and matching restarts after it. For "abcc" against
      // "a*c", the star first takes "b", then "bc" once the pattern ends with a "c" left over, and
      // the final "c" matches.
      pattern = star + 1;
      text = ++resume;
    } else {
      return -1;
    }
  }
  // Trailing stars match the empty rest; anything else left in the pattern is a mismatch.
  while (*pattern == '*')
    ++pattern;
  return *pattern ? -1 : 0;
}

CMString formatString(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  va_list measure;
  // Measuring consumes its argument list, so the writing pass needs the untouched original.
  va_copy(measure, ap);
  int n = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  // The extra byte holds the terminator; a format error or empty result leaves one zero byte,
  // hence an empty string.
  std::vector<char> buffer(n > 0 ? n + 1 : 1);
  if (n > 0)
    std::vsnprintf(buffer.data(), buffer.size(), format, ap);
  va_end(ap);
  return CMString(buffer.data());
}
