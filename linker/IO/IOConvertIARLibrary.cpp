#include "IO/IOConvertIARLibrary.h"

#include "CD/CDCommandTree.h"
#include "CD/CDEnumCommand.h"
#include "CM/CMByteOrder.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace {

const size_t headerSize = 60;

// A decimal field of a member header, blanks around it ignored; false for other text.
bool decimalField(const uint8_t *field, size_t width, uint32_t *value) {
  std::string text(reinterpret_cast<const char *>(field), width);
  size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
  if (b == std::string::npos) {
    *value = 0;
    return true;
  }
  uint64_t v = 0;
  for (size_t i = b; i <= e; ++i) {
    if (text[i] < '0' || text[i] > '9')
      return false;
    v = v * 10 + static_cast<uint64_t>(text[i] - '0');
    if (v > 0xFFFFFFFFu)
      return false;
  }
  *value = static_cast<uint32_t>(v);
  return true;
}

void append4(std::vector<uint8_t> &out, uint32_t value, int order) {
  uint8_t b[4];
  cm_set4(b, value, order);
  out.insert(out.end(), b, b + 4);
}

} // namespace

// A damaged archive is refused as a library that does not hold together.
int IOConvertIARLibrary::broken() {
  CMMessage::putMessage(2201, ic_libraryName);
  return -1;
}

int IOConvertIARLibrary::convertLibrary(const uint8_t *data, size_t size, const char *libraryName,
                                        std::vector<uint8_t> &out) {
  if (!data)
    CM_INTERNAL_ERROR(280, "Parameter is Null", "IOConvertIARLibrary::convertLibrary()");
  out.assign(data, data + size);
  if (size < 8 || std::memcmp(data, "!<arch>\n", 8) != 0)
    return 0;
  ic_libraryName = libraryName ? libraryName : "";
  CMMainFrame *frame = CMMainFrame::current();
  if (frame && frame->commands().memory().isSpecified() && frame->commands().memory().getValue() == 1) {
    CMMessage::putMessage(3006, frame->commands().memory().getName());
    return -1;
  }
  std::vector<uint8_t> image;
  if (expandAllBlockData(data, size) || setModuleName() || editGlobalSymbolInfo(ic_libraryName) ||
      makeLibraryImage(image))
    return -1;
  out.swap(image);
  return 0;
}

int IOConvertIARLibrary::expandOneBlockData(const uint8_t *data, size_t size, size_t offset,
                                            Member &record) {
  if (offset + headerSize > size)
    return broken();
  const uint8_t *h = data + offset;
  std::memcpy(record.rawName, h, 16);
  record.rawName[16] = 0;
  if (!decimalField(h + 16, 12, &record.date) || !decimalField(h + 48, 10, &record.size))
    return broken();
  // The data of a member is padded to an even length.
  uint64_t padded = (uint64_t(record.size) + 1) & ~uint64_t(1);
  if (offset + headerSize + record.size > size)
    return broken();
  uint64_t available = size - offset - headerSize;
  record.size = static_cast<uint32_t>(padded);
  try {
    record.data.assign(h + headerSize, h + headerSize + std::min<uint64_t>(padded, available));
    record.data.resize(padded, 0);
  } catch (const std::bad_alloc &) {
    CMMessage::putMessage(3320);
    return -1;
  }
  return 0;
}

int IOConvertIARLibrary::expandAllBlockData(const uint8_t *data, size_t size) {
  size_t offset = 8;
  if (expandOneBlockData(data, size, offset, ic_first))
    return -1;
  offset += headerSize + ic_first.size;
  if (offset < size) {
    Member second;
    if (expandOneBlockData(data, size, offset, second))
      return -1;
    if (std::strncmp(second.rawName, "//", 2) == 0) {
      ic_longNames = second;
      ic_hasLongNames = 1;
      offset += headerSize + second.size;
    }
  }
  while (offset < size) {
    checkInterrupt();
    Member record;
    if (expandOneBlockData(data, size, offset, record))
      return -1;
    offset += headerSize + record.size;
    try {
      ic_members.push_back(std::move(record));
    } catch (const std::bad_alloc &) {
      CMMessage::putMessage(3320);
      return -1;
    }
  }
  return 0;
}

int IOConvertIARLibrary::setModuleName() {
  for (Member &m : ic_members) {
    checkInterrupt();
    if (m.rawName[0] != '/') {
      const char *slash = std::strchr(m.rawName, '/');
      if (!slash)
        return broken();
      m.moduleName = CMString(std::string(static_cast<const char *>(m.rawName), slash).c_str());
      continue;
    }
    uint32_t at = 0;
    if (!ic_hasLongNames ||
        !decimalField(reinterpret_cast<const uint8_t *>(m.rawName + 1), 15, &at))
      return broken();
    const std::vector<uint8_t> &names = ic_longNames.data;
    if (at >= names.size())
      return broken();
    std::string rest(names.begin() + at, names.end());
    size_t end = rest.find("/\n");
    if (end == std::string::npos)
      return broken();
    m.moduleName = CMString(rest.substr(0, end).c_str());
  }
  return 0;
}

