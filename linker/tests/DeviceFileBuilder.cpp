#include "DeviceFileBuilder.h"

#include <cstring>

namespace {

void put2(std::string &b, size_t at, uint32_t v) {
  b[at] = static_cast<char>(v);
  b[at + 1] = static_cast<char>(v >> 8);
}

void put4(std::string &b, size_t at, uint32_t v) {
  put2(b, at, v & 0xFFFF);
  put2(b, at + 2, v >> 16);
}

void put2(std::vector<uint8_t> &r, size_t at, uint32_t v) {
  r[at] = static_cast<uint8_t>(v);
  r[at + 1] = static_cast<uint8_t>(v >> 8);
}

void put4(std::vector<uint8_t> &r, size_t at, uint32_t v) {
  put2(r, at, v & 0xFFFF);
  put2(r, at + 2, v >> 16);
}

void putName(std::vector<uint8_t> &r, const char *name, size_t max) {
  for (size_t i = 0; name[i] && i < max; ++i)
    r[i] = static_cast<uint8_t>(name[i]);
}

} // namespace

void DeviceFileBuilder::addRecord(const char *tag, const std::vector<uint8_t> &record,
                                  bool newEntry) {
  if (!newEntry)
    for (auto it = db_entries.rbegin(); it != db_entries.rend(); ++it)
      if (it->tag == tag) {
        it->records.push_back(record);
        return;
      }
  db_entries.push_back({tag, {record}});
}

std::vector<uint8_t> DeviceFileBuilder::record(size_t size,
                                               const std::vector<std::pair<size_t, uint8_t>> &bytes) {
  std::vector<uint8_t> r(size, 0);
  for (auto &b : bytes)
    r[b.first] = b.second;
  return r;
}

void DeviceFileBuilder::addMemory(uint32_t start, uint32_t end, uint16_t type, uint16_t access) {
  std::vector<uint8_t> r(16, 0);
  put4(r, 0, start);
  put4(r, 4, end);
  put2(r, 8, type);
  put2(r, 10, access);
  addRecord("MI", r);
}

void DeviceFileBuilder::addVector(const char *tag, const char *name, uint32_t value, uint8_t kind) {
  bool shortForm = std::strcmp(tag, "VN") == 0;
  std::vector<uint8_t> r(shortForm ? 24 : 40, 0);
  putName(r, name, 15);
  if (shortForm) {
    put2(r, 16, value);
    r[18] = kind;
  } else {
    put4(r, 16, value);
    r[20] = kind;
  }
  addRecord(tag, r);
}

void DeviceFileBuilder::addSfr(const char *tag, const char *name, uint32_t address, bool newEntry) {
  bool longForm = std::strcmp(tag, "S3") == 0 || std::strcmp(tag, "E3") == 0;
  std::vector<uint8_t> r(longForm ? 60 : 40, 0);
  putName(r, name, 16);
  if (longForm)
    put4(r, 24, address);
  else
    put2(r, 22, address);
  addRecord(tag, r, newEntry);
}

std::string DeviceFileBuilder::bytes() const {
  std::string b(80 + 12 * db_entries.size(), '\0');
  b[0] = 0x1A;
  b[36] = static_cast<char>(series);
  put2(b, 38, version);
  put2(b, 48, commonMagic);
  b[50] = static_cast<char>(instructionSet);
  put2(b, 76, static_cast<uint32_t>(db_entries.size()));
  for (size_t e = 0; e < db_entries.size(); ++e) {
    size_t at = 80 + 12 * e;
    b[at] = db_entries[e].tag[0];
    b[at + 1] = db_entries[e].tag[1];
    put2(b, at + 2, static_cast<uint32_t>(db_entries[e].records.size()));
    put4(b, at + 4, static_cast<uint32_t>(b.size()));
    for (auto &r : db_entries[e].records)
      b.append(r.begin(), r.end());
  }
  return b;
}

std::string DeviceFileBuilder::oldLayoutBytes() const {
  std::vector<std::vector<uint8_t>> areas;
  for (auto &e : db_entries)
    if (e.tag == "MI")
      areas.insert(areas.end(), e.records.begin(), e.records.end());
  std::string b(96 + 16, '\0');
  b[0] = 0x1A;
  b[36] = static_cast<char>(series);
  put2(b, 38, version);
  put2(b, 48, commonMagic);
  put2(b, 84, 1);
  std::memcpy(&b[96], "MAP", 3);
  put4(b, 96 + 8, static_cast<uint32_t>(areas.size()));
  put4(b, 96 + 12, static_cast<uint32_t>(b.size()));
  for (auto &r : areas)
    b.append(r.begin(), r.end());
  return b;
}
