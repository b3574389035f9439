#include "CD/CDCrcCommand.h"

#include "CM/CMMessage.h"
#include "CM/CMUtility.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
const char *const kindNames[8] = {"CCITT",
                                  "16-CCITT-MSB",
                                  "16-CCITT-MSB-LITTLE-2",
                                  "16-CCITT-MSB-LITTLE-4",
                                  "16-CCITT-LSB",
                                  "16",
                                  "SENT-MSB",
                                  "32-ETHERNET"};

bool parseHex(const std::string &text, uint32_t *value) {
  return !text.empty() && text.size() <= 8 && convertHexToULong(text.c_str(), value) == 0;
}

bool overlaps(uint32_t a0, uint32_t a1, uint32_t b0, uint32_t b1) {
  return a0 <= b1 && b0 <= a1;
}

void putOverlap(uint32_t start, uint32_t end) {
  CMString text = formatString("%llx-%llx", static_cast<unsigned long long>(start),
                               static_cast<unsigned long long>(end));
  CMMessage::putMessage(2022, "crc", text.c_str());
}

// The result area of a record: [address, address + size - 1].
std::pair<uint32_t, uint32_t> resultArea(const CDCrc &r) {
  uint32_t size = CDCrcCommand::getCrcSize(r);
  uint32_t end =
      r.resultAddress + size - 1 < r.resultAddress ? 0xFFFFFFFF : r.resultAddress + size - 1;
  return {r.resultAddress, end};
}
} // namespace

const char *CDCrcCommand::kindName(int kind) {
  return kind >= 0 && kind < 8 ? kindNames[kind] : "";
}

int CDCrcCommand::findKind(const CMString &keyword) {
  for (int k = 0; k < 8; ++k)
    if (keyword.compareNoCase(kindNames[k]) == 0)
      return k;
  return -1;
}

int CDCrcCommand::defaultKind(uint16_t machine) {
  return machine == 173 ? 0 : machine == 197 ? 3 : 7;
}

uint32_t CDCrcCommand::getCrcSize(const CDCrc &r) {
  if (r.size)
    return r.size;
  if (r.kind < 0 || r.kind > 7)
    CM_INTERNAL_ERROR(192, "Illegal parameter ", "CDCrcCommand::getCrcSize()");
  return r.kind == 7 ? 4 : 2;
}

uint32_t CDCrcCommand::getInitVal(const CDCrc &r) {
  static const uint32_t defaults[8] = {0xFFFF, 0, 0, 0, 0, 0, 5, 0xFFFFFFFF};
  if (r.kind < 0 || r.kind > 7)
    CM_INTERNAL_ERROR(192, "Illegal parameter ", "CDCrcCommand::getInitVal()");
  return r.initGiven ? r.initValue : defaults[r.kind];
}

std::unique_ptr<CDCrc> CDCrcCommand::parse(const CMString &value) {
  std::string text = cdStripQuotes(value).str();
  auto record = std::make_unique<CDCrc>();
  record->text = CMString(text);
  size_t eq = text.find('=');
  if (eq == std::string::npos || !parseHex(text.substr(0, eq), &record->resultAddress))
    return nullptr;
  std::string rest = text.substr(eq + 1);
  // The tail parts, from the right: ":<output>", "(<value>)", "/<algorithm>".
  size_t colon = rest.rfind(':');
  if (colon != std::string::npos) {
    std::string out = rest.substr(colon + 1);
    rest.erase(colon);
    std::string order = out.substr(0, out.find('-'));
    CMString word(order);
    if (word.compareNoCase("BIG") == 0)
      record->byteOrder = 2;
    else if (word.compareNoCase("LITTLE") == 0)
      record->byteOrder = 1;
    else
      return nullptr;
    if (order.size() < out.size()) {
      // "-<size>-<start offset>": 2 or 4 bytes of the value, from its first byte.
      std::string sizes = out.substr(order.size() + 1);
      size_t dash = sizes.find('-');
      uint32_t size = 0, offset = 0;
      if (dash == std::string::npos || !parseHex(sizes.substr(0, dash), &size) ||
          !parseHex(sizes.substr(dash + 1), &offset) || (size != 2 && size != 4) || offset != 0)
        return nullptr;
      record->size = static_cast<uint8_t>(size);
    }
  }
  if (!rest.empty() && rest.back() == ')') {
    size_t open = rest.rfind('(');
    if (open == std::string::npos ||
        !parseHex(rest.substr(open + 1, rest.size() - open - 2), &record->initValue))
      return nullptr;
    record->initGiven = true;
    rest.erase(open);
  }
  size_t slash = rest.rfind('/');
  if (slash != std::string::npos) {
    record->kind = findKind(CMString(rest.substr(slash + 1)));
    if (record->kind < 0)
      return nullptr;
    rest.erase(slash);
  }
  if (rest.empty())
    return nullptr;
  size_t at = 0;
  while (at <= rest.size()) {
    size_t comma = rest.find(',', at);
    if (comma == std::string::npos)
      comma = rest.size();
    std::string item = rest.substr(at, comma - at);
    if (item.empty())
      return nullptr;
    size_t dash = item.find('-');
    uint32_t start = 0, end = 0;
    if (dash != std::string::npos && parseHex(item.substr(0, dash), &start) &&
        parseHex(item.substr(dash + 1), &end)) {
      if (end < start)
        return nullptr;
      record->givenRanges.emplace_back(start, end);
    } else {
      record->sectionNames.push_back(CMString(item));
    }
    at = comma + 1;
  }
  if (record->kind >= 0 && record->size > 0 && record->kind != 7 && record->size != 2)
    return nullptr; // a 16-bit CRC has two bytes
  return record;
}