int IOConvertIARLibrary::editGlobalSymbolInfo(const char *libraryName) {
  for (Member &m : ic_members) {
    checkInterrupt();
    const std::vector<uint8_t> &d = m.data;
    if (d.size() < 52 || d[0] != 0x7F || d[1] != 'E' || d[2] != 'L' || d[3] != 'F')
      return broken();
    int order = d[5] == 2 ? CM_BIG_ENDIAN : CM_LITTLE_ENDIAN;
    if (cm_get2(&d[18], order) != 197) {
      CMMessage::putMessage(3115, libraryName);
      return -1;
    }
    uint32_t shoff = cm_get4(&d[32], order);
    uint32_t shentsize = cm_get2(&d[46], order), shnum = cm_get2(&d[48], order);
    auto header = [&](uint32_t i) -> const uint8_t * {
      uint64_t at = uint64_t(shoff) + uint64_t(i) * shentsize;
      return shentsize >= 40 && at + 40 <= d.size() ? &d[at] : nullptr;
    };
    const uint8_t *symtab = nullptr;
    for (uint32_t i = 0; i < shnum && !symtab; ++i) {
      const uint8_t *h = header(i);
      if (!h)
        return broken();
      if (cm_get4(h + 4, order) == 2)
        symtab = h;
    }
    if (!symtab)
      return broken();
    const uint8_t *strtab = header(cm_get4(symtab + 24, order));
    if (!strtab)
      return broken();
    uint64_t strOffset = cm_get4(strtab + 16, order), strSize = cm_get4(strtab + 20, order);
    uint64_t symOffset = cm_get4(symtab + 16, order), symSize = cm_get4(symtab + 20, order);
    uint64_t entsize = cm_get4(symtab + 36, order);
    if (strOffset + strSize > d.size() || symOffset + symSize > d.size() || entsize < 16)
      return broken();
    std::vector<uint8_t> &info = m.symbolInformation;
    info.assign(m.moduleName.c_str(), m.moduleName.c_str() + m.moduleName.length() + 1);
    for (uint64_t at = symOffset; at + entsize <= symOffset + symSize; at += entsize) {
      uint8_t binding = d[at + 12] >> 4;
      if (binding != 1 && binding != 2)
        continue;
      uint32_t name = cm_get4(&d[at], order);
      if (name >= strSize)
        return broken();
      const uint8_t *text = &d[strOffset + name];
      size_t length = strnlen(reinterpret_cast<const char *>(text), strSize - name);
      if (name + length >= strSize)
        return broken();
      info.insert(info.end(), text, text + length + 1);
    }
  }
  return 0;
}

int IOConvertIARLibrary::makeLibraryImage(std::vector<uint8_t> &out) {
  int order = !ic_members.empty() && ic_members.front().data.size() > 5 &&
                      ic_members.front().data[5] == 2
                  ? CM_BIG_ENDIAN
                  : CM_LITTLE_ENDIAN;
  uint32_t count = static_cast<uint32_t>(ic_members.size());
  out.clear();
  out.insert(out.end(), {'T', 'L', 'I', 'B', 2, 15, static_cast<uint8_t>(order), 0});
  append4(out, count, order);
  append4(out, 20 + 20 * count, order);
  append4(out, 0, order); // the string table's size, written below
  for (const Member &m : ic_members) {
    append4(out, 0, order);
    append4(out, static_cast<uint32_t>(m.symbolInformation.size()), order);
    append4(out, 0, order);
    append4(out, m.size, order);
    append4(out, m.date, order);
  }
  size_t strings = out.size();
  for (Member &m : ic_members) {
    checkInterrupt();
    m.stringOffset = static_cast<uint32_t>(out.size() - strings);
    out.insert(out.end(), m.symbolInformation.begin(), m.symbolInformation.end());
  }
  cm_set4(&out[16], static_cast<uint32_t>(out.size() - strings), order);
  for (Member &m : ic_members) {
    checkInterrupt();
    m.imageOffset = static_cast<uint32_t>(out.size());
    out.insert(out.end(), m.data.begin(), m.data.end());
  }
  for (uint32_t i = 0; i < count; ++i) {
    cm_set4(&out[20 + 20 * i], ic_members[i].stringOffset, order);
    cm_set4(&out[28 + 20 * i], ic_members[i].imageOffset, order);
  }
  return 0;
}
