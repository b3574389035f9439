/*
 * Turns an encoded symbol name into C++ declaration text by recursive descent over a single
 * string. decodeOldStyleName strips the prefix and hands the rest to decodeOldStyleText, which
 * first expands a compressed name and then runs a Decoder over the result. The Decoder's methods
 * share a read position and a movable end: length-prefixed parts narrow the end to a window and
 * must use it up exactly. Malformed input is thrown as Malformed and caught in decodeOldStyleText,
 * so callers see false or the name in its fallback form. Types are built in two halves, so that a
 * name can be put between them.
 */
#include "demangle/decodeOldStyleName.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace {

// Any malformed part ends the decoding; the name is then shown as it stands.
struct Malformed {};

// Decoded text of this length or more is refused. The same limit bounds the input: number()
// rejects values above four times it (60000), and a compressed name may not declare 14999
// characters or more.
constexpr size_t resultLimit = 15000;

struct OperatorCode {
  const char *code, *text;
};
// Three-letter codes first: a code is matched at the start of the text.
const OperatorCode operatorCodes[] = {
    {"apl", "+="},  {"ami", "-="},       {"amu", "*="},  {"adv", "/="},  {"amd", "%="},
    {"aer", "^="},  {"aad", "&="},       {"aor", "|="},  {"ars", ">>="}, {"als", "<<="},
    {"nwa", "new[]"}, {"dla", "delete[]"}, {"pl", "+"},  {"mi", "-"},    {"ml", "*"},
    {"dv", "/"},    {"md", "%"},         {"er", "^"},    {"ad", "&"},    {"or", "|"},
    {"co", "~"},    {"nt", "!"},         {"as", "="},    {"lt", "<"},    {"gt", ">"},
    {"ls", "<<"},   {"rs", ">>"},        {"eq", "=="},   {"ne", "!="},   {"le", "<="},
    {"ge", ">="},   {"aa", "&&"},        {"oo", "||"},   {"pp", "++"},   {"mm", "--"},
    {"cm", ","},    {"rm", "->*"},       {"rf", "->"},   {"cl", "()"},   {"vc", "[]"},
    {"qs", "?"},    {"mn", "<?"},        {"mx", ">?"},   {"nw", "new"},  {"dl", "delete"},
    {"cs", "cast"}, {"sz", "sizeof("},   {"af", "__alignof__("}, {"uu", "__uuidof("},
    {"bi", "builtin-operation"},
};

std::string join(const std::vector<std::string> &items, const char *separator) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i)
    out.append(i ? separator : "").append(items[i]);
  return out;
}

// Template argument names of one decoded entity.
struct TemplateBlock {
  // Counts the argument lists bound so far in one name; it selects the letter used for that list's
  // parameters.
  int depth = 0;
  // Once set, arguments are written in place and entity() adds no "[with ...]" part.
  bool noNames = false;
  std::vector<std::string> bindings;
};

// A type in declarator form: what stands before the name and what after it.
struct Type {
  // For "PFc_i" first is "int (*" and second is ")(char)"; a declared name would stand between
  // them.
  std::string first, second;
  // Tells an enclosing pointer or reference that it needs parentheses. It is false again on the
  // pointer itself, so "PPFv_i" becomes "int (**)()" with one pair.
  bool functionOrArray = false;
  std::string text() const { return first + second; }
};

// For a constructor or destructor the text holds no name, at most template arguments; entity()
// takes the name from the last part of the class.
struct Simple {
  enum Kind { NAME, CONSTRUCTOR, DESTRUCTOR } kind = NAME;
  std::string text;
};

class Decoder {
public:
  // The text is held by reference and must outlive the decoder. The end starts at the full length
  // and is narrowed by openWindow().
  explicit Decoder(const std::string &text) : d_text(text), d_end(text.size()) {}

