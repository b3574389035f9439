/*
 * Parses .debug_frame pieces into records, edits the FDE of a function whose code grows or
 * shrinks, and writes the piece out again. Records of all pieces share fl_records, and each piece
 * knows its own run through dm_firstEntry and dm_lastEntry, so createCie must run before the
 * lookups. Edits never touch dm_bytes: they go into a record's replacement bytes or its deleted
 * flag. writeFrame then lays out the surviving records and reports where each live relocation ends
 * up, and recordOffset answers from the offsets it assigned.
 */
#include "DW/DWFrame.h"

#include <algorithm>
#include <cstdio>

#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "DW/DWDefs.h"
#include "DW/DWTables.h"
#include "OB/OBRelocationList.h"
#include "OB/OBSymbolList.h"

using namespace dw;

namespace {
bool hasRelocationAt(const DWManager *piece, uint32_t offset) {
  for (const OBRelocation *x : piece->dm_relocations)
    if (!(x->status & 1) && x->offset() == offset)
      return true;
  return false;
}
} // namespace

// Splits the piece into records by their length fields. Each record is at least 4 bytes long, so
// the walk advances even on a zero length. An empty piece keeps dm_firstEntry at -1, which makes
// the later loops over its records do nothing.
int DWFrameCieList::createCie(DWManager *piece) {
  if (piece->isExpanded())
    return 1;
  Bytes b(piece->dm_bytes, DWManager::bigEndian());
  piece->dm_firstEntry = -1;
  uint32_t o = 0;
  while (o < b.size) {
    checkInterrupt();
    uint32_t length = b.u32(o);
    // A length of 0xFFFFFFFF introduces the 64-bit DWARF format, which is treated as damage here,
    // as is a record running past the piece's end.
    if (!b.ok || length == 0xFFFFFFFF || uint64_t(o) + 4 + length > b.size)
      return dwDamaged(piece);
    DWFrameRecord r;
    r.manager = piece;
    r.offset = o;
    r.size = 4 + length;
    // In .debug_frame the id 0xFFFFFFFF marks a CIE; in an FDE the same field points to its CIE.
    r.cie = length >= 4 && b.u32(o + 4) == 0xFFFFFFFF;
    // An FDE's CIE pointer and initial location are relocated fields.
    if (!r.cie && length >= 12 && !(hasRelocationAt(piece, o + 4) && hasRelocationAt(piece, o + 8)))
      CM_INTERNAL_ERROR(3070, "Cannot find relocation table", "createFde()");
    fl_records.push_back(r);
    int32_t index = int32_t(fl_records.size() - 1);
    if (piece->dm_firstEntry < 0)
      piece->dm_firstEntry = index;
    piece->dm_lastEntry = index;
    o += r.size;
  }
  // Set only after the whole piece has been walked, since a later call returns early on it.
  piece->dm_expanded = true;
  return 1;
}

// Matches the relocation against the initial location field, 8 bytes into an FDE behind the length
// and CIE pointer. A relocation on another field gives -1.
int32_t DWFrameCieList::findFde(const DWManager *piece, const OBRelocation *relocation) const {
  if (!piece || !relocation)
    CM_INTERNAL_ERROR(3700, "POSITION parameter is null.", "(DWFrameFdeList::searchFde)");
  for (int32_t i = piece->dm_firstEntry; i >= 0 && i <= piece->dm_lastEntry; ++i) {
    const DWFrameRecord &r = fl_records[size_t(i)];
    if (!r.cie && relocation->offset() == r.offset + 8)
      return i;
  }
  return -1;
}

// Takes the nearest CIE ahead of the FDE in the same piece, without reading the FDE's CIE pointer.
int32_t DWFrameCieList::cieOf(int32_t fde) const {
  const DWManager *piece = fl_records[size_t(fde)].manager;
  for (int32_t i = fde - 1; i >= 0 && i >= piece->dm_firstEntry; --i)
    if (fl_records[size_t(i)].manager == piece && fl_records[size_t(i)].cie)
      return i;
  return -1;
}

