/*
 * Decodes the DWARF line programs of a .debug_line piece into rows, moves or drops rows as code is
 * deleted or inserted, and encodes the remaining rows as new programs. createLine has to come
 * first: it fills ll_lines and ll_rows, and gives each piece one unbroken index range,
 * dm_firstEntry to dm_lastEntry, which the other steps walk. A row found by searchLine can serve
 * as the start for updateLine, which changes only addresses and status flags. writeLine then
 * leaves out the flagged rows and records the new offsets that programOffset reads.
 * compareFileEntry stands apart from the lists and parses file tables straight from a piece's
 * bytes.
 */
#include "DW/DWLine.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "OB/OBRelocationList.h"
#include "OB/OBSymbolList.h"

#include <cstdio>
#include <string>

using namespace dw;

namespace {
// Standard opcodes (LNS) and extended ones (LNE) share numbers. An extended code counts only
// behind a 0 byte and a length, so 1 is a copy on its own but an end of sequence there.
enum {
  LNS_copy = 1,
  LNS_advance_pc = 2,
  LNS_advance_line = 3,
  LNS_set_file = 4,
  LNS_set_column = 5,
  LNS_const_add_pc = 8,
  LNS_fixed_advance_pc = 9,
  LNS_set_isa = 12,
  LNE_end_sequence = 1,
  LNE_set_address = 2,
  LNE_define_file = 3,
};

// Five bytes are enough: each holds 7 bits, and 5 * 7 = 35 covers a 32-bit value.
void appendULEB(std::vector<uint8_t> &out, uint32_t v) {
  uint8_t b[5];
  int n = encodeULEB128(v, b);
  out.insert(out.end(), b, b + n);
}

void appendSLEB(std::vector<uint8_t> &out, int32_t v) {
  uint8_t b[5];
  int n = encodeSLEB128(v, b);
  out.insert(out.end(), b, b + n);
}

// The special opcode for a row after (line, address), -1 none.
int specialOpcode(const DWLine &p, uint32_t line, uint32_t address, uint32_t previousLine,
                  uint32_t previousAddress) {
  // The differences are unsigned, so a step back in line or address wraps to a huge value and is
  // refused here. Such a row needs the longer opcodes.
  uint32_t dl = line - previousLine, da = address - previousAddress;
  if (dl > 127 || da > 255)
    return -1;
  // A minimum instruction length of 0 counts as 1 to keep the divisions below defined.
  uint32_t mil = p.minInstLength ? p.minInstLength : 1;
  // The first address advance that is too far for a special opcode. With lineRange 12, opcodeBase
  // 10 and mil 1 it is 234 / 12 = 19, so 18 is the largest advance taken.
  uint32_t limit = uint8_t(((256 - p.lineRange - p.opcodeBase) * mil) / p.lineRange);
  // Rounds up to a whole instruction: with mil 4 the same header gives 936 / 12 = 78, which
  // becomes 80.
  if (limit % mil)
    limit += mil - limit % mil;
  if (da >= limit || da % mil)
    return -1;
  if (int32_t(dl) < p.lineBase || int32_t(dl) > p.lineBase + p.lineRange - 1)
    return -1;
  // The inverse of the decoding in createLine. With lineBase -3, lineRange 12, opcodeBase 10 and
  // mil 1, line +1 and address +4 give 1 + 3 + 48 + 10 = 62. Decoding takes 62 - 10 = 52, and 52 /
  // 12 = 4 is the address step while 52 % 12 - 3 = 1 is the line step.
  int op = int(dl) - p.lineBase + p.lineRange * int(da / mil) + p.opcodeBase;
  return op <= 255 ? op : -1;
}
} // namespace

