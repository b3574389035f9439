/*
 * Reads abbreviation tables into one list of records, folds equal declarations of different tables
 * together and writes a single table from what is left. createAbbreviation fills al_records,
 * mergeTables marks duplicates, renumber hands out new codes and rebuildMergedTable writes the
 * bytes, in that order. Records are referred to by their position in the list, so they are marked
 * as deleted and never erased. The text of a declaration stays in its piece's dm_bytes, which must
 * therefore live until the merged table is written.
 */
#include "DW/DWTables.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "OB/OBElfHeader.h"
#include "OB/OBModule.h"

#include <cstdio>
#include <map>
#include <string>

// Byte 5 of e_ident is the ELF data encoding, where 2 means most significant byte first.
bool DWManager::bigEndian() {
  return obElfHeader().header().e_ident[5] == 2;
}

const char *DWManager::fileName() const {
  const OBModule *m = OBModuleList::at(ss_module);
  if (!m)
    return "";
  return m->getFileName() ? m->getFileName() : m->md_name.c_str();
}

// The constant 0 lets a reader report and fail in one statement. A null piece is reported with an
// empty name.
int dwDamaged(const DWManager *piece) {
  CMMessage::putMessage(2200, piece ? piece->fileName() : "");
  return 0;
}

void dwUnsupportedVersion(const DWManager *piece, unsigned version) {
  CMString name;
  if (const OBModule *m = piece ? OBModuleList::at(piece->ss_module) : nullptr)
    m->getFullName(name);
  CMMessage::putMessage(3027, std::to_string(version).c_str(), name.c_str());
  // putMessage never returns for a fatal message.
  CMMainFrame::terminate(1);
}

// A declaration and a terminator each become one record. For the bytes 01 11 01 03 08 00 00 00,
// the first record has code 1, tag 0x11, children set, the pair (3, 8), tagOffset 1 and size 7.
// The last 00 becomes a second record of size 1 with isEntry false, which closes the table.
int DWAbbreviationList::createAbbreviation(DWManager *piece) {
  dw::Bytes b(piece->dm_bytes, DWManager::bigEndian());
  piece->dm_unitStarts.clear();
  piece->dm_firstEntry = -1;
  uint32_t offset = 0;
  int32_t tableStart = -1;
  while (offset < b.size) {
    checkInterrupt();
    DWAbbreviation a;
    a.manager = piece;
    a.start = offset;
    uint32_t n = 0;
    a.code = b.uleb(offset, &n);
    uint32_t o = offset + n;
    if (a.code) {
      a.tagOffset = int32_t(o);
      a.tag = b.uleb(o, &n);
      o += n;
      a.children = b.u8(o++) != 0;
      for (;;) {
        uint32_t name = b.uleb(o, &n);
        o += n;
        uint32_t form = b.uleb(o, &n);
        o += n;
        // Checked for each pair, because the loop otherwise ends only at a (0, 0) pair, which
        // cut-off data may not have.
        if (!b.ok)
          return dwDamaged(piece);
        if (name == 0 && form == 0)
          break;
        a.specs.emplace_back(name, form);
      }
      a.isEntry = true;
    }
    if (!b.ok)
      return dwDamaged(piece);
    a.size = o - offset;
    al_records.push_back(std::move(a));
    int32_t pos = int32_t(al_records.size() - 1);
    // The first record of a table marks its start, even if that record is the terminator of an
    // empty table.
    if (tableStart < 0)
      tableStart = pos;
    if (piece->dm_firstEntry < 0)
      piece->dm_firstEntry = pos;
    piece->dm_lastEntry = pos;
    if (!al_records.back().code) {
      piece->dm_unitStarts.push_back(tableStart);
      tableStart = -1;
    }
    offset = o;
  }
  // A last table without its terminating 0 still serves its unit.
  if (tableStart >= 0)
    piece->dm_unitStarts.push_back(tableStart);
  // Stops tableEnd at the end of this piece when its last table has no terminator.
  if (piece->dm_lastEntry >= 0)
    al_records[size_t(piece->dm_lastEntry)].continues = false;
  piece->dm_abbrevCursor = 0;
  piece->dm_expanded = true;
  return 1;
}

// A negative start searches nothing and gives -1. Testing isEntry keeps code 0 from matching a
// terminator.
int32_t DWAbbreviationList::findAbbreviation(int32_t start, uint32_t code) const {
  for (size_t i = start < 0 ? al_records.size() : size_t(start); i < al_records.size(); ++i) {
    checkInterrupt();
    if (al_records[i].isEntry && al_records[i].code == code)
      return int32_t(i);
  }
  return -1;
}

