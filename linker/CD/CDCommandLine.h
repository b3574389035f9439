// Reads qklink's command line and subcommand files into the option registry.
//
//   qklink [-output=FILE] -subcommand=FILE [-nologo] [options...]
//   qklink -version
//
// A command-line word is "-name" or "-name=value"; a subcommand file holds one
// "name=value" (or "-name=value") per line, LF or CR LF, and may name further
// subcommand files. Option names ignore case and may be abbreviated down to the
// minimum length of the option table.
#pragma once

#include "CD/CDCommandTree.h"
#include "CM/CMString.h"

#include <vector>

class CDCommandLine {
public:
  explicit CDCommandLine(CDCommandTree &tree) : cl_tree(tree) {}

  // Reads every word; bad words are reported with numbered error messages and parsing
  // goes on. False when an error was reported.
  bool parse(int argc, const char *const *argv);
  bool parseWord(const CMString &word, bool fromFile);
  bool readSubcommandFile(const CMString &fileName);

  bool versionRequested() const { return cl_version; }
  bool nologo() const { return cl_nologo; }
  // Option texts in the order read, for the listing's option block.
  const std::vector<CMString> &optionTexts() const { return cl_texts; }

  // The table row that an option name selects, null when none.
  static const CDCommandRow *findRow(const CMString &name);

  // Subcommand files may nest this deep.
  static constexpr int maxNesting = 16;

private:
  bool apply(const CDCommandRow &row, const CMString &written, const CMString &value,
             bool hasValue);

  CDCommandTree &cl_tree;
  bool cl_version = false;
  bool cl_nologo = false;
  bool cl_error = false;
  int cl_depth = 0;
  std::vector<CMString> cl_texts;
};
