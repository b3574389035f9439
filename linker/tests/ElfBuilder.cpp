/*
 * Collects sections and symbols in memory and serializes them as an ELF32 file. Relocations and
 * groups refer to sections and symbols by index, so those come first. bytes() works on a copy of
 * the sections, appends the symbol and string tables, lays out the data and writes the headers.
 * Sections are only appended here, so a section index stays valid, while addSectionSymbols()
 * shifts symbol indexes given out before it.
 */
#include "ElfBuilder.h"

void ElfBuilder::put2(std::string &s, uint32_t v) const {
  if (bigEndian) {
    s += char(v >> 8);
    s += char(v);
  } else {
    s += char(v);
    s += char(v >> 8);
  }
}

// 0x11223344 becomes 44 33 22 11, or 11 22 33 44 with bigEndian.
void ElfBuilder::put4(std::string &s, uint32_t v) const {
  if (bigEndian) {
    put2(s, v >> 16);
    put2(s, v & 0xFFFF);
  } else {
    put2(s, v & 0xFFFF);
    put2(s, v >> 16);
  }
}

uint32_t ElfBuilder::add(const std::string &name, uint32_t t, uint32_t f, const std::string &data,
                         uint32_t align) {
  Section s;
  s.name = name;
  s.type = t;
  s.flags = f;
  s.data = data;
  s.align = align;
  sections.push_back(s);
  return static_cast<uint32_t>(sections.size());
}

uint32_t ElfBuilder::text(const std::string &name, uint32_t size) {
  return add(name, 1, 6, std::string(size, '\x11'));
}

void ElfBuilder::addSectionSymbols() {
  std::vector<Symbol> own;
  for (size_t i = 0; i < sections.size(); ++i) {
    Symbol s;
    s.bind = 0;
    s.type = 3;
    s.shndx = static_cast<uint16_t>(i + 1);
    own.push_back(s);
  }
  // In front of the others, so symbol n stands for section n among the sections present now.
  symbols.insert(symbols.begin(), own.begin(), own.end());
}

uint32_t ElfBuilder::sym(const std::string &name, uint8_t bind, uint8_t t, uint16_t shndx,
                         uint32_t value, uint32_t size) {
  Symbol s;
  s.name = name;
  s.bind = bind;
  s.type = t;
  s.shndx = shndx;
  s.value = value;
  s.size = size;
  symbols.push_back(s);
  return static_cast<uint32_t>(symbols.size());
}

void ElfBuilder::rela(uint32_t target, const std::vector<Reloc> &relocs) {
  std::string d;
  for (const Reloc &r : relocs) {
    put4(d, r.offset);
    put4(d, (r.symbol << 8) | (r.type & 0xFF));
    put4(d, static_cast<uint32_t>(r.addend));
  }
  uint32_t i = add(".rela" + sections[target - 1].name, 4, 0x40, d);
  sections[i - 1].info = target;
  sections[i - 1].entsize = 12;
  sections[i - 1].link = 0xFFFFFFFF; // the symbol table, filled in by bytes()
}

void ElfBuilder::group(uint32_t signatureSymbol, const std::vector<uint32_t> &members) {
  std::string d;
  put4(d, 1);
  // A copy, because relocation sections are appended to it; they are found only if rela() has
  // already added them.
  std::vector<uint32_t> all = members;
  // The relocation sections of the members belong to the group too.
  for (size_t i = 0; i < sections.size(); ++i)
    for (uint32_t m : members)
      if ((sections[i].type == 4 || sections[i].type == 9) && sections[i].info == m)
        all.push_back(static_cast<uint32_t>(i + 1));
  for (uint32_t m : all) {
    put4(d, m);
    sections[m - 1].flags |= 0x200;
  }
  uint32_t i = add(".group", 17, 0, d);
  sections[i - 1].info = signatureSymbol;
  sections[i - 1].entsize = 4;
  sections[i - 1].link = 0xFFFFFFFF;
}

void ElfBuilder::notes(const std::vector<std::pair<uint32_t, uint32_t>> &records) {
  std::string d;
  for (auto &r : records) {
    put4(d, 4);
    put4(d, 4);
    put4(d, r.first);
    d += std::string("CVN\0", 4);
    put4(d, r.second);
  }
  add(".note.corvane", 7, 0, d);
}

