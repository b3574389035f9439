#include "OT/ot_uddbgphase.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "DW/DWMain.h"
#include "OB/OBModel.h"
#include "OB/OBRelocationList.h"
#include "OB/OBSection.h"
#include "OB/OBSectionList.h"
#include "OB/OBSymbol.h"
#include "OB/OBSymbolList.h"
#include "OT/ex_dump.h"

#include <algorithm>
#include <map>

using namespace dw;

namespace {
DWManager *debugManager(OBSectionSub *piece) {
  return dynamic_cast<DWManager *>(piece);
}
} // namespace

OTUdDbgPhase::Target OTUdDbgPhase::targetOf(OTUdTree &tree, const OBRelocation *relocation) const {
  Target t;
  if (!relocation || !relocation->items || (relocation->status & 1))
    return t;
  const OBRelocationItem &item = relocation->items[0];
  CMPosition position = item.symbol;
  const OBSymbol *s = OBSymbolList::at(position);
  // A reference stands for the definition it is bound to.
  if (s && s->sy_shndx == SHN_UNDEF && s->sy_chain) {
    position = s->sy_chain;
    s = OBSymbolList::at(position);
  }
  if (!s || s->sy_sectionKind != 0 || !s->sy_piece || s->sy_shndx == SHN_UNDEF ||
      s->sy_shndx == SHN_ABS || s->sy_shndx == SHN_COMMON)
    return t;
  OTUdSubNode *sub = tree.findSubNode(OBSectionSubList::at(s->sy_piece));
  if (!sub || sub->changes.empty())
    return t;
  t.sub = sub;
  t.sectionSymbol = s->getType() == STT_SECTION;
  t.base = t.sectionSymbol ? 0 : s->sy_valueLow;
  t.addend = item.addend;
  t.symbol = position;
  t.size = s->sy_size;
  return t;
}

int OTUdDbgPhase::newOffset(OTUdTree &tree, OTUdSubNode *sub, uint32_t offset, bool end,
                            uint32_t &to) {
  int sign = 0;
  uint32_t delta = 0;
  OTUdSubNode *pos = sub;
  int code = tree.translate(pos, sign, delta, offset);
  tree.resetContext();
  if (code == 1) {
    to = OTUdTree::applyDelta(offset, sign, delta);
    return 1;
  }
  // An end inside removed code: the range now ends where that code was.
  if (code == -1 && end)
    if (const OTUdSymNode *node = sub->findFloor(offset)) {
      to = node->newStart;
      return 1;
    }
  return code;
}

bool OTUdDbgPhase::newTarget(OTUdTree &tree, const Target &t, uint32_t &to,
                             uint32_t &newBase) const {
  newBase = 0;
  if (!t.sectionSymbol && newOffset(tree, t.sub, t.base, false, newBase) != 1)
    return false;
  int code = newOffset(tree, t.sub, t.at(), false, to);
  if (code == 1)
    return true;
  // A section-relative address at the start of removed code: what followed it.
  if (code == -1 && t.sectionSymbol)
    if (const OTUdSymNode *node = t.sub->findFloor(t.at()))
      if (node->oldStart == t.at()) {
        to = node->newStart;
        return true;
      }
  return false;
}

void OTUdDbgPhase::execute(OTUdTree &tree) {
  OBModel &m = tree.context.model;
  if (!m.debugPieces.getHeadPosition())
    return;
  DWMain &dw = DWMain::instance();
  settled.clear();
  sectionSymbols.clear();
  if (!prepareTables(tree, dw))
    return;
  walkInformation(tree, dw);
  for (DWLine &program : dw.dm_lines.ll_lines) {
    checkInterrupt();
    if (program.manager && touched.count(program.manager))
      updateLineList(tree, program);
  }
  updateFrames(tree, dw);
  for (DWManager *piece : touched)
    if (sectionKind(piece->getName()) == KIND_ARANGES)
      updateAranges(tree, *piece);
  for (DWManager *piece : touched)
    if (sectionKind(piece->getName()) == KIND_LOC)
      updateLocations(tree, *piece);
  for (DWManager *piece : touched)
    if (sectionKind(piece->getName()) == KIND_RANGES)
      updateRanges(tree, *piece);
  updateAddends(tree, dw);
  if (!touched.empty())
    dw.dm_codeMoved = true;
}