// Reads the code alignment factor, which scales the advances of the FDEs. Returning 0 for a
// version or augmentation it does not handle makes dwReencodeAdvances refuse the record.
uint32_t dwCieCodeAlignment(const std::vector<uint8_t> &bytes, uint32_t cie, bool big) {
  Bytes b(bytes, big);
  // Skips the length and the CIE id to reach the version byte.
  uint32_t o = cie + 8, length = 0;
  uint32_t version = b.u8(o++);
  const char *augmentation = b.str(o, &length);
  if (!b.ok || !augmentation || length != 0 || version < 1 || version > 4)
    return 0;
  o += length + 1;
  if (version == 4)
    o += 2; // address and segment selector sizes
  uint32_t factor = b.uleb(o, &length);
  return b.ok ? factor : 0;
}

// Walks the call frame instructions, tracking each location before and after the edit, and writes
// every advance anew from the difference of the moved locations. Other instructions are copied
// unchanged. It returns false if the record cannot be rewritten, and out may then hold a partial
// record that must not be used.
bool dwReencodeAdvances(const std::vector<uint8_t> &bytes, uint32_t fde, uint32_t size,
                        uint32_t codeAlignment, bool big, uint32_t start,
                        const std::function<bool(uint32_t, uint32_t &)> &moved,
                        std::vector<uint8_t> &out, int *rejected) {
  Bytes b(bytes, big);
  if (codeAlignment == 0 || size < 16 || !b.has(fde, size))
    return false;
  // The first 16 bytes are length, CIE pointer, initial location and address range; instructions
  // follow.
  uint32_t end = fde + size, o = fde + 16;
  uint32_t location = start, newLocation = 0;
  if (!moved(start, newLocation))
    return false;
  out.assign(bytes.begin() + fde, bytes.begin() + o);
  size_t used = out.size();
  bool changed = false;
  // Signed operands are skipped the same way, since both LEB128 forms end at the first byte with a
  // clear top bit.
  auto skipUleb = [&](int count) {
    for (int i = 0; i < count; ++i) {
      uint32_t length = 0;
      b.uleb(o, &length);
      o += length;
    }
  };
  while (o < end) {
    checkInterrupt();
    uint32_t at = o, op = b.u8(o++), delta = 0;
    bool advance = true;
    // The top two bits select the packed forms: 1 is an advance with its delta in the low six
    // bits, 2 takes one LEB128 operand, 3 takes none. With 0 the whole byte is the opcode.
    switch (op >> 6) {
    case 1: delta = op & 0x3F; break;
    case 2: skipUleb(1); advance = false; break;
    case 3: advance = false; break;
    default:
      switch (op) {
      case 0x02: delta = b.u8(o); o += 1; break;
      case 0x03: delta = b.u16(o); o += 2; break;
      case 0x04: delta = b.u32(o); o += 4; break;
      case 0x00: case 0x0A: case 0x0B: advance = false; break;
      case 0x06: case 0x07: case 0x08: case 0x0D: case 0x0E: case 0x13: case 0x2E:
        skipUleb(1); advance = false; break;
      case 0x05: case 0x09: case 0x0C: case 0x11: case 0x12: case 0x14: case 0x15: case 0x2F:
        skipUleb(2); advance = false; break;
      case 0x0F: case 0x10: case 0x16: {
        if (op != 0x0F)
          skipUleb(1);
        // Expression operands are a length followed by that many bytes, which are stepped over
        // without being decoded.
        uint32_t length = 0, block = b.uleb(o, &length);
        o += length + block;
        advance = false;
        break;
      }
      default: // DW_CFA_set_loc (relocated) or an opcode this walk does not know
        if (rejected)
          *rejected = int(op);
        return false;
      }
    }
    if (!b.ok || o > end)
      return false;
    if (!advance) {
      out.insert(out.end(), bytes.begin() + at, bytes.begin() + o);
      // Nops do not extend used, so trailing padding can be cut off later while nops between
      // instructions survive.
      if (op != 0x00)
        used = out.size();
      continue;
    }
    // Computed in 64 bits so that a location past 32 bits is refused instead of wrapping.
    // Locations must also not run backwards, and the new distance must be a multiple of the
    // alignment factor, or no advance could express it.
    uint64_t next = uint64_t(location) + uint64_t(delta) * codeAlignment;
    uint32_t newNext = 0;
    if (next > 0xFFFFFFFFu || !moved(uint32_t(next), newNext) || newNext < newLocation ||
        (newNext - newLocation) % codeAlignment)
      return false;
    // The shortest form that fits is chosen. With factor 2, an advance of 4 units reaches location
    // 8; inserting 0x100 bytes at 4 moves it to 0x108, so 0x84 units are needed and the one-byte
    // 0x44 becomes 0x02 0x84.
    uint32_t units = (newNext - newLocation) / codeAlignment;
    size_t encoded = out.size();
    if (units < 0x40) {
      out.push_back(uint8_t(0x40 | units));
    } else if (units <= 0xFF) {
      out.push_back(0x02);
      out.push_back(uint8_t(units));
    } else if (units <= 0xFFFF) {
      out.push_back(0x03);
      append16(out, units, big);
    } else {
      out.push_back(0x04);
      append32(out, units, big);
    }
    changed = changed || !std::equal(out.begin() + long(encoded), out.end(), bytes.begin() + at,
                                     bytes.begin() + o);
    used = out.size();
    location = uint32_t(next);
    newLocation = newNext;
  }
  // Nothing moved inside the function: the record stays byte for byte.
  if (!changed) {
    out.assign(bytes.begin() + fde, bytes.begin() + end);
    return true;
  }
  // The old padding goes; the record is padded anew.
  out.resize(used);
  // Padding to 4 bytes changes the length field, which does not count itself: 21 used bytes become
  // 24 and the length is 20.
  while (out.size() % 4)
    out.push_back(0x00);
  put32(out, 0, uint32_t(out.size() - 4), big);
  return true;
}

