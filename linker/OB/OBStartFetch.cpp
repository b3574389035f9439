// Fetch and prefetch areas: behind the code of a run, sections of fill bytes take the
// bytes an instruction fetch reads past the end of code (-overrun_fetch) or the area
// reserved for the prefetch (-reserve_prefetch_area[=<section>]).
#include "CD/CDCommandTree.h"
#include "CD/CDCpuCommand.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "CM/CMUtility.h"
#include "OB/OBModel.h"
#include "OB/OBSectionCpuManage.h"
#include "OB/OBSectionList.h"
#include "OB/OBStartList.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

bool isTarget(const OBStartSection &e, bool prefetch) {
  const OBSection *s = e.section;
  if (!s || !e.size || s->sb_type != 1)
    return false;
  return !prefetch || (s->sb_flags & 0xFF) == 6;
}

uint64_t alignUp(uint64_t value, uint32_t alignment) {
  return alignment >= 2 && value % alignment ? value + alignment - value % alignment : value;
}

} // namespace

static uint32_t obFetchSize(const CDCommandTree &commands) {
  const char *value = commands[55].lastValue();
  uint32_t size = 0;
  if (value && *value && convertHexToULong(value, &size) == 0 && size)
    return size;
  return 0x10;
}

// Lowers the limit to the end of the -cpu range that holds the end of the target; true when
// a byte is left between the end and the limit.
static bool canCreateFetchRange(const CDCpuCommand &cpu, uint64_t end, uint64_t *limit) {
  if (cpu.isSpecified() && cpu.hasRanges()) {
    const CDCpuRange *range = cpu.findArea(end ? end - 1 : 0);
    if (!range)
      return false;
    *limit = std::min<uint64_t>(*limit, range->last);
  }
  return end <= *limit;
}

// Fetch sections after the entries of a group from the given one on, up to the requested
// last byte and the limit; base names them.
int OBStartList::insertFetchSections(OBSectionCpuManageBase &manager, OBStartManage *group,
                                     size_t target, uint64_t limit, uint64_t last,
                                     const std::string &base, bool prefetch) {
  uint32_t align = manager.fetchAlignment();
  for (size_t k = target; k < group->entries.size(); ++k) {
    checkInterrupt();
    const OBStartSection &e = *group->entries[k];
    uint64_t from = alignUp(e.address + e.size, align);
    if (from > last)
      break;
    uint64_t areaLimit = k + 1 < group->entries.size() ? group->entries[k + 1]->address - 1 : limit;
    areaLimit = std::min(areaLimit, limit);
    if (areaLimit < from)
      continue;
    OBSection *made = nullptr;
    CMString name;
    uint32_t size = 0;
    int result = prefetch ? manager.createPrefetchAreaSection(from, areaLimit, last, base.c_str(),
                                                              &made, &name, &size)
                          : manager.createOverrunFetchSection(from, areaLimit, last, base.c_str(),
                                                              &made, &name, &size);
    if (result < 0)
      return -1;
    if (!made)
      continue;
    OBStartSection *entry = group->insertNextData(k, name.c_str(), from, size);
    entry->section = made;
    ++k;
    if (k + 1 == group->entries.size())
      group->size = static_cast<uint32_t>(from + size - group->start);
    if (areaLimit == limit)
      break;
  }
  return 0;
}

// Behind the group's last target up to the next run; what the fetch reaches past that run's
// start is requested again behind the entries of that run, and so on.
int OBStartList::insertFetchAfterGroup(OBSectionCpuManageBase &manager, OBStartContinue *head,
                                       size_t target, uint64_t limit, uint64_t last,
                                       const std::string &base, bool prefetch) {
  std::vector<OBStartContinue *> order = st_heads;
  std::stable_sort(order.begin(), order.end(),
                   [this](const OBStartContinue *a, const OBStartContinue *b) {
                     return getGroupStart(a) < getGroupStart(b);
                   });
  auto at = std::find(order.begin(), order.end(), head);
  size_t first = target;
  for (; at != order.end(); ++at) {
    checkInterrupt();
    OBStartManage *group = (*at)->group;
    uint64_t own = limit;
    if (at + 1 != order.end())
      own = std::min<uint64_t>(own, getGroupStart(*(at + 1)) - 1);
    if (insertFetchSections(manager, group, first, own, last, base, prefetch) < 0)
      return -1;
    if (last <= own || own >= limit)
      break;
    // The shortfall, from the next run's start.
    uint64_t shortfall = last - own;
    const OBStartContinue *next = *(at + 1);
    if (next->nextContinue || next->nextOverlay)
      break;
    last = getGroupStart(next) + shortfall - 1;
    first = 0;
  }
  return 0;
}