namespace {
// The records of the table that starts at first, up to and including its terminator.
size_t tableEnd(const std::vector<DWAbbreviation> &records, size_t first) {
  // The result is one past the last record of the table, whether a terminator, a cleared continues
  // or the end of the list closes it.
  size_t i = first;
  while (i < records.size() && records[i].code != 0 && records[i].continues &&
         records[i].manager == records[first].manager)
    ++i;
  return i < records.size() ? i + 1 : i;
}
} // namespace

// The key leaves out the code, so equal declarations match under different numbers: if table 0 has
// a text as code 1 and table 1 has it as code 4, the second is deleted and its mergePos leads to
// the first. Repeats within one table are kept. Terminators share the empty text and so merge as
// well. Each start may be listed only once, or its records would count as duplicates of
// themselves.
void DWAbbreviationList::mergeTables(const std::vector<int32_t> &tables) {
  // The earliest live declaration of every text (tag to end), and the table that holds it.
  std::map<std::string, std::pair<int32_t, size_t>> first;
  for (size_t t = 0; t < tables.size(); ++t) {
    size_t end = tableEnd(al_records, size_t(tables[t]));
    for (size_t i = size_t(tables[t]); i < end; ++i) {
      checkInterrupt();
      DWAbbreviation &a = al_records[i];
      if (a.deleted)
        continue;
      std::string text;
      if (a.isEntry)
        text.assign(reinterpret_cast<const char *>(a.manager->dm_bytes.data()) + a.tagOffset,
                    a.start + a.size - uint32_t(a.tagOffset));
      auto found = first.find(text);
      if (found == first.end()) {
        first.emplace(text, std::make_pair(int32_t(i), t));
      } else if (found->second.second != t) {
        // Only the first table keeps its terminator.
        a.deleted = true;
        if (a.isEntry)
          a.mergePos = found->second.first;
      }
    }
  }
}

// Live records count up from 1, terminators included. With A, terminator, B the numbers are 1, 2,
// 3, and the terminator's 2 is then replaced by 0, leaving a gap in the codes that does no harm.
void DWAbbreviationList::renumber() {
  uint32_t next = 1;
  int32_t lastTerminator = -1;
  for (size_t i = 0; i < al_records.size(); ++i) {
    checkInterrupt();
    DWAbbreviation &a = al_records[i];
    if (a.deleted)
      continue;
    a.newCode = next++;
    if (!a.isEntry)
      lastTerminator = int32_t(i);
  }
  if (lastTerminator >= 0)
    al_records[size_t(lastTerminator)].newCode = 0;
}

// Needs the codes from renumber, as a newCode of 0 is skipped. Only the code is encoded anew, and
// everything from the tag on is copied unchanged. A single 0 closes the table even if it is empty.
void DWAbbreviationList::rebuildMergedTable(std::vector<uint8_t> &out) const {
  out.clear();
  for (const DWAbbreviation &a : al_records) {
    checkInterrupt();
    if (a.deleted || !a.isEntry || a.newCode == 0)
      continue;
    // A 32-bit value takes at most 5 bytes in ULEB128.
    uint8_t code[5];
    int n = dw::encodeULEB128(a.newCode, code);
    out.insert(out.end(), code, code + n);
    const uint8_t *from = a.manager->dm_bytes.data() + a.tagOffset;
    out.insert(out.end(), from, from + (a.start + a.size - uint32_t(a.tagOffset)));
  }
  out.push_back(0);
}

// Follows mergePos until it reaches a record that was not merged. A negative position comes back
// as it is.
int32_t DWAbbreviationList::resolved(int32_t a) const {
  while (a >= 0 && al_records[size_t(a)].mergePos >= 0)
    a = al_records[size_t(a)].mergePos;
  return a;
}

bool DWAbbreviationList::isSameAbbreviation(int32_t a, int32_t b) const {
  return resolved(a) == resolved(b);
}

void DWAbbreviationList::dump() const {
  std::printf("Abbreviation Table Contents\n");
  for (size_t i = 0; i < al_records.size(); ++i) {
    const DWAbbreviation &a = al_records[i];
    std::printf("Count = %08d\n  Position   Pointer\n  %#08x %#08x\n", int(i), unsigned(i),
                unsigned(i));
    std::printf("  TagName\n  %#x\n  AbbrevNo_B AbbrevNo_A Size\n  %#010x %#010x %#010x\n", a.tag,
                a.code, a.newCode, a.size);
    std::printf("  Contents   Offset     MergePos   DWManagerPtr\n  %#010x %#010x %#010x %p\n",
                a.start, unsigned(a.tagOffset), unsigned(a.mergePos),
                static_cast<void *>(a.manager));
    std::printf("  Delete     Continue   EndMdule\n  %#010x %#010x %#010x\n", a.deleted ? 1 : 0,
                a.continues ? 1 : 0, a.isEntry ? 1 : 0);
  }
}
