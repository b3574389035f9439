#include "IopFixture.h"

void iopBe(std::string &s, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i)
    s.push_back(static_cast<char>(value >> (8 * i)));
}

uint32_t IopInfo::name(const std::string &text) {
  if (text.empty())
    return 0;
  size_t found = strings.find(text + '\0');
  if (found != std::string::npos && found > 0 && strings[found - 1] == '\0')
    return static_cast<uint32_t>(found);
  uint32_t at = static_cast<uint32_t>(strings.size());
  strings += text + '\0';
  return at;
}

void IopInfo::module(uint8_t cpuKind, const std::string &tag, uint8_t flagsA, uint8_t flagsB) {
  std::string m = tag.substr(0, 14);
  m.resize(14, '\0');
  m.push_back(static_cast<char>(flagsA));
  m.push_back(static_cast<char>(cpuKind));
  m.push_back(static_cast<char>(flagsB));
  m.append(3, '\0');
  iopBe(m, 0, 4);
  m.append(4, '\0');
  if (version >= 4)
    iopBe(m, 0, 4);
  m.resize(version >= 4 ? 32 : 24, '\0');
  block(0x00, m);
}

void IopInfo::stackSize(const std::string &function, uint32_t size, uint8_t kind) {
  std::string e;
  iopBe(e, name(function), 4);
  iopBe(e, size, 4);
  e.push_back(static_cast<char>(kind));
  e.append(3, '\0');
  for (auto &b : blocks)
    if (b.first == 0x53) {
      b.second += e;
      return;
    }
  block(0x53, e);
}

void IopInfo::functionCalls(const std::string &caller, uint32_t stack,
                            const std::vector<Call> &calls, uint8_t flags, uint8_t rtos) {
  std::string e;
  iopBe(e, name(caller), 4);
  iopBe(e, name(callSection), 4);
  iopBe(e, stack, 4);
  e.push_back(static_cast<char>(flags));
  e.push_back(static_cast<char>(rtos));
  e.append(2, '\0');
  iopBe(e, static_cast<uint32_t>(calls.size()), 4);
  for (const Call &c : calls) {
    iopBe(e, c.attribute, 2);
    e.push_back(static_cast<char>(c.kind));
    e.push_back('\0');
    iopBe(e, c.stack, 4);
    e.append(8, '\0');
    iopBe(e, c.position, 4);
    iopBe(e, name(c.callee), 4);
  }
  for (auto &b : blocks)
    if (b.first == 0x55) {
      b.second += e;
      return;
    }
  block(0x55, e);
}

void IopInfo::variable(const std::string &variableName, bool isStatic) {
  std::string e;
  iopBe(e, name(variableName), 4);
  iopBe(e, name(".data"), 4);
  e.append(8, '\0');
  iopBe(e, isStatic ? 1 : 0, 2);
  iopBe(e, 0, 2);
  e.push_back('\0');
  e.push_back('\0');
  iopBe(e, 0, 4);
  iopBe(e, 0, 4);
  for (auto &b : blocks)
    if (b.first == 0x45) {
      b.second += e;
      return;
    }
  block(0x45, e);
}

void IopInfo::entry(uint8_t id, const std::string &bytes) {
  for (auto &b : blocks)
    if (b.first == id) {
      b.second += bytes;
      return;
    }
  block(id, bytes);
}

void IopInfo::symbolReference(const std::string &symbol, uint16_t flags, uint16_t size) {
  std::string e;
  iopBe(e, name(symbol), 4);
  iopBe(e, flags, 2);
  iopBe(e, size, 2);
  entry(0x40, e);
}

void IopInfo::symbolFunction(const std::string &function, uint16_t attributes,
                             uint8_t attributes2) {
  std::string e;
  iopBe(e, name(function), 4);
  iopBe(e, name(".text"), 4);
  e.append(8, '\0');
  iopBe(e, attributes, 2);
  e.push_back(static_cast<char>(attributes2));
  e.append(2, '\0');
  entry(0x43, e);
}

void IopInfo::section(const std::string &sectionName, uint8_t attribute) {
  std::string e;
  iopBe(e, name(sectionName), 4);
  e.push_back(static_cast<char>(attribute));
  e.push_back('\0');
  entry(0x30, e);
}

std::string IopInfo::bytes() const {
  std::vector<std::pair<uint8_t, std::string>> all;
  if (withStringBlock)
    all.emplace_back(0x01, strings);
  all.insert(all.end(), blocks.begin(), blocks.end());
  std::string body;
  std::vector<uint32_t> offsets;
  for (const auto &b : all) {
    offsets.push_back(16 + static_cast<uint32_t>(body.size()));
    body += b.second;
  }
  std::string info = magic;
  info.push_back(static_cast<char>(version));
  info.push_back(static_cast<char>(language));
  iopBe(info, entrySize, 2);
  iopBe(info, 16 + static_cast<uint32_t>(body.size()), 4);
  iopBe(info, static_cast<uint32_t>(all.size()), 4);
  info += body;
  for (size_t i = 0; i < all.size(); ++i) {
    std::string entry("\xFF", 1);
    entry.push_back(static_cast<char>(all[i].first));
    iopBe(entry, offsets[i], 4);
    iopBe(entry, static_cast<uint32_t>(all[i].second.size()), 4);
    entry.resize(entrySize, '\0');
    info += entry;
  }
  return info;
}

std::string iopSectionBytes(const std::vector<IopUnitEntry> &units, bool bigEndian) {
  std::string out;
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
      out.push_back(static_cast<char>(v >> (8 * (bigEndian ? bytes - 1 - i : i))));
  };
  for (const IopUnitEntry &u : units) {
    put(static_cast<uint32_t>(12 + 12 * u.sections.size() + u.info.size()), 4);
    put(u.unitName, 4);
    put(u.optimizeKind, 2);
    put(static_cast<uint32_t>(u.sections.size()), 2);
    for (const auto &s : u.sections) {
      put(s.sectionName, 4);
      put(s.offset, 4);
      put(s.size, 4);
    }
    out += u.info;
  }
  return out;
}

uint32_t iopStrtabOffset(const ElfBuilder &b, const std::string &symbol) {
  uint32_t at = 1;
  for (const ElfBuilder::Symbol &s : b.symbols) {
    if (s.name == symbol)
      return at;
    if (!s.name.empty())
      at += static_cast<uint32_t>(s.name.size()) + 1;
  }
  return 0;
}

uint32_t iopShstrtabOffset(const ElfBuilder &b, const std::string &section) {
  uint32_t at = 1;
  for (const ElfBuilder::Section &s : b.sections) {
    if (s.name == section)
      return at;
    at += static_cast<uint32_t>(s.name.size()) + 1;
  }
  return 0;
}
