/*
 * Remembers each input relocation table as a record in an offset tree and turns one chain at a
 * time back into a relocation when a walk asks for it. makeRelocationTable checks a table through
 * the owner's decodeEntries and appends its record. getNext and getAt go through getRelocation,
 * which has selectReloadInfo make the right table current and then decodes into one shared header
 * and item buffer. rx_current and rx_table must describe the same table, so a failed reload or the
 * loss of the current record resets rx_current. replaceOriginalVodList ends this by decoding every
 * table into an ordinary list.
 */
#include "OB/OBRelocationListEx.h"

#include "CM/CMByteOrder.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "IO/IOFile.h"
#include "OB/OBElfHeader.h"
#include "OB/OBModule.h"
#include "OB/OBSectionList.h"

#include <cstdio>
#include <new>
#include <sys/stat.h>

namespace {
const char *moduleFile(CMPosition module) {
  const OBModule *m = OBModuleList::at(module);
  return m && m->getFileName() ? m->getFileName() : "";
}

// Looked up at each decode, not recorded, so the bounds check follows the piece's size at that
// moment.
uint32_t pieceSizeOf(CMPosition piece) {
  const OBSectionSub *p = OBSectionSubList::at(piece);
  return p ? static_cast<uint32_t>(p->sb_size) : 0;
}

uint32_t symbolCountOf(CMPosition module) {
  const OBModule *m = OBModuleList::at(module);
  return m ? m->md_symbolCount : 0;
}
} // namespace

// The tree's payload is a raw ReloadInfo that info() casts back, so the struct must stay plain
// data; addends and kept bytes are therefore reached by index.
OBRelocationListEx::OBRelocationListEx(OBRelocationList &owner)
    : rx_owner(owner), rx_tree(50, 8, 4, sizeof(ReloadInfo)) {}

OBRelocationListEx::~OBRelocationListEx() { removeAll(); }

void OBRelocationListEx::removeAll() {
  rx_tree.clear();
  rx_current = nullptr;
  rx_mark = 0;
  rx_module = nullptr;
  if (rx_file && rx_file->isOpen())
    rx_file->ioClose();
  rx_file.reset();
  rx_openName.clear();
  // Swapping with an empty vector gives the memory back, which clear() alone would not do.
  std::vector<uint8_t>().swap(rx_table);
  std::vector<OBRelocationItem>().swap(rx_items);
  rx_addends.clear();
  rx_kept.clear();
}

