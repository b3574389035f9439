#include "outside/qkback/Db2File.h"

#include <cstdint>

namespace qkback {

namespace {

constexpr uint16_t kRelocatable = 1;
constexpr uint16_t kMachineQk500 = 36;
constexpr uint32_t kRegisterMode32 = 0x40;
constexpr uint32_t kHeaderSize = 52;
constexpr uint32_t kSectionHeaderSize = 40;
constexpr uint32_t kStringTable = 3;

void put16(std::string &out, uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

void put32(std::string &out, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void putSectionHeader(std::string &out, uint32_t name, uint32_t type, uint32_t offset,
                      uint32_t size, uint32_t align) {
  put32(out, name);
  put32(out, type);
  put32(out, 0); // flags
  put32(out, 0); // address
  put32(out, offset);
  put32(out, size);
  put32(out, 0); // link
  put32(out, 0); // info
  put32(out, align);
  put32(out, 0); // entry size
}

} // namespace

std::string minimalDb2File() {
  const std::string names("\0.shstrtab\0", 11);
  const uint32_t namesOffset = kHeaderSize;
  // The section header table starts at the first multiple of 4 after the contents.
  const uint32_t tableOffset = (namesOffset + static_cast<uint32_t>(names.size()) + 3) & ~3u;

  std::string out;
  out += "\x7F"
         "ELF";
  out += '\x01'; // 32-bit
  out += '\x01'; // little-endian
  out += '\x01'; // version
  out.append(9, '\0');
  put16(out, kRelocatable);
  put16(out, kMachineQk500);
  put32(out, 1); // version
  put32(out, 0); // entry
  put32(out, 0); // program headers
  put32(out, tableOffset);
  put32(out, kRegisterMode32);
  put16(out, kHeaderSize);
  put16(out, 0); // program header size
  put16(out, 0); // program header count
  put16(out, kSectionHeaderSize);
  put16(out, 2); // sections: null, .shstrtab
  put16(out, 1); // .shstrtab index

  out += names;
  out.resize(tableOffset, '\0');
  out.append(kSectionHeaderSize, '\0'); // null section
  putSectionHeader(out, 1, kStringTable, namesOffset, static_cast<uint32_t>(names.size()), 1);
  return out;
}

} // namespace qkback
