// Reading the tag file and answering tag queries.
#include "bitcodeconv/SoftwareTrace.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "bitcodeconv/ConvertCommonFunc.h"
#include "fe_options.h"

namespace llvm {

namespace {

// Held as a plain pointer: the setter replaces it without deleting the earlier object, and null
// means no trace is set.
SoftwareTrace *currentTrace = nullptr;

bool startsWith(const std::string &text, const char *prefix) { return text.compare(0, std::strlen(prefix), prefix) == 0; }

// A tag value: decimal, else hexadecimal (optional 0x); 0 to 1023.
bool tagValue(const std::string &text, int &value) {
  // The first character must be a digit, since strtoul would also take blanks and a sign.
  // Hexadecimal ff therefore has to be written 0ff or 0xff.
  if (text.empty() || text[0] < '0' || text[0] > '9')
    return false;
  char *end = nullptr;
  errno = 0;
  // Decimal is tried first, so 10 is ten; 1f stops at the f and is read again as hexadecimal,
  // giving 31.
  unsigned long n = std::strtoul(text.c_str(), &end, 10);
  if (*end != '\0') {
    // Cleared again so that a range error seen below belongs to the second parse.
    errno = 0;
    n = std::strtoul(text.c_str(), &end, 16);
    if (*end != '\0' || errno != 0)
      return false;
  } else if (errno != 0) {
    return false;
  }
  // On failure value keeps what it held: 0x3ff gives 1023, while 1024 is refused.
  if (n > 1023)
    return false;
  value = static_cast<int>(n);
  return true;
}

} // namespace

int SoftwareTrace::TagInfo::get(int kind) const {
  CONV_CHECK(kind >= 0 && kind <= 3, "不正なタグ種別");
  return tags_[kind];
}

void SoftwareTrace::TagInfo::set(int kind, int tag) {
  CONV_CHECK(kind >= 0 && kind <= 3, "不正なタグ種別");
  tags_[kind] = tag;
}

SoftwareTrace::SoftwareTrace() {
  CONV_CHECK(check_exclusion_control_file != nullptr, "タグファイル名がNULL");
  std::ifstream in(check_exclusion_control_file);
  std::stringstream text;
  // A file that did not open skips the read and fails the next test. An empty file is accepted and
  // gives an empty map.
  if (in)
    text << in.rdbuf();
  if (!in || in.bad() || !readText(text.str()))
    ConvertCommonFunc::catastrophicError(3089, 0, check_exclusion_control_file, nullptr);
}

// A state machine over lines: 0 start, 1 to 3 the variable section (header, read tag, write tag),
// 4 and 5 an entry or exit header awaiting its tag, 6 and 7 the names under that tag. Names are
// collected in a local map, so a malformed text leaves tags_ as it was.
bool SoftwareTrace::readText(const std::string &text) {
  std::unordered_map<std::string, TagInfo> tags;
  int state = 0;
  int read = -1, write = -1, entry = -1, exit = -1;
  bool writeSeen = false;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    size_t cut = line.find_first_of(" \t");
    std::string item = line.substr(0, cut);
    // Blanks may follow the item, but a second word on the line makes the text malformed.
    if (cut != std::string::npos && line.find_first_not_of(" \t", cut) != std::string::npos)
      return false;
    if (item.empty()) {
      if (cut == std::string::npos || line.find_first_not_of(" \t") == std::string::npos)
        continue; // an empty or blank line
      return false;
    }
    auto in = [&](std::initializer_list<int> states) {
      for (int s : states)
        if (s == state)
          return true;
      return false;
    };
    if (item == "[variable]") {
      // The variable section may come before or after function sections, but once only.
      if (!in({0, 6, 7}) || writeSeen)
        return false;
      state = 1;
    } else if (startsWith(item, "read_tag=")) {
      if (state != 1 || !tagValue(item.substr(9), read))
        return false;
      state = 2;
    } else if (startsWith(item, "write_tag=")) {
      if (state != 2 || !tagValue(item.substr(10), write))
        return false;
      writeSeen = true;
      state = 3;
    } else if (item == "[function_entry]") {
      if (!in({0, 3, 6, 7}))
        return false;
      state = 4;
    } else if (item == "[function_exit]") {
      if (!in({0, 3, 6, 7}))
        return false;
      state = 5;
    } else if (startsWith(item, "tag=")) {
      // One tag per header: a second tag line in state 6 or 7 fails, so another tag needs a new
      // header.
      if (state == 4 && tagValue(item.substr(4), entry))
        state = 6;
      else if (state == 5 && tagValue(item.substr(4), exit))
        state = 7;
      else
        return false;
    } else if (state == 3) {
      // Variables and routines share the map; a name listed in several sections fills different
      // slots of one TagInfo.
      tags[item].set(Read, read);
      tags[item].set(Write, write);
    } else if (state == 6 || state == 7) {
      int kind = state == 6 ? Entry : Exit;
      int tag = state == 6 ? entry : exit;
      TagInfo &info = tags[item];
      // Repeating a name with the same tag is harmless; entry tag 5 and later 6 for one name is a
      // contradiction and fails.
      if (info.get(kind) != -1 && info.get(kind) != tag)
        return false;
      info.set(kind, tag);
    } else {
      return false;
    }
  }
  tags_ = std::move(tags);
  return true;
}

int SoftwareTrace::tagOfName(int kind, const char *name) const {
  CONV_CHECK(kind >= 0 && kind <= 3, "不正なタグ種別");
  if (name == nullptr)
    return -1;
  // Uses find, not operator[], so a query adds no empty record.
  auto it = tags_.find(name);
  return it == tags_.end() ? -1 : it->second.get(kind);
}

int SoftwareTrace::tagOf(int kind, a_variable *variable) const {
  CONV_CHECK(variable != nullptr, "変数がNULL");
  return tagOfName(kind, variable->source_corresp.name);
}

int SoftwareTrace::tagOf(int kind, a_routine *routine) const {
  CONV_CHECK(routine != nullptr, "関数がNULL");
  return tagOfName(kind, routine->source_corresp.name);
}

bool SoftwareTrace::isTracedVariable(a_variable *variable) {
  CONV_CHECK(variable != nullptr, "変数がNULL");
  // Unlike a routine, a variable declared extern also counts.
  return variable->storage_class == sc_extern || variable->storage_class == sc_unspecified;
}

bool SoftwareTrace::isTracedRoutine(a_routine *routine) {
  CONV_CHECK(routine != nullptr, "関数がNULL");
  return routine->storage_class == sc_unspecified;
}

SoftwareTrace *theSoftwareTrace() { return currentTrace; }
void setTheSoftwareTrace(SoftwareTrace *trace) { currentTrace = trace; }

} // namespace llvm
