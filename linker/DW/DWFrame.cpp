#include "DW/DWFrame.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "DW/DWDefs.h"
#include "DW/DWTables.h"
#include "OB/OBRelocationList.h"

using namespace dw;

int DWFrameCieList::createCie(DWManager *piece) {
  if (piece->isExpanded())
    return 1;
  Bytes b(piece->dm_bytes, DWManager::bigEndian());
  piece->dm_firstEntry = -1;
  uint32_t o = 0;
  while (o < b.size) {
    checkInterrupt();
    uint32_t length = b.u32(o);
    if (!b.ok || length == 0xFFFFFFFF || uint64_t(o) + 4 + length > b.size)
      return dwDamaged(piece);
    DWFrameRecord r;
    r.manager = piece;
    r.offset = o;
    r.size = 4 + length;
    r.cie = length >= 4 && b.u32(o + 4) == 0xFFFFFFFF;
    fl_records.push_back(r);
    int32_t index = int32_t(fl_records.size() - 1);
    if (piece->dm_firstEntry < 0)
      piece->dm_firstEntry = index;
    piece->dm_lastEntry = index;
    o += r.size;
  }
  piece->dm_expanded = true;
  return 1;
}

int32_t DWFrameCieList::findFde(const DWManager *piece, const OBRelocation *relocation) const {
  for (int32_t i = piece->dm_firstEntry; i >= 0 && i <= piece->dm_lastEntry; ++i) {
    const DWFrameRecord &r = fl_records[size_t(i)];
    if (!r.cie && relocation->offset() == r.offset + 8)
      return i;
  }
  return -1;
}

void DWFrameCieList::deleteFde(int32_t fde) {
  if (fde < 0)
    CM_INTERNAL_ERROR(3702, "parameter p_FdePos is null.", "(DWFrameFdeList::deleteFde)");
  DWFrameRecord &r = fl_records[size_t(fde)];
  r.deleted = true;
  for (OBRelocation *x : r.manager->dm_relocations)
    if (x->offset() >= r.offset && x->offset() < r.offset + r.size)
      x->status |= 1;
}

int DWFrameCieList::writeFrame(DWManager *piece, std::vector<uint8_t> &out,
                               std::vector<std::pair<OBRelocation *, int64_t>> &moves) {
  out.clear();
  for (int32_t i = piece->dm_firstEntry; i >= 0 && i <= piece->dm_lastEntry; ++i) {
    checkInterrupt();
    DWFrameRecord &r = fl_records[size_t(i)];
    r.newOffset = uint32_t(out.size());
    if (r.deleted)
      continue;
    out.insert(out.end(), piece->dm_bytes.begin() + r.offset,
               piece->dm_bytes.begin() + r.offset + r.size);
  }
  for (OBRelocation *x : piece->dm_relocations) {
    if (x->status & 1)
      continue;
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
