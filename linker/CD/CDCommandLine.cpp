/*
 * Turns option words into values in the option registry and records them per link for a later
 * replay. Each argument goes through parseWord, which finds the table row, to apply, which either
 * acts on a word of the command line itself or saves the text in the last Link and hands the value
 * to storeValue. Lines of a subcommand file enter at parseWord too, so reading is recursive. After
 * parse the registry holds only what followed the last "end"; selectLink refills it from the saved
 * words of one link.
 */
#include "CD/CDCommandLine.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <strings.h>

// A full-length match wins at once. Otherwise the first row that accepts the abbreviation is
// taken, so the order of the table decides between rows that fit equally.
const CDCommandRow *CDCommandLine::findRow(const CMString &name) {
  if (name.isEmpty())
    return nullptr;
  const CDCommandRow *found = nullptr;
  for (unsigned i = 0; i < cdCommandTableSize; ++i) {
    const CDCommandRow &row = cdCommandTable[i];
    size_t full = std::char_traits<char>::length(row.name);
    size_t n = static_cast<size_t>(name.length());
    if (n > full || n < row.minAbbrev)
      continue;
    if (strncasecmp(row.name, name.c_str(), n) != 0)
      continue;
    if (n == full)
      return &row;
    if (!found)
      found = &row;
  }
  return found;
}

bool CDCommandLine::parse(int argc, const char *const *argv) {
  for (int i = 1; i < argc; ++i) {
    CMString word(argv[i]);
    if (word.getAt(0) != '-') {
      CMMessage::putMessage(2004, word.c_str());
      cl_error = true;
      continue;
    }
    parseWord(word.mid(1), false);
  }
  // Options after the last "end" make a link only when there are some.
  if (cl_links.size() > 1 && cl_links.back().words.empty())
    cl_links.pop_back();
  cl_current = static_cast<int>(cl_links.size()) - 1;
  for (Link &link : cl_links)
    link.lines.shrink_to_fit();
  return !cl_error;
}

// An "end" with no stored options since the previous one is ignored, so only the last link can be
// empty, and parse removes that one.
void CDCommandLine::endLink() {
  if (cl_links.back().words.empty())
    return;
  cl_links.emplace_back();
  cl_tree.initialize();
}

// The replay calls storeValue and not apply, which would record every word in cl_links a second
// time.
void CDCommandLine::selectLink(int n) {
  if (n < 0 || n >= linkCount())
    return;
  cl_current = n;
  cl_tree.initialize();
  const Link &link = cl_links[n];
  for (const Word &w : link.words)
    storeValue(*w.row, CMString(link.lines.substr(w.valueStart, w.valueLength)), w.hasValue);
  // A link is selected once, when it runs: its words (one per input file of a large
  // link) are not needed again.
  std::vector<Word>().swap(cl_links[n].words);
}

bool CDCommandLine::parseWord(const CMString &word, bool fromFile) {
  // Only the first '=' separates name and value: "cpu=ROM=0-FF" gives the name "cpu" and the value
  // "ROM=0-FF".
  int eq = word.find('=');
  CMString name = eq < 0 ? word : word.left(eq);
  CMString value = eq < 0 ? CMString() : word.mid(eq + 1);
  const CDCommandRow *row = findRow(name);
  // Both callers have removed the leading '-'. A command-line word gets it back for messages and
  // the listing, while a word from a file is kept without it.
  CMString written = fromFile ? word : CMString("-").concat(word.c_str());
  if (!row) {
    CMMessage::putMessage(2004, written.c_str());
    cl_error = true;
    return false;
  }
  if (!apply(*row, written, value, eq >= 0)) {
    cl_error = true;
    return false;
  }
  return true;
}

