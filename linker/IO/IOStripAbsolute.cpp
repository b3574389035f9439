#include "IO/IOStripAbsolute.h"

#include "CD/CDCommandTable.h"
#include "CD/CDInputCommand.h"
#include "CD/CDOutputCommand.h"
#include "CM/CMByteOrder.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "IO/IOFile.h"
#include "IO/IOOutputManager.h"
#include "IO/IOOutputStage.h"
#include "OB/OBElfHeader.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

enum : uint32_t { SHT_SYMTAB = 2, SHT_RELA = 4, SHT_NOBITS = 8, SHT_REL = 9, SHF_ALLOC = 2 };

struct Header {
  uint32_t words[10];
  uint32_t &name() { return words[0]; }
  uint32_t &type() { return words[1]; }
  uint32_t &flags() { return words[2]; }
  uint32_t &offset() { return words[4]; }
  uint32_t &size() { return words[5]; }
  uint32_t &link() { return words[6]; }
  uint32_t &info() { return words[7]; }
  uint32_t &alignment() { return words[8]; }
  uint32_t &entrySize() { return words[9]; }
};

bool startsWith(const char *s, const char *prefix) {
  return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

} // namespace

bool ioStripAbsoluteImage(const uint8_t *image, size_t size, std::vector<uint8_t> &out) {
  if (size < 52 || std::memcmp(image, "\x7F" "ELF", 4) != 0 || image[4] != 1)
    return false;
  int order = image[5] == 2 ? CM_BIG_ENDIAN : CM_LITTLE_ENDIAN;
  uint32_t shoff = cm_get4(image + 32, order);
  uint32_t phoff = cm_get4(image + 28, order);
  uint32_t phnum = cm_get2(image + 44, order), phentsize = cm_get2(image + 42, order);
  if (phnum && (phentsize != 32 || uint64_t(phoff) + 32ull * phnum > size))
    return false;
  // The bytes that stay where they are: the headers, the program's segments and sections.
  uint64_t keep = 52;
  if (phnum)
    keep = std::max<uint64_t>(keep, uint64_t(phoff) + 32ull * phnum);
  for (uint32_t i = 0; i < phnum; ++i) {
    const uint8_t *p = image + phoff + 32 * i;
    uint64_t end = uint64_t(cm_get4(p + 4, order)) + cm_get4(p + 16, order);
    if (end > size)
      return false;
    keep = std::max(keep, end);
  }
  if (shoff == 0) {
    // Without section headers there is no debug information to leave out.
    out.assign(image, image + size);
    return true;
  }
  uint32_t shnum = cm_get2(image + 48, order), shstrndx = cm_get2(image + 50, order);
  if (cm_get2(image + 46, order) != 40 || shnum == 0 || shstrndx >= shnum ||
      uint64_t(shoff) + 40ull * shnum > size)
    return false;
  std::vector<Header> headers(shnum);
  for (uint32_t i = 0; i < shnum; ++i)
    for (int w = 0; w < 10; ++w)
      headers[i].words[w] = cm_get4(image + shoff + 40 * i + 4 * w, order);
  for (Header &h : headers)
    if (h.type() != SHT_NOBITS && uint64_t(h.offset()) + h.size() > size)
      return false;
  Header &names = headers[shstrndx];
  if (names.type() == SHT_NOBITS || names.size() == 0 || image[names.offset() + names.size() - 1])
    return false;
  auto nameOf = [&](Header &h) -> const char * {
    return h.name() < names.size() ? reinterpret_cast<const char *>(image) + names.offset() + h.name()
                                   : nullptr;
  };
  // Debug sections, and the relocation sections of debug sections, go.
  std::vector<bool> gone(shnum, false);
  for (uint32_t i = 1; i < shnum; ++i) {
    const char *name = nameOf(headers[i]);
    if (!name)
      return false;
    gone[i] = startsWith(name, ".debug") || startsWith(name, ".line");
  }
  for (uint32_t i = 1; i < shnum; ++i) {
    Header &h = headers[i];
    if ((h.type() == SHT_REL || h.type() == SHT_RELA) && h.info() < shnum && gone[h.info()])
      gone[i] = true;
    if (!gone[i] && (h.flags() & SHF_ALLOC) && h.type() != SHT_NOBITS)
      keep = std::max<uint64_t>(keep, uint64_t(h.offset()) + h.size());
  }
  std::vector<uint32_t> newIndex(shnum, 0);
  uint32_t count = 0;
  for (uint32_t i = 0; i < shnum; ++i)
    if (!gone[i])
      newIndex[i] = count++;
  if (gone[shstrndx])
    return false;
  auto renumber = [&](uint32_t index) {
    return index < shnum ? newIndex[index] : index;
  };

  // Symbol tables without the symbols of the sections that go; their indexes change.
  std::vector<std::vector<uint32_t>> symbolMaps(shnum);
  std::vector<std::vector<uint8_t>> newContents(shnum);
  for (uint32_t i = 1; i < shnum; ++i) {
    Header &h = headers[i];
    if (gone[i] || h.type() != SHT_SYMTAB)
      continue;
    if (h.entrySize() != 16 || h.size() % 16)
      return false;
    uint32_t n = h.size() / 16, locals = 0;
    std::vector<uint32_t> &map = symbolMaps[i];
    map.assign(n, 0);
    std::vector<uint8_t> &table = newContents[i];
    for (uint32_t k = 0; k < n; ++k) {
      const uint8_t *e = image + h.offset() + 16 * k;
      uint32_t shndx = cm_get2(e + 14, order);
      if (k && shndx > 0 && shndx < 0xFF00 && (shndx >= shnum || gone[shndx]))
        continue;
      map[k] = static_cast<uint32_t>(table.size() / 16);
      if (k < h.info())
        ++locals;
      table.insert(table.end(), e, e + 16);
      if (shndx > 0 && shndx < 0xFF00)
        cm_set2(table.data() + table.size() - 2, renumber(shndx), order);
    }
    h.info() = locals;
  }
  // Relocation sections that stay name their symbols by the new indexes.
  for (uint32_t i = 1; i < shnum; ++i) {
    Header &h = headers[i];
    if (gone[i] || (h.type() != SHT_REL && h.type() != SHT_RELA) || h.link() >= shnum ||
        symbolMaps[h.link()].empty())
      continue;
    uint32_t width = h.type() == SHT_RELA ? 12 : 8;
    if (h.size() % width)
      return false;
    std::vector<uint8_t> &table = newContents[i];
    table.assign(image + h.offset(), image + h.offset() + h.size());
    for (uint32_t at = 0; at < h.size(); at += width) {
      uint32_t info = cm_get4(table.data() + at + 4, order);
      const std::vector<uint32_t> &map = symbolMaps[h.link()];
      if ((info >> 8) >= map.size())
        return false;
      cm_set4(table.data() + at + 4, map[info >> 8] << 8 | (info & 0xFF), order);
    }
  }

  // The kept bytes, then the other sections in their old order, then the headers.
  out.assign(image, image + keep);
  std::vector<uint32_t> order_(shnum);
  for (uint32_t i = 0; i < shnum; ++i)
    order_[i] = i;
  std::stable_sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) {
    return headers[a].offset() < headers[b].offset();
  });
  for (uint32_t i : order_) {
    Header &h = headers[i];
    if (i == 0 || gone[i])
      continue;
    bool moves = !((h.flags() & SHF_ALLOC) && h.type() != SHT_NOBITS) &&
                 !(h.type() == SHT_NOBITS);
    if (!moves) {
      if (h.type() == SHT_NOBITS && !(h.flags() & SHF_ALLOC))
        h.offset() = static_cast<uint32_t>(out.size());
      continue;
    }
    uint32_t a = h.alignment() > 1 ? h.alignment() : 1;
    // A section that is not loaded has no reason for a larger alignment.
    if ((a & (a - 1)) || a > 0x10000)
      return false;
    uint64_t at = (out.size() + a - 1) / a * a;
    out.resize(at, 0);
    const std::vector<uint8_t> &own = newContents[i];
    if (!own.empty() || h.type() == SHT_SYMTAB) {
      out.insert(out.end(), own.begin(), own.end());
      h.size() = static_cast<uint32_t>(own.size());
    } else {
      out.insert(out.end(), image + h.offset(), image + h.offset() + h.size());
    }
    h.offset() = static_cast<uint32_t>(at);
  }
  for (uint32_t i = 1; i < shnum; ++i) {
    Header &h = headers[i];
    if (gone[i])
      continue;
    h.link() = renumber(h.link());
    if (h.type() == SHT_REL || h.type() == SHT_RELA)
      h.info() = renumber(h.info());
  }
  out.resize((out.size() + 3) / 4 * 4, 0);
  uint64_t newShoff = out.size();
  if (newShoff + 40ull * count > 0xFFFFFFFFu)
    return false;
  for (uint32_t i = 0; i < shnum; ++i) {
    if (gone[i])
      continue;
    uint8_t b[40];
    for (int w = 0; w < 10; ++w)
      cm_set4(b + 4 * w, headers[i].words[w], order);
    out.insert(out.end(), b, b + 40);
  }
  cm_set4(out.data() + 32, static_cast<uint32_t>(newShoff), order);
  cm_set2(out.data() + 48, count, order);
  cm_set2(out.data() + 50, newIndex[shstrndx], order);
  return true;
}