// Runs the line state machine over each program of the piece and appends one row for every opcode
// that emits one. A piece already expanded is left as it is, so a second call adds no duplicate
// rows.
int DWLineList::createLine(DWManager *piece, const DWInformationList &info) {
  if (piece->isExpanded())
    return 1;
  Bytes b(piece->dm_bytes, DWManager::bigEndian());
  const std::vector<OBRelocation *> &relocs = piece->dm_relocations;
  // The relocation cursor runs on across all programs of the piece and never goes back, so
  // dm_relocations must be ordered by offset.
  size_t r = 0;
  bool taken = false;
  uint32_t o = 0;
  piece->dm_unitStarts.clear();
  piece->dm_firstEntry = -1;
  while (o < b.size) {
    checkInterrupt();
    DWLine p;
    p.manager = piece;
    p.topOffset = o;
    p.totalLength = b.u32(o);
    p.version = uint16_t(b.u16(o + 4));
    // A later version's header has more fields: its rows cannot be read here.
    if (b.ok && b.has(o, 6) && p.version != 2 && p.version != 3)
      dwUnsupportedVersion(piece, p.version);
    p.prologueLength = b.u32(o + 6);
    p.minInstLength = uint8_t(b.u8(o + 10));
    p.defaultIsStmt = uint8_t(b.u8(o + 11));
    p.lineBase = int8_t(b.u8(o + 12));
    p.lineRange = uint8_t(b.u8(o + 13));
    p.opcodeBase = uint8_t(b.u8(o + 14));
    // 64 bits, so a huge length cannot wrap past the size check.
    uint64_t end = uint64_t(o) + 4 + p.totalLength;
    // The 11 bytes are the fixed header fields behind the length: 2 + 4 + 5 * 1. The minimum also
    // makes each round advance o. A lineRange of 0 has to be refused because the opcodes divide by
    // it.
    if (!b.ok || p.totalLength < 11 || end > b.size || p.lineRange == 0 || p.opcodeBase == 0 ||
        uint64_t(o) + 10 + p.prologueLength > end)
      return dwDamaged(piece);
    // The prologue length counts from behind its own field, which ends at byte 10 of the program.
    p.opcodeOffset = o + 10 + p.prologueLength;
    // The program header of versions 2 and 3 holds no address size, so it comes from the unit that
    // refers to this program. Without such a unit the default of 4 stays.
    if (piece->dm_info)
      for (int32_t k : piece->dm_info->dm_units) {
        const DWUnit &u = info.il_units[size_t(k)];
        if (u.lineOffset == o && u.addressSize)
          p.addressSize = u.addressSize;
      }
    // The list takes a copy of p. From here on, firstRow and lastRow are kept in the list's
    // element, reached by index.
    ll_lines.push_back(p);
    int32_t program = int32_t(ll_lines.size() - 1);
    piece->dm_unitStarts.push_back(program);
    if (piece->dm_firstEntry < 0)
      piece->dm_firstEntry = program;
    piece->dm_lastEntry = program;
    uint32_t address = 0, line = 1, file = 1;
    bool pending = false;
    OBRelocation *pendingRelocation = nullptr;
    int64_t pendingOffset = -1;
    // Appends a row from the current registers. The row takes over a waiting set_address with its
    // relocation and clears it, so just the first row behind each set_address has setAddr.
    auto row = [&](bool source, uint8_t status) {
      DWlnOpcode x;
      x.address = address;
      x.line = line;
      x.file = file;
      x.program = program;
      x.status = status;
      x.setAddr = pending;
      x.relocation = pending ? pendingRelocation : nullptr;
      x.setAddrOffset = pending ? pendingOffset : -1;
      x.showSource = source;
      ll_rows.push_back(x);
      // Looked up anew for each row, by index into the list.
      DWLine &q = ll_lines[size_t(program)];
      if (q.firstRow < 0)
        q.firstRow = int32_t(ll_rows.size() - 1);
      q.lastRow = int32_t(ll_rows.size() - 1);
      pending = false;
    };
    uint32_t pos = p.opcodeOffset;
    while (pos < end) {
      checkInterrupt();
      uint32_t op = b.u8(pos++), n = 0;
      // Tested before the switch because opcodeBase decides what is special: with a base of 10,
      // the values 10 to 12 are special opcodes and not standard ones.
      if (op >= p.opcodeBase) {
        uint32_t adjusted = op - p.opcodeBase;
        address += p.minInstLength * (adjusted / p.lineRange);
        line += uint32_t(int32_t(p.lineBase) + int32_t(adjusted % p.lineRange));
        row(true, 0);
        continue;
      }
      switch (op) {
      case LNS_copy:
        row(true, 0);
        break;
      case LNS_advance_pc:
        address += b.uleb(pos, &n) * p.minInstLength;
        pos += n;
        break;
      case LNS_advance_line:
        line += uint32_t(b.sleb(pos, &n));
        pos += n;
        break;
      case LNS_set_file:
        file = b.uleb(pos, &n);
        pos += n;
        break;
      case LNS_set_column:
        // The column is read just to step over its operand; rows do not hold it.
        b.uleb(pos, &n);
        pos += n;
        break;
      // These standard opcodes have no operands, and what they set is not kept in the rows.
      case 6:
      case 7:
      case 10:
      case 11:
        break;
      case LNS_const_add_pc:
        // The address step of special opcode 255, without a row: with opcodeBase 10 and lineRange
        // 12 it is 245 / 12 = 20 instructions.
        address += p.minInstLength * ((255 - p.opcodeBase) / p.lineRange);
        break;
      case LNS_fixed_advance_pc:
        // This operand is a plain 16-bit number of bytes and is not scaled by the minimum
        // instruction length.
        address += b.u16(pos);
        pos += 2;
        break;
      case 0: {
        uint32_t length = b.uleb(pos, &n);
        pos += n;
        uint32_t start = pos;
        uint32_t sub = b.u8(pos);
        // The length includes the sub-opcode byte, so 0 is invalid. The check comes before the
        // operand is used.
        if (!b.ok || length == 0 || uint64_t(start) + length > end)
          return dwDamaged(piece);
        if (sub == LNE_end_sequence) {
          row(false, DW_ROW_END_SEQUENCE);
          address = 0, line = 1, file = 1;
        } else if (sub == LNE_set_address) {
          // A second set_address before any row would overwrite the first one. A row without
          // source output keeps the first address and its relocation.
          if (pending)
            row(false, 0);
          // The address begins right behind the sub-opcode, and a relocation has to sit at exactly
          // this offset to be bound.
          uint32_t operand = start + 1;
          // Behind a relocated operand the next relocation is the next operand's.
          if (taken && r < relocs.size() && relocs[r]->offset() < operand)
            CM_INTERNAL_ERROR(3041, "Cannot find relocation table", "DWLineList::createLine()");
          // Reached with lower offsets just until the first operand is bound; it passes over
          // relocations that lie ahead of that operand, such as those in the header.
          while (r < relocs.size() && relocs[r]->offset() < operand)
            ++r;
          pendingRelocation =
              r < relocs.size() && relocs[r]->offset() == operand ? relocs[r] : nullptr;
          if (pendingRelocation) {
            taken = true;
            ++r;
          }
          pendingOffset = operand;
          // The operand's own length decides its width: length 3 is the sub-opcode and 2 address
          // bytes; other lengths are read as 4 bytes.
          address = length - 1 == 2 ? b.u16(operand) : b.u32(operand);
          pending = true;
        } else if (sub != LNE_define_file) {
          CM_INTERNAL_ERROR(3040, "Illegal opcode", "createlnOpcode()");
        }
        // Goes by the stated length and not by what was read, which also steps over the body of a
        // define_file.
        pos = start + length;
        break;
      }
      default:
        CM_INTERNAL_ERROR(3040, "Illegal opcode",
                          op == LNS_set_isa ? "createlnOpcode() :DW_LNS_set_isa"
                                            : "createlnOpcode()");
      }
      if (!b.ok || pos > end)
        return dwDamaged(piece);
    }
    DWLine &q = ll_lines[size_t(program)];
    if (q.lastRow >= 0)
      ll_rows[size_t(q.lastRow)].status |= DW_ROW_LAST;
    o = uint32_t(end);
  }
  piece->dm_expanded = true;
  return 1;
}