bool CDCrcCommand::store(const CDCommandRow &row, const CMString &value) {
  std::unique_ptr<CDCrc> record = parse(value);
  if (!record) {
    CMMessage::putMessage(2011, getName(), value.c_str());
    return false;
  }
  crc_records.push_back(std::move(record));
  return CDBuiltinCommand::store(row, value);
}

void CDCrcCommand::initialize() {
  CDBuiltinCommand::initialize();
  crc_records.clear();
}

int CDCrcCommand::checkOverlapRange(uint32_t start, uint32_t end, CDCrc &record) {
  auto area = resultArea(record);
  bool clash = overlaps(start, end, area.first, area.second);
  for (const auto &r : record.ranges)
    clash = clash || overlaps(start, end, r.first, r.second);
  for (const auto &other : crc_records) {
    if (other.get() == &record)
      break;
    auto a = resultArea(*other);
    clash = clash || overlaps(start, end, a.first, a.second);
    for (const auto &r : other->ranges)
      clash = clash || overlaps(start, end, r.first, r.second);
  }
  if (clash) {
    putOverlap(start, end);
    return -1;
  }
  auto pos =
      std::lower_bound(record.ranges.begin(), record.ranges.end(), std::make_pair(start, end));
  record.ranges.insert(pos, {start, end});
  return 0;
}

int CDCrcCommand::checkOverlapWithPreviousCrc(const CDCrc &record) {
  auto area = resultArea(record);
  for (const auto &other : crc_records) {
    if (other.get() == &record)
      break;
    auto a = resultArea(*other);
    if (overlaps(area.first, area.second, a.first, a.second)) {
      putOverlap(area.first, area.second);
      return -1;
    }
    for (const auto &r : other->ranges)
      if (overlaps(area.first, area.second, r.first, r.second)) {
        putOverlap(area.first, area.second);
        return -1;
      }
    for (const auto &mine : record.ranges)
      if (overlaps(mine.first, mine.second, a.first, a.second)) {
        putOverlap(mine.first, mine.second);
        return -1;
      }
  }
  return 0;
}

void CDCrcCommand::remove(const CDCrc *record) {
  for (auto i = crc_records.begin(); i != crc_records.end(); ++i)
    if (i->get() == record) {
      crc_records.erase(i);
      return;
    }
}

void CDCrcCommand::dump(const CDCrc &r) const {
  std::printf("crc : %s\n", r.text.c_str());
  std::printf("  ADDR : %08x\n", r.resultAddress);
  std::printf("  TYPE : %s\n", kindName(r.kind));
  for (const auto &range : r.ranges)
    std::printf("  RANGE : %08x-%08x\n", range.first, range.second);
  for (const CMString &name : r.sectionNames)
    std::printf("  SECTION : %s\n", name.c_str());
  std::printf("  ENDIAN : %s\n", r.byteOrder == 1 ? "LITTLE" : r.byteOrder == 2 ? "BIG" : "-");
  std::printf("  INIT : %08x\n", getInitVal(r));
  std::printf("  SIZE : %u\n", getCrcSize(r));
}