int ioStripAbsoluteFiles(CMMainFrame &frame) {
  const auto &inputs = frame.commands().input().files();
  const auto &outputs = frame.commands().output().outputs();
  std::string named;
  if (inputs.size() == 1 && !outputs.empty() && !outputs.front().fileName.isEmpty())
    named = outputs.front().fileName.str();
  else if (inputs.size() > 1 && frame.commands()[CD_OUTPUT].isSpecified())
    CMMessage::putMessage(1000, "output"); // several files are each stripped in place
  int ok = 1;
  for (const CDInputFile &in : inputs) {
    checkInterrupt();
    std::string path = in.fileName.str();
    if (in.kind != 0) {
      CMMessage::putMessage(2005, in.kind == 3 ? "binary" : "input", "strip");
      ok = 0;
      continue;
    }
    IOFileWithErrorHandler file;
    file.io_str_command = "input";
    if (!file.ioOpenWithSearch(path.c_str(), "rb"))
      return 0;
    std::string found = file.io_full_name.str();
    long size = file.ioGetFileSize();
    std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
    if (size <= 0 || !file.ioRead(bytes.data(), static_cast<uint32_t>(size))) {
      CMMessage::putMessage(3303, path.c_str());
      return 0;
    }
    file.ioClose();
    // Only absolute ELF files are stripped.
    bool elf = bytes.size() >= 52 && std::memcmp(bytes.data(), "\x7F" "ELF", 4) == 0;
    unsigned type = elf ? cm_get2(bytes.data() + 16, bytes[5] == 2 ? CM_BIG_ENDIAN
                                                                   : CM_LITTLE_ENDIAN)
                        : 0;
    bool library = bytes.size() >= 4 && std::memcmp(bytes.data(), "TLIB", 4) == 0;
    bool container = bytes.size() >= 4 && std::memcmp(bytes.data(), "\x7F" "REL", 4) == 0;
    if ((elf && type != 2) || library || container) {
      CMMessage::putMessage(2210, "strip", path.c_str(),
                            library ? "Library" : "Relocate");
      ok = 0;
      continue;
    }
    std::vector<uint8_t> stripped;
    if (!elf || !ioStripAbsoluteImage(bytes.data(), bytes.size(), stripped)) {
      CMMessage::putMessage(2200, path.c_str());
      ok = 0;
      continue;
    }
    uint16_t machine = static_cast<uint16_t>(
        cm_get2(bytes.data() + 18, bytes[5] == 2 ? CM_BIG_ENDIAN : CM_LITTLE_ENDIAN));
    if (!OBElfHeader::isSupportedMachine(machine)) {
      CMMessage::putMessage(3110, "unknown", path.c_str());
      return 0;
    }
    std::string target = named.empty() ? found : named;
    // The file written over keeps its old contents as a backup.
    if (!ioStageOutputFile(target,
                           std::string_view(reinterpret_cast<const char *>(stripped.data()),
                                            stripped.size()),
                           "abk"))
      return 0;
  }
  return ok && !CMMessage::instance().hasError();
}