bool OTUdDbgPhase::prepareTables(OTUdTree &tree, DWMain &dw) {
  OBModel &m = tree.context.model;
  touched.clear();
  // The modules whose debug data points into changed code or data.
  std::set<CMPosition> modules;
  for (CMPosition p = m.debugRelocations.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const OBRelocation *r = OBRelocationList::at(p);
    if (!targetOf(tree, r).sub)
      continue;
    if (const OBSectionSub *piece = OBSectionSubList::at(r->piece))
      modules.insert(piece->ss_module);
  }
  // In the order of the debug pieces, so that the tables come out the same every run.
  std::set<CMPosition> expanded;
  for (CMPosition p = m.debugPieces.getHeadPosition(); p; p = p->next) {
    const OBSectionSub *piece = OBSectionSubList::at(p);
    if (!piece || !modules.count(piece->ss_module) || !expanded.insert(piece->ss_module).second)
      continue;
    if (!dw.expandSpecifiedSection(piece->ss_module))
      return false;
  }
  dw.indexRelocations();
  for (CMPosition p = m.debugPieces.getHeadPosition(); p; p = p->next) {
    DWManager *d = debugManager(OBSectionSubList::at(p));
    if (!d || !modules.count(d->ss_module))
      continue;
    touched.insert(d);
    if (!dw.expandCodePiece(d))
      return false;
  }
  return true;
}

void OTUdDbgPhase::walkInformation(OTUdTree &tree, DWMain &dw) {
  DWInformationList &info = dw.dm_info;
  bool deleted = false;
  for (size_t e = 0; e < info.il_entries.size(); ++e) {
    checkInterrupt();
    DWInformation &entry = info.il_entries[e];
    if (entry.isDeleted() || !touched.count(entry.manager) ||
        (entry.tag != TAG_subprogram && entry.tag != TAG_label && entry.tag != TAG_variable))
      continue;
    for (const DWAttributeRelocation &a : entry.relocations) {
      if (a.attribute != AT_low_pc && a.attribute != AT_location)
        continue;
      Target t = targetOf(tree, a.relocation);
      uint32_t to = 0;
      if (!t.sub || newOffset(tree, t.sub, t.at(), false, to) != -1)
        break;
      // What it describes was removed: the entry goes with its subtree.
      info.editDeleteInfo(int32_t(e), 0);
      deleted = true;
      break;
    }
  }
  if (deleted) {
    dw.dm_pubnames.removeDeclarations(info);
    dw.dm_pubtypes.removeDeclarations(info);
  }
}

void OTUdDbgPhase::updateLineList(OTUdTree &tree, DWLine &program) {
  std::vector<DWlnOpcode> &rows = DWMain::instance().dm_lines.ll_rows;
  Target base;
  uint32_t newBase = 0;
  int32_t sequence = -1; // the set-address row of the sequence being changed
  bool kept = false;     // a row of it other than its end stays
  auto dropSequence = [&](int32_t end) {
    for (int32_t k = sequence; k <= end; ++k)
      rows[size_t(k)].status |= DW_ROW_DELETED;
    rows[size_t(sequence)].status |= DW_ROW_SUPPRESSED;
    if (rows[size_t(sequence)].relocation)
      rows[size_t(sequence)].relocation->status |= 1;
  };
  for (int32_t i = program.firstRow; i >= 0 && i <= program.lastRow; ++i) {
    checkInterrupt();
    DWlnOpcode &row = rows[size_t(i)];
    if (row.setAddr) {
      base = Target();
      sequence = -1;
      kept = false;
      if (!row.relocation || (row.relocation->status & 1))
        continue;
      base = targetOf(tree, row.relocation);
      if (!base.sub)
        continue;
      uint32_t target = 0;
      sequence = i;
      if (!newTarget(tree, base, target, newBase)) {
        // Its code is gone: so is the sequence.
        for (int32_t k = i; k <= program.lastRow; ++k)
          if (rows[size_t(k)].status & DW_ROW_END_SEQUENCE) {
            dropSequence(k);
            break;
          }
        base = Target();
        continue;
      }
      // Row addresses are relative to the relocation's target.
      newBase = target;
    }
    if (!base.sub || (row.status & (DW_ROW_DELETED | DW_ROW_SUPPRESSED)))
      continue;
    bool end = (row.status & DW_ROW_END_SEQUENCE) != 0;
    uint32_t old = base.at() + row.address, to = 0;
    int code = newOffset(tree, base.sub, old, end, to);
    if (code == 0 && stopAtUntranslatableRow) {
      if (ex_investigate("DW_ERROR_OUT", 0))
        CM_INTERNAL_ERROR(8141, "Illegal debug_line information", "updateDebugLineOneObject");
      return;
    }
    if (code == -1) {
      row.status |= DW_ROW_DELETED;
      if (row.setAddr)
        row.address = 0;
    } else if (code == 1 && to >= newBase) {
      row.address = to - newBase;
    }
    kept = kept || (!end && !(row.status & DW_ROW_DELETED));
    if (end && sequence >= 0 && !kept)
      dropSequence(i);
    if (end)
      base = Target();
  }
}