// Compares relocation pointers, not offsets, among the rows that carry a set_address. The result
// is an index into ll_rows.
int32_t DWLineList::searchLine(const DWManager *piece, const OBRelocation *relocation) const {
  if (!piece)
    CM_INTERNAL_ERROR(3690, "POSITION parameter is null.", "(DWLineList::searchLine)");
  if (!relocation)
    CM_INTERNAL_ERROR(3693, "POSITION parameter is null.", "(DWLineList::searchLine)");
  for (int32_t p = piece->dm_firstEntry; p >= 0 && p <= piece->dm_lastEntry; ++p) {
    const DWLine &l = ll_lines[size_t(p)];
    for (int32_t i = l.firstRow; i >= 0 && i <= l.lastRow; ++i)
      if (ll_rows[size_t(i)].setAddr && ll_rows[size_t(i)].relocation == relocation)
        return i;
  }
  return -1;
}

// The sum is formed in 64 bits to detect overflow; 0xFFFFFFFF itself is still accepted.
void DWLineList::addAddress(DWlnOpcode &row, uint32_t size) {
  if (uint64_t(row.address) + size > 0xFFFFFFFFu)
    CM_INTERNAL_ERROR(3695, "Address calculation error.", "(DWlnOpcode::addAddress)");
  row.address += size;
}

