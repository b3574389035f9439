#pragma once
// Words written into a program's response or subcommand file, quoted for that program's
// reader so that each word reaches it as exactly one word. A file name is data: it is
// quoted or escaped whatever it holds, or refused when the reader cannot carry it.
#include <optional>
#include <string>

// How the program that reads a phase's response file cuts it into words.
enum class ResponseSyntax {
  // qkfront, qkmerge: white space and line ends separate words; a double quote switches
  // quoting and is dropped; a line end ends a word even inside quotes; no escape.
  Blanks,
  // qkasm: as the driver's own subcommand files; "^" takes the next character literally.
  Caret,
  // qklink's subcommand file: one name=value per line; a double-quoted value keeps
  // blanks and commas; "(" and ")" in an input name are library-member syntax.
  Lines,
};

// An option word: quoted by quoteArgument (a word that holds a double quote stays as the
// user wrote it), with every separator of the reader counted as a blank. Empty when the
// reader cannot carry the word (a line end).
std::optional<std::wstring> quoteOptionWord(ResponseSyntax syntax, const std::wstring &word);

// A word whose text from `prefix` on is a file name ("-o" + name, "input=" + name).
// Empty when the reader cannot carry the name.
std::optional<std::wstring> quoteFileNameWord(ResponseSyntax syntax, const std::wstring &word,
                                              size_t prefix);