  // Chooses the form by its leading characters. Each branch has to leave the position at the end,
  // either by decoding everything or by setting it there when the remainder is deliberately not
  // shown.
  std::string decodeText() {
    std::string out;
    if (at("__vtbl__")) {
      d_pos += 8;
      out = "virtual function table for " + classList();
      while (at("__")) {
        // "__A" with a number marks the table as ambiguous; the number is read past and not shown.
        // It is tested before the general "__", which would otherwise take the 'A' as the start of
        // a class list.
        if (peek(2) == 'A' && std::isdigit(static_cast<unsigned char>(peek(3)))) {
          d_pos += 3;
          number();
          out += " (ambiguous)";
          continue;
        }
        d_pos += 2;
        out += " in " + classList();
      }
    } else if (skip("__CBI__")) {
      out = "can-be-instantiated flag for " + entity();
    } else if (skip("__DNI__")) {
      out = "do-not-instantiate flag for " + entity();
    } else if (skip("__TIR__")) {
      out = "template-instantiation-request flag for " + entity();
    } else if (skip("__LSG__")) {
      out = "initialization guard variable for " + entity();
    } else if (skip("__TID_")) {
      out = "type identifier for " + type().text();
    } else if (skip("__T_")) {
      out = "typeinfo for " + type().text();
    } else if (skip("__VFE__")) {
      std::string t = type().text();
      if (!skip("__"))
        throw Malformed();
      // The encoding gives the class type first and the entity after "__", so t must be read
      // before entity() is called.
      out = "surrogate in class " + t + " for " + entity();
    } else if (at("__Q") || (at("__") && qualifiedAfterUnderscores())) {
      d_pos += 2;
      out = qualifiedName();
    } else if (skip("__STV__")) {
      size_t close = d_text.find("__", d_pos + 1);
      if (close == std::string::npos || close >= d_end)
        throw Malformed();
      out = d_text.substr(d_pos, close - d_pos);
      d_pos = d_end;
    } else if (skip("__x")) {
      out = entity();
    } else if (skip("__sti__")) {
      out = "function which calls global constructor in compile unit";
      d_pos = d_end;
    } else if (at("__") && isDigit(peek(2))) {
      // Skips one number when a letter follows, or two numbers closed by underscores:
      // "__12_34_abc" is shown as "abc".
      d_pos += 2;
      number();
      if (std::isalpha(static_cast<unsigned char>(peek()))) {
        out = d_text.substr(d_pos, d_end - d_pos);
      } else if (skip("_")) {
        number();
        if (!skip("_"))
          throw Malformed();
        out = d_text.substr(d_pos, d_end - d_pos);
      } else {
        throw Malformed();
      }
      d_pos = d_end;
    } else {
      out = entity();
    }
    if (d_pos != d_end)
      throw Malformed(); // characters left over
    return out;
  }

private:
  // Gives '\0' at or beyond the current end, so lookahead needs no bounds checks. type() relies on
  // this: it may step past the end, but the '\0' it read then leads to Malformed.
  char peek(size_t k = 0) const { return d_pos + k < d_end ? d_text[d_pos + k] : '\0'; }
  bool at(const char *t) const {
    for (size_t i = 0; t[i]; ++i)
      if (peek(i) != t[i])
        return false;
    return true;
  }
  bool skip(const char *t) {
    if (!at(t))
      return false;
    d_pos += std::strlen(t);
    return true;
  }
  static bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
  // Reads as many digits as there are. The cap is checked after each digit, which keeps the value
  // small enough that adding it to a position cannot overflow.
  unsigned number() {
    if (!isDigit(peek()))
      throw Malformed();
    unsigned long long n = 0;
    while (isDigit(peek())) {
      n = n * 10 + static_cast<unsigned>(peek() - '0');
      if (n > resultLimit * 4)
        throw Malformed();
      ++d_pos;
    }
    return static_cast<unsigned>(n);
  }
  // Takes exactly one digit, where a greedy number would be wrong: in "N31" the 3 is a count and
  // the 1 a parameter position.
  unsigned digit() {
    if (!isDigit(peek()))
      throw Malformed();
    return static_cast<unsigned>(d_text[d_pos++] - '0');
  }
  // Narrows the input to the next n characters; the old end is returned.
  size_t openWindow(size_t n) {
    // A window may not reach beyond the one around it, so windows nest. The caller keeps the
    // returned end and gives it to closeWindow().
    if (d_pos + n > d_end)
      throw Malformed();
    size_t saved = d_end;
    d_end = d_pos + n;
    return saved;
  }
  void closeWindow(size_t saved) {
    // A part whose declared length differs from what was decoded makes the whole name malformed.
    if (d_pos != d_end)
      throw Malformed();
    d_end = saved;
  }
  // "__" digits, a letter, and a "__" later on.
  bool qualifiedAfterUnderscores() const {
    size_t i = 2;
    if (!isDigit(peek(i)))
      return false;
    while (isDigit(peek(i)))
      ++i;
    if (!std::isalpha(static_cast<unsigned char>(peek(i))))
      return false;
    size_t later = d_text.find("__", d_pos + i);
    return later != std::string::npos && later < d_end;
  }