// Walks the rows from start on and decides anew at each set_address whether the rows behind it
// belong to symbol. The row at start must carry one, since it supplies the base address for the
// comparison.
int DWLineList::updateLine(int mode, bool whole, const OBSymbol *symbol, int32_t start,
                           uint32_t address, uint32_t size) {
  if (start < 0)
    CM_INTERNAL_ERROR(3691, "p_LnOpcodePos is null.", "(DWlnOpcodeList::updateLine)");
  if (size_t(start) >= ll_rows.size())
    CM_INTERNAL_ERROR(3696, "Line opecode pointer is null.", "(DWlnOpcodeList::updateLine)");
  // A size of 0 changes nothing, except for a symbol of type 3, which goes on to the loop.
  if (size == 0 && symbol->getType() != 3)
    return 1;
  if (!ll_rows[size_t(start)].setAddr)
    CM_INTERNAL_ERROR(3692, "p_LnOpcodePos is not set address.", "(DWlnOpcodeList::updateLine)");
  bool processing = false, changed = false;
  uint64_t base = 0;
  for (size_t i = size_t(start); i < ll_rows.size(); ++i) {
    checkInterrupt();
    DWlnOpcode &row = ll_rows[i];
    if (row.setAddr) {
      // The next set_address ends the work once the last row handled was affected; otherwise the
      // search goes on in later sequences.
      if (processing && changed)
        break;
      processing = false;
      if (row.relocation && row.relocation->items) {
        const OBRelocationItem &item = row.relocation->items[0];
        const OBSymbol *s = OBSymbolList::at(item.symbol);
        const OBSymbol *target = s && s->sy_chain ? OBSymbolList::at(s->sy_chain) : s;
        // Row addresses are relative to this base, while the address argument is compared with
        // base plus row address. The relocation's symbol may also stand for the edited one through
        // sy_chain, so both are compared.
        base = uint64_t(s ? s->sy_valueLow : 0) + uint64_t(int64_t(item.addend));
        processing = (s == symbol || target == symbol) && address >= base;
        // With the whole function gone its set_address is not written, and the flag makes
        // writeLine skip the relocation.
        if (processing && whole && mode == 0)
          row.relocation->status |= 1;
      }
    }
    if (processing) {
      uint64_t a = base + row.address, e = address, n = size;
      changed = false;
      if (a >= e && a < e + n) {
        changed = true;
        if (mode == 1) {
          // A row exactly at the insertion point stays and now covers the inserted code, whereas
          // the end of a sequence has to move behind it. Inserting 8 bytes at 0x100 leaves a row
          // at 0x100 and moves one at 0x104 to 0x10C.
          if (a == e && !(row.status & DW_ROW_END_SEQUENCE))
            changed = false;
          else
            addAddress(row, size);
        } else if (whole) {
          row.status |= row.setAddr ? DW_ROW_SUPPRESSED : DW_ROW_DELETED;
        } else if (row.status & DW_ROW_END_SEQUENCE) {
          // The end row is kept even inside the deleted range, because the sequence still needs
          // its end.
          row.address -= size;
        } else if (a != e) {
          row.status |= DW_ROW_DELETED;
        }
      } else if (a >= e + n) {
        // Rows behind the range close the gap. Deleting 8 bytes at 0x100 keeps a row at 0x100,
        // drops one at 0x104 and moves one at 0x108 to 0x100.
        changed = true;
        if (mode == 1)
          addAddress(row, size);
        else if (whole)
          row.status |= DW_ROW_DELETED | (row.setAddr ? DW_ROW_SUPPRESSED : 0);
        else
          row.address -= size;
      }
    }
    // Rows of all pieces share one list, so the walk stops at the end of a sequence when the next
    // row belongs to another piece.
    if ((row.status & DW_ROW_END_SEQUENCE) &&
        (i + 1 >= ll_rows.size() ||
         ll_lines[size_t(ll_rows[i + 1].program)].manager != ll_lines[size_t(row.program)].manager))
      break;
  }
  return 1;
}

