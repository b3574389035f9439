/*
 * Turns a DwarfModule description into a relocatable ELF object with one DWARF unit. object()
 * creates the sections first, because their indexes double as symbol indexes in relocations, then
 * adds the symbols, then writes each debug section into an Out beside a list of relocations for
 * ElfBuilder::rela(). Lengths and type references not yet known are written as placeholder words
 * and settled later. The attribute order in abbreviations() and the order of writes in object()
 * have to agree.
 */
#include "DwarfObject.h"

#include "ElfBuilder.h"

#include <map>

namespace {

// Each field relocated here is a 32-bit word, so one relocation type serves them all.
enum : uint32_t { relocWord = 51 };

struct Out {
  std::string bytes;
  void u8(uint32_t v) { bytes += char(v); }
  void u16(uint32_t v) {
    u8(v & 0xFF);
    u8(v >> 8);
  }
  void u32(uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  }
  // Seven bits per byte, lowest first, with 0x80 set on all but the last: 300 gives AC 02. Zero
  // still takes one byte.
  void uleb(uint32_t v) {
    do {
      uint8_t b = v & 0x7F;
      v >>= 7;
      u8(b | (v ? 0x80 : 0));
    } while (v);
  }
  // Stops when the rest is pure sign and bit 0x40 of the last byte agrees with it, as a reader
  // extends the sign from that bit. -4 is the single byte 7C; 64 needs C0 00, because 40 alone
  // would read as -64.
  void sleb(int32_t v) {
    for (;;) {
      uint8_t b = v & 0x7F;
      v >>= 7;
      bool done = (v == 0 && !(b & 0x40)) || (v == -1 && (b & 0x40));
      u8(b | (done ? 0 : 0x80));
      if (done)
        return;
    }
  }
  void str(const std::string &s) {
    bytes += s;
    bytes += '\0';
  }
  uint32_t size() const { return uint32_t(bytes.size()); }
  void patch32(uint32_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
      bytes[at + i] = char(v >> (8 * i));
  }
};

// Abbreviation codes.
enum {
  A_CU = 1,
  A_FUNC,
  A_VAR,
  A_BASE,
  A_STRUCT,
  A_MEMBER,
  A_POINTER,
  A_VOID_POINTER,
  A_ARRAY,
  A_SUBRANGE,
  A_TYPEDEF,
  A_CONST,
  A_UNION,
  A_VAR_LIST,
};

// A reader decodes an entry's values by these (attribute, form) pairs, in this order. Adding or
// moving a pair needs the same change where object() writes that entry. The flags must match the
// module too: declFiles adds one byte to each structure.
std::string abbreviations(uint32_t refForm, bool ranges, bool declFiles, bool lists) {
  Out o;
  auto decl = [&](uint32_t code, uint32_t tag, bool children,
                  std::vector<std::pair<uint32_t, uint32_t>> specs) {
    o.uleb(code);
    o.uleb(tag);
    o.u8(children);
    for (auto &s : specs) {
      o.uleb(s.first);
      o.uleb(s.second);
    }
    o.u8(0);
    o.u8(0);
  };
  // With ranges the unit's code is a list in ".debug_ranges" (DW_AT_ranges, data4).
  decl(A_CU, 0x11, true,
       {{0x25, 0x08}, {0x03, 0x08}, {0x11, 0x01}, ranges ? std::pair<uint32_t, uint32_t>{0x55, 0x06}
                                                          : std::pair<uint32_t, uint32_t>{0x12, 0x01},
        {0x10, 0x06}});
  decl(A_FUNC, 0x2e, false, {{0x03, 0x08}, {0x3f, 0x0c}, {0x11, 0x01}, {0x12, 0x01}});
  decl(A_VAR, 0x34, false, {{0x03, 0x08}, {0x3f, 0x0c}, {0x49, refForm}, {0x02, 0x0a}});
  decl(A_BASE, 0x24, false, {{0x03, 0x08}, {0x0b, 0x0b}, {0x3e, 0x0b}});
  // With declFiles a structure names its file (DW_AT_decl_file, data1).
  if (declFiles)
    decl(A_STRUCT, 0x13, true, {{0x03, 0x08}, {0x0b, 0x0f}, {0x3a, 0x0b}});
  else
    decl(A_STRUCT, 0x13, true, {{0x03, 0x08}, {0x0b, 0x0f}});
  decl(A_MEMBER, 0x0d, false, {{0x03, 0x08}, {0x49, refForm}, {0x38, 0x0a}});
  decl(A_POINTER, 0x0f, false, {{0x0b, 0x0b}, {0x49, refForm}});
  decl(A_VOID_POINTER, 0x0f, false, {{0x0b, 0x0b}});
  decl(A_ARRAY, 0x01, true, {{0x49, refForm}});
  decl(A_SUBRANGE, 0x21, false, {{0x37, 0x0f}});
  decl(A_TYPEDEF, 0x16, false, {{0x03, 0x08}, {0x49, refForm}});
  decl(A_CONST, 0x26, false, {{0x49, refForm}});
  decl(A_UNION, 0x17, true, {{0x03, 0x08}, {0x0b, 0x0f}});
  // A variable whose location is a list in ".debug_loc" (data4).
  if (lists)
    decl(A_VAR_LIST, 0x34, false, {{0x03, 0x08}, {0x3f, 0x0c}, {0x49, refForm}, {0x02, 0x06}});
  o.u8(0);
  return o.bytes;
}

} // namespace

