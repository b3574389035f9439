#include "IO/IOFSymbol.h"

#include "CD/CDCommandTree.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "CM/CMUtility.h"
#include "IO/IOFile.h"
#include "IO/IOOutputManager.h"
#include "IO/IOOutputStage.h"
#include "OB/OBElfHeader.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OB/OBSectionList.h"
#include "OB/OBSymbolList.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <ctime>

namespace {

std::string formatted(const char *format, unsigned long long value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

uint64_t addressOf(CMPosition position) {
  return obModel().symbols.getSymbolAddress(position);
}

// The item lists of the option: every value split at commas.
std::vector<CMString> sectionNames(const CDCommandTree &commands) {
  std::vector<CMString> out;
  for (const CMString &value : commands[36].values())
    for (const std::string &item : splitCommaList(value.str()))
      out.push_back(CMString(item.c_str()));
  return out;
}

} // namespace

int IOFSymbol::setOutputFsymList(const std::vector<CMString> &names, bool *anySymbol) {
  *anySymbol = false;
  fs_entries.clear();
  OBSectionList &sections = obModel().sections;
  for (const CMString &name : names) {
    checkInterrupt();
    fs_entries.push_back(SectionEntry{name, {}});
    if (!sections.findListNoAster(name.c_str())) {
      CMMessage::putMessage(1100, name.c_str(), "fsymbol");
      continue;
    }
    collectSectionSymbols(fs_entries.back());
    if (!fs_entries.back().symbols.empty())
      *anySymbol = true;
  }
  return 0;
}

// The global names in hash order: a global definition stands for itself, anything else for
// the definition it is bound to. A symbol is listed once, however many names lead to it.
void IOFSymbol::collectSectionSymbols(SectionEntry &entry) {
  OBSymbolList &symbols = obModel().symbols;
  const OBSection *section =
      OBSectionList::at(obModel().sections.findListNoAster(entry.name.c_str()));
  OBSymbolHash *h = symbols.hash(OB_HASH_GLOBAL);
  if (!h || !section)
    return;
  uint32_t bucket = 0;
  for (OBSymbolHash::Entry *g = h->getTopHashSub(&bucket); g; g = h->getNextHashSub(&bucket, g))
    for (OBSymbolHash::Entry *e = g; e; e = e->nextSame) {
      checkInterrupt();
      const OBSymbol *s = OBSymbolList::at(e->position);
      if (!s || (s->sy_status & (OB_SYM_DELETE | OB_SYM_OPT_DELETE)))
        continue;
      CMPosition candidate = e->position;
      if (!(s->getBinding() == STB_GLOBAL && s->sy_shndx != SHN_UNDEF &&
            s->sy_shndx != SHN_COMMON)) {
        if (!s->sy_linkStatus || !s->sy_chain)
          continue;
        candidate = s->sy_chain;
        const OBSymbol *r = OBSymbolList::at(candidate);
        bool taken = r && (r->getBinding() == STB_GLOBAL || r->getBinding() == STB_WEAK ||
                           (r->getBinding() == STB_LOCAL && r->getType() >= 3 &&
                            r->getType() <= 14));
        if (!taken)
          continue;
      }
      const OBSymbol *c = OBSymbolList::at(candidate);
      if (c->sy_sectionKind != 0 || c->sy_groupSignature || !c->sy_piece ||
          c->sy_shndx == SHN_UNDEF || c->sy_shndx == SHN_ABS || c->sy_shndx == SHN_COMMON)
        continue;
      const OBSectionSub *piece = OBSectionSubList::at(c->sy_piece);
      if (!piece || piece->getSection() != section)
        continue;
      const char *name = c->getName();
      if (std::strlen(name) > longestSymbolName()) {
        CMString module;
        if (OBModule *m = OBModuleList::at(c->sy_module))
          m->getFullName(module);
        std::string shown = decodeSymbolName(name, c->getManglingKind()).str();
        if (shown.size() > 20)
          shown = shown.substr(0, 20) + "...";
        CMMessage::putMessage(2340, module.c_str(), entry.name.c_str(), shown.c_str());
        continue;
      }
      if (std::find(entry.symbols.begin(), entry.symbols.end(), candidate) == entry.symbols.end())
        entry.symbols.push_back(candidate);
    }
  std::stable_sort(entry.symbols.begin(), entry.symbols.end(),
                   [](CMPosition a, CMPosition b) { return addressOf(a) < addressOf(b); });
}

std::string IOFSymbol::optionLine() const {
  std::string line = ";fsymbol = ";
  uint64_t count = 11;
  for (size_t i = 0; i < fs_entries.size(); ++i) {
    std::string piece = fs_entries[i].name.str() + (i + 1 < fs_entries.size() ? ", " : "");
    if (count + piece.size() > longestHeaderLine()) {
      line += "\n;";
      count = 0;
    }
    line += piece;
    count += piece.size();
  }
  return line + "\n\n";
}

std::string IOFSymbol::sections() const {
  std::string text;
  for (const SectionEntry &entry : fs_entries) {
    checkInterrupt();
    text += ";SECTION NAME = ";
    if (uint64_t(entry.name.str().size()) + 16 > longestHeaderLine())
      text += "\n;";
    text += entry.name.str() + "\n";
    text += symbolLines(entry);
  }
  return text + endOfFile();
}

std::string IOFSymbol::symbolLines(const SectionEntry &entry) const {
  std::string text;
  for (CMPosition p : entry.symbols) {
    checkInterrupt();
    const OBSymbol &s = *OBSymbolList::at(p);
    text += std::string(publicDirective()) + s.getName() + "\n";
    text += addressString(s, p) + "\n";
  }
  return text;
}

std::string IOFSymbolQK::addressString(const OBSymbol &symbol, CMPosition position) const {
  return std::string(symbol.getName()) + formatted(" .equ 0x%llx", addressOf(position));
}

std::string IOFSymbolVT::addressString(const OBSymbol &symbol, CMPosition position) const {
  return std::string(symbol.getName()) + formatted(" .equ %09llxh", addressOf(position));
}

std::string IOFSymbolZM::addressString(const OBSymbol &symbol, CMPosition position) const {
  return std::string(symbol.getName()) + formatted(" .equ 0x%08llx", addressOf(position));
}

// A bit symbol: ".$$$<name>" holds its bit position.
std::string IOFSymbolZM::symbolLines(const SectionEntry &entry) const {
  std::string text;
  OBSymbolList &symbols = obModel().symbols;
  for (CMPosition p : entry.symbols) {
    checkInterrupt();
    const OBSymbol &s = *OBSymbolList::at(p);
    text += std::string(publicDirective()) + s.getName() + "\n" + addressString(s, p);
    std::string bitName = std::string(".$$$") + s.getName();
    OBSymbolHash::Entry *bit = symbols.findSymbol(OB_HASH_GLOBAL, bitName.c_str());
    if (!bit)
      bit = symbols.findSymbol(OB_HASH_STATIC, bitName.c_str());
    if (bit && OBSymbolList::at(bit->position))
      text += "." + std::to_string(static_cast<int32_t>(
                        OBSymbolList::at(bit->position)->getValue()));
    text += "\n";
  }
  return text;
}

int IOFSymbol::write(const CDCommandTree &commands, const std::string &firstOutput) {
  bool anySymbol = false;
  if (setOutputFsymList(sectionNames(commands), &anySymbol) < 0)
    return -1;
  if (!anySymbol)
    CMMessage::putMessage(1150, "fsymbol");
  std::string header = generatedFileDateLine(220, 221, "IOFSymbol::writeHeader()");
  CMString name(firstOutput.c_str());
  changeExtension(name, "fsy");
  std::string text = header + optionLine() + sections();
  return ioStageOutputFile(name.str(), text) ? 0 : -1;
}

std::unique_ptr<IOFSymbol> ioCreateFSymbol(uint16_t machine) {
  switch (machine) {
  case EM_QK500:
    return std::unique_ptr<IOFSymbol>(new IOFSymbolQK);
  case EM_VT:
    return std::unique_ptr<IOFSymbol>(new IOFSymbolVT);
  case EM_ZM16:
    return std::unique_ptr<IOFSymbol>(new IOFSymbolZM);
  default:
    CM_INTERNAL_ERROR(69, "Illegal Cpu", "CDFsymbolCommand::onStart");
  }
}

int ioWriteFSymbolFile(const CDCommandTree &commands, uint16_t machine,
                       const std::string &firstOutput) {
  if (!commands[36].isSpecified())
    return 0;
  return ioCreateFSymbol(machine)->write(commands, firstOutput);
}