// Keeps the record in fl_records so that other indexes stay valid, and retires its relocations
// through status bit 1, which the relocation scans here skip.
void DWFrameCieList::deleteFde(int32_t fde) {
  if (fde < 0)
    CM_INTERNAL_ERROR(3702, "parameter p_FdePos is null.", "(DWFrameFdeList::deleteFde)");
  DWFrameRecord &r = fl_records[size_t(fde)];
  r.deleted = true;
  for (OBRelocation *x : r.manager->dm_relocations)
    if (x->offset() >= r.offset && x->offset() < r.offset + r.size)
      x->status |= 1;
}

// Changes an FDE's address range and its advances for an edit at a distance of at from the
// function's start. It returns 0 when the instructions could not be rewritten; a deleted or too
// short record and a zero size count as done.
int DWFrameCieList::editFde(int32_t fde, bool insert, uint32_t at, uint32_t size) {
  if (fde < 0)
    CM_INTERNAL_ERROR(insert ? 3707 : 3702, "parameter p_FdePos is null.",
                      insert ? "(DWFrameFdeList::insertFde)" : "(DWFrameFdeList::deleteFde)");
  DWFrameRecord &r = fl_records[size_t(fde)];
  if (r.deleted || r.size < 16 || size == 0)
    return 1;
  bool big = DWManager::bigEndian();
  // A record edited before is edited again from its new bytes.
  std::vector<uint8_t> bytes =
      r.replacement.empty()
          ? std::vector<uint8_t>(r.manager->dm_bytes.begin() + r.offset,
                                 r.manager->dm_bytes.begin() + r.offset + r.size)
          : r.replacement;
  Bytes b(bytes, big);
  uint32_t range = b.u32(12);
  // Removing more than the range holds leaves 0 instead of wrapping: 0x40 less 0x50 gives 0.
  uint32_t newRange = insert ? range + size : (range > size ? range - size : 0);
  put32(bytes, 12, newRange, big);
  // Stored before the instructions are tried, so the new range stays even when they are left as
  // they were.
  r.replacement = bytes;
  int32_t cie = cieOf(fde);
  uint32_t factor =
      cie < 0 ? 0 : dwCieCodeAlignment(r.manager->dm_bytes, fl_records[size_t(cie)].offset, big);
  // Places behind the edit move by its size; a place inside removed code ends where it was.
  auto moved = [&](uint32_t x, uint32_t &to) {
    // A place exactly at the edit stays. Removing 4 bytes at 8 sends 10 and 12 to 8, and 16 to 12.
    if (x <= at)
      to = x;
    else if (insert)
      to = x + size;
    else
      to = x >= at + size ? x - size : at;
    return true;
  };
  std::vector<uint8_t> out;
  int rejected = -1;
  if (!dwReencodeAdvances(bytes, 0, uint32_t(bytes.size()), factor, big, 0, moved, out,
                          &rejected)) {
    if (rejected == 0x01)
      CM_INTERNAL_ERROR(3726, "Call Frame Information : opecode error.",
                        "(DWFdeInstruction::checkSeparateInstruction)");
    if (rejected >= 0)
      CM_INTERNAL_ERROR(3720, "Call Frame Information : opecode error.",
                        "(DWFdeInstruction::setInstruction)");
    return 0;
  }
  r.replacement = std::move(out);
  return 1;
}