  // Reads either one qualified name or a length followed by names separated by "__": "8Foo__Bar"
  // gives "Foo in Bar".
  std::string classList() {
    if (peek() == 'Q')
      return qualifiedName();
    size_t saved = openWindow(number());
    std::vector<std::string> names;
    do {
      if (peek() == 'Q') {
        names.push_back(qualifiedName());
        // In a do-while this jumps to the condition, so the separator after a qualified name is
        // still consumed.
        continue;
      }
      size_t close = d_text.find("__", d_pos);
      // find() searches the whole string, so a match beyond the window is replaced by the window's
      // end.
      size_t stop = close == std::string::npos || close >= d_end ? d_end : close;
      if (stop == d_pos)
        throw Malformed();
      names.push_back(d_text.substr(d_pos, stop - d_pos));
      d_pos = stop;
    } while (skip("__"));
    closeWindow(saved);
    return join(names, " in ");
  }

  // The letter shows the nesting depth and whether the parameter is a constant: type 1 is T1 at
  // depth 1 and U1 at depth 2, while from depth 4 on the depth is spelled out, as in "T_4_1".
  static std::string parameterName(int depth, bool constant, size_t number) {
    std::string n = std::to_string(number);
    switch (depth) {
    case 1:
      return (constant ? "N" : "T") + n;
    case 2:
      return (constant ? "O" : "U") + n;
    case 3:
      return (constant ? "P" : "V") + n;
    default:
      return std::string(constant ? "N_" : "T_") + std::to_string(depth) + "_" + n;
    }
  }

  // 'Z' number ['_' depth] 'Z'.
  std::string parameterReference(bool constant) {
    if (!skip("Z"))
      throw Malformed();
    unsigned n = number();
    std::string extra;
    // Must be tested before the single '_' of the depth, which would otherwise swallow the first
    // underscore of "__tm__". "Z2_2Z" has no list and gives "U2".
    if (at("__tm__")) {
      d_pos += 6;
      extra = templateArguments(nullptr);
    }
    unsigned depth = 1;
    if (skip("_"))
      depth = number();
    if (!skip("Z"))
      throw Malformed();
    return parameterName(static_cast<int>(depth), constant, n) + extra;
  }

  // A length, '_' and the arguments; names of the template's parameters are printed (and
  // bound) for the lists of the entity's own name.
  std::string templateArguments(TemplateBlock *block) {
    unsigned n = number();
    if (peek() != '_')
      throw Malformed();
    // The length counts the '_' as well: in "2_i" the window is "_i". A length of 0 fails in
    // closeWindow(), because the position has then passed the end.
    size_t saved = openWindow(n);
    ++d_pos;
    int depth = block ? ++block->depth : 0;
    std::vector<std::string> args;
    while (d_pos < d_end) {
      if (peek() == '_')
        throw Malformed();
      bool constant = skip("X");
      std::string value = constant ? constantValue() : type().text();
      if (block && !block->noNames) {
        // Types and constants share one numbering, so a constant followed by a type gives "N1,
        // T2".
        std::string name = parameterName(depth, constant, args.size() + 1);
        block->bindings.push_back(name + "=" + value);
        args.push_back(name);
      } else {
        args.push_back(value);
      }
    }
    closeWindow(saved);
    return "<" + join(args, ", ") + ">";
  }

  // The length of the literal has three forms: "_n_", two digits and '_', or a single digit. The
  // two-digit form is tried before the single digit, which would match its first digit.
  std::string literal() {
    size_t n;
    if (skip("_")) {
      n = number();
      if (!skip("_"))
        throw Malformed();
    } else if (isDigit(peek()) && isDigit(peek(1)) && peek(2) == '_') {
      n = static_cast<size_t>((peek() - '0') * 10 + (peek(1) - '0'));
      d_pos += 3;
    } else {
      n = digit();
    }
    if (d_pos + n > d_end)
      throw Malformed();
    std::string out;
    for (size_t i = 0; i < n; ++i) {
      char c = d_text[d_pos++];
      if (c == '\0' || c == '_')
        throw Malformed();
      // Letters stand for characters a symbol cannot carry here: "3n12" is read as length 3 and
      // gives "-12".
      out.push_back(c == 'd' ? '.' : c == 'n' ? '-' : c == 'p' ? '+' : c);
    }
    return out;
  }

