// The merge of identical type entries (-compress): a unit-level type entry of a later
// unit that describes the same type as an earlier entry is deleted with its subtree, and
// references to it are sent to the earlier entry by the revise phase.
#include "DW/DWTables.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"

#include <cstdio>

#include <map>
#include <set>

using namespace dw;

namespace {

bool isModifier(uint32_t tag) {
  return tag == TAG_pointer_type || tag == TAG_reference_type || tag == TAG_const_type ||
         tag == TAG_volatile_type || tag == TAG_restrict_type || tag == TAG_saturation_type ||
         tag == TAG_circular_type;
}

class TypeMatcher {
public:
  TypeMatcher(DWInformationList &info, const DWAbbreviationList &abbrevs)
      : tm_info(info), tm_abbrevs(abbrevs) {}

  // P and Q describe the same type: same declaration, equal values, references to equal
  // types, and subtrees of the same shape whose entries match pairwise. A pair met again
  // while it is being compared counts as equal (recursive types).
  bool sameType(int32_t p, int32_t q) {
    if (p == q)
      return true;
    if (p < 0 || q < 0)
      return false;
    checkInterrupt();
    const DWInformation &a = tm_info.il_entries[size_t(p)], &b = tm_info.il_entries[size_t(q)];
    if (a.tag != b.tag)
      return false;
    auto key = std::make_pair(p, q);
    if (tm_assumed.count(key))
      return true;
    // A difference found while other pairs were assumed equal holds without them too.
    if (tm_different.count(key))
      return false;
    tm_assumed.insert(key);
    bool same =
        isModifier(a.tag) ? sameReferences(p, q, true) : sameEntry(p, q) && sameSubtree(p, q);
    if (!same) {
      tm_assumed.erase(key);
      tm_different.insert(key);
    }
    return same;
  }

  // The pairs of the two subtrees, entry by entry.
  void subtreePairs(int32_t p, int32_t q, std::vector<int32_t> &kept,
                    std::vector<int32_t> &merged) const {
    uint32_t dp = tm_info.il_entries[size_t(p)].depth;
    size_t i = size_t(p), j = size_t(q);
    do {
      kept.push_back(int32_t(i));
      merged.push_back(int32_t(j));
      ++i, ++j;
    } while (i < tm_info.il_entries.size() && j < tm_info.il_entries.size() && inSubtree(p, i) &&
             tm_info.il_entries[i].depth > dp);
  }

private:
  bool inSubtree(int32_t root, size_t i) const {
    const DWInformation &r = tm_info.il_entries[size_t(root)];
    const DWInformation &e = tm_info.il_entries[i];
    return e.manager == r.manager && e.unit == r.unit && e.depth > r.depth;
  }

  bool sameEntry(int32_t p, int32_t q) {
    const DWInformation &a = tm_info.il_entries[size_t(p)], &b = tm_info.il_entries[size_t(q)];
    return a.tag == b.tag && tm_abbrevs.isSameAbbreviation(a.abbrev, b.abbrev) &&
           tm_info.compareEntry(p, q) == 0 && sameReferences(p, q, false);
  }

  // Every reference attribute of the two entries leads to the same type; with typeOnly
  // just DW_AT_type counts.
  bool sameReferences(int32_t p, int32_t q, bool typeOnly) {
    std::vector<DWAttributeValue> vp = tm_info.attributes(p), vq = tm_info.attributes(q);
    for (const DWAttributeValue &v : vp) {
      if (typeOnly && v.attribute != AT_type)
        continue;
      if (v.form != FORM_ref_addr && !isUnitReference(v.form))
        continue;
      if (!tm_info.findAttribute(vq, v.attribute))
        return false;
      int32_t tp = tm_info.followAttribute(p, v.attribute),
              tq = tm_info.followAttribute(q, v.attribute);
      if ((tp < 0) != (tq < 0) || (tp >= 0 && !sameType(tp, tq)))
        return false;
    }
    if (typeOnly && !tm_info.findAttribute(vp, AT_type) && tm_info.findAttribute(vq, AT_type))
      return false;
    return true;
  }

