#include "DF/DFDeviceFileReader.h"

#include "CM/CMMessage.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

bool s_readerExists = false;

struct KindInfo {
  const char *tag;
  uint32_t size;
};

// Tags and record sizes in the order of the Kind enumeration.
const KindInfo kindInfo[DFDeviceFileReader::KindCount] = {
    {"SN", 40}, {"VN", 24}, {"VI", 24}, {"MI", 16}, {"S6", 20}, {"S3", 60},
    {"E3", 60}, {"ES", 40}, {"V2", 40}, {"V3", 40}, {"CG", 80}, {"SD", 16},
    {"DM", 16}, {"GD", 60}, {"EV", 8},  {"OD", 8},  {"HTI", 12}, {"SNI", 48},
    {"SNIHT", 8}, {"IRN", 44}, {"IRNHT", 12}, {"MAP", 16}, {"OBI", 36}, {"CORE", 16},
    {"FPU", 4},
};

const uint32_t headerSize = 80;
const uint32_t oldHeaderSize = 96;

} // namespace

DFDeviceFileReader::DFDeviceFileReader() {
  if (s_readerExists)
    CM_INTERNAL_ERROR(0, "Device file reader already exists", "DFDeviceFileReader::DFDeviceFileReader()");
  s_readerExists = true;
}

DFDeviceFileReader::~DFDeviceFileReader() { s_readerExists = false; }

bool DFDeviceFileReader::exists() { return s_readerExists; }

bool DFDeviceFileReader::readFile(const char *name) {
  std::unique_ptr<FILE, int (*)(FILE *)> file(std::fopen(name, "rb"), std::fclose);
  if (!file)
    return false;
  struct stat st;
  if (fstat(fileno(file.get()), &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<uint64_t>(st.st_size) > 0xFFFFFFFFu)
    return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
  if (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
    return false;
  return parse(bytes.data(), bytes.size());
}

bool DFDeviceFileReader::parse(const uint8_t *data, size_t size) {
  for (auto &list : df_records)
    list.clear();
  df_bytes.assign(data, data + size);
  df_oldLayout = false;
  if (size < headerSize || data[0] != 0x1A)
    return false;
  df_series = data[36];
  df_version = dfGet2(data + 38);
  df_commonMagic = dfGet2(data + 48);
  df_instructionSet = data[50];
  if (df_version < 530)
    return parseOld();
  if (df_version == 531)
    return false;
  return parseNew();
}

bool DFDeviceFileReader::loadRecords(Kind kind, uint32_t offset, uint32_t number) {
  uint64_t end = uint64_t(offset) + uint64_t(number) * kindInfo[kind].size;
  if (end > df_bytes.size())
    return false;
  for (uint32_t n = 0; n < number; ++n)
    df_records[kind].push_back(offset + n * kindInfo[kind].size);
  return true;
}

bool DFDeviceFileReader::parseNew() {
  const uint8_t *data = df_bytes.data();
  uint32_t entries = dfGet2(data + 76);
  if (headerSize + uint64_t(entries) * 12 > df_bytes.size())
    return false;
  for (int kind = SN; kind <= OD; ++kind) {
    bool every = kind == E3 || kind == ES;
    for (uint32_t e = 0; e < entries; ++e) {
      const uint8_t *entry = data + headerSize + e * 12;
      if (std::memcmp(entry, kindInfo[kind].tag, 2) != 0)
        continue;
      if (!loadRecords(static_cast<Kind>(kind), dfGet4(entry + 4), dfGet2(entry + 2)))
        return false;
      if (!every)
        break;
    }
  }
  // The bit entries of each short SFR record follow at their own offset.
  for (uint32_t at : df_records[SN]) {
    const uint8_t *r = data + at;
    if (dfGet4(r + 36) + uint64_t(dfGet2(r + 24)) * 4 > df_bytes.size())
      return false;
  }
  return true;
}

bool DFDeviceFileReader::parseOld() {
  df_oldLayout = true;
  const uint8_t *data = df_bytes.data();
  if (df_bytes.size() < oldHeaderSize)
    return false;
  uint32_t entries = dfGet2(data + 84);
  if (oldHeaderSize + uint64_t(entries) * 16 > df_bytes.size())
    return false;
  for (int kind = HTI; kind <= FPU; ++kind) {
    for (uint32_t e = 0; e < entries; ++e) {
      const uint8_t *entry = data + oldHeaderSize + e * 16;
      if (nameAt(entry, 7) != kindInfo[kind].tag)
        continue;
      uint32_t number = dfGet4(entry + 8);
      if (kind == OBI && number > 1)
        return false;
      if (!loadRecords(static_cast<Kind>(kind), dfGet4(entry + 12), number))
        return false;
      break;
    }
  }
  return true;
}

std::string DFDeviceFileReader::nameAt(const uint8_t *p, size_t maxLength) const {
  size_t n = 0;
  while (n < maxLength && p[n])
    ++n;
  return std::string(reinterpret_cast<const char *>(p), n);
}

DFDeviceFileReader::Vector DFDeviceFileReader::vector(size_t index) const {
  Vector v;
  if (index < count(VN)) {
    const uint8_t *r = record(VN, index);
    v.name = nameAt(r, 15);
    v.value = dfGet2(r + 16);
    v.kind = r[18];
    return v;
  }
  index -= count(VN);
  Kind kind = index < count(V2) ? V2 : V3;
  const uint8_t *r = record(kind, kind == V2 ? index : index - count(V2));
  v.name = nameAt(r, 15);
  v.value = dfGet4(r + 16);
  v.kind = r[20];
  return v;
}

bool DFDeviceFileReader::findVector(const char *name, uint32_t &value) const {
  for (size_t i = 0, n = vectorCount(); i < n; ++i) {
    Vector v = vector(i);
    if (v.name == name) {
      value = v.value;
      return true;
    }
  }
  return false;
}

long DFDeviceFileReader::findSfr(const char *name) const {
  long index = 0;
  for (Kind kind : {SN, S3, E3, ES})
    for (size_t n = 0; n < count(kind); ++n, ++index)
      if (nameAt(record(kind, n), 16) == name)
        return index;
  return -1;
}