  // Handles the address of an entity, a template parameter, or a literal, which needs its type in
  // front. The 'C' is consumed before type() runs, so "CiL15" gives "(int)5" and not "(const
  // int)5".
  std::string constantValue() {
    std::string typeText;
    bool typed = skip("C");
    if (typed)
      typeText = type().text();
    if (isDigit(peek())) {
      size_t saved = openWindow(number());
      std::string e = entity();
      closeWindow(saved);
      return "&" + e;
    }
    if (peek() == 'Z')
      return parameterReference(true);
    if (!skip("L") || peek() == 'M' || !typed)
      throw Malformed(); // pointer-to-member constants are not decoded
    std::string text = literal();
    if (typeText == "bool")
      return text.find_first_not_of('0') != std::string::npos ? "true" : "false";
    return "(" + typeText + ")" + text;
  }

  // A name part, with its template argument lists; stops at "__" (not at the first
  // character nor before a third '_') when `stop`, else only at a template marker.
  Simple simpleName(bool stop, TemplateBlock *block) {
    // Constructor and destructor codes advance by four characters only, leaving the following "__"
    // for the caller to consume as the separator.
    Simple s;
    if (at("__ct__") || (at("__ct") && peek(4) == '\0')) {
      d_pos += 4;
      s.kind = Simple::CONSTRUCTOR;
    } else if (at("__dt__") || (at("__dt") && peek(4) == '\0')) {
      d_pos += 4;
      s.kind = Simple::DESTRUCTOR;
    } else if (at("__op") && !at("__op__")) {
      d_pos += 4;
      s.text = "operator " + type().text();
    } else if (at("__N") && !stop) {
      s.text = "<unnamed>";
      d_pos = d_end;
      return s;
    } else if (at("__")) {
      bool found = false;
      // The first code that matches inside the window decides, and the search ends there. With
      // "ad" ahead of "adv" in the table, "__adv" would match too early and fail the check for
      // what follows.
      for (const OperatorCode &op : operatorCodes) {
        size_t len = std::strlen(op.code);
        if (d_text.compare(d_pos + 2, len, op.code) != 0 || d_pos + 2 + len > d_end)
          continue;
        size_t after = d_pos + 2 + len;
        if (after == d_end || (after + 1 < d_end && d_text[after] == '_' && d_text[after + 1] == '_')) {
          s.text = std::string("operator ") + op.text;
          d_pos = after;
          found = true;
        }
        break;
      }
      if (!found)
        throw Malformed();
    } else {
      size_t i = d_pos;
      while (i < d_end) {
        // With three underscores the separator is the last two: "a___Fv" is the name "a_" followed
        // by "__Fv".
        if (d_text[i] == '_' && i + 1 < d_end && d_text[i + 1] == '_' && i > d_pos &&
            !(i + 2 < d_end && d_text[i + 2] == '_')) {
          if (stop)
            break;
          if (d_text.compare(i, 6, "__tm__") == 0 || d_text.compare(i, 6, "__ps__") == 0 ||
              d_text.compare(i, 6, "__pt__") == 0 || d_text.compare(i, 3, "__S") == 0)
            break;
        }
        ++i;
      }
      if (i == d_pos)
        throw Malformed();
      s.text = d_text.substr(d_pos, i - d_pos);
      d_pos = i;
    }
    for (;;) {
      if (skip("__ps__")) {
        s.text += templateArguments(nullptr);
      } else if (at("__pt__")) {
        d_pos += 6;
        if (block)
          block->noNames = true;
        s.text += templateArguments(nullptr);
      } else if (at("__tm__")) {
        d_pos += 6;
        s.text += templateArguments(block);
      } else if (at("__S") && (!stop || peek(3) == '\0' || (peek(3) == '_' && peek(4) == '_'))) {
        d_pos += 3;
      } else {
        break;
      }
    }
    // Inside a length window nothing may remain; otherwise a "__" may follow, and entity() goes on
    // from it.
    if (d_pos != d_end && !(stop && at("__")))
      throw Malformed();
    return s;
  }