void OTUdDbgPhase::updateFrames(OTUdTree &tree, DWMain &dw) {
  DWFrameCieList &frames = dw.dm_frames;
  bool big = DWManager::bigEndian();
  for (size_t i = 0; i < frames.fl_records.size(); ++i) {
    checkInterrupt();
    DWFrameRecord &fde = frames.fl_records[i];
    if (fde.cie || fde.deleted || !touched.count(fde.manager) || fde.size < 16)
      continue;
    const OBRelocation *location = nullptr;
    for (const OBRelocation *r : fde.manager->dm_relocations)
      if (!(r->status & 1) && r->offset() == fde.offset + 8)
        location = r;
    Target t = targetOf(tree, location);
    if (!t.sub)
      continue;
    uint32_t start = 0, end = 0;
    int code = newOffset(tree, t.sub, t.at(), false, start);
    Bytes b(fde.manager->dm_bytes, big);
    uint32_t range = b.u32(fde.offset + 12);
    if (code == -1 ||
        (code == 1 && newOffset(tree, t.sub, t.at() + range, true, end) == 1 && end == start)) {
      // The function is gone.
      frames.deleteFde(int32_t(i));
      continue;
    }
    if (code != 1)
      continue;
    if (end > start && end - start != range)
      put32(fde.manager->dm_bytes, fde.offset + 12, end - start, big);
    // The advances inside the function follow its code.
    int32_t cie = frames.cieOf(int32_t(i));
    uint32_t factor =
        cie < 0 ? 0 : dwCieCodeAlignment(fde.manager->dm_bytes, frames.fl_records[size_t(cie)].offset, big);
    std::vector<uint8_t> out;
    auto moved = [&](uint32_t offset, uint32_t &to) {
      return newOffset(tree, t.sub, offset, true, to) == 1;
    };
    if (dwReencodeAdvances(fde.manager->dm_bytes, fde.offset, fde.size, factor, big, t.at(), moved,
                           out) &&
        !std::equal(out.begin(), out.end(), fde.manager->dm_bytes.begin() + fde.offset,
                    fde.manager->dm_bytes.begin() + fde.offset + fde.size))
      fde.replacement = std::move(out);
  }
}

