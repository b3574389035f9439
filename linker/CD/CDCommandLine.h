// Reads qklink's command line and subcommand files into the option registry.
//
//   qklink [-output=FILE] -subcommand=FILE [-nologo] [options...]
//   qklink -version
//
// A command-line word is "-name" or "-name=value"; a subcommand file holds one
// "name=value" (or "-name=value") per line, LF or CR LF, and may name further
// subcommand files. Option names ignore case and may be abbreviated down to the
// minimum length of the option table.
//
// The word "end" (a line of its own in a subcommand file, or "-end") closes one link:
// the options after it make the next link of the run, which starts from no options.
#pragma once

#include "CD/CDCommandTree.h"
#include "CM/CMString.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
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
  // Option texts of the selected link in the order read, each ended by a newline, for the
  // listing's option block.
  const std::string &optionLines() const { return cl_links[cl_current].lines; }

  // Links of the run: at least one; a link without options after an "end" is none.
  int linkCount() const { return static_cast<int>(cl_links.size()); }
  // Fills the registry again with the options of link n (0 first), once: when it runs.
  void selectLink(int n);

  // The table row that an option name selects, null when none.
  static const CDCommandRow *findRow(const CMString &name);

  // Subcommand files may nest this deep.
  static constexpr int maxNesting = 16;

private:
  // value is the end of written.
  bool apply(const CDCommandRow &row, const CMString &written, const CMString &value,
             bool hasValue);
  bool storeValue(const CDCommandRow &row, const CMString &value, bool hasValue);
  void endLink();

  // The option words of one link, kept to fill the registry again when the link runs
  // (selectLink), and released then.
  struct Word {
    const CDCommandRow *row;
    uint32_t valueStart, valueLength; // the value: the end of the word's text in lines
    bool hasValue;
  };
  struct Link {
    std::vector<Word> words;
    std::string lines; // the texts, one a line
  };

  CDCommandTree &cl_tree;
  bool cl_version = false;
  bool cl_nologo = false;
  bool cl_error = false;
  int cl_depth = 0;
  // Files being read (device, inode), innermost last; a file named again inside itself
  // is reported once and not read again.
  std::vector<std::pair<unsigned long, unsigned long>> cl_reading;
  std::set<std::pair<unsigned long, unsigned long>> cl_cycleReported;
  std::vector<Link> cl_links = std::vector<Link>(1);
  int cl_current = 0;
};