  bool sameSubtree(int32_t p, int32_t q) {
    size_t i = size_t(p) + 1, j = size_t(q) + 1;
    const size_t n = tm_info.il_entries.size();
    for (;;) {
      checkInterrupt();
      bool ip = i < n && inSubtree(p, i), iq = j < n && inSubtree(q, j);
      if (!ip || !iq)
        return ip == iq;
      const DWInformation &a = tm_info.il_entries[i], &b = tm_info.il_entries[j];
      if (a.depth - tm_info.il_entries[size_t(p)].depth !=
              b.depth - tm_info.il_entries[size_t(q)].depth ||
          a.isDeleted() != b.isDeleted() || !sameEntry(int32_t(i), int32_t(j)))
        return false;
      ++i, ++j;
    }
  }

  DWInformationList &tm_info;
  const DWAbbreviationList &tm_abbrevs;
  std::set<std::pair<int32_t, int32_t>> tm_assumed;
  std::set<std::pair<int32_t, int32_t>> tm_different;
};

bool investigate(const char *key, int value) {
  CMMainFrame *frame = CMMainFrame::current();
  return frame && frame->checkRegistrationItem(key, value);
}

// The chain of types a candidate names, as the merge walks it: modifiers, arrays,
// functions, typedefs and pointers to members lead on through their type, a structure,
// union, class, enumeration or base type ends it. Another tag, or a missing name where the
// name chooses the bucket, is a type entry the merge cannot place.
void checkMergeChain(const DWInformationList &info, int32_t candidate) {
  std::set<int32_t> seen;
  for (int32_t e = candidate; e >= 0 && seen.insert(e).second;) {
    checkInterrupt();
    uint32_t tag = info.il_entries[size_t(e)].tag;
    switch (tag) {
    case 0x16:
      if (info.getName(e).empty())
        CM_INTERNAL_ERROR(3101, "NULL pointer", "createTypedefList()");
      break;
    case 0x1f: {
      int32_t owner = info.followAttribute(e, AT_containing_type);
      if (owner < 0 || info.getName(owner).empty())
        CM_INTERNAL_ERROR(3101, "NULL pointer", "createPointerMemberList()");
      break;
    }
    case 0x01:
    case 0x15:
    case 0x0f:
    case 0x10:
    case 0x26:
    case 0x35:
    case 0x37:
    case 0x4080:
    case 0x4081:
      break;
    case 0x02:
    case 0x04:
    case 0x13:
    case 0x17:
      return;
    case 0x24:
    case 0x3b:
      if (info.getName(e).empty())
        CM_INTERNAL_ERROR(3101, "NULL pointer", "createBaseTypeList()");
      return;
    default:
      CM_INTERNAL_ERROR(3100, "Illegal TAG name", "createMergeList()");
    }
    e = info.followAttribute(e, AT_type);
  }
}

} // namespace

void DWInformationList::mergeTypes(const DWAbbreviationList &abbrevs) {
  if (il_children.size() < 2)
    return;
  TypeMatcher matcher(*this, abbrevs);
  std::map<std::pair<uint32_t, std::string>, std::vector<int32_t>> seen;
  bool merging = false;
  bool counts = investigate("MRG_COUNT", 1);
  if (counts)
    std::printf("children manager = %d\n", int(il_children.size()));
  int number = 0;
  for (const ChildrenManager &m : il_children) {
    checkInterrupt();
    if (counts)
      std::printf("  children list = %d\n", ++number);
    const DWInformation &top = il_entries[size_t(m.infoPosition)];
    const DWUnit &unit = il_units[size_t(top.unit)];
    // Units of unknown producers, of a DWARF version left out, or that refer to their own
    // entries by unit offsets (which cannot name another unit) take no part.
    if (!(top.status & DW_STATUS_KNOWN) || !checkDwarfVersion(unit.version) || unit.unitReferences)
      continue;
    for (int32_t q : m.children) {
      checkInterrupt();
      if (il_entries[size_t(q)].isDeleted())
        continue;
      checkMergeChain(*this, q);
      std::vector<int32_t> &bucket = seen[{il_entries[size_t(q)].tag, getName(q)}];
      int32_t match = -1;
      if (merging)
        for (int32_t p : bucket)
          if (!il_entries[size_t(p)].isDeleted() && matcher.sameType(p, q)) {
            match = p;
            break;
          }
      if (match < 0) {
        bucket.push_back(q);
        continue;
      }
      std::vector<int32_t> kept, merged;
      matcher.subtreePairs(match, q, kept, merged);
      chainMergeEntry(kept, merged);
      deleteEntries(merged);
    }
    merging = true;
  }
}