// Appends one program to out, which already holds the earlier programs of the piece. The header is
// copied with its old length; writeLine puts in the new one.
int DWLineList::encodeProgram(const DWLine &p, std::vector<uint8_t> &out) {
  bool big = DWManager::bigEndian();
  const std::vector<uint8_t> &in = p.manager->dm_bytes;
  out.insert(out.end(), in.begin() + p.topOffset, in.begin() + p.opcodeOffset);
  // The values that a reader of the program starts each sequence with. They follow what has been
  // written, so that each opcode encodes just the difference.
  uint32_t file = 1, line = 1, address = 0;
  uint32_t mil = p.minInstLength ? p.minInstLength : 1;
  bool written = false;
  for (int32_t i = p.firstRow; i >= 0 && i <= p.lastRow; ++i) {
    checkInterrupt();
    DWlnOpcode &row = ll_rows[size_t(i)];
    if (row.file != file) {
      out.push_back(LNS_set_file);
      appendULEB(out, row.file);
      file = row.file;
    }
    if (row.setAddr) {
      // Counted from the start of the piece's output, at the 0 byte that opens the set_address.
      row.editOffset = int64_t(out.size());
      if (!(row.status & DW_ROW_SUPPRESSED)) {
        out.push_back(0);
        // The length covers the sub-opcode and the address: 1 + 2 or 1 + 4.
        out.push_back(uint8_t(p.addressSize == 2 ? 3 : 5));
        out.push_back(LNE_set_address);
        if (p.addressSize == 2)
          append16(out, row.address, big);
        else
          append32(out, row.address, big);
        address = row.address;
        written = true;
      }
    }
    if (!(row.status & (DW_ROW_DELETED | DW_ROW_SUPPRESSED))) {
      // A special opcode also emits a row, so a row without source output must not use one and
      // gets just the line and address advances.
      int special = row.showSource ? specialOpcode(p, row.line, row.address, line, address) : -1;
      if (special >= 0) {
        out.push_back(uint8_t(special));
      } else {
        if (row.line != line) {
          out.push_back(LNS_advance_line);
          appendSLEB(out, int32_t(row.line - line));
        }
        if (row.address > address) {
          out.push_back(LNS_advance_pc);
          // The operand counts instructions, not bytes: 12 bytes with mil 4 are written as 3.
          appendULEB(out, (row.address - address) / mil);
        }
        if (row.showSource)
          out.push_back(LNS_copy);
      }
      line = row.line;
      address = row.address;
    }
    if (row.status & DW_ROW_END_SEQUENCE) {
      // Without a set_address written there is no sequence to close, as when the whole function
      // was removed.
      if (written) {
        out.push_back(0);
        out.push_back(1);
        out.push_back(LNE_end_sequence);
      }
      file = 1, line = 1, address = 0;
      written = false;
    }
  }
  return 1;
}