int OBRelocationListEx::makeRelocationTable(CMPosition module, CMPosition piece,
                                            uint32_t pieceSize, uint32_t entrySize,
                                            uint32_t count, int kind, const uint8_t *buffer,
                                            uint64_t bufferSize, uint64_t offset,
                                            uint32_t symbolCount, int64_t fileOffset) {
  if (count == 0)
    return 0;
  if (kind != 2 && kind != 3)
    CM_INTERNAL_ERROR(7057, "Not support relocation section name",
                      "OBRelocationListEx::makeRelocationTable()");
  uint32_t needed = kind == 2 ? 12 : 8;
  if (entrySize < needed || offset + uint64_t(entrySize) * count > bufferSize)
    return 2200;
  // The table is checked now, while its bytes are at hand, so that a link reports what an
  // ordinary one does; only the record is kept.
  std::vector<OBRelocationItem> items;
  std::vector<int32_t> addends;
  try {
    items.resize(count);
    // decodeEntries takes these addends out of the fields and clears them, so they have to be
    // captured during this first decode.
    if (kind == 3 && obLinkMachine() == 173)
      addends.resize(count);
  } catch (const std::bad_alloc &) {
    return 3320;
  }
  uint32_t chains = 0;
  int result = rx_owner.decodeEntries(module, piece, pieceSize, entrySize, count, kind,
                                      buffer + offset, symbolCount, items.data(), &chains,
                                      nullptr, addends.empty() ? nullptr : addends.data());
  if (result)
    return result;
  // Entries after the last chain that closes form no relocation.
  uint32_t used = count;
  // With 12-byte entries, if the last two of five are still marked continued, used drops to 3 and
  // the record covers 36 bytes. The last remembered entry therefore closes its chain.
  while (used > 0 && items[used - 1].continued)
    --used;
  ReloadInfo record{};
  record.module = module;
  record.piece = piece;
  record.size = used * entrySize;
  record.entrySize = entrySize;
  record.fileOffset = fileOffset < 0 ? 0 : static_cast<uint32_t>(fileOffset);
  record.kept = -1;
  if (fileOffset < 0) {
    try {
      rx_kept.emplace_back(buffer + offset, buffer + offset + record.size);
    } catch (const std::bad_alloc &) {
      return 3320;
    }
    record.kept = static_cast<int32_t>(rx_kept.size() - 1);
  }
  CMOffsetTree::Position last = rx_tree.last();
  // Tables lie end to end: after tables of 24 and 36 bytes the next one starts at 60. getNext
  // relies on there being no gaps.
  record.start = last ? info(last)->start + info(last)->size : 0;
  record.addends = -1;
  if (!addends.empty()) {
    record.addends = static_cast<int32_t>(rx_addends.size());
    rx_addends.push_back(std::move(addends));
  }
  struct stat st;
  // If stat fails the size stays -1, which no real file matches, so a later read from the file is
  // refused with 3303.
  record.fileSize = -1;
  record.fileTime = 0;
  if (::stat(moduleFile(module), &st) == 0) {
    record.fileSize = st.st_size;
    record.fileTime = st.st_mtime;
  }
  rx_tree.insert(static_cast<int32_t>(record.start), &record);
  rx_owner.rl_itemCount += count;
  return 0;
}

// Position 1 is byte 0 of the first table. That table is read only if it is not already the
// current one.
uint32_t OBRelocationListEx::getHeadPosition() {
  CMOffsetTree::Position first = rx_tree.begin();
  if (!first)
    return 0;
  if (rx_current != first) {
    rx_current = first;
    if (!reloadVodInfo()) {
      rx_current = nullptr;
      rx_module = nullptr;
      return 0;
    }
  }
  return 1;
}

OBRelocation *OBRelocationListEx::getNext(uint32_t &position) {
  uint32_t length = 0;
  OBRelocation *h = getRelocation(position, &length);
  if (!h)
    return nullptr;
  position += length;
  // This only looks the next position up, so the following table is not read until it is visited.
  // With one 24-byte table of two single-entry chains, the position goes 1, 13, 25; offset 24 is
  // outside the table, so it becomes 0.
  CMOffsetTree::Position holder = rx_tree.findFloor(static_cast<int32_t>(position - 1));
  if (!holder || position - 1 >= info(holder)->start + info(holder)->size)
    position = 0;
  return h;
}

OBRelocation *OBRelocationListEx::getAt(uint32_t position) {
  uint32_t length = 0;
  return getRelocation(position, &length);
}

int OBRelocationListEx::selectReloadInfo(uint32_t offset) {
  // Neighbouring chains usually share a table, and this path spares them both the tree search and
  // the read.
  if (rx_current) {
    const ReloadInfo *r = info(rx_current);
    if (r->start <= offset && offset < r->start + r->size)
      return 1;
  }
  CMOffsetTree::Position holder = rx_tree.findFloor(static_cast<int32_t>(offset));
  if (!holder || offset >= info(holder)->start + info(holder)->size)
    return 0;
  // reloadVodInfo reads the record through rx_current, so it has to be set first. It is cleared
  // again on failure, or the shortcut above would accept a table that was never loaded.
  rx_current = holder;
  if (!reloadVodInfo()) {
    rx_current = nullptr;
    rx_module = nullptr;
    return 0;
  }
  return 1;
}

