#pragma once
// The tables in which passes 2 and 3 collect the object: one output record per section with
// its bytes in a chunked buffer, the symbol lists (absolute, per-section local, global), the
// relocation entries, the string table; and `write_object_file`, which turns them into the
// ELF model and writes the object.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SymbolTable.h"

namespace LibAsm {

struct SectionRecord;

// Bytes in chunks that never move; a request is never split across chunks.
class DataBuffer {
public:
  DataBuffer();
  // Room for `n` more bytes at the end; inline while the last chunk has it (every statement's
  // code words ask).
  uint8_t *reserve(uint32_t n) {
    Chunk &last = chunks_.back();
    if (last.capacity - last.used >= n) {
      uint8_t *p = last.bytes.get() + last.used;
      last.used += n;
      return p;
    }
    return reserveInNewChunk(n);
  }
  uint32_t size() const;
  // Moves the chunks of `other` onto the end of this buffer.
  void appendChunks(DataBuffer &other);
  struct Chunk {
    std::unique_ptr<uint8_t[]> bytes;
    uint32_t capacity = 0;
    uint32_t used = 0;
  };
  const std::vector<Chunk> &chunks() const { return chunks_; }
  // The bytes in order (for tests and the listing).
  std::vector<uint8_t> contents() const;

private:
  uint8_t *reserveInNewChunk(uint32_t n);
  std::vector<Chunk> chunks_;
};

struct OutputSection {
  std::string name;
  uint32_t type = 0;
  uint32_t flags = 0;
  uint32_t address = 0;
  uint32_t reservedSize = 0;
  uint32_t link = 0;
  uint32_t info = 0;
  uint32_t alignment = 2;
  uint16_t relocationSection = 0;
  uint32_t localCount = 0; // after compute_local_bases: the entries before this list
  std::unique_ptr<DataBuffer> localList;
  DataBuffer data;
  SectionRecord *source = nullptr;
};

struct RelocationEntry {
  uint32_t offset = 0;
  uint32_t info = 0;
  int32_t addend = 0;
};

// Byte writers on the current section; each returns the number of bytes written.
uint32_t put_u8(uint32_t v);
uint32_t put_u16(uint32_t v);
uint32_t put_u32(uint32_t v);
uint32_t put_cstring(const char *text);
uint32_t put_fill(uint8_t byte, uint32_t n);
uint32_t put_bytes(const void *data, uint32_t n);
// An instruction's `n` bytes, low byte first: those of `word0`, then those of `word1`.
uint32_t put_instruction_bytes(uint32_t word0, uint32_t word1, uint32_t n);
uint32_t put_uleb128(uint32_t v);
uint32_t put_sleb128(int32_t v);
// The LEB128 encoders into a byte vector; each returns the number of bytes appended.
uint32_t append_uleb128(std::vector<uint8_t> &out, uint32_t v);
uint32_t append_sleb128(std::vector<uint8_t> &out, int32_t v);
void write_u32_le(uint8_t *buffer, uint32_t v);

// Sections.
void change_section(const char *name);
OutputSection *get_section(const char *name);
OutputSection *output_section(uint32_t number); // null when there is none
OutputSection *find_output_section(const char *name); // null when there is none
uint32_t output_section_count();
void set_section(SymbolEntry *section);
void make_rela_section(SymbolEntry *section);
void put_section_symbol(SymbolEntry *section);
// Keeps output numbers 1 to `count` for the numbered sections, so that the relocation
// sections made later take numbers behind them.
void reserve_section_numbers(uint32_t count);
void align_current_section(uint32_t alignment);
void put_lcomm(uint32_t size);
OutputSection *current_output_section();
void clear_current_section();

// Symbols.
uint32_t put_string(const char *text);
uint8_t *put_symbol(const char *name, const uint8_t entry[16], uint32_t sectionNumber);
void update_symbol_table(const char *name, uint32_t value, uint32_t size);
void compute_local_bases();
uint32_t get_SymbolIndexByName(SymbolEntry *symbol, int type, uint32_t inputIndex);
bool symbol_entered(const char *name);
// The `.symtab` index of an entered name (after compute_local_bases).
bool symbol_index_by_name(const char *name, uint32_t &index);
// The 16-byte `.symtab` entry of an entered name; null when there is none.
uint8_t *symbol_entry_by_name(const char *name);

// Relocations of the current section.
void put_rela(SymbolEntry *symbol, const RelocationEntry &entry, uint32_t type);
uint32_t put_rela_word(SymbolEntry *symbol, int32_t addend, uint32_t type, uint32_t offset);

// The section number that pass 2 gave a pass-1 section (0: not written).
uint32_t section_number(const SectionRecord *record);

void write_object_file(const std::string &name);
void abort_object_output();
// A failure of the ELF layer: 50532 with its error text, no object.
[[noreturn]] void fail_elf_operation();
void reset_object_output();

// Offset of the object file's name in `.strtab` (for `$iop`).
uint32_t object_name_offset();
// The source name of the file entry (the `.file` name when one was given).
void set_file_entry_name(const std::string &name);

} // namespace LibAsm
