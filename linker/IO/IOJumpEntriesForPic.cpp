#include "IO/IOJumpEntriesForPic.h"

#include "CD/CDCommandTree.h"
#include "CD/CDCpuCommand.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "CM/CMUtility.h"
#include "IO/IOFile.h"
#include "IO/IOOutputManager.h"
#include "IO/IOOutputStage.h"
#include "OB/OBModel.h"
#include "OB/OBSectionList.h"
#include "OB/OBSymbolList.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

const int jumpEntriesId = 52;
const char *const jumpEntriesOption = "jump_entries_for_pic";

std::vector<std::string> jumpSectionNames(const CDCommandTree &commands) {
  std::vector<std::string> out;
  for (const CMString &value : commands[jumpEntriesId].values())
    for (std::string &item : splitCommaList(value.str()))
      out.push_back(std::move(item));
  return out;
}

// A name that stands for its definition: an undefined symbol of no type, object, function
// or bit type.
bool standsForDefinition(const OBSymbol *s) {
  uint8_t t = s->getType();
  return s->sy_shndx == SHN_UNDEF &&
         (t == STT_NOTYPE || t == STT_OBJECT || t == STT_FUNC || t == STT_BIT_SYMBOL);
}

bool plainLocal(const OBSymbol *s) {
  uint8_t t = s->getType();
  return s->getBinding() == STB_LOCAL &&
         (t == STT_NOTYPE || t == STT_OBJECT || t == STT_FUNC || t == STT_BIT_SYMBOL);
}

// The symbol an entry stands for; null when it stands for none.
CMPosition resolved(CMPosition position) {
  const OBSymbol *s = OBSymbolList::at(position);
  if (!s || !standsForDefinition(s))
    return position;
  return s->sy_linkStatus ? s->sy_chain : nullptr;
}

uint64_t jumpAddress(CMPosition position) {
  return obModel().symbols.getSymbolAddress(position);
}

} // namespace

int IOJumpEntriesForPic::setInnerListJefpicSec(std::vector<OBSection *> &selected) {
  OBSectionList &sections = obModel().sections;
  std::vector<std::string> names = jumpSectionNames(jp_commands);
  for (const std::string &name : names) {
    checkInterrupt();
    if (!sections.findList(name.c_str()))
      CMMessage::putMessage(1100, name.c_str(), jumpEntriesOption);
  }
  const auto &cpu = static_cast<const CDCpuCommand &>(jp_commands[12]);
  bool stride = cpu.isSpecified() && cpu.isStride();
  std::vector<OBSection *> parts;
  for (CMPosition p = sections.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBSection *s = OBSectionList::at(p);
    if (stride && s->sc_parentName) {
      parts.push_back(s);
      continue;
    }
    for (const std::string &name : names) {
      if (s->compare(name.c_str()) != 0)
        continue;
      if (s->sb_type == 1 && (s->sb_flags & 4))
        selected.push_back(s);
      else
        CMMessage::putMessage(1104, jumpEntriesOption, s->getName());
      break;
    }
  }
  // The parts of a divided code section go with it.
  for (OBSection *part : parts)
    for (OBSection *s : std::vector<OBSection *>(selected))
      if (!s->sc_parentName && s->sb_name == part->sc_parentName) {
        selected.push_back(part);
        break;
      }
  if (selected.empty()) {
    CMMessage::putMessage(1150, jumpEntriesOption);
    return -1;
  }
  return 0;
}

// The first name of each group counts; a local definition only when a later name of the
// group stands for another kind of symbol.
int IOJumpEntriesForPic::makeSymbolList(std::vector<CMPosition> &symbols,
                                        const std::vector<OBSection *> &selected) {
  OBSymbolHash *h = obModel().symbols.hash(OB_HASH_GLOBAL);
  uint32_t bucket = 0;
  for (OBSymbolHash::Entry *g = h ? h->getTopHashSub(&bucket) : nullptr; g;
       g = h->getNextHashSub(&bucket, g)) {
    checkInterrupt();
    const OBSymbol *first = OBSymbolList::at(g->position);
    if (!first || first->isDeleted())
      continue;
    CMPosition target = resolved(g->position);
    const OBSymbol *s = OBSymbolList::at(target);
    if (!s)
      continue;
    if (plainLocal(s)) {
      bool other = false;
      for (OBSymbolHash::Entry *e = g->nextSame; e && !other; e = e->nextSame) {
        const OBSymbol *later = OBSymbolList::at(resolved(e->position));
        other = later && !plainLocal(later);
      }
      if (!other)
        continue;
    }
    if (!s->sy_piece || s->sy_sectionKind != 0 || s->sy_shndx == SHN_UNDEF ||
        s->sy_shndx == SHN_ABS || s->sy_shndx == SHN_COMMON)
      continue;
    const OBSectionSub *piece = OBSectionSubList::at(s->sy_piece);
    if (!piece || std::find(selected.begin(), selected.end(), piece->getSection()) ==
                      selected.end())
      continue;
    if (std::find(symbols.begin(), symbols.end(), target) != symbols.end())
      continue;
    uint64_t value = jumpAddress(target);
    size_t at = 0;
    while (at < symbols.size()) {
      uint64_t here = jumpAddress(symbols[at]);
      if (value < here || (value == here && at + 1 < symbols.size()))
        break;
      ++at;
    }
    symbols.insert(symbols.begin() + static_cast<long>(at), target);
  }
  if (symbols.empty()) {
    CMMessage::putMessage(1150, jumpEntriesOption);
    return -1;
  }
  return 0;
}

std::string IOJumpEntriesForPic::fileBody(const std::vector<CMPosition> &symbols) {
  std::string text;
  for (CMPosition p : symbols)
    text += std::string(".glb ") + OBSymbolList::at(p)->getName() + "\n";
  text += "\n    .SECTION    P,CODE\n";
  for (CMPosition p : symbols) {
    checkInterrupt();
    uint64_t address = jumpAddress(p);
    char number[24];
    // The number begins with a digit.
    std::snprintf(number, sizeof number, address < 0xA0000000u ? "%08llx" : "%09llx",
                  static_cast<unsigned long long>(address));
    text += std::string(OBSymbolList::at(p)->getName()) + ":\n    MOV.L       #" + number +
            "H,R14\n    JMP         R14\n";
  }
  return text + "\n    .END\n";
}

int IOJumpEntriesForPic::execute(const std::string &firstOutput) {
  std::vector<OBSection *> selected;
  std::vector<CMPosition> symbols;
  if (setInnerListJefpicSec(selected) < 0 || makeSymbolList(symbols, selected) < 0)
    return -1;
  std::string header =
      generatedFileDateLine(191, 192, "IOJumpEntriesForPic::mkJmpFileDate()") + "\n";
  CMString name(firstOutput.c_str());
  changeExtension(name, "jmp");
  return ioStageOutputFile(name.str(), header + fileBody(symbols)) ? 0 : -1;
}

int ioWriteJumpEntriesForPic(const CDCommandTree &commands, const std::string &firstOutput) {
  if (!commands[jumpEntriesId].isSpecified())
    return 0;
  return IOJumpEntriesForPic(commands).execute(firstOutput);
}