// Encodes the programs first, because the new relocation offsets depend on the newOffset and
// editOffset set on the way. out is cleared, but moves is only added to.
int DWLineList::writeLine(DWManager *piece, std::vector<uint8_t> &out,
                          std::vector<std::pair<OBRelocation *, int64_t>> &moves) {
  bool big = DWManager::bigEndian();
  out.clear();
  for (int32_t p = piece->dm_firstEntry; p >= 0 && p <= piece->dm_lastEntry; ++p) {
    DWLine &l = ll_lines[size_t(p)];
    l.newOffset = uint32_t(out.size());
    encodeProgram(l, out);
    // The length leaves out its own 4 bytes: a program from 0x40 to 0xA0 gets 0x5C.
    put32(out, l.newOffset, uint32_t(out.size()) - l.newOffset - 4, big);
  }
  for (OBRelocation *r : piece->dm_relocations) {
    if (r->status & 1)
      continue;
    // Stays -1 when the relocation lies neither in a header nor on a set_address that was written.
    int64_t to = -1;
    for (int32_t p = piece->dm_firstEntry; p >= 0 && p <= piece->dm_lastEntry && to < 0; ++p) {
      const DWLine &l = ll_lines[size_t(p)];
      // Headers are copied unchanged, so a relocation inside one keeps its distance from the
      // program's start.
      if (r->offset() >= l.topOffset && r->offset() < l.opcodeOffset)
        to = l.newOffset + (r->offset() - l.topOffset);
      for (int32_t i = l.firstRow; i >= 0 && i <= l.lastRow && to < 0; ++i) {
        const DWlnOpcode &row = ll_rows[size_t(i)];
        // The operand lies 3 bytes behind editOffset, after the 0 byte, the length and the
        // sub-opcode.
        if (row.setAddr && row.relocation == r && !(row.status & DW_ROW_SUPPRESSED) &&
            row.editOffset >= 0)
          to = row.editOffset + 3;
      }
    }
    moves.emplace_back(r, to);
  }
  return 1;
}

// Meaningful only after writeLine, which sets newOffset. An offset that is not the old start of a
// program gives -1.
int64_t DWLineList::programOffset(const DWManager *piece, uint32_t offset) const {
  for (int32_t p = piece->dm_firstEntry; p >= 0 && p <= piece->dm_lastEntry; ++p)
    if (ll_lines[size_t(p)].topOffset == offset)
      return ll_lines[size_t(p)].newOffset;
  return -1;
}

// Positions and offsets of -1 print as all f digits, since they are shown unsigned.
void DWLineList::dump() const {
  std::printf("\n//////// .debug_line Table\n\n");
  for (size_t p = 0; p < ll_lines.size(); ++p) {
    const DWLine &l = ll_lines[p];
    std::printf("debug_line(%d) : POSITION=%#08x\n", int(p), unsigned(p));
    std::printf("  TotalLen Ver  PrologueLen MinInstLen DefIsStmt LineBase LineRange OpBase\n");
    std::printf("  %#08x %4u %#010x %10u %9u %8d %9u %6u\n", l.totalLength, l.version,
                l.prologueLength, l.minInstLength, l.defaultIsStmt, l.lineBase, l.lineRange,
                l.opcodeBase);
    std::printf("  Address  Line  File  Line_pos Status SetAddr VodPos   SetAddrOff EditOffset  "
                "ShowSorce \n");
    for (int32_t i = l.firstRow; i >= 0 && i <= l.lastRow; ++i) {
      const DWlnOpcode &r = ll_rows[size_t(i)];
      std::printf("  %#08x %5u %5u %#08x %#04x   %d   %p %#010lx %#010lx %d\n", r.address, r.line,
                  r.file, unsigned(r.program), r.status, r.setAddr ? 1 : 0,
                  static_cast<void *>(r.relocation), static_cast<unsigned long>(r.setAddrOffset),
                  static_cast<unsigned long>(r.editOffset), r.showSource ? 1 : 0);
    }
  }
}