// Lays the records out first and maps relocations second, since a relocation's new place needs its
// record's newOffset. If an FDE of 0x20 bytes at 0x30 is deleted, the next record moves from 0x50
// to 0x30 and its relocation from 0x58 to 0x38.
int DWFrameCieList::writeFrame(DWManager *piece, std::vector<uint8_t> &out,
                               std::vector<std::pair<OBRelocation *, int64_t>> &moves) {
  out.clear();
  for (int32_t i = piece->dm_firstEntry; i >= 0 && i <= piece->dm_lastEntry; ++i) {
    checkInterrupt();
    DWFrameRecord &r = fl_records[size_t(i)];
    r.newOffset = uint32_t(out.size());
    if (r.deleted)
      continue;
    size_t start = out.size();
    if (!r.replacement.empty())
      out.insert(out.end(), r.replacement.begin(), r.replacement.end());
    else
      out.insert(out.end(), piece->dm_bytes.begin() + r.offset,
                 piece->dm_bytes.begin() + r.offset + r.size);
    // A record's length is a multiple of the address size: DW_CFA_nop bytes fill it up.
    if ((out.size() - start) % 4) {
      while ((out.size() - start) % 4)
        out.push_back(0x00);
      put32(out, uint32_t(start), uint32_t(out.size() - start - 4), DWManager::bigEndian());
    }
  }
  for (OBRelocation *x : piece->dm_relocations) {
    if (x->status & 1)
      continue;
    // Remains -1 for a live relocation that lies in no surviving record.
    int64_t to = -1;
    for (int32_t i = piece->dm_firstEntry; i >= 0 && i <= piece->dm_lastEntry; ++i) {
      const DWFrameRecord &r = fl_records[size_t(i)];
      if (!r.deleted && x->offset() >= r.offset && x->offset() < r.offset + r.size)
        to = r.newOffset + (x->offset() - r.offset);
    }
    moves.emplace_back(x, to);
  }
  return 1;
}

// Translates a record's old start into its new one, valid after writeFrame. An offset inside a
// record gives -1; a deleted record gives the place where the next survivor was put.
int64_t DWFrameCieList::recordOffset(const DWManager *piece, uint32_t offset) const {
  for (int32_t i = piece->dm_firstEntry; i >= 0 && i <= piece->dm_lastEntry; ++i)
    if (fl_records[size_t(i)].offset == offset)
      return fl_records[size_t(i)].newOffset;
  return -1;
}