void OBRelocationListEx::readTable(const ReloadInfo &record, std::vector<uint8_t> &buffer) {
  if (record.kept >= 0) {
    buffer = rx_kept[record.kept];
    return;
  }
  const char *path = moduleFile(record.module);
  if (!rx_file) {
    rx_file.reset(new (std::nothrow) IOFileWithErrorHandler);
    if (!rx_file)
      CMMessage::putMessage(3320);
    rx_file->io_str_command = "input";
  }
  // The open file is reused while consecutive tables come from the same path; a different path
  // closes it first.
  if (!rx_file->isOpen() || rx_openName != path) {
    if (rx_file->isOpen())
      rx_file->ioClose();
    rx_openName.clear();
    if (!rx_file->ioOpen(path, "rb"))
      CMMessage::putMessage(3300, path);
    rx_openName = path;
    ++rx_opens;
  }
  // A file changed since it was loaded no longer holds the table.
  struct stat st;
  if (::stat(path, &st) != 0 || st.st_size != record.fileSize || st.st_mtime != record.fileTime)
    CMMessage::putMessage(3303, path);
  try {
    buffer.resize(record.size);
  } catch (const std::bad_alloc &) {
    CMMessage::putMessage(3320);
  }
  if (rx_file->ioSeek(static_cast<long>(record.fileOffset), SEEK_SET) < 0 ||
      rx_file->ioRead2(buffer.data(), record.size) != record.size)
    CMMessage::putMessage(3303, path);
}

int OBRelocationListEx::reloadVodInfo() {
  if (!rx_current)
    return 0;
  const ReloadInfo &record = *info(rx_current);
  rx_module = record.module;
  readTable(record, rx_table);
  return 1;
}

int OBRelocationListEx::decode(const ReloadInfo &record, const uint8_t *table, uint32_t e,
                               uint32_t count, OBRelocationItem *items) {
  uint32_t chains = 0;
  // The addend table has one value per entry, so the byte offset is divided down: e = 24 with
  // 8-byte entries starts at addend 3.
  const int32_t *addends =
      record.addends >= 0 ? rx_addends[record.addends].data() + e / record.entrySize : nullptr;
  return rx_owner.decodeEntries(record.module, record.piece, pieceSizeOf(record.piece),
                                record.entrySize, count, record.entrySize == 12 ? 2 : 3,
                                table + e, symbolCountOf(record.module), items, &chains, addends,
                                nullptr);
}

OBRelocation *OBRelocationListEx::getRelocation(uint32_t position, uint32_t *length) {
  *length = 0;
  if (position == 0)
    return nullptr;
  uint32_t q = position - 1;
  if (!selectReloadInfo(q))
    return nullptr;
  const ReloadInfo &record = *info(rx_current);
  uint32_t e = q - record.start;
  // A position inside an entry is no chain start and gives null.
  if (e % record.entrySize)
    return nullptr;
  // The chain runs to the first entry that closes it; the table ends every chain.
  bool qk500 = obLinkMachine() == 36;
  uint32_t n = 1;
  for (uint32_t at = e;; at += record.entrySize, ++n) {
    if (qk500)
      checkInterrupt();
    uint8_t type = rx_table[at + 4];
    // Whether a chain goes on is read from the raw type byte, before decoding, to learn how many
    // entries to decode. Type 129 (0x81) continues a chain under the top-bit rule but closes it
    // under the 224 rule.
    bool more = qk500 ? type >= 224 : (type & 0x80) != 0;
    // Stops when the next entry would not fit: in a 36-byte table of 12-byte entries, at = 12 may
    // go on (36 > 36 is false), while at = 24 may not (48 > 36).
    if (!more || at + 2 * record.entrySize > record.size)
      break;
  }
  // The buffer only grows, and growing may move it, so the header takes its pointer after this
  // step.
  if (rx_items.size() < n) {
    try {
      rx_items.resize(n);
    } catch (const std::bad_alloc &) {
      CMMessage::putMessage(3320);
      return nullptr;
    }
  }
  // The length is set only once decoding succeeds, so a caller that gets null also sees length 0.
  if (decode(record, rx_table.data(), e, n, rx_items.data()))
    return nullptr;
  *length = n * record.entrySize;
  // The header is shared by all visits; resetting it keeps status or item ownership set during the
  // last visit from leaking into this one.
  rx_header = OBRelocation();
  rx_header.piece = record.piece;
  rx_header.module = record.module;
  rx_header.items = rx_items.data();
  rx_header.optimiserReference = rx_owner.form() == OBRelocationList::FULL ? 0xFFFFFFFF : 0;
  return &rx_header;
}

