// Finishing of external names: a long name is compressed with back-references to the
// length-prefixed components it repeats, and a name over the target's length limit is cut
// and ends in a checksum of the whole name.
#include <cctype>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "host.h"
#include "lower_cpp.h"
#include "target.h"

namespace {

// Names up to this length are left as they are.
const size_t compression_threshold = 59;
// The limit of external names in the near/far pointer model.
const size_t near_far_name_limit = 240;

void append_doubling_j(std::string &out, const std::string &text) {
  for (char c : text) {
    out += c;
    if (c == 'J')
      out += 'J';
  }
}

// Whether the digits at position start a length: not a count or index that follows one of the
// codes that take numbers.
a_boolean digits_start_component(const std::string &name, size_t at) {
  if (at == 0)
    return true;
  char before = name[at - 1];
  return !std::isdigit(static_cast<unsigned char>(before)) && std::string("TNQAXLJZ").find(before) == std::string::npos;
}

} // namespace

std::string compress_mangled_name(const std::string &name) {
  if (name.size() <= compression_threshold)
    return name;
  std::string out;
  std::unordered_map<std::string, size_t> seen;
  size_t i = 0;
  while (i < name.size()) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) {
      append_doubling_j(out, name.substr(i, 1));
      ++i;
      continue;
    }
    size_t j = i;
    unsigned long length = 0;
    while (j < name.size() && std::isdigit(static_cast<unsigned char>(name[j])) && length < 100000)
      length = length * 10 + static_cast<unsigned long>(name[j++] - '0');
    if (name[i] == '0' || !digits_start_component(name, i) || j + length > name.size()) {
      out += name.substr(i, j - i);
      i = j;
      continue;
    }
    std::string component = name.substr(i, j - i + length);
    auto found = seen.find(component);
    if (length > 3 && found != seen.end()) {
      out += "J" + std::to_string(found->second) + "J";
    } else {
      if (length > 3)
        seen.emplace(component, i);
      append_doubling_j(out, component);
    }
    i = j + length;
  }
  std::string compressed = "__CPR" + std::to_string(name.size()) + "__" + out;
  return compressed.size() < name.size() ? compressed : name;
}

std::string shorten_mangled_name(const std::string &name) {
  if (!targ_near_far_model || name.size() <= near_far_name_limit)
    return name;
  char checksum[16];
  std::snprintf(checksum, sizeof checksum, "%08lx", crc32_of_text(name.c_str(), 0) & 0xffffffffUL);
  return name.substr(0, near_far_name_limit - 10) + "__" + checksum;
}

std::string finish_mangled_name(const std::string &name) {
  return shorten_mangled_name(compress_mangled_name(name));
}