void OTUdDbgPhase::updateAranges(OTUdTree &tree, DWManager &piece) {
  if (!piece.ss_contents)
    return;
  bool big = DWManager::bigEndian();
  std::vector<uint8_t> bytes(piece.ss_contents->getSize());
  if (!bytes.empty())
    piece.ss_contents->getAt(0, uint32_t(bytes.size()), bytes.data());
  std::map<uint32_t, OBRelocation *> relocations;
  for (OBRelocation *r : piece.dm_relocations)
    if (!(r->status & 1))
      relocations[r->offset()] = r;
  // Tuples that cover only removed code go; their relocations with them.
  std::vector<uint8_t> out;
  std::map<OBRelocation *, int64_t> moves;
  bool changed = false;
  uint32_t o = 0;
  while (o + 12 <= bytes.size()) {
    checkInterrupt();
    Bytes b(bytes, big);
    uint32_t length = b.u32(o), size = b.u8(o + 10);
    uint64_t setEnd = uint64_t(o) + 4 + length;
    if (length < 8 || setEnd > bytes.size() || (size != 2 && size != 4)) {
      // A set this reader does not know: the rest stays as it is.
      for (auto &r : relocations)
        if (r.first >= o)
          moves[r.second] = r.first - o + out.size();
      out.insert(out.end(), bytes.begin() + o, bytes.end());
      break;
    }
    uint32_t setOut = uint32_t(out.size());
    uint32_t first = o + 12;
    while ((first - o) % (2 * size))
      ++first;
    for (auto &r : relocations)
      if (r.first >= o && r.first < first)
        moves[r.second] = setOut + (r.first - o);
    out.insert(out.end(), bytes.begin() + o, bytes.begin() + first);
    for (uint32_t t = first; t + 2 * size <= setEnd; t += 2 * size) {
      uint32_t start = size == 4 ? b.u32(t) : b.u16(t), n = size == 4 ? b.u32(t + 4) : b.u16(t + 2);
      auto found = relocations.find(t);
      OBRelocation *r = found == relocations.end() ? nullptr : found->second;
      Target target = targetOf(tree, r);
      if (target.sub && n && !updateRange(tree, target, *r, start, n)) {
        r->status |= 1;
        changed = true;
        continue;
      }
      changed = changed || settled.count(r);
      if (r)
        moves[r] = out.size();
      size_t at = out.size();
      out.insert(out.end(), bytes.begin() + t, bytes.begin() + t + 2 * size);
      if (size == 4)
        put32(out, uint32_t(at + 4), n, big);
      else
        put16(out, uint32_t(at + 2), n, big);
    }
    put32(out, setOut, uint32_t(out.size() - setOut - 4), big);
    o = uint32_t(setEnd);
  }
  if (o < bytes.size() && o + 12 > bytes.size()) {
    for (auto &r : relocations)
      if (r.first >= o)
        moves[r.second] = r.first - o + out.size();
    out.insert(out.end(), bytes.begin() + o, bytes.end());
  }
  if (!changed)
    return;
  for (OBRelocation *r : piece.dm_relocations) {
    if (r->status & 1)
      continue;
    auto found = moves.find(r);
    if (found == moves.end()) {
      r->status |= 1;
      continue;
    }
    uint32_t from = r->offset();
    for (uint32_t i = 0, k = r->chainLength(); i < k; ++i)
      r->items[i].offset = r->items[i].offset - from + uint32_t(found->second);
  }
  dwReplaceContents(&piece, out);
}

CMPosition OTUdDbgPhase::sectionSymbolOf(OTUdTree &tree, const OTUdSubNode &sub) {
  auto found = sectionSymbols.find(&sub);
  if (found != sectionSymbols.end())
    return found->second;
  CMPosition symbol = nullptr;
  for (CMPosition p = tree.context.model.symbols.list().getHeadPosition(); p && !symbol; p = p->next) {
    checkInterrupt();
    const OBSymbol *s = OBSymbolList::at(p);
    if (s && s->getType() == STT_SECTION && s->sy_sectionKind == 0 &&
        s->sy_piece == sub.piecePosition && !(s->sy_status & (OB_SYM_DELETE | OB_SYM_OPT_DELETE)))
      symbol = p;
  }
  return sectionSymbols[&sub] = symbol;
}

void OTUdDbgPhase::updateRanges(OTUdTree &tree, DWManager &piece) {
  std::map<uint32_t, OBRelocation *> relocations;
  for (OBRelocation *r : piece.dm_relocations)
    if (!(r->status & 1) && r->items && r->chainLength() == 1)
      relocations[r->offset()] = r;
  for (auto &entry : relocations) {
    checkInterrupt();
    // An entry: a begin and an end address, each relocated, at an 8-byte boundary.
    auto end = relocations.find(entry.first + 4);
    if (entry.first % 8 || end == relocations.end() || settled.count(entry.second))
      continue;
    Target b = targetOf(tree, entry.second), e = targetOf(tree, end->second);
    if (!b.sub || b.sub != e.sub)
      continue;
    int64_t s = b.at(), t = e.at();
    const OTUdSymNode *first = nullptr, *last = nullptr;
    for (const auto &node : b.sub->changes) {
      if (node->oldStart >= t)
        break;
      if (node->oldStart >= s && !first)
        first = node.get();
      if (first)
        last = node.get();
    }
    if (!first || t <= s)
      continue;
    int64_t newStart = s + (int64_t(first->newStart) - first->oldStart);
    int64_t endReference = std::min<int64_t>(last->oldEnd(), t);
    if (int64_t(last->newStart) + last->newSize + (t - endReference) - newStart != 0)
      continue;
    // Nothing of it is left: both ends name the place where its code was.
    emptyEntry(tree, *b.sub, first->newStart, *entry.second, *end->second);
  }
}