void OBRelocationListEx::markEnd() { rx_mark = rx_tree.size(); }

// Tables are appended at the end, so dropping the last record until the marked count is reached
// removes just those added since markEnd.
void OBRelocationListEx::rollbackToMark() {
  while (rx_tree.size() > rx_mark) {
    checkInterrupt();
    CMOffsetTree::Position last = rx_tree.last();
    if (last == rx_current) {
      rx_current = nullptr;
      rx_module = nullptr;
    }
    int32_t addends = info(last)->addends;
    // A side table is popped only when it is the last in its vector; removing one from the middle
    // would shift the indexes held by other records.
    if (addends >= 0 && static_cast<size_t>(addends) + 1 == rx_addends.size())
      rx_addends.pop_back();
    int32_t kept = info(last)->kept;
    if (kept >= 0 && static_cast<size_t>(kept) + 1 == rx_kept.size())
      rx_kept.pop_back();
    rx_tree.erase(last);
  }
}

// Survivors are copied out, since clearing the tree destroys the payloads, and reinserted with new
// starts. Positions obtained earlier are no longer valid. Entries of rx_addends and rx_kept stay
// in place, so the survivors' indexes still hold.
void OBRelocationListEx::removePiece(CMPosition piece) {
  std::vector<ReloadInfo> kept;
  uint32_t index = 0, mark = rx_mark;
  for (CMOffsetTree::Position p = rx_tree.begin(); p; p = rx_tree.next(p), ++index) {
    checkInterrupt();
    // The mark counts tables, so it drops by one for each removed table before it: with a mark of
    // 3 and tables 1 and 4 removed, it becomes 2.
    if (info(p)->piece != piece)
      kept.push_back(*info(p));
    else if (index < rx_mark)
      --mark;
  }
  if (kept.size() == rx_tree.size())
    return;
  rx_tree.clear();
  rx_current = nullptr;
  rx_module = nullptr;
  rx_mark = mark;
  uint32_t start = 0;
  // Tables of 24, 36 and 48 bytes that lose the middle one end up starting at 0 and 24.
  for (ReloadInfo &record : kept) {
    record.start = start;
    start += record.size;
    rx_tree.insert(static_cast<int32_t>(record.start), &record);
  }
}

int OBRelocationListEx::replaceOriginalVodList(OBRelocationList &list) {
  std::vector<uint8_t> buffer;
  for (CMOffsetTree::Position p = rx_tree.begin(); p; p = rx_tree.next(p)) {
    checkInterrupt();
    const ReloadInfo &record = *info(p);
    readTable(record, buffer);
    const int32_t *addends = record.addends >= 0 ? rx_addends[record.addends].data() : nullptr;
    int result = list.makeRelocationTable(
        record.module, record.piece, pieceSizeOf(record.piece), record.entrySize,
        record.size / record.entrySize, record.entrySize == 12 ? 2 : 3, buffer.data(),
        buffer.size(), 0, symbolCountOf(record.module), addends);
    if (result) {
      if (result == 3320)
        CMMessage::putMessage(3320);
      return 0;
    }
  }
  // The records go only after every table was decoded; a failure returns earlier and leaves them
  // in place.
  removeAll();
  return 1;
}