int OBStartList::createFetchSections(OBSectionCpuManageBase &manager, const CDCommandTree &commands,
                                     bool prefetch) {
  if (!manager.fillUnit())
    return 0;
  const auto &cpu = static_cast<const CDCpuCommand &>(commands[12]);
  const char *named = prefetch ? commands[101].lastValue() : nullptr;
  if (named && !*named)
    named = nullptr;
  uint32_t fetchSize = prefetch ? 0x10 : obFetchSize(commands);
  OBSectionList &sections = obModel().sections;
  uint32_t sectionCount = sections.getCount();
  std::vector<OBStartContinue *> heads = st_heads;
  for (size_t h = 0; h < heads.size(); ++h) {
    checkInterrupt();
    OBStartContinue *head = heads[h];
    if (head->nextContinue || head->nextOverlay)
      continue;
    OBStartManage *group = head->group;
    size_t lastTarget = group->entries.size();
    for (size_t i = 0; i < group->entries.size(); ++i)
      if (isTarget(*group->entries[i], prefetch))
        lastTarget = i;
    if (lastTarget == group->entries.size() ||
        (named && group->entries[lastTarget]->name.str() != named))
      continue;
    // Between a target and the next entry that has bytes.
    size_t i = 0;
    while (i < group->entries.size()) {
      checkInterrupt();
      if (!isTarget(*group->entries[i], prefetch)) {
        ++i;
        continue;
      }
      size_t j = i + 1;
      while (j < group->entries.size() && !group->entries[j]->size)
        ++j;
      if (j == group->entries.size()) {
        lastTarget = i;
        break;
      }
      const OBStartSection &t = *group->entries[i];
      uint64_t limit = group->entries[j]->address - 1;
      size_t next = j;
      if (canCreateFetchRange(cpu, t.address + t.size, &limit)) {
        size_t before = group->entries.size();
        uint64_t last = alignUp(t.address + t.size, manager.fetchAlignment()) + fetchSize - 1;
        if (insertFetchSections(manager, group, i, limit, last, t.name.str(), prefetch) < 0)
          return -1;
        next = j + (group->entries.size() - before);
      } else if (prefetch) {
        CMMessage::putMessage(2326, t.name.c_str());
      }
      i = next;
    }
    if (i == group->entries.size())
      continue;
    // After the group: up to the next run that holds bytes.
    uint64_t limit = 0xFFFFFFFFull;
    uint64_t end = group->entries[lastTarget]->address + group->entries[lastTarget]->size;
    for (const OBStartContinue *other : st_heads) {
      uint64_t start = UINT64_MAX;
      if (other->nextContinue || other->nextOverlay) {
        start = getGroupStart(other);
      } else {
        for (const auto &e : other->group->entries)
          if (e->size) {
            start = e->address;
            break;
          }
      }
      if (other != head && start != UINT64_MAX && start >= end && start - 1 < limit)
        limit = start - 1;
    }
    uint64_t overall = 0xFFFFFFFFull;
    bool inRange = canCreateFetchRange(cpu, end, &overall);
    if (inRange && canCreateFetchRange(cpu, end, &limit)) {
      std::string base = group->entries[lastTarget]->name.str();
      uint64_t last = alignUp(end, manager.fetchAlignment()) + fetchSize - 1;
      if (insertFetchAfterGroup(manager, head, lastTarget, overall, last, base, prefetch) < 0)
        return -1;
    } else if (prefetch) {
      CMMessage::putMessage(2326, group->entries[lastTarget]->name.c_str());
    }
  }
  // The new sections take their places in the section list by address.
  if (sections.getCount() != sectionCount)
    sections.addrSort();
  return 0;
}