bool DWFrameCieList::anyDeleted() const {
  for (const DWFrameRecord &r : fl_records)
    if (r.deleted)
      return true;
  return false;
}

void DWFrameCieList::dump(bool log) const {
  bool big = DWManager::bigEndian();
  // With log set, positions print as a fixed text, so they do not vary with the index.
  auto position = [log](size_t i) {
    char text[16];
    std::snprintf(text, sizeof text, "%#08zx", i);
    return log ? std::string("XXXXXXXX") : std::string(text);
  };
  std::printf("\n//////// .debug_frame(CIE) Table\n\n");
  int count = 0;
  for (size_t i = 0; i < fl_records.size(); ++i) {
    const DWFrameRecord &r = fl_records[i];
    if (!r.cie)
      continue;
    Bytes b(r.manager->dm_bytes, big);
    uint32_t o = r.offset + 8, length = 0;
    uint32_t version = b.u8(o++);
    const char *augmentation = b.str(o, &length);
    o += length + 1;
    if (version == 4)
      o += 2;
    uint32_t code = b.uleb(o, &length);
    o += length;
    int32_t data = b.sleb(o, &length);
    o += length;
    // Version 1 stores the return address register as a single byte, later versions as ULEB128.
    uint32_t ra = version == 1 ? b.u8(o) : b.uleb(o, &length);
    std::printf("debug_frame:CIE(%d) : POSITION=%s\n", count++, position(i).c_str());
    std::printf("  Length   CieID      Version Augment CodeAlign DataAlign\n");
    std::printf("  %#08x %#010x %-7u %-7s %-9u %d\n", b.u32(r.offset), b.u32(r.offset + 4),
                version, augmentation ? augmentation : "", code, data);
    std::printf("  ReturnAddrReg Manager_p Status Continue Contents\n");
    std::printf("  %-13u %s %#04x %-8d %#x\n", ra, r.manager->fileName(),
                unsigned(r.deleted), i + 1 < fl_records.size() &&
                                         fl_records[i + 1].manager == r.manager,
                r.offset);
  }
  std::printf("\n//////// .debug_frame(FDE) Table\n\n");
  count = 0;
  for (size_t i = 0; i < fl_records.size(); ++i) {
    const DWFrameRecord &r = fl_records[i];
    if (r.cie)
      continue;
    // An edited FDE is printed from its replacement, where it starts at 0 and not at r.offset.
    const std::vector<uint8_t> &bytes = r.replacement.empty() ? r.manager->dm_bytes : r.replacement;
    uint32_t at = r.replacement.empty() ? r.offset : 0;
    Bytes b(bytes, big);
    const char *function = "";
    for (const OBRelocation *x : r.manager->dm_relocations)
      if (x->offset() == r.offset + 8 && x->items)
        if (const OBSymbol *s = OBSymbolList::at(x->items[0].symbol))
          function = s->getName() ? s->getName() : "";
    std::printf("debug_frame:FDE(%d) : POSITION=%s\n", count++, position(i).c_str());
    std::printf("  Length   CiePointer InitLocation AddrRange DWFrameCie_pos\n");
    std::printf("  %#08x %#010x %#010x   %#010x %#08x\n", b.u32(at), b.u32(at + 4), b.u32(at + 8),
                b.u32(at + 12), unsigned(cieOf(int32_t(i))));
    std::printf("  Continue Status Relo_pos[0] Relo_pos[1] Contents EditContents\n");
    std::printf("  %-8d %#04x %-11s %-11s %#x %#x\n",
                i + 1 < fl_records.size() && fl_records[i + 1].manager == r.manager,
                unsigned(r.deleted), "-", "-", r.offset, r.newOffset);
    std::printf("  Function = %s\n", function);
  }
}