std::string ElfBuilder::bytes() const {
  std::vector<Section> all = sections;
  uint32_t symtabIndex = 0;
  if (withSymtab) {
    std::string strtab(1, '\0'), symtab(16, '\0');
    for (const Symbol &s : symbols) {
      // Offset 0 is the leading zero byte, the empty name. If "_f" comes first it gets offset 1
      // and the next name 4.
      uint32_t name = s.name.empty() ? 0 : static_cast<uint32_t>(strtab.size());
      if (!s.name.empty())
        strtab += s.name + '\0';
      put4(symtab, name);
      put4(symtab, s.value);
      put4(symtab, s.size);
      symtab += char((s.bind << 4) | s.type);
      symtab += '\0';
      put2(symtab, s.shndx);
    }
    // The index after the last local. i counts from 0 and the null symbol takes index 0, so a last
    // local at position 2 gives 4. The value fits only when the locals come first.
    uint32_t firstGlobal = 1;
    for (size_t i = 0; i < symbols.size(); ++i)
      if (symbols[i].bind == 0)
        firstGlobal = static_cast<uint32_t>(i + 2);
    Section st;
    st.name = ".symtab";
    st.type = 2;
    st.data = symtab;
    st.entsize = 16;
    st.align = 4;
    st.info = firstGlobal;
    // With n sections so far, ".symtab" gets index n + 1 and ".strtab" n + 2.
    st.link = static_cast<uint32_t>(all.size() + 2);
    all.push_back(st);
    symtabIndex = static_cast<uint32_t>(all.size());
    Section str;
    str.name = ".strtab";
    str.type = 3;
    str.data = strtab;
    all.push_back(str);
  }
  // Without a symbol table the marked links become 0.
  for (Section &s : all)
    if (s.link == 0xFFFFFFFF)
      s.link = symtabIndex;
  Section sh;
  sh.name = ".shstrtab";
  sh.type = 3;
  std::string names(1, '\0');
  std::vector<uint32_t> nameOffsets;
  for (const Section &s : all) {
    nameOffsets.push_back(static_cast<uint32_t>(names.size()));
    names += s.name + '\0';
  }
  // ".shstrtab" holds its own name too, so that is added before the data is copied.
  nameOffsets.push_back(static_cast<uint32_t>(names.size()));
  names += ".shstrtab";
  names += '\0';
  sh.data = names;
  all.push_back(sh);

  std::string body;
  std::vector<uint32_t> offsets;
  // The body follows the 52-byte file header, so this is an offset from the start of the file.
  // Data begins on multiples of 4 whatever the section's align says: 6 bytes at 52 put the next
  // section at 60.
  uint32_t at = 52;
  for (const Section &s : all) {
    while (at % 4) {
      body += '\0';
      ++at;
    }
    // A NOBITS section (type 8) takes no bytes in the file.
    offsets.push_back(s.type == 8 ? 0 : at);
    if (s.type != 8) {
      body += s.data;
      at += static_cast<uint32_t>(s.data.size());
    }
  }
  while (at % 4) {
    body += '\0';
    ++at;
  }
  uint32_t shoff = at;
  std::string out("\x7f"
                  "ELF",
                  4);
  out += char(1);
  out += char(bigEndian ? 2 : 1);
  out += char(1);
  out += std::string(9, '\0');
  put2(out, type);
  put2(out, machine);
  put4(out, 1);
  put4(out, entry);
  put4(out, 0);
  put4(out, shoff);
  put4(out, flags);
  put2(out, 52);
  put2(out, 0);
  put2(out, 0);
  put2(out, 40);
  // The count includes the null header at index 0. ".shstrtab" was added last, so the number of
  // sections is its index: 6 sections give 7 and 6.
  put2(out, static_cast<uint32_t>(all.size() + 1));
  put2(out, static_cast<uint32_t>(all.size()));
  out += body;
  out += std::string(40, '\0');
  for (size_t i = 0; i < all.size(); ++i) {
    const Section &s = all[i];
    put4(out, nameOffsets[i]);
    put4(out, s.type);
    put4(out, s.flags);
    put4(out, s.addr);
    put4(out, offsets[i]);
    put4(out, s.type == 8 ? s.nobitsSize : static_cast<uint32_t>(s.data.size()));
    put4(out, s.link);
    put4(out, s.info);
    put4(out, s.align);
    put4(out, s.entsize);
  }
  return out;
}

std::string minimalObject(uint16_t machine, uint32_t flags) {
  ElfBuilder b;
  b.machine = machine;
  b.flags = flags;
  uint32_t t = b.text();
  b.sym("", 0, 3, static_cast<uint16_t>(t));
  return b.bytes();
}
