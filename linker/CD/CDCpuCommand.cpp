/*
 * Parses the memory ranges and the STRIDE word of the cpu option and answers address queries about
 * them. store admits a range only if it overlaps no other, whatever the kind, so an address lies
 * in at most one range. The ranges stay in the order given, and getCpuSpace therefore sorts a
 * copy.
 */
#include "CD/CDCpuCommand.h"

#include "CM/CMMessage.h"
#include "CM/CMUtility.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

struct MemoryKind {
  const char *name;
  size_t minimum; // shortest abbreviation
  int16_t type;
};
const MemoryKind memoryKinds[] = {{"ROM", 2, 0}, {"RAM", 2, 2}, {"FIX", 3, 11}};

std::string upper(std::string text) {
  for (char &c : text)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// At most 8 digits are accepted, so the number fits in 32 bits.
bool parseHex(const std::string &text, uint32_t *value) {
  return !text.empty() && text.size() <= 8 && convertHexToULong(text.c_str(), value) == 0;
}

bool isRangeKind(int type) {
  return type < 9 || type == 11;
}

} // namespace

bool CDCpuCommand::store(const CDCommandRow &row, const CMString &value) {
  std::vector<CDCpuRange> added;
  bool stride = false;
  for (const CMString &item : cdSplitList(value)) {
    std::string text = item.str();
    if (upper(text) == "STRIDE") {
      stride = true;
      continue;
    }
    size_t equal = text.find('=');
    size_t dash = equal == std::string::npos ? equal : text.find('-', equal);
    const MemoryKind *kind = nullptr;
    if (equal != std::string::npos)
      for (const MemoryKind &k : memoryKinds) {
        std::string name = upper(text.substr(0, equal));
        // The text before '=' must be a prefix of the kind's name and reach its minimum length:
        // "RO" selects ROM, while "R" selects nothing.
        if (name.size() >= k.minimum && std::string(k.name).compare(0, name.size(), name) == 0)
          kind = &k;
      }
    CDCpuRange range;
    if (!kind || dash == std::string::npos ||
        !parseHex(text.substr(equal + 1, dash - equal - 1), &range.first) ||
        !parseHex(text.substr(dash + 1), &range.last) || range.first > range.last) {
      CMMessage::putMessage(2011, getName(), item.c_str());
      return false;
    }
    range.type = kind->type;
    // Compares with the ranges of earlier calls and with those of this value. Ends are inclusive,
    // so 0-FF and FF-1FF clash, but 0-FF and 100-1FF do not.
    for (const std::vector<CDCpuRange> *list : {&cpu_ranges, &added})
      for (const CDCpuRange &r : *list)
        if (range.first <= r.last && r.first <= range.last) {
          CMMessage::putMessage(2022, getName(), item.c_str());
          return false;
        }
    added.push_back(range);
  }
  // Nothing is added until every item has passed, so a refused value leaves the ranges and the
  // stride flag as they were.
  cpu_ranges.insert(cpu_ranges.end(), added.begin(), added.end());
  cpu_stride = cpu_stride || stride;
  return CDBuiltinCommand::store(row, value);
}

void CDCpuCommand::initialize() {
  CDBuiltinCommand::initialize();
  cpu_ranges.clear();
  cpu_stride = false;
}

std::vector<std::pair<uint32_t, uint32_t>> CDCpuCommand::getCpuSpace(int type) const {
  if (type < 0 || type >= 12)
    CM_INTERNAL_ERROR(200, "Illegal Parameter ", "CDCpuCommand::getCpuSpace()");
  std::vector<CDCpuRange> own;
  for (const CDCpuRange &r : cpu_ranges)
    if (r.type == type)
      own.push_back(r);
  std::sort(own.begin(), own.end(),
            [](const CDCpuRange &a, const CDCpuRange &b) { return a.first < b.first; });
  std::vector<std::pair<uint32_t, uint32_t>> gaps;
  // The ranges 0-FF and 200-2FF give the gap 100-1FF; adjoining ranges give none. The + 1 cannot
  // wrap, because the next range starts above this one's last address.
  for (size_t i = 1; i < own.size(); ++i)
    if (own[i - 1].last + 1 < own[i].first)
      gaps.emplace_back(own[i - 1].last + 1, own[i].first - 1);
  return gaps;
}

int CDCpuCommand::checkRange(uint64_t start, uint64_t end, int type) const {
  int result = 0;
  for (const CDCpuRange &r : cpu_ranges) {
    if (r.type != type || start > r.last || end < r.first)
      continue;
    // A single range must hold all of [start, end]. A block across two adjoining ranges of the
    // type therefore yields -1, not 1.
    if (start >= r.first && end <= r.last)
      return 1;
    result = -1;
  }
  return result;
}

const CDCpuRange *CDCpuCommand::findArea(uint64_t address) const {
  // Range ends are 32-bit values, so no range can hold a higher address.
  if (address > 0xFFFFFFFFull)
    return nullptr;
  for (const CDCpuRange &r : cpu_ranges)
    if (isRangeKind(r.type) && address >= r.first && address <= r.last)
      return &r;
  return nullptr;
}

// A type that the option cannot name gives an empty string, not null.
const char *CDCpuCommand::typeName(int type) {
  for (const MemoryKind &k : memoryKinds)
    if (k.type == type)
      return k.name;
  return "";
}
