// Words written into response and subcommand files, read back with each program's own
// tokenizer rules: a file name reaches the program as exactly one word, or is refused.
#include "qkcc/ResponseQuoting.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// qkfront's @file reader: white space below 128 ends a word outside quotes, a line end
// always ends it, a double quote switches quoting and is dropped.
std::vector<std::wstring> readBlanks(const std::wstring &text) {
  std::vector<std::wstring> words;
  size_t i = 0;
  while (i < text.size()) {
    // Limiting the test to values below 128 keeps wide blanks of other scripts inside a word.
    while (i < text.size() && text[i] < 128 && iswspace(text[i]))
      ++i;
    // Trailing blanks end here; without this an empty word would be added after the last real one.
    if (i >= text.size())
      break;
    std::wstring word;
    bool quoted = false;
    while (i < text.size()) {
      wchar_t c = text[i];
      // Tested before the quote state, so a line end splits even a quoted word: a "b CR LF c"
      // gives a, b and c. A CR alone is not a line end and survives inside quotes.
      if (c == L'\n' || (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n'))
        break;
      if (c < 128 && iswspace(c) && !quoted)
        break;
      // The position moves only past characters that belong to the word, leaving the separator to
      // the skip loop above.
      ++i;
      if (c == L'"')
        quoted = !quoted;
      else
        word += c;
    }
    words.push_back(word);
  }
  return words;
}

// qkasm's subcommand reader: "^" takes the next character (CR LF as one LF), quotes group.
std::vector<std::wstring> readCaret(const std::wstring &text) {
  std::vector<std::wstring> words;
  std::wstring word;
  bool quoted = false, lineStart = true;
  for (size_t i = 0; i < text.size(); ++i) {
    wchar_t c = text[i];
    // Comes before the quote checks, so a caret also escapes inside quotes, and ^ before a quote
    // gives a literal one.
    if (c == L'^') {
      // The writer turns LF into CR LF, so an escaped LF arrives as three characters. Stepping by
      // two lands on the LF, and the loop then moves past it.
      if (text[i + 1] == L'\r' && i + 2 < text.size() && text[i + 2] == L'\n') {
        word += L'\n';
        i += 2;
      } else {
        word += text[++i];
      }
      lineStart = false;
    } else if (c == L'"') {
      quoted = !quoted;
      lineStart = false;
    } else if (quoted) {
      // Inside quotes blanks, line ends and control characters are all plain text.
      word += c;
    } else if (c == L'#' && lineStart) {
      // Stops on the LF, which the loop then skips. The line start flag stays true, so a second
      // comment line is recognised as well.
      while (i < text.size() && text[i] != L'\n')
        ++i;
    } else if (c == L' ' || c == L'\n') {
      // Empty words are dropped, unlike in the reader above.
      if (!word.empty())
        words.push_back(word);
      word.clear();
      // A blank clears the flag, so a # after a leading blank is part of a word and not a comment.
      lineStart = c == L'\n';
    } else {
      // A tab or CR that is neither quoted nor escaped fails the test even if the word would read
      // back correctly.
      EXPECT_GE(c, 0x20) << "bare control character";
      word += c;
      lineStart = false;
    }
  }
  if (!word.empty())
    words.push_back(word);
  return words;
}

// What the driver writes: every word followed by a blank, line feeds as CR LF.
std::wstring asWritten(const std::wstring &word) {
  std::wstring out;
  // The added blank ends the word, so a name that itself ends in a blank must have been protected
  // to keep it.
  for (wchar_t c : word + L" ") {
    if (c == L'\n')
      out += L'\r';
    out += c;
  }
  return out;
}

// A word as written, or its refusal when `expected` is null.
void expectWritten(const std::optional<std::wstring> &word, const wchar_t *expected,
                   const std::wstring &what) {
  if (expected == nullptr) {
    EXPECT_FALSE(word.has_value()) << what;
  } else {
    // Leaves this helper before an empty optional is read, while the caller's loop goes on with
    // its next case.
    ASSERT_TRUE(word.has_value()) << what;
    EXPECT_EQ(*word, expected);
  }
}

// Each name has something that could split it, hide it or add options. In a" -D INJECTED=1 the
// quote could end the quoting and turn the rest into separate words, and #hash.c would be skipped
// as a comment at a line start.
const std::vector<std::wstring> kHostileNames = {
    L"/w/plain.c",
    L"/w/sp ace.c",
    L"/w/tab\tname.c",
    L"/w/caret^name.c",
    L"/w/caret^^^.c",
    L"/w/a\" -D INJECTED=1 -D Z.c",
    L"/w/b\" --section_data PWNED -D Z.c",
    L"/w/new\nline.c",
    L"/w/cr\rname.c",
    L"/w/crlf\r\nname.c",
    L"/w/ctrlz\x1aname.c",
    L"#hash.c",
    L"/w/\"\".c",
    L"/w/trailing blank ",
    L"/w/x,y(1)=2.c",
};

TEST(ResponseQuoting, CaretReaderGetsEveryNameAsOneWord) {
  for (const std::wstring &name : kHostileNames) {
    // Both prefixes matter: without one, #hash.c stands at the line start and needs an escape, and
    // behind -o it does not.
    for (const std::wstring &prefix : {std::wstring(), std::wstring(L"-o")}) {
      // The last argument is the index where the file name begins, so the option letters before it
      // can be treated apart.
      std::optional<std::wstring> word =
          quoteFileNameWord(ResponseSyntax::Caret, prefix + name, prefix.size());
      ASSERT_TRUE(word.has_value());
      std::vector<std::wstring> read = readCaret(asWritten(*word));
      ASSERT_EQ(read.size(), 1u) << *word;
      EXPECT_EQ(read[0], prefix + name);
    }
  }
}

TEST(ResponseQuoting, BlankReaderGetsANameOrTheNameIsRefused) {
  for (const std::wstring &name : kHostileNames) {
    std::optional<std::wstring> word =
        quoteFileNameWord(ResponseSyntax::Blanks, L"-o=" + name, 3);
    // This syntax has no escape character, so a quote or LF in a name cannot be expressed. Of the
    // 15 names 5 are refused, and a lone CR still passes.
    bool carriable = name.find_first_of(L"\"\n") == std::wstring::npos;
    ASSERT_EQ(word.has_value(), carriable);
    if (!carriable)
      continue;
    std::vector<std::wstring> read = readBlanks(asWritten(*word));
    ASSERT_EQ(read.size(), 1u) << *word;
    EXPECT_EQ(read[0], L"-o=" + name);
  }
}

// Quotes go around the name only, never the prefix. Blank, comma and tab need them, a caret or
// equals sign does not. Parentheses are refused for input and library but accepted for MAP, so the
// rule depends on the prefix.
TEST(ResponseQuoting, LinkerLinesQuoteSeparatorsAndRefuseWhatALineCannotHold) {
  struct Case {
    const wchar_t *prefix;
    const wchar_t *name;
    const wchar_t *written; // nullptr: refused
  } cases[] = {
      {L"input=", L"/w/a.obj", L"input=/w/a.obj"},
      {L"input=", L"/w/sp ace.obj", L"input=\"/w/sp ace.obj\""},
      {L"input=", L"/w/x,y.obj", L"input=\"/w/x,y.obj\""},
      {L"input=", L"/w/tab\t.obj", L"input=\"/w/tab\t.obj\""},
      {L"input=", L"/w/c^=d.obj", L"input=/w/c^=d.obj"},
      {L"library=", L"/w/l ib.lib", L"library=\"/w/l ib.lib\""},
      {L"MAP=", L"/w/m(1).bls", L"MAP=/w/m(1).bls"},
      {L"input=", L"/w/q\"x.obj", nullptr},
      {L"input=", L"/w/n\nl.obj", nullptr},
      {L"input=", L"/w/r\rl.obj", nullptr},
      {L"input=", L"/w/p(1).obj", nullptr},
      {L"library=", L"/w/p).lib", nullptr},
  };
  for (const Case &c : cases) {
    std::wstring prefix = c.prefix;
    expectWritten(quoteFileNameWord(ResponseSyntax::Lines, prefix + c.name, prefix.size()),
                  c.written, c.name);
  }
}

// Quotes in an option are the user's own grouping and pass through, whereas in a file name they
// are data. New quotes open after the equals sign, giving -DX="a b", but when the blank comes
// before it, as in a b=c, the whole word is enclosed.
TEST(ResponseQuoting, OptionWordsKeepTheirQuotesAndGetQuotedAtEverySeparator) {
  struct Case {
    ResponseSyntax syntax;
    const wchar_t *word;
    const wchar_t *written; // nullptr: refused
  } cases[] = {
      {ResponseSyntax::Blanks, L"-DX", L"-DX"},
      {ResponseSyntax::Blanks, L"-DX=a b", L"-DX=\"a b\""},
      {ResponseSyntax::Blanks, L"-DX=a\tb", L"-DX=\"a\tb\""},
      {ResponseSyntax::Blanks, L"a b=c", L"\"a b=c\""},
      {ResponseSyntax::Blanks, L"-DS=\"x y\"", L"-DS=\"x y\""},
      {ResponseSyntax::Blanks, L"-DX=a\nb", nullptr},
      {ResponseSyntax::Caret, L"-DX=a^b", L"-DX=a^^b"},
      {ResponseSyntax::Caret, L"-DX=a b", L"-DX=\"a b\""},
      {ResponseSyntax::Caret, L"-DX=a\tb", L"-DX=a^\tb"},
      {ResponseSyntax::Caret, L"-DS=\"x\"", L"-DS=\"x\""},
      {ResponseSyntax::Caret, L"#x", L"^#x"},
      {ResponseSyntax::Lines, L"-nologo", L"-nologo"},
      {ResponseSyntax::Lines, L"start=a,b/100", L"start=a,b/100"},
      {ResponseSyntax::Lines, L"x=a\rb", nullptr},
  };
  for (const Case &c : cases) {
    expectWritten(quoteOptionWord(c.syntax, c.word), c.written, c.word);
  }
}

} // namespace
