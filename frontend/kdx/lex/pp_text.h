// Spellings of preprocessing tokens: each distinct text is stored once for the whole run (a
// string literal once for its token) and tokens refer to it, so a token is a small value that
// copies without allocating.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// The stored texts of one character by their character (null until stored): most
// punctuators and blanks are found here without hashing.
extern const char *pp_one_char_texts[256];
// The empty text, with the zero length and marks before it.
extern char pp_empty_text_store[sizeof(uint32_t) + 2];

class a_pp_text {
public:
  a_pp_text() : chars_(empty_chars()) {}
  a_pp_text(const std::string &s) : a_pp_text(intern(s.data(), s.size())) {}
  a_pp_text(const char *s) : a_pp_text(intern(s, std::strlen(s))) {}
  // The stored copy of a text (the same object for equal texts).
  static a_pp_text intern(const char *text, size_t length) {
    a_pp_text t;
    if (length == 1 && pp_one_char_texts[static_cast<unsigned char>(text[0])] != nullptr)
      t.chars_ = pp_one_char_texts[static_cast<unsigned char>(text[0])];
    else if (length != 0)
      t.chars_ = store_text(text, length);
    return t;
  }
  // A stored copy of a text kept for one token alone: string literals are mostly distinct and
  // only read, so they are not looked up among the stored texts. Equal texts need not be the
  // same object.
  static a_pp_text single(const char *text, size_t length) {
    a_pp_text t;
    if (length != 0)
      t.chars_ = store_single_text(text, length);
    return t;
  }

  const char *data() const { return chars_; }
  const char *c_str() const { return chars_; }
  size_t size() const {
    uint32_t length;
    std::memcpy(&length, chars_ - 1 - sizeof length, sizeof length);
    return length;
  }
  bool empty() const { return chars_[0] == '\0' && size() == 0; }
  char operator[](size_t i) const { return chars_[i]; }
  char front() const { return chars_[0]; }
  char back() const { return chars_[size() - 1]; }
  const char *begin() const { return chars_; }
  const char *end() const { return chars_ + size(); }
  std::string_view view() const { return std::string_view(chars_, size()); }
  operator std::string() const { return std::string(chars_, size()); }
  void clear() { *this = a_pp_text(); }
  void assign(const char *text, size_t length) { *this = intern(text, length); }
  std::string substr(size_t pos, size_t n = std::string::npos) const {
    return std::string(view().substr(pos, n));
  }
  size_t find_first_not_of(const char *set) const { return view().find_first_not_of(set); }
  // Equal texts are one stored copy (except those made by single, which compare equal
  // through operator==).
  bool same(a_pp_text o) const { return chars_ == o.chars_; }

  // A mark kept with the stored text: the text has been entered as a macro name.
  bool was_macro_name() const { return (chars_[-1] & 1) != 0; }
  void note_macro_name() const { const_cast<char *>(chars_)[-1] |= 1; }
  // Set when the text was stored: it holds a backslash (a name with a universal character
  // name has another lookup spelling).
  bool has_backslash() const { return (chars_[-1] & 2) != 0; }

private:
  static const char *empty_chars() { return pp_empty_text_store + sizeof(uint32_t) + 1; }
  static const char *store_text(const char *text, size_t length);
  static const char *store_single_text(const char *text, size_t length);
  // NUL-terminated; the byte before holds the marks, the four before it the length, so that
  // a text (and a token) stays small.
  const char *chars_;
};

// Gives back every stored spelling: for a process that runs the front end many times, between
// two runs, when no token or text of the last run is used again.
void release_pp_texts();

inline bool operator==(a_pp_text a, a_pp_text b) { return a.same(b) || a.view() == b.view(); }
inline bool operator!=(a_pp_text a, a_pp_text b) { return !(a == b); }
inline bool operator==(a_pp_text a, const char *b) { return a.view() == b; }
inline bool operator!=(a_pp_text a, const char *b) { return a.view() != b; }
inline bool operator==(const char *a, a_pp_text b) { return b.view() == a; }
inline bool operator!=(const char *a, a_pp_text b) { return b.view() != a; }
inline bool operator==(a_pp_text a, const std::string &b) { return a.view() == b; }
inline bool operator!=(a_pp_text a, const std::string &b) { return a.view() != b; }
inline bool operator==(const std::string &a, a_pp_text b) { return b.view() == a; }
inline bool operator!=(const std::string &a, a_pp_text b) { return b.view() != a; }
inline std::string operator+(a_pp_text a, a_pp_text b) {
  std::string s(a.view());
  s.append(b.data(), b.size());
  return s;
}
inline std::string operator+(a_pp_text a, const std::string &b) { return std::string(a) + b; }
inline std::string operator+(const std::string &a, a_pp_text b) {
  std::string s = a;
  s.append(b.data(), b.size());
  return s;
}
inline std::string operator+(a_pp_text a, const char *b) { return std::string(a) + b; }
inline std::string operator+(const char *a, a_pp_text b) { return std::string(a) + b; }
inline std::string &operator+=(std::string &a, a_pp_text b) { return a.append(b.data(), b.size()); }