namespace {
// A file entry of a line program's header: its name, and its include directory (empty
// with index 0).
struct LineFile {
  std::string name;
  uint32_t directory = 0;
  std::string directoryName;
};

// Reads the header directly, so the piece need not have been expanded. Fails for file 0, for
// versions other than 2 and 3, and when the table ends before the wanted entry.
bool readLineFile(const DWManager *line, uint32_t offset, uint32_t file, LineFile &out) {
  std::vector<uint8_t> copy;
  const std::vector<uint8_t> *bytes = &line->dm_bytes;
  // A piece without bytes of its own is read from its section contents. The copy is declared
  // outside this block because the reader below still uses it.
  if (bytes->empty() && line->ss_contents && line->ss_contents->getSize()) {
    copy.resize(line->ss_contents->getSize());
    line->ss_contents->getAt(0, uint32_t(copy.size()), copy.data());
    bytes = &copy;
  }
  Bytes b(*bytes, DWManager::bigEndian());
  uint32_t version = b.u16(offset + 4);
  if (!b.ok || version < 2 || version > 3 || file == 0)
    return false;
  uint32_t o = offset + 14, length = 0;
  uint32_t opcodeBase = b.u8(o);
  // The base byte and its opcodeBase - 1 lengths take opcodeBase bytes together: 1 + 9 for a base
  // of 10.
  o += opcodeBase; // the standard opcode lengths follow the opcode base
  std::vector<std::string> directories;
  for (;;) {
    checkInterrupt();
    const char *d = b.str(o, &length);
    if (!d)
      return false;
    o += length + 1;
    // An empty string ends the directory table.
    if (length == 0)
      break;
    directories.emplace_back(d, length);
  }
  // File entries are numbered from 1, and an empty name ends the table.
  for (uint32_t n = 1;; ++n) {
    checkInterrupt();
    const char *name = b.str(o, &length);
    if (!name || length == 0)
      return false;
    o += length + 1;
    uint32_t directory = b.uleb(o, &length);
    o += length;
    b.uleb(o, &length); // modification time
    o += length;
    b.uleb(o, &length); // file length
    o += length;
    if (!b.ok)
      return false;
    if (n == file) {
      out.name.assign(name);
      out.directory = directory;
      // Directory numbers also start at 1, so a number equal to the table size is still valid; 0
      // means that no table entry is named.
      if (directory > directories.size())
        return false;
      if (directory)
        out.directoryName = directories[directory - 1];
      return true;
    }
  }
}
} // namespace

// Compares the names and not the numbers, because each program numbers its files and directories
// in its own way.
int DWLineList::compareFileEntry(const DWManager *line1, uint32_t offset1, uint32_t file1,
                                 const DWManager *line2, uint32_t offset2, uint32_t file2) {
  LineFile a, b;
  if (!line1 || !line2 || !readLineFile(line1, offset1, file1, a) ||
      !readLineFile(line2, offset2, file2, b))
    return -2;
  if (int c = a.name.compare(b.name))
    return c < 0 ? -1 : 1;
  // An entry without a directory sorts before one that has one, whatever the directory is called.
  if ((a.directory == 0) != (b.directory == 0))
    return a.directory == 0 ? -1 : 1;
  if (a.directory)
    if (int c = a.directoryName.compare(b.directoryName))
      return c < 0 ? -1 : 1;
  return 0;
}