  std::string lengthName(std::vector<std::string> *parts) {
    size_t saved = openWindow(number());
    std::string local;
    size_t mark = d_text.find("__L", d_pos + 1);
    // The size test comes first so that the subtraction cannot wrap in a short window. The mark
    // must leave room for a digit, "__" and one character. "13Foo__L1__main" gives "main[block
    // 1]::Foo".
    if (d_end - d_pos >= 8 && mark != std::string::npos && mark <= d_end - 7) {
      // A local entity: the enclosing entity and its block first, then the name.
      size_t outer = d_end;
      d_end = mark;
      Simple name = simpleName(false, nullptr);
      d_pos = mark + 3;
      d_end = outer;
      unsigned blockNumber = number();
      if (!skip("__"))
        throw Malformed();
      local = entity();
      if (blockNumber)
        local += "[block " + std::to_string(blockNumber) + "]";
      local += "::";
      closeWindow(saved);
      if (parts)
        parts->push_back(name.text);
      return local + name.text;
    }
    Simple s = simpleName(false, nullptr);
    closeWindow(saved);
    if (parts)
      parts->push_back(s.text);
    return s.text;
  }

  // Without 'Q' there is one component; "Q2_3Foo3Bar" has two and gives "Foo::Bar". The optional
  // list receives the components separately, for entity() to name constructors from.
  std::string qualifiedName(std::vector<std::string> *parts = nullptr) {
    std::vector<std::string> own;
    std::vector<std::string> &list = parts ? *parts : own;
    if (!skip("Q")) {
      if (peek() == 'Z') {
        list.push_back(parameterReference(false));
        return list.back();
      }
      return lengthName(&list);
    }
    unsigned count = number();
    if (!skip("_") || count == 0)
      throw Malformed();
    std::vector<std::string> texts;
    for (unsigned i = 0; i < count; ++i)
      texts.push_back(peek() == 'Z' ? parameterReference(false) : lengthName(nullptr));
    list.insert(list.end(), texts.begin(), texts.end());
    return join(texts, "::");
  }

  std::string parameters() {
    if (skip("v"))
      return skip("e") ? "(...)" : "()";
    // An ellipsis with no parameter before it has to be written "ve"; a bare 'e' is refused.
    if (peek() == 'e')
      throw Malformed();
    std::vector<std::string> params;
    std::vector<bool> repeated;
    while (d_pos < d_end && peek() != '_' && peek() != 'F' && peek() != 'e') {
      if (skip("T") || at("N")) {
        unsigned count = 1;
        if (skip("N"))
          count = digit();
        unsigned which = digit();
        // A reference must name an earlier parameter that was itself written out. "FiT1T2" fails
        // because parameter 2 is already a repeat. The two vectors grow together to keep this test
        // valid.
        if (which == 0 || which > params.size() || which > 9 || repeated[which - 1])
          throw Malformed();
        for (unsigned i = 0; i < count; ++i) {
          params.push_back(params[which - 1]);
          repeated.push_back(true);
        }
        continue;
      }
      params.push_back(type().text());
      repeated.push_back(false);
    }
    bool variadic = skip("e");
    if (params.empty() && !variadic)
      throw Malformed();
    return "(" + join(params, ", ") + (variadic ? (params.empty() ? "..." : ", ...") : "") + ")";
  }

