/*
 * Edits the big-endian optimisation information of a module's units in place, removing entries
 * with excluded names or moving fields to a new name. Both entry points copy a unit's bytes into a
 * vector, have checkFrame validate header and directory into a Walk, let walkEntries hand entries
 * and their name fields to a callback, and store the result in the unit. Deletion gathers areas
 * during the walk and compacts afterwards, and renaming inserts the new name last, so positions
 * hold while entries are read. rebuildImage comes after that, because it joins the units' bytes
 * into the image that they view from then on.
 */
#include "OT/in_iopedit.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "CM/CMByteOrder.h"
#include "OB/OBModule.h"
#include "OB/OBSymbolList.h"
#include "OT/in_cainf.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {
// Reads without a bound check, so a caller must have made sure that four bytes lie at `at`;
// checkFrame and the length test in walkEntries do that for the places read here.
uint32_t get4(const std::vector<uint8_t> &info, uint64_t at) { return in_be4(info.data() + at); }
// Stores the highest byte first whatever the host's order: 0x01020304 becomes 01 02 03 04, as the
// shift runs 24, 16, 8, 0.
void set4(std::vector<uint8_t> &info, uint64_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    info[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// A name field of an entry: its place in the information, its kind (0 section, 1 symbol)
// and whether an excluded name there removes the entry.
struct NameField {
  // Offset in the information of a four-byte index into the String block, not of the characters
  // themselves.
  uint64_t at;
  int kind;
  bool tested;
  // Such a field has kind 1 but may hold a section's name, so renameInUnit can take it in mode 0
  // too.
  bool label = false; // the label of a code-layout record
};

// Where a block lies: offset, size and the place of its directory entry.
struct BlockPlace {
  // As found by checkFrame; the compaction reads the current size from the directory instead,
  // since it changes there with each removed area.
  uint32_t offset = 0, size = 0;
  uint64_t entry = 0;
  bool present = false;
};

// One unit's information with its header, directory and Module block checked.
struct Walk {
  // A reference, so edits through the Walk land in the caller's vector. An insertion may
  // reallocate it, so pointers into the bytes must not be kept across one.
  std::vector<uint8_t> &info;
  const char *unit;
  const char *file; // the place text's file for the block texts
  uint8_t version = 0, language = 0, flagsA = 0;
  uint16_t entrySize = 0;
  uint32_t directoryOffset = 0, directoryCount = 0;
  // Indexed by block id; an absent block keeps size 0. If two directory entries share a recognised
  // id, the later one stands here.
  BlockPlace blocks[256];
};

// The unreachable mark makes it a precondition that CM_INTERNAL_ERROR does not return; the code
// behind each check relies on that.
[[noreturn]] void fail(int code, const std::string &text, const char *label) {
  CM_INTERNAL_ERROR(code, text.c_str(), label);
  __builtin_unreachable();
}

// Blocks with other ids are checked for bounds but not recorded, so they are not walked; their
// directory entries are still kept and shifted.
bool recognised(uint8_t id) {
  static const uint8_t ids[] = {0x00, 0x01, 0x11, 0x30, 0x31, 0x32, 0x33, 0x36, 0x37, 0x40,
                                0x43, 0x44, 0x45, 0x48, 0x49, 0x4A, 0x4E, 0x4F, 0x51, 0x52,
                                0x53, 0x55, 0x61, 0x75, 0x76, 0xC3, 0xC5, 0xC6, 0xD0, 0xE2};
  return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

// Header, directory and Module block (internal errors 8852, 8853, 8854, 8856, 8857).
void checkFrame(Walk &w, const char *headLabel) {
  const std::vector<uint8_t> &info = w.info;
  // The sixteen bytes hold magic, version, language, entry size, directory offset and directory
  // count, so the header reads below depend on this test.
  if (info.size() < 16)
    fail(8852, "Illegal: minimum size of addition information header", w.unit);
  if (std::memcmp(info.data(), "\x7FOPT", 4) != 0)
    fail(8852, "Illegal IOP Format(Bad Magic Number)", w.unit);
  w.version = info[4];
  w.language = info[5];
  w.entrySize = static_cast<uint16_t>((info[6] << 8) | info[7]);
  w.directoryOffset = get4(info, 8);
  w.directoryCount = get4(info, 12);
  if (w.version <= 2)
    fail(8852, "version number in the IOP header part is unjust.", headLabel);
  if (w.language < 1 || w.language > 6)
    fail(8852, "Illegal Language of IOP information header part.", headLabel);
  // An entry needs ten bytes: 0xFF, the id, four of offset and four of size. The end is computed
  // in 64 bits, as in 32 it could wrap and pass. A directory at 16 with three entries of 10 needs
  // 46 bytes.
  if (w.entrySize < 10 ||
      uint64_t(w.directoryOffset) + uint64_t(w.directoryCount) * w.entrySize > info.size())
    fail(8853, "Illegal: termination position of the IOP information.: Buffer Pointer Overflow!",
         w.unit);
  for (uint32_t k = 0; k < w.directoryCount; ++k) {
    checkInterrupt();
    uint64_t at = w.directoryOffset + uint64_t(k) * w.entrySize;
    if (info[at] != 0xFF)
      fail(8854, "IOP information block header value (0xFF) is unjust.", w.unit);
    uint8_t id = info[at + 1];
    uint32_t offset = get4(info, at + 2), size = get4(info, at + 6);
    // Since size 0 is refused here, a size of 0 met after the compaction means a block that the
    // deletion emptied.
    if (size == 0 || uint64_t(offset) + size > info.size())
      fail(8853,
           "IOP information block head position and the termination position contradict.: "
           "Buffer Pointer Overflow!",
           w.unit);
    if (recognised(id))
      w.blocks[id] = {offset, size, at, true};
  }
  // An absent Module block fails the next test too, as its size is 0. The 24 bytes cover the reads
  // at offsets 14 and 15.
  const BlockPlace &module = w.blocks[0x00];
  if (module.size < 24)
    fail(8856, "Minimum size of the Module Addition Inf,for less than24byte(format is unjust)",
         w.unit);
  w.flagsA = info[module.offset + 14];
  uint8_t cpu = info[module.offset + 15];
  static const uint8_t kinds[] = {0x1F, 0x23, 0x30, 0x33, 0x20, 0x24, 0x31, 0x34, 0x27,
                                  0x28, 0x2A, 0x2C, 0x2D, 0x2E, 0x2F, 0x32, 0x35};
  if (std::find(std::begin(kinds), std::end(kinds), cpu) == std::end(kinds))
    fail(8857, "Not Set CPU Mode!(IOP: Module Addition Information)", w.unit);
  // The full minimum follows the version: 28 bytes for version 3, the lowest accepted, and 32
  // above it.
  if (module.size < (w.version > 3 ? 32u : 28u))
    fail(8853, "IOP: Illegal Module Addition Information :: Buffer Pointer Overflow!", w.unit);
  const BlockPlace &map = w.blocks[0xD0];
  if (map.present && map.size < 18)
    fail(8853, "IOP: Illegal Map-File Addition Information :: Buffer Pointer Overflow!", w.unit);
}

// The blocks in the order the rewriting walks them.
std::vector<uint8_t> blockOrder(const Walk &w) {
  // Ids missing from the result are not searched for names even when checkFrame recognised them,
  // as with 0x01, 0x75 and 0xD0.
  std::vector<uint8_t> order{0x32, 0x11, 0x55, 0x52, 0x36};
  bool c = w.language == 1 || w.language == 2 || w.language == 4 || w.language == 5;
  // With the flag clear, 0x30, 0x51, 0x61 and 0xC3 are left out even if present. With it set, 0x53
  // is walked just for languages 3 and 6.
  if (!(w.flagsA & 0x80)) {
    if (c)
      order.insert(order.end(), {0x40, 0x43});
    order.push_back(0x53);
  } else if (c) {
    order.insert(order.end(), {0x30, 0x40, 0x43, 0x51, 0xC3, 0x61});
  } else {
    order.insert(order.end(), {0xC3, 0x30, 0x53});
  }
  order.insert(order.end(), {0x44, 0x45, 0x31, 0x49, 0x4A, 0x48, 0x33, 0x37, 0xC5, 0xE2, 0x4E,
                             0x4F, 0xC6});
  return order;
}

// The texts stop at a colon because walkEntries appends the detail.
const char *blockText(uint8_t id) {
  switch (id) {
  case 0x11: return "IOP: Illegal Vector Addition Information :";
  case 0x30: return "IOP: Illegal Section Addition Information :";
  case 0x31: return "IOP: Illegal Sub-Opt Forbid Addition Information :";
  case 0x32: return "IOP: Illegal Data Endian Addition Information :";
  case 0x33: return "IOP: Illegal Jump table Information :";
  case 0x36: return "IOP: Illegal Base Symbol Information :";
  case 0x37: return "IOP: Illegal Relocation Attribute Information :";
  case 0x40: return "IOP: Illegal Symbol Reference Addition Information :";
  case 0x43: return "IOP: Illegal Symbol Function Addition Information :";
  case 0x44: return "IOP: Illegal Symbol Forbid Addition Information :";
  case 0x45: return "IOP: Illegal Symbol Variable Definition Position Addition Information :";
  case 0x48: return "IOP: Illegal Optimize Forbid Range Addition Information :";
  case 0x49: return "IOP: Illegal Register Pair Addition Information :";
  case 0x4A: return "IOP: Illegal Fixed Register Addition Information :";
  case 0x4E: return "IOP: Illegal Asm Label Addition Information :";
  case 0x4F: return "IOP: Illegal Cfi Function List Information : ";
  case 0x51: return "IOP: Illegal Recurcib-Call Addition Information :";
  case 0x52: return "IOP: Illegal Call-Delete Addition Information :";
  case 0x53: return "IOP: Illegal .Stack Size Addition Information :";
  case 0x55: return "IOP: Illegal Function-Call Addition Information2 :";
  case 0x61: return "IOP: Illegal Stack-Access Addition Information :";
  case 0xC3: return "IOP: Illegal Block Addition Information (for VT) :";
  case 0xC5: return "IOP: Illegal Block(ZM) Information :";
  case 0xC6: return "IOP: Illegal Block(QK) Information :";
  default: return "IOP: Illegal Common Code Information :";
  }
}

// One entry of a block: where it starts, its length and its name fields.
struct Entry {
  uint8_t id;
  uint64_t start;
  uint32_t length;
  uint64_t directoryEntry;
  std::vector<NameField> fields;
};

// Walks every entry of the blocks in order; entries past their block's end are 8853.
// `visit` sees each entry; the CFI groups are entries with their items as symbol fields
// that are not tested (the deletion treats them item by item).
void walkEntries(Walk &w, const std::function<void(const Entry &)> &visit) {
  const std::vector<uint8_t> &info = w.info;
  for (uint8_t id : blockOrder(w)) {
    const BlockPlace &b = w.blocks[id];
    if (!b.present)
      continue;
    uint64_t at = b.offset, end = uint64_t(b.offset) + b.size;
    auto overflow = [&] {
      fail(8853, std::string(blockText(id)) + (id == 0x4F ? "Format!" : ": Buffer Pointer Overflow!"),
           w.unit);
    };
    while (at < end) {
      checkInterrupt();
      uint64_t rest = end - at;
      // Length of an entry with a counted tail. The head must fit before the count inside it is
      // read, and the 64-bit product keeps a huge count from wrapping to a small length. For 0x33
      // with a count of 2 this gives 8 + 2 * 12 = 32.
      auto counted = [&](uint32_t head, uint32_t countAt, uint32_t item) -> uint64_t {
        if (rest < head)
          overflow();
        return head + uint64_t(get4(info, at + countAt)) * item;
      };
      Entry e{id, at, 0, b.entry, {}};
      uint64_t length = 0;
      // An id without a case leaves length 0 and so ends in the error behind the switch; otherwise
      // the loop would stay at the same place forever.
      switch (id) {
      case 0x11: length = 16; e.fields = {{at, 1, true}}; break;
      case 0x30: length = 6; e.fields = {{at, 0, true}}; break;
      case 0x31: length = 8; e.fields = {{at, 0, true}}; break;
      case 0x32: length = 13; e.fields = {{at, 0, true}}; break;
      case 0x36: length = 16; e.fields = {{at, 0, true}}; break;
      case 0x37: length = 12; e.fields = {{at, 0, true}}; break;
      case 0x40: length = 8; e.fields = {{at, 1, true}}; break;
      case 0x43: length = 21; e.fields = {{at, 1, true}, {at + 4, 0, true}}; break;
      // The second field follows a rename, but being untested it does not remove the entry when
      // its symbol is excluded.
      case 0x44: length = 13; e.fields = {{at, 0, true}, {at + 8, 1, false}}; break;
      case 0x45:
        length = 30;
        // Byte 21 may be read only if the whole entry lies in the block; a short entry skips this
        // and fails below.
        if (rest >= length) {
          e.fields = {{at, 1, true}, {at + 4, 0, true}};
          // The third name counts only when the low two bits of byte 21 are 2.
          if ((info[at + 21] & 3) == 2)
            e.fields.push_back({at + 26, 1, true});
        }
        break;
      case 0x48: length = counted(13, 9, 8); e.fields = {{at, 0, true}, {at + 4, 1, false}}; break;
      case 0x49:
      case 0x4A: length = 9; e.fields = {{at, 1, true}}; break;
      case 0x4E: length = 16; e.fields = {{at, 1, true}, {at + 8, 1, true}}; break;
      case 0x51:
      case 0x61:
        length = counted(8, 4, id == 0x51 ? 4 : 10);
        e.fields = {{at, 1, true}};
        break;
      case 0x52: length = 8; e.fields = {{at, 1, true}, {at + 4, 1, false}}; break;
      case 0x53: length = 12; e.fields = {{at, 1, true}}; break;
      case 0xE2: length = counted(8, 4, 8); e.fields = {{at, 0, true}}; break;
      case 0x33:
        length = counted(8, 4, 12);
        e.fields = {{at, 0, true}};
        // Items are looked at only when they all fit. With two items the name fields lie at
        // offsets 16 and 28 of the entry.
        if (length <= rest)
          for (uint64_t i = at + 8; i < at + length; i += 12)
            e.fields.push_back({i + 8, 1, false});
        break;
      case 0x55:
        length = counted(20, 16, 24);
        e.fields = {{at, 1, false}, {at + 4, 0, true}};
        // An item whose byte 2 is 1 gets no name field; deleteInUnit passes over the same items.
        if (length <= rest)
          for (uint64_t i = at + 20; i < at + length; i += 24)
            if (info[i + 2] != 1)
              e.fields.push_back({i + 20, 1, false});
        break;
      case 0x4F:
        length = counted(4, 0, 12);
        // An item with the top bit of byte 4 set is not taken to start with a symbol's name, here
        // and in deleteInUnit alike.
        if (length <= rest)
          for (uint64_t i = at + 4; i < at + length; i += 12)
            if (!(info[i + 4] & 0x80))
              e.fields.push_back({i, 1, false});
        break;
      case 0xC3:
        length = 21;
        if (rest >= length) {
          e.fields = {{at, 0, true}};
          uint8_t type = info[at + 8];
          // The type byte decides what the payload names: type 5 a section at 13, type 6 a label
          // at 9, type 9 a symbol at 17. Other types add no field.
          if (type == 5)
            e.fields.push_back({at + 13, 0, false});
          else if (type == 6)
            e.fields.push_back({at + 9, 1, false, true});
          else if (type == 9)
            e.fields.push_back({at + 17, 1, false});
        }
        break;
      case 0xC5:
        length = 26;
        if (rest >= length) {
          e.fields = {{at, 0, true}};
          if (info[at + 8] == 8)
            e.fields.push_back({at + 10, 1, false, true});
        }
        break;
      case 0xC6:
        length = 28;
        if (rest >= length) {
          e.fields = {{at, 0, true}};
          if (info[at + 8] == 1)
            e.fields.push_back({at + 12, 1, false, true});
          else if (info[at + 8] == 4)
            e.fields.push_back({at + 24, 1, false});
        }
        break;
      }
      // Tested before the callback runs, so callbacks can read the entry's fields and items
      // without bound checks of their own.
      if (length > rest || length == 0)
        overflow();
      // The step to the next entry uses this length, so a callback may lower the entry's item
      // count without upsetting the walk.
      e.length = static_cast<uint32_t>(length);
      visit(e);
      at += length;
    }
  }
}

// The name that a field names in the String block (empty when outside it).
std::string nameAt(const Walk &w, uint32_t index) {
  const BlockPlace &s = w.blocks[0x01];
  // isExcluded turns an empty name down, so an index outside the String block deletes nothing.
  if (!s.present || index >= s.size)
    return "";
  const char *text = reinterpret_cast<const char *>(w.info.data() + s.offset + index);
  // The search for the terminator stops at the block's end, so an unterminated last name is cut
  // there.
  size_t n = strnlen(text, s.size - index);
  return std::string(text, n);
}

// The module's "$iop" image again from its units' (rewritten) information; the units view
// the new image after.
void rebuildImage(OBModule *module) {
  // Each record of the image is a 12-byte head, 12 bytes per counted part and then the unit's
  // information; its first four bytes give the total. Two parts and 100 bytes of information make
  // 12 + 24 + 100 = 136. These numbers use the module's byte order, while the information inside
  // is big-endian.
  std::vector<uint8_t> &image = module->md_iopImage;
  int order = module->md_iopByteOrder;
  std::vector<uint8_t> out;
  std::vector<size_t> places;
  uint64_t at = 0;
  for (const OTUnit &unit : module->md_iopUnits) {
    // Up to the swap only `out` has been filled, so leaving here or at the next test keeps the old
    // image as it was.
    if (image.size() - at < 12)
      return;
    uint32_t entrySize = cm_get4(image.data() + at, order);
    uint32_t count = cm_get2(image.data() + at + 10, order);
    uint32_t head = 12 + 12 * count;
    if (entrySize < head || at + entrySize > image.size())
      return;
    size_t start = out.size();
    out.insert(out.end(), image.begin() + static_cast<std::ptrdiff_t>(at),
               image.begin() + static_cast<std::ptrdiff_t>(at + head));
    // Offsets are kept instead of addresses, since `out` may reallocate as it grows.
    places.push_back(out.size());
    out.insert(out.end(), unit.info.begin(), unit.info.end());
    cm_set4(out.data() + start, static_cast<uint32_t>(head + unit.info.size()), order);
    // Steps by the old record size, because `at` runs through the old image.
    at += entrySize;
  }
  // Bytes behind the last unit's record are carried over.
  out.insert(out.end(), image.begin() + static_cast<std::ptrdiff_t>(at), image.end());
  image.swap(out);
  for (size_t i = 0; i < places.size(); ++i) {
    // The image now holds the same bytes as the unit's information at this place, so just the
    // storage changes.
    OTUnitInfo &info = module->md_iopUnits[i].info;
    info.view(image.data() + places[i], info.size());
  }
}

// The excluded names: those of the symbols the module lost with its dropped groups.
bool isExcluded(const OBModule *module, const std::string &name) {
  return !name.empty() && module->groupsView().comdatMaps[2].count(name) != 0;
}

// Works in two phases: the walk lists the areas to remove and lowers item counts in place, then
// the compaction closes the areas block by block. Areas of one block must not overlap, as each
// one's length is taken off the block's size.
void deleteInUnit(OBModule *module, const OTUnit &unit, std::vector<uint8_t> &info) {
  Walk w{info, unit.name.c_str(), "in_delete"};
  checkFrame(w, "in_IOP_DEL_HeadDev");
  struct Area {
    uint64_t start;
    uint32_t length;
    uint64_t directoryEntry;
  };
  std::vector<Area> areas;
  // Keeps an entry with two excluded names from being recorded twice, and the items of an entry
  // that goes as a whole from being recorded again.
  auto covered = [&](uint64_t at) {
    for (const Area &a : areas)
      if (a.start <= at && at < a.start + a.length)
        return true;
    return false;
  };
  auto record = [&](uint64_t start, uint32_t length, uint64_t directoryEntry) {
    areas.push_back({start, length, directoryEntry});
  };
  auto excludedAt = [&](uint64_t field) { return isExcluded(module, nameAt(w, get4(w.info, field))); };
  walkEntries(w, [&](const Entry &e) {
    for (const NameField &f : e.fields)
      if (f.tested && excludedAt(f.at) && !covered(f.at))
        record(e.start, e.length, e.directoryEntry);
    if (e.id == 0x33 && !covered(e.start)) {
      // Items whose target function went; the whole entry when all did.
      uint32_t n = get4(w.info, e.start + 4), gone = 0;
      for (uint32_t i = 0; i < n; ++i) {
        uint64_t item = e.start + 8 + 12ull * i;
        if (excludedAt(item + 8)) {
          record(item, 12, e.directoryEntry);
          set4(w.info, e.start + 4, get4(w.info, e.start + 4) - 1);
          ++gone;
        }
      }
      // The items are already recorded, so only the 8-byte head is left to add. An entry that had
      // no items to begin with stays.
      if (n && gone == n)
        record(e.start, 8, e.directoryEntry);
    } else if (e.id == 0x4F) {
      // The fields of this block are untested, so the loop above has not recorded the entry and no
      // covered test is needed.
      uint32_t n = get4(w.info, e.start), gone = 0;
      for (uint32_t i = 0; i < n; ++i) {
        uint64_t item = e.start + 4 + 12ull * i;
        if (!(w.info[item + 4] & 0x80) && excludedAt(item)) {
          record(item, 12, e.directoryEntry);
          set4(w.info, e.start, get4(w.info, e.start) - 1);
          ++gone;
        }
      }
      if (n && gone == n)
        record(e.start, 4, e.directoryEntry);
    } else if (e.id == 0x55) {
      // Calls of excluded global functions go to the kept definition elsewhere.
      uint32_t n = get4(w.info, e.start + 16);
      for (uint32_t i = 0; i < n; ++i) {
        uint64_t item = e.start + 20 + 24ull * i;
        uint16_t flags = static_cast<uint16_t>((w.info[item] << 8) | w.info[item + 1]);
        // Passed over are items without a name, items with either bit of 0x3000 set, and names
        // that are not excluded. The others change only in their flags, so no area is recorded for
        // them.
        if (w.info[item + 2] == 1 || (flags & 0x3000) || !excludedAt(item + 20))
          continue;
        flags |= 0x2000;
        w.info[item] = static_cast<uint8_t>(flags >> 8);
        w.info[item + 1] = static_cast<uint8_t>(flags);
      }
    }
  });
  // Flags set in 0x55 items are not lost here, as the caller stores the vector in either case.
  if (areas.empty())
    return;
  // Each block shrinks in place; its freed tail is zero.
  std::stable_sort(areas.begin(), areas.end(), [](const Area &a, const Area &b) {
    // The compaction needs a block's areas together and in rising order, since it corrects each
    // start by the bytes removed before it.
    return a.directoryEntry != b.directoryEntry ? a.directoryEntry < b.directoryEntry
                                                : a.start < b.start;
  });
  uint64_t current = ~uint64_t(0);
  uint32_t total = 0;
  for (const Area &a : areas) {
    checkInterrupt();
    if (a.directoryEntry != current) {
      current = a.directoryEntry;
      total = 0;
    }
    // Read anew for each area, as the previous one lowered the size. Take a block at 100 of size
    // 56 with areas of 12 at 108 and 132: the first moves 120..155 down to 108 and leaves 44; the
    // second starts at 132 - 12 = 120, moves 132..143 there and leaves 32.
    uint32_t offset = get4(w.info, a.directoryEntry + 2), size = get4(w.info, a.directoryEntry + 6);
    uint64_t from = a.start - total;
    uint64_t rest = uint64_t(offset) + size - from - a.length;
    // The two ranges overlap when more bytes follow than are removed, so memcpy would not do.
    std::memmove(w.info.data() + from, w.info.data() + from + a.length, rest);
    std::memset(w.info.data() + offset + size - a.length, 0, a.length);
    set4(w.info, a.directoryEntry + 6, size - a.length);
    total += a.length;
  }
  // Emptied blocks leave the directory.
  uint32_t kept = 0;
  // Kept entries close up in their old order: if the second of three is emptied, the third moves
  // into its slot and the count becomes 2.
  for (uint32_t k = 0; k < w.directoryCount; ++k) {
    uint64_t read = w.directoryOffset + uint64_t(k) * w.entrySize;
    uint64_t write = w.directoryOffset + uint64_t(kept) * w.entrySize;
    if (get4(w.info, read + 6) == 0) {
      std::memset(w.info.data() + read, 0, 10);
      continue;
    }
    // Slots are at least 10 bytes apart, so the copied ranges cannot overlap. An entry already in
    // its slot must be left out, or the clearing would wipe it.
    if (write < read) {
      std::memcpy(w.info.data() + write, w.info.data() + read, 10);
      std::memset(w.info.data() + read, 0, 10);
    }
    ++kept;
  }
  // Offset 12 of the header is the directory count. The information keeps its total length; freed
  // bytes stay in it as zeros.
  set4(w.info, 12, kept);
}

void renameInUnit(const OTUnit &unit, std::vector<uint8_t> &info, const std::string &oldName,
                  const std::string &newName, int mode, bool labelsFollow) {
  Walk w{info, unit.name.c_str(), "in_renam"};
  checkFrame(w, "in_IOP_REN_HeadDev");
  const BlockPlace &strings = w.blocks[0x01];
  // The search starts at index 1, so a block of one byte has no name to offer.
  if (!strings.present || strings.size < 2)
    return;
  std::vector<uint32_t> matches;
  // Steps from string to string, so an index into the middle of a longer string is not found. The
  // step is at least 1, also for the empty strings that a cleared name leaves behind.
  for (uint32_t at = 1; at < strings.size;) {
    checkInterrupt();
    std::string name = nameAt(w, at);
    if (name == oldName)
      matches.push_back(at);
    at += static_cast<uint32_t>(name.size()) + 1;
  }
  if (matches.empty())
    return;
  // Index of the first byte behind the block's present end, where the new name will go: 40 for a
  // block of 40 bytes.
  uint32_t newIndex = strings.size;
  std::vector<bool> used(matches.size());
  bool changed = false;
  walkEntries(w, [&](const Entry &e) {
    for (const NameField &f : e.fields) {
      // A mode other than 0 and 1 matches no field, which leaves the information unchanged.
      if (f.kind != mode && !(labelsFollow && f.label))
        continue;
      auto found = std::find(matches.begin(), matches.end(), get4(w.info, f.at));
      if (found == matches.end())
        continue;
      set4(w.info, f.at, newIndex);
      used[static_cast<size_t>(found - matches.begin())] = true;
      changed = true;
    }
  });
  // Only strings that a field was moved away from are cleared. The zeros keep the block's length,
  // so the indexes of other names still hold.
  if (mode == 1)
    for (size_t i = 0; i < matches.size(); ++i)
      if (used[i])
        std::memset(w.info.data() + strings.offset + matches[i], 0, oldName.size());
  if (!changed)
    return;
  // With strings at 200 of size 40 and the new name abc, the insertion is at 240, growth is 4, and
  // a block that began at 240 moves to 244.
  uint64_t insertAt = uint64_t(strings.offset) + strings.size;
  uint32_t growth = static_cast<uint32_t>(newName.size() + 1);
  for (uint32_t k = 0; k < w.directoryCount; ++k) {
    uint64_t entry = w.directoryOffset + uint64_t(k) * w.entrySize;
    uint32_t offset = get4(w.info, entry + 2);
    // The String block itself starts below the insertion, so it keeps its offset and just its size
    // grows.
    if (offset >= insertAt)
      set4(w.info, entry + 2, offset + growth);
    if (w.info[entry + 1] == 0x01)
      set4(w.info, entry + 6, get4(w.info, entry + 6) + growth);
  }
  // The directory may lie behind the String block and move as well. It is edited at its old place
  // first; inserting before that would make the Walk's directory offset wrong.
  if (w.directoryOffset >= insertAt)
    set4(w.info, 8, w.directoryOffset + growth);
  w.info.insert(w.info.begin() + static_cast<std::ptrdiff_t>(insertAt), newName.begin(),
                newName.end());
  w.info.insert(w.info.begin() + static_cast<std::ptrdiff_t>(insertAt + newName.size()), 0);
}
} // namespace

// Without excluded names the units and the image stay untouched.
void in_IOP_DEL_Control(OBModule *module) {
  if (!module || module->groupsView().comdatMaps[2].empty())
    return;
  for (OTUnit &unit : module->md_iopUnits) {
    checkInterrupt();
    if (unit.info.empty())
      continue;
    // The editing needs a vector of its own, as unit.info can be a view of the module's image.
    std::vector<uint8_t> info(unit.info.begin(), unit.info.end());
    deleteInUnit(module, unit, info);
    unit.info = std::move(info);
  }
  rebuildImage(module);
}

void in_IOP_REN_Control(OBModule *module, const char *oldName, const char *newName, int mode) {
  if (!module || !oldName || !newName)
    return;
  // The assembler names a section's start by the section: such label records name the
  // renamed section too, unless a symbol of the module has the old name.
  bool labelsFollow = mode == 0;
  CMPosition p = module->md_firstSymbol;
  // Ends at the first symbol other than a section's that has the old name, because a label record
  // could then mean that symbol. The module's count bounds the walk even if the chain goes on.
  for (uint32_t i = 0; labelsFollow && p && i < module->md_symbolCount; ++i, p = p->next) {
    checkInterrupt();
    const OBSymbol *s = OBSymbolList::at(p);
    labelsFollow = s->getType() == STT_SECTION || !s->getName() ||
                   std::strcmp(s->getName(), oldName) != 0;
  }
  bool any = false;
  for (OTUnit &unit : module->md_iopUnits) {
    checkInterrupt();
    // The unit's share of a renamed section is its share of the section of the new name.
    if (mode == 0)
      for (OTUnit::Contribution &c : unit.sections)
        if (c.section == oldName)
          c.section = newName;
    // The shares were renamed before this test, so a unit without information follows the
    // section's new name too.
    if (unit.info.empty())
      continue;
    size_t before = unit.info.size();
    std::vector<uint8_t> info(unit.info.begin(), unit.info.end());
    renameInUnit(unit, info, oldName, newName, mode, labelsFollow);
    if (!std::equal(info.begin(), info.end(), unit.info.begin(), unit.info.end()))
      unit.info = std::move(info);
    // A rename that took place adds at least the new name's terminator, so a changed size is
    // enough to tell that the image is out of date.
    any |= unit.info.size() != before;
  }
  if (any)
    rebuildImage(module);
}