bool CDCommandLine::apply(const CDCommandRow &row, const CMString &written, const CMString &value,
                          bool hasValue) {
  if (hasValue && row.value == CDValueKind::None) {
    CMMessage::putMessage(2008, row.name);
    return false;
  }
  if (row.value == CDValueKind::Required && (!hasValue || value.isEmpty())) {
    CMMessage::putMessage(2007, row.name);
    return false;
  }
  if (row.value == CDValueKind::Optional && hasValue && value.isEmpty()) {
    CMMessage::putMessage(2007, row.name);
    return false;
  }
  // Words with a negative id have no object in the registry and must not reach storeValue. They
  // are not saved in the link either, so they do not appear in optionLines().
  if (row.id < 0) {
    CMString name(row.name);
    if (name == "subcommand")
      return readSubcommandFile(cdStripQuotes(value));
    if (name == "nologo")
      cl_nologo = true;
    else if (name == "version")
      cl_version = true;
    else if (name == "end")
      endLink();
    return true;
  }
  Link &link = cl_links.back();
  link.lines.append(written.str());
  auto end = static_cast<uint32_t>(link.lines.size());
  link.lines.push_back('\n');
  auto length = static_cast<uint32_t>(value.length());
  // The value is kept as an offset because lines may reallocate as it grows. With "-form=hex" as
  // the first word, end is 9 and length 3, so valueStart is 6.
  link.words.push_back({&row, end - length, length, hasValue});
  return storeValue(row, value, hasValue);
}

bool CDCommandLine::storeValue(const CDCommandRow &row, const CMString &value, bool hasValue) {
  CDBuiltinCommand &command = cl_tree[row.id];
  if (row.preset)
    return command.store(row, CMString(row.preset));
  if (!hasValue)
    return command.store(row, CMString());
  if (!row.split)
    return command.store(row, cdStripQuotes(value));
  bool ok = true;
  for (const CMString &item : cdSplitList(value)) {
    // An empty item, as in "a,,b", makes the option fail, but the other items are still stored.
    if (item.isEmpty()) {
      CMMessage::putMessage(2011, row.name, value.c_str());
      ok = false;
      continue;
    }
    // store stands before the && so that it still runs after an earlier item has failed.
    ok = command.store(row, item) && ok;
  }
  return ok;
}

bool CDCommandLine::readSubcommandFile(const CMString &fileName) {
  if (cl_depth >= maxNesting) {
    CMMessage::putMessage(2009, fileName.c_str());
    return false;
  }
  std::FILE *f = std::fopen(fileName.c_str(), "rb");
  checkInterrupt(); // Ctrl-C while the file was being opened (a pipe, a slow mount)
  if (!f) {
    CMMessage::putMessage(3300, fileName.c_str());
    return false;
  }
  struct stat st;
  std::pair<unsigned long, unsigned long> id{0, 0};
  // Only regular files are tested for a cycle; a pipe keeps the id {0, 0} and is held back by the
  // nesting limit alone.
  if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode)) {
    id = {static_cast<unsigned long>(st.st_dev), static_cast<unsigned long>(st.st_ino)};
    if (std::find(cl_reading.begin(), cl_reading.end(), id) != cl_reading.end()) {
      std::fclose(f);
      // The set limits the message to one per file, while every repeated attempt still returns
      // false.
      if (cl_cycleReported.insert(id).second)
        CMMessage::putMessage(2009, fileName.c_str());
      return false;
    }
  }
  cl_reading.push_back(id);
  ++cl_depth;
  bool ok = true;
  std::string line;
  // The loop has no end condition because the body must also run at EOF, or a last line without a
  // newline would be lost.
  for (int c = std::fgetc(f);; c = std::fgetc(f)) {
    if (c != EOF && c != '\n') {
      line.push_back(static_cast<char>(c));
      continue;
    }
    // One option per line; blanks around it and a CR before the LF are dropped.
    size_t b = 0, e = line.size();
    while (b < e && std::isspace(static_cast<unsigned char>(line[b])))
      ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(line[e - 1])))
      --e;
    std::string text = line.substr(b, e - b);
    if (!text.empty()) {
      if (text[0] == '-')
        text.erase(0, 1);
      if (text.empty()) {
        CMMessage::putMessage(2004, "-");
        cl_error = true;
        ok = false;
      } else if (!parseWord(CMString(text), true)) {
        ok = false;
      }
    }
    line.clear();
    if (c == EOF)
      break;
  }
  checkInterrupt();
  // fgetc returns EOF for a read error as well as for the end of the file, so the two are told
  // apart here. The lines read before the error have already taken effect.
  if (std::ferror(f)) {
    CMMessage::putMessage(3303, fileName.c_str());
    ok = false;
  }
  std::fclose(f);
  --cl_depth;
  cl_reading.pop_back();
  return ok;
}