  Type type() {
    // Qualifiers come before what they qualify. They are printed before a plain type, after the
    // '*' or '&' of a pointer or reference, and after the parameters of a function, as in "()
    // const".
    std::vector<std::string> qualifiers;
    for (;; ++d_pos) {
      char c = peek();
      if (c == 'C')
        qualifiers.push_back("const");
      else if (c == 'V')
        qualifiers.push_back("volatile");
      else if (c == 'E')
        qualifiers.push_back("__evenaccess");
      else if (c == 'W')
        qualifiers.push_back("_near");
      else if (c == 'G')
        qualifiers.push_back("_far");
      else
        break;
    }
    std::string quals = join(qualifiers, " ");
    bool regparam = false, ptr16 = false;
    if (peek() == 'X') {
      if (peek(1) != 'F')
        throw Malformed();
      regparam = true;
      ++d_pos;
    } else if (peek() == 'H' && (peek(1) == 'P' || peek(1) == 'R')) {
      ptr16 = true;
      ++d_pos;
    }
    Type r;
    char c = peek();
    if (c == 'P' || c == 'R' || c == 'M') {
      ++d_pos;
      std::string member;
      if (c == 'M')
        member = qualifiedName() + "::*";
      Type inner = type();
      // What is pointed to is decoded first and wrapped around the '*', with parentheses if it is
      // a function or array: "PA10_d" gives "double(*)[10]".
      r.first = inner.first + (inner.functionOrArray ? "(" : "") + (ptr16 ? "__ptr16 " : "") +
                (c == 'M' ? member : c == 'P' ? "*" : "&") + quals;
      r.second = (inner.functionOrArray ? ")" : "") + inner.second;
      return r;
    }
    if (c == 'A') {
      ++d_pos;
      if (peek() == '_')
        throw Malformed(); // array bounds given by a constant value
      unsigned size = number();
      if (!skip("_"))
        throw Malformed();
      Type element = type();
      r.first = element.first;
      // The own bound goes before the element's, so "A2_A3_i" reads "int[2][3]". A size of 0
      // prints empty brackets.
      r.second = "[" + (size ? std::to_string(size) : std::string()) + "]" + element.second;
      r.functionOrArray = true;
      return r;
    }
    if (c == 'F') {
      ++d_pos;
      skip("K");
      std::string params = parameters();
      Type result;
      // A return type is present only after '_'. Without it, as in "f__Fi", none is printed.
      bool returns = skip("_");
      if (returns)
        result = type();
      r.first = returns ? result.first + " " : "";
      if (regparam)
        r.first += "__regparam3 ";
      r.second = params + (quals.empty() ? "" : " " + quals) + result.second;
      r.functionOrArray = true;
      return r;
    }
    std::string prefix;
    if (skip("S"))
      prefix = "signed ";
    else if (skip("U"))
      prefix = "unsigned ";
    else if (skip("x"))
      prefix = "_Complex ";
    std::string name;
    c = peek();
    if (isDigit(c) || c == 'Q' || c == 'Z') {
      name = qualifiedName();
    } else {
      ++d_pos;
      switch (c) {
      case 'v': name = "void"; break;
      case 'c': name = "char"; break;
      case 'w': name = "wchar_t"; break;
      case 'b': name = "bool"; break;
      case 's': name = "short"; break;
      case 'i': name = "int"; break;
      case 'l': name = "long"; break;
      case 'L': name = "long long"; break;
      case 'f': name = "float"; break;
      case 'd': name = "double"; break;
      case 'r': name = "long double"; break;
      case 'm': {
        char size = peek();
        ++d_pos;
        if (size == '1') name = "__int8";
        else if (size == '2') name = "__int16";
        else if (size == '4') name = "__int32";
        else if (size == '8') name = "__int64";
        else throw Malformed();
        break;
      }
      default:
        throw Malformed();
      }
    }
    r.first = (quals.empty() ? "" : quals + " ") + prefix + name;
    return r;
  }

  // Reads the name, then "__" and either a function type or a class, which may itself be followed
  // by a function type. Without "__" the name stands alone, which a constructor or destructor may
  // not.
  std::string entity() {
    bool stf = skip("__STF__");
    TemplateBlock block;
    Simple simple = simpleName(true, &block);
    std::string out;
    if (d_pos == d_end) {
      if (simple.kind != Simple::NAME)
        throw Malformed();
      out = simple.text;
    } else {
      if (!skip("__"))
        throw Malformed();
      if (peek() == 'L')
        throw Malformed(); // local entities by block: not decoded
      std::vector<std::string> parts;
      std::string cls, overriding;
      Type t;
      bool function = false, member = false;
      if (peek() == 'F') {
        function = true;
        t = type();
      } else {
        member = true;
        cls = qualifiedName(&parts);
        // What follows the class must be a function type, possibly with qualifiers in front: the
        // "CFv" in "f__3FooCFv" gives "Foo::f() const".
        if (d_pos != d_end && !at("__")) {
          skip("S");
          if (skip("O"))
            overriding = qualifiedName();
          function = true;
          t = type();
          if (!t.functionOrArray)
            throw Malformed();
        }
      }
      std::string name = simple.text;
      if (simple.kind != Simple::NAME) {
        if (parts.empty())
          throw Malformed();
        // For "__ct__3FooFi" the last class part is "Foo", which gives "Foo::Foo(int)".
        name = (simple.kind == Simple::DESTRUCTOR ? "~" : "") + parts.back();
      }
      out = (function ? t.first : "") + (member ? cls + "::" : "") + name;
      if (!overriding.empty())
        out += " [overriding function in " + overriding + "] ";
      out += function ? t.second : "";
    }
    if (!block.noNames && !block.bindings.empty())
      out += " [with " + join(block.bindings, ", ") + "]";
    // After "__STF__" any remaining text is passed over and not treated as malformed.
    if (stf)
      d_pos = d_end;
    return out;
  }