std::string dwarfSymbolName(const std::string &name) {
  return "_" + name;
}

std::string DwarfModule::object() const {
  ElfBuilder b;
  uint32_t textSize = 0, dataSize = 0;
  for (const Function &f : functions)
    textSize += f.size;
  for (const Variable &v : variables)
    dataSize += v.size;
  uint32_t text = b.add(".text", 1, 6, std::string(textSize, '\x11'), 2);
  uint32_t data = b.add(".data", 1, 3, std::string(dataSize, '\0'), 4);
  uint32_t abbrev = b.add(".debug_abbrev", 1, 0, abbreviations(unitReferences ? 0x13 : 0x10, ranges, !files.empty(), lists()), 1);
  // The sections from here on start empty and are filled by index later. Index 0 means the section
  // is left out.
  uint32_t info = b.add(".debug_info", 1, 0, "", 1);
  uint32_t line = b.add(".debug_line", 1, 0, "", 1);
  uint32_t aranges = this->aranges ? b.add(".debug_aranges", 1, 0, "", 1) : 0;
  uint32_t pub = pubnames ? b.add(".debug_pubnames", 1, 0, "", 1) : 0;
  uint32_t frame = frames ? b.add(".debug_frame", 1, 0, "", frameAlignment) : 0;
  uint32_t rangesSection = ranges ? b.add(".debug_ranges", 1, 0, "", 1) : 0;
  uint32_t loc = lists() ? b.add(".debug_loc", 1, 0, "", 1) : 0;
  // Every section that relocations name must exist by now, and no other symbol may have been
  // added: section symbols go in at the front, so section index n is also symbol index n.
  b.addSectionSymbols();
  // Section symbols are 1..n in section order.
  std::map<std::string, uint32_t> symbolOf;
  uint32_t offset = 0;
  std::vector<uint32_t> functionAt;
  for (const Function &f : functions) {
    functionAt.push_back(offset);
    offset += f.size;
  }
  uint32_t dataOffset = 0;
  std::vector<uint32_t> variableAt;
  for (const Variable &v : variables) {
    variableAt.push_back(dataOffset);
    dataOffset += v.size;
  }
  // Locals first, then the globals.
  for (int pass = 0; pass < 2; ++pass) {
    // The pass number is also the binding, 0 local and 1 global. ELF wants locals first, and
    // bytes() relies on it for the first global index.
    for (size_t i = 0; i < functions.size(); ++i)
      if (functions[i].global == (pass == 1))
        symbolOf[functions[i].name] = b.sym(dwarfSymbolName(functions[i].name), pass, 2,
                                            uint16_t(text), functionAt[i], functions[i].size);
    for (size_t i = 0; i < variables.size(); ++i)
      if (variables[i].global == (pass == 1))
        symbolOf[variables[i].name] = b.sym(dwarfSymbolName(variables[i].name), pass, 1,
                                            uint16_t(data), variableAt[i], variables[i].size);
  }

  for (const std::string &e : externs)
    b.sym(dwarfSymbolName(e), 1, 0, 0);

  // .debug_info
  Out o, locBytes;
  std::vector<ElfBuilder::Reloc> locRel;
  std::vector<ElfBuilder::Reloc> infoRel;
  o.u32(0);
  o.u16(version);
  infoRel.push_back({o.size(), relocWord, abbrev, 0});
  o.u32(0);
  o.u8(4);
  o.u8(A_CU);
  o.str(producer);
  o.str(name);
  if (ranges) {
    // Base address 0: the list holds the functions' addresses.
    o.u32(0);
    infoRel.push_back({o.size(), relocWord, rangesSection, 0});
    o.u32(0);
  } else {
    // Both bounds are relocated against ".text"; two functions of 8 bytes give the high one addend
    // 16.
    infoRel.push_back({o.size(), relocWord, text, 0});
    o.u32(0);
    infoRel.push_back({o.size(), relocWord, text, int32_t(textSize)});
    o.u32(0);
  }
  infoRel.push_back({o.size(), relocWord, line, 0});
  o.u32(0);
  // The types come first, or last with unit references.
  std::map<std::string, uint32_t> typeAt;
  std::vector<std::pair<uint32_t, std::string>> pending; // fields to fill with a type offset
  // Leaves a zero word and notes its offset with the type's name, so a type can be used before its
  // entry exists. The name must be in types, or typeAt.at() throws when the pending fields are
  // resolved.
  auto typeRef = [&](const std::string &t) {
    pending.emplace_back(o.size(), t);
    o.u32(0);
  };
  // Offsets count from the start of the section, which is also the start of its only unit, so the
  // same number serves as a unit offset and as a section addend.
  auto emitTypes = [&] {
    for (const Type &t : types) {
      typeAt[t.name] = o.size();
      if (t.kind == "base") {
        o.u8(A_BASE);
        o.str(t.name);
        o.u8(t.size);
        o.u8(t.name.find("char") != std::string::npos ? 6 : 5);
      } else if (t.kind == "struct" || t.kind == "union") {
        o.u8(t.kind == "struct" ? A_STRUCT : A_UNION);
        o.str(t.name);
        o.uleb(t.size);
        if (t.kind == "struct" && !files.empty())
          o.u8(uint8_t(t.file));
        for (const Member &m : t.members) {
          o.u8(A_MEMBER);
          o.str(m.name);
          typeRef(m.type);
          Out operand;
          // Encoded apart because the block's length byte comes before it. Offset 200 becomes C8
          // 01, so the block is written as 03 23 C8 01.
          operand.uleb(m.offset);
          o.u8(1 + operand.size());
          o.u8(0x23); // DW_OP_plus_uconst
          o.bytes += operand.bytes;
        }
        o.u8(0);
      } else if (t.kind == "pointer") {
        if (t.of.empty()) {
          o.u8(A_VOID_POINTER);
          o.u8(4);
        } else {
          o.u8(A_POINTER);
          o.u8(4);
          typeRef(t.of);
        }
      } else if (t.kind == "array") {
        o.u8(A_ARRAY);
        typeRef(t.of);
        o.u8(A_SUBRANGE);
        o.uleb(t.count);
        o.u8(0);
      } else if (t.kind == "typedef") {
        o.u8(A_TYPEDEF);
        o.str(t.name);
        typeRef(t.of);
      } else if (t.kind == "const") {
        o.u8(A_CONST);
        typeRef(t.of);
      }
    }
  };
  if (!unitReferences)
    emitTypes();
  std::map<std::string, uint32_t> dieOf;
  for (size_t i = 0; i < functions.size(); ++i) {
    const Function &f = functions[i];
    dieOf[f.name] = o.size();
    o.u8(A_FUNC);
    o.str(f.name);
    o.u8(f.global);
    infoRel.push_back({o.size(), relocWord, symbolOf[f.name], 0});
    o.u32(0);
    infoRel.push_back({o.size(), relocWord, symbolOf[f.name], int32_t(f.size)});
    o.u32(0);
  }
  for (size_t i = 0; i < variables.size(); ++i) {
    const Variable &v = variables[i];
    dieOf[v.name] = o.size();
    o.u8(v.liveIn.empty() ? A_VAR : A_VAR_LIST);
    o.str(v.name);
    o.u8(v.global);
    typeRef(v.type);
    if (!v.liveIn.empty()) {
      // The list: base address 0, one entry over the function's code (DW_OP_reg1), the
      // end.
      const Function *f = nullptr;
      for (const Function &g : functions)
        if (g.name == v.liveIn)
          f = &g;
      // The addend is where this variable's list begins. A list takes 27 bytes (8 + 8 + 3 + 8), so
      // the second one starts at 27.
      infoRel.push_back({o.size(), relocWord, loc, int32_t(locBytes.size())});
      o.u32(0);
      // An all-ones word selects a new base address. With base 0 the next entry can hold full
      // relocated addresses instead of offsets from the unit's low address.
      locBytes.u32(0xFFFFFFFF);
      locBytes.u32(0);
      locRel.push_back({locBytes.size(), relocWord, symbolOf[v.liveIn], 0});
      locBytes.u32(0);
      locRel.push_back({locBytes.size(), relocWord, symbolOf[v.liveIn], int32_t(f ? f->size : 0)});
      locBytes.u32(0);
      locBytes.u16(1);
      locBytes.u8(0x51);
      locBytes.u32(0);
      locBytes.u32(0);
      continue;
    }
    o.u8(5);
    o.u8(0x03); // DW_OP_addr
    infoRel.push_back({o.size(), relocWord, symbolOf[v.name], 0});
    o.u32(0);
  }
  if (loc) {
    b.sections[loc - 1].data = locBytes.bytes;
    b.rela(loc, locRel);
  }
  if (unitReferences)
    emitTypes();
  o.u8(0);
  o.patch32(0, o.size() - 4);
  // Every type has its offset by now. With unit references it is written into the field; otherwise
  // the field stays zero and the offset becomes the addend against ".debug_info".
  for (auto &p : pending)
    if (unitReferences)
      o.patch32(p.first, typeAt.at(p.second));
    else
      infoRel.push_back({p.first, relocWord, info, int32_t(typeAt.at(p.second))});
  std::string infoBytes = o.bytes;
  uint32_t unitLength = o.size();

  // .debug_line: one sequence per function.
  Out l;
  std::vector<ElfBuilder::Reloc> lineRel;
  l.u32(0);
  l.u16(version == 2 ? 2 : 3);
  uint32_t headerLengthAt = l.size();
  l.u32(0);
  l.u8(1);    // minimum instruction length
  l.u8(1);    // default is_stmt
  l.u8(0xFB); // line base -5
  l.u8(14);   // line range
  l.u8(13);   // opcode base
  // Operand counts of standard opcodes 1 to 12, one fewer than the opcode base; a reader uses them
  // to skip opcodes it does not know.
  for (uint8_t n : {0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1})
    l.u8(n);
  for (const std::string &d : directories)
    l.str(d);
  l.u8(0); // end of the include directories
  // File 1 is the module itself, so files[0] gets number 2.
  l.str(name);
  l.uleb(0);
  l.uleb(0);
  l.uleb(0);
  for (const File &f : files) {
    l.str(f.name);
    l.uleb(f.directory);
    l.uleb(0);
    l.uleb(0);
  }
  l.u8(0);
  // Counts from after its own field to the first opcode, so it is taken before the line program is
  // written.
  uint32_t headerLength = l.size() - headerLengthAt - 4;
  if (sectionRelative && !functions.empty()) {
    l.u8(0);
    l.uleb(5);
    l.u8(2); // DW_LNE_set_address
    lineRel.push_back({l.size(), relocWord, text, 0});
    l.u32(0);
    uint32_t line = 1;
    for (size_t i = 0; i < functions.size(); ++i) {
      if (i) {
        l.u8(2); // advance_pc to the function
        l.uleb(functions[i - 1].size);
      }
      l.u8(3);
      l.sleb(int32_t(functions[i].line) - int32_t(line));
      line = functions[i].line;
      l.u8(1);
    }
    // The end of a sequence is one past its last code byte, so the address first advances over the
    // last function.
    l.u8(2);
    l.uleb(functions.back().size);
    l.u8(0);
    l.uleb(1);
    l.u8(1); // DW_LNE_end_sequence
  }
  for (size_t i = 0; i < functions.size() && !sectionRelative; ++i) {
    const Function &f = functions[i];
    l.u8(0);
    l.uleb(5);
    l.u8(2); // DW_LNE_set_address
    lineRel.push_back({l.size(), relocWord, symbolOf[f.name], 0});
    l.u32(0);
    l.u8(3);
    l.sleb(int32_t(f.line) - 1);
    l.u8(1); // copy
    if (f.size > 2) {
      l.u8(3);
      l.sleb(1);
      l.u8(2);
      l.uleb(2);
      l.u8(1);
    }
    l.u8(2);
    l.uleb(f.size > 2 ? f.size - 2 : f.size);
    l.u8(0);
    l.uleb(1);
    l.u8(1); // DW_LNE_end_sequence
  }
  l.patch32(0, l.size() - 4);
  l.patch32(headerLengthAt, headerLength);

  b.sections[info - 1].data = infoBytes;
  b.sections[line - 1].data = l.bytes;
  b.rela(info, infoRel);
  b.rela(line, lineRel);
  if (ranges) {
    Out r;
    std::vector<ElfBuilder::Reloc> rel;
    for (const Function &f : functions) {
      rel.push_back({r.size(), relocWord, symbolOf[f.name], 0});
      r.u32(0);
      rel.push_back({r.size(), relocWord, symbolOf[f.name], int32_t(f.size)});
      r.u32(0);
    }
    r.u32(0);
    r.u32(0);
    b.sections[rangesSection - 1].data = r.bytes;
    b.rela(rangesSection, rel);
  }
  // The local section index, which hides the member flag; it is nonzero exactly when the flag is
  // set.
  if (aranges) {
    Out a;
    std::vector<ElfBuilder::Reloc> rel;
    a.u32(0);
    a.u16(2);
    rel.push_back({a.size(), relocWord, info, 0});
    a.u32(0);
    a.u8(4);
    a.u8(0);
    // The header is 12 bytes so far; the 8-byte tuples must start at a multiple of 8, here 16.
    a.u32(0); // padding to the tuples
    if (sectionRelative) {
      rel.push_back({a.size(), relocWord, text, 0});
      a.u32(0);
      a.u32(textSize);
    }
    for (size_t i = 0; i < functions.size() && !sectionRelative; ++i) {
      rel.push_back({a.size(), relocWord, symbolOf[functions[i].name], 0});
      a.u32(0);
      a.u32(functions[i].size);
    }
    a.u32(0);
    a.u32(0);
    a.patch32(0, a.size() - 4);
    b.sections[aranges - 1].data = a.bytes;
    b.rela(aranges, rel);
  }
  if (pubnames) {
    Out p;
    std::vector<ElfBuilder::Reloc> rel;
    p.u32(0);
    p.u16(2);
    rel.push_back({p.size(), relocWord, info, 0});
    p.u32(0);
    p.u32(unitLength);
    for (const Function &f : functions)
      if (f.global) {
        p.u32(dieOf[f.name]);
        p.str(f.name);
      }
    for (const Variable &v : variables)
      if (v.global) {
        p.u32(dieOf[v.name]);
        p.str(v.name);
      }
    p.u32(0);
    p.patch32(0, p.size() - 4);
    b.sections[pub - 1].data = p.bytes;
    b.rela(pub, rel);
  }
  if (frames) {
    // One CIE, one FDE per function: the CFA moves by 8 after the first instruction.
    Out f;
    std::vector<ElfBuilder::Reloc> rel;
    // Provisional: patched below to 12, the 16 bytes less this word.
    f.u32(16);
    f.u32(0xFFFFFFFF);
    f.u8(1);
    f.u8(0);
    f.uleb(1);
    f.sleb(-4);
    f.u8(1);
    f.u8(0x0c); // DW_CFA_def_cfa r1 0
    f.uleb(1);
    f.uleb(0);
    while (f.size() % 4)
      f.u8(0);
    f.patch32(0, f.size() - 4);
    for (size_t i = 0; i < functions.size(); ++i) {
      // Three words and 8 bytes of instructions make 20; the zero bytes are no-ops that fill up
      // the 8.
      f.u32(20);
      rel.push_back({f.size(), relocWord, frame, 0});
      f.u32(0);
      rel.push_back({f.size(), relocWord, symbolOf[functions[i].name], 0});
      f.u32(0);
      f.u32(functions[i].size);
      f.u8(0x42); // DW_CFA_advance_loc 2
      f.u8(0x0e); // DW_CFA_def_cfa_offset 8
      f.uleb(8);
      f.u8(0);
      f.u8(0);
      f.u8(0);
      f.u8(0);
      f.u8(0);
    }
    b.sections[frame - 1].data = f.bytes;
    b.rela(frame, rel);
  }
  // Runs after the lengths are patched, so they do not follow a change here. The section header's
  // size does, as bytes() takes it from the data. Names starting with ".rela" do not match.
  if (damage)
    for (ElfBuilder::Section &s : b.sections)
      if (s.name.compare(0, 6, ".debug") == 0)
        damage(s.name, s.data);
  if (finish)
    finish(b);
  return b.bytes();
}
