#include "CD/CDStartCommand.h"

#include "CD/CDCommandTree.h"
#include "CD/CDCpuCommand.h"
#include "CM/CMMessage.h"
#include "CM/CMUtility.h"
#include "OB/OBStartList.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {
bool isNameChar(char c) {
  return c && !std::strchr(",:/()", c);
}
} // namespace

bool cdParseStartValue(const char *value, std::vector<CDStartEntry> &out) {
  std::vector<CDStartEntry> entries;
  const char *p = value;
  if (!p || !*p)
    return false;
  while (*p) {
    // One sub: names up to its address.
    size_t subStart = entries.size();
    bool overlay = false;
    uint32_t member = 1;
    bool open = false;
    for (;;) {
      bool paren = false;
      if (*p == '(') {
        if (open)
          return false;
        open = paren = true;
        ++p;
      }
      const char *name = p;
      while (isNameChar(*p))
        ++p;
      if (p == name)
        return false;
      CDStartEntry e;
      e.name = CMString(std::string(name, static_cast<size_t>(p - name)));
      e.parenthesis = paren;
      e.overlayIndex = member;
      entries.push_back(e);
      if (*p == ')') {
        if (!open)
          return false;
        open = false;
        ++p;
      }
      if (*p == ':') {
        overlay = true;
        ++member;
        ++p;
        continue;
      }
      if (*p == ',') {
        entries.back().continued = true;
        ++p;
        continue;
      }
      break;
    }
    if (open)
      return false;
    uint64_t address = 0;
    bool hasAddress = false;
    if (*p == '/') {
      ++p;
      const char *digits = p;
      for (; std::isxdigit(static_cast<unsigned char>(*p)); ++p) {
        int c = std::tolower(static_cast<unsigned char>(*p));
        address = address * 16 + static_cast<uint64_t>(std::isdigit(c) ? c - '0' : c - 'a' + 10);
      }
      if (p == digits || p - digits > 8)
        return false;
      hasAddress = true;
      if (*p == ',' && p[1])
        ++p;
      else if (*p)
        return false;
    } else if (*p) {
      return false;
    }
    for (size_t i = subStart; i < entries.size(); ++i) {
      entries[i].address = address;
      entries[i].hasAddress = hasAddress;
      if (!overlay)
        entries[i].overlayIndex = 0;
    }
    // The last name of a run does not continue into the next sub.
    entries.back().continued = false;
  }
  out.insert(out.end(), entries.begin(), entries.end());
  return true;
}

int cdFinalizeStart(const CDCommandTree &commands, OBStartList &list) {
  const CDBuiltinCommand &option = commands[9];
  if (!option.isSpecified())
    return 1;
  std::vector<CDStartEntry> entries;
  int result = 1;
  for (const CMString &value : option.values())
    if (!cdParseStartValue(value.c_str(), entries)) {
      CMMessage::putMessage(2011, "start", value.c_str());
      result = 0;
    }
  if (!result)
    return 0;
  // Starts at a value no address equals.
  uint64_t current = UINT64_MAX;
  uint32_t overlayGroups = 0;
  uint32_t previousOverlay = 0;
  bool previousContinued = false;
  OBStartManage *group = nullptr;
  for (const CDStartEntry &e : entries) {
    if (!e.hasAddress)
      CMMessage::putMessage(1120, e.name.c_str());
    if (group && previousContinued && e.overlayIndex == previousOverlay) {
      group->addTailData(e.name.c_str(), current, 0);
    } else {
      if (e.parenthesis ||
          (e.address != current && e.overlayIndex && e.overlayIndex != previousOverlay))
        ++overlayGroups;
      bool same = group && static_cast<uint32_t>(e.address) == static_cast<uint32_t>(current);
      current = e.address;
      group = list.addTailData(e.name.c_str(), e.address, e.overlayIndex ? overlayGroups : 0,
                               same);
      if (!group)
        return 0;
    }
    previousOverlay = e.overlayIndex;
    previousContinued = e.continued;
  }
  // Groups that start outside the memory of the cpu option are dropped; a member of the
  // overlay before it goes without a message of its own.
  const auto &cpu = static_cast<const CDCpuCommand &>(commands[12]);
  if (cpu.isSpecified() && cpu.hasRanges()) {
    std::vector<OBStartManage *> outside;
    const OBStartManage *previous = nullptr;
    CMMessage::instance().setStopOnError(false);
    for (const auto &g : list.groups()) {
      if (!cpu.findArea(static_cast<uint32_t>(g->start))) {
        outside.push_back(g.get());
        if (!(previous && g->overlayGroup && previous->overlayGroup == g->overlayGroup))
          CMMessage::putMessage(2101, "start",
                                formatString("%#x", static_cast<unsigned>(g->start)).c_str());
      }
      previous = g.get();
    }
    for (OBStartManage *g : outside)
      list.deleteAt(g);
    CMMessage::instance().setStopOnErrorWithList(true);
  }
  return 1;
}