  const std::string &d_text;
  size_t d_pos = 0;
  size_t d_end;
};

// "__CPR" n "__" body: "JJ" is one 'J', 'J' k 'J' a copy of the length-prefixed name at
// offset k of the expansion so far.
bool expandCompressed(const std::string &text, std::string &out) {
  // n is the declared length of the expansion, which must be met exactly. "__CPR12__f__3FooFJ3J"
  // first yields "f__3FooF"; J3J then copies "3Foo" from offset 3, making 12 characters.
  size_t at = 5, n = 0;
  if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at])))
    return false;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
    n = n * 10 + static_cast<size_t>(text[at++] - '0');
    if (n + 1 >= resultLimit)
      return false;
  }
  if (text.compare(at, 2, "__") != 0)
    return false;
  at += 2;
  out.clear();
  while (at < text.size()) {
    char c = text[at++];
    if (c != 'J') {
      out.push_back(c);
    } else if (at < text.size() && text[at] == 'J') {
      out.push_back('J');
      ++at;
    } else {
      size_t k = 0;
      bool digits = false;
      while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
        k = k * 10 + static_cast<size_t>(text[at++] - '0');
        digits = true;
        // Checked at each digit, which also keeps k from overflowing.
        if (k > n)
          return false;
      }
      if (!digits || at >= text.size() || text[at++] != 'J' || k >= out.size() ||
          !std::isdigit(static_cast<unsigned char>(out[k])))
        return false;
      size_t p = k, len = 0;
      while (p < out.size() && std::isdigit(static_cast<unsigned char>(out[p])))
        len = len * 10 + static_cast<size_t>(out[p++] - '0');
      // The copied name must already be complete in the output, and the copy may not exceed the
      // declared length.
      if (p + len > out.size() || out.size() + (p - k) + len > n)
        return false;
      out.append(out.substr(k, p - k + len));
    }
    if (out.size() > n)
      return false;
  }
  return out.size() == n;
}

} // namespace

bool decodeOldStyleText(const std::string &text, std::string &out) {
  // Declared outside the try block because the decoder refers to the string and does not copy it.
  std::string expanded;
  const std::string *source = &text;
  if (text.compare(0, 5, "__CPR") == 0) {
    if (!expandCompressed(text, expanded))
      return false;
    source = &expanded;
  }
  try {
    Decoder decoder(*source);
    // On malformed input out keeps its old value. When the result is too long, out has been
    // overwritten although false is returned.
    out = decoder.decodeText();
  } catch (const Malformed &) {
    return false;
  }
  return out.size() < resultLimit;
}

// Longer prefixes are tested before the shorter ones they begin with: "__$" before "_", and "$1"
// to "$3" and "$_$" before "$".
std::string decodeOldStyleName(const std::string &name) {
  size_t skipped;
  if (name.compare(0, 3, "__$") == 0)
    skipped = 3;
  else if (name.compare(0, 1, "_") == 0)
    skipped = 1;
  else if (name.size() >= 2 && name[0] == '$' && name[1] >= '1' && name[1] <= '3')
    skipped = 2;
  else if (name.compare(0, 3, "$_$") == 0)
    skipped = 3;
  else if (name.compare(0, 1, "$") == 0)
    skipped = 1;
  else
    return name;
  std::string rest = name.substr(skipped), decoded;
  // A result equal to the input counts as not decoded, so "_main" keeps its underscore.
  if (decodeOldStyleText(rest, decoded) && decoded != rest)
    return decoded;
  // After a three-character prefix the fallback keeps just its first character: "__$f" becomes
  // "_f" and "$_$g" becomes "$g".
  if (skipped == 3)
    return name.substr(0, 1) + rest;
  return name;
}