bool OTUdDbgPhase::emptyEntry(OTUdTree &tree, OTUdSubNode &sub, uint32_t to, OBRelocation &begin,
                              OBRelocation &end) {
  // Through the section symbol: a deleted symbol's relocations go with it.
  CMPosition symbol = sectionSymbolOf(tree, sub);
  if (!symbol || (sub.section && sub.section->newAddress + sub.newOffset + to == 0))
    return false;
  for (OBRelocation *r : {&begin, &end}) {
    r->items[0].symbol = symbol;
    r->items[0].addend = int32_t(to);
    settled.insert(r);
  }
  return true;
}

void OTUdDbgPhase::updateLocations(OTUdTree &tree, DWManager &piece) {
  std::map<uint32_t, OBRelocation *> relocations;
  for (OBRelocation *r : piece.dm_relocations)
    if (!(r->status & 1) && r->items && r->chainLength() == 1)
      relocations[r->offset()] = r;
  for (auto &entry : relocations) {
    checkInterrupt();
    auto end = relocations.find(entry.first + 4);
    if (end == relocations.end() || settled.count(entry.second) || settled.count(end->second))
      continue;
    Target b = targetOf(tree, entry.second);
    uint32_t to = 0;
    if (!b.sub)
      continue;
    // Code that is gone: the entry keeps its place in the list and covers nothing.
    const OTUdSymNode *own = b.sectionSymbol ? nullptr : tree.findSymNode(*b.sub, b.symbol);
    if (own && (own->flags & OT_NODE_DELETED))
      to = own->newStart;
    else if (newOffset(tree, b.sub, b.at(), false, to) != -1 ||
             newOffset(tree, b.sub, b.at(), true, to) != 1)
      continue;
    emptyEntry(tree, *b.sub, to, *entry.second, *end->second);
  }
}

bool OTUdDbgPhase::updateRange(OTUdTree &tree, const Target &t, OBRelocation &r,
                               uint32_t start, uint32_t &length) {
  const auto &changes = t.sub->changes;
  int64_t s = int64_t(t.at()) + start, e = s + length;
  // The first and last changes inside the range.
  const OTUdSymNode *first = nullptr, *last = nullptr;
  for (const auto &node : changes) {
    if (node->oldStart >= e)
      break;
    if (node->oldStart >= s && !first)
      first = node.get();
    if (first)
      last = node.get();
  }
  if (!first)
    return true;
  int64_t newStart = s + (int64_t(first->newStart) - first->oldStart);
  int64_t endReference = std::min<int64_t>(last->oldEnd(), e);
  int64_t newLength = int64_t(last->newStart) + last->newSize + (e - endReference) - newStart;
  if (newLength <= 0)
    return false;
  uint32_t newBase = 0;
  if (!t.sectionSymbol && newOffset(tree, t.sub, t.base, false, newBase) != 1)
    return true;
  length = uint32_t(newLength);
  r.items[0].addend = int32_t(newStart - newBase - start);
  settled.insert(&r);
  return true;
}

void OTUdDbgPhase::updateAddends(OTUdTree &tree, DWMain &) {
  OBModel &m = tree.context.model;
  for (CMPosition p = m.debugRelocations.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBRelocation *r = OBRelocationList::at(p);
    if (settled.count(r))
      continue;
    Target t = targetOf(tree, r);
    if (!t.sub || t.addend == 0)
      continue;
    // An end address: the new size.
    if (t.addend > 0 && t.sectionSymbol && uint32_t(t.addend) == t.sub->oldSize) {
      r->items[0].addend = int32_t(t.sub->newSize);
      continue;
    }
    if (t.addend > 0 && !t.sectionSymbol && uint32_t(t.addend) == t.size) {
      if (const OTUdSymNode *node = tree.findSymNode(*t.sub, t.symbol))
        r->items[0].addend = int32_t(node->newSize);
      continue;
    }
    uint32_t to = 0, newBase = 0;
    if (newTarget(tree, t, to, newBase))
      r->items[0].addend = int32_t(int64_t(to) - newBase);
  }
}
