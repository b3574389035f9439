// The linker's owned text.
#pragma once

#include <string>

class CMString {
public:
  CMString() = default;
  CMString(const char *text) : str_text(text ? text : "") {}
  CMString(const std::string &text) : str_text(text) {}

  CMString &assign(const char *text);
  CMString &operator=(const char *text) { return assign(text); }
  CMString &append(const char *text);
  CMString &append(char c);
  CMString &append(const CMString &other) { return append(other.c_str()); }
  CMString concat(const char *text) const;

  const char *c_str() const { return str_text.c_str(); }
  const std::string &str() const { return str_text; }
  int length() const { return static_cast<int>(str_text.size()); }
  bool isEmpty() const { return str_text.empty(); }
  void empty() { str_text.clear(); }
  char getAt(int index) const;

  // Index of a byte, -1 when absent. Multibyte texts are UTF-8 here, whose
  // continuation bytes never equal an ASCII byte, so byte search is safe.
  int find(char c, int start = 0) const;
  int find(const char *text, int start = 0) const;
  int reverseFind(char c) const;

  CMString left(int count) const;
  CMString right(int count) const;
  CMString mid(int first, int count) const;
  CMString mid(int first) const;
  void trimRight();
  void makeUpper();

  int compare(const char *text) const;
  int compareNoCase(const char *text) const;
  int compareN(const char *text, int n) const;
  // 0 when this text matches the pattern ('*' is any run, also empty), -1 otherwise.
  int compareAsterisk(const char *pattern) const;
  static int compareAsterisk(const char *text, const char *pattern);

  bool operator==(const char *text) const { return compare(text) == 0; }

private:
  std::string str_text;
};

// printf-style construction of a CMString.
CMString formatString(const char *format, ...) __attribute__((format(printf, 1, 2)));
