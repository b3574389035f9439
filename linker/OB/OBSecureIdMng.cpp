#include "OB/OBSecureIdMng.h"

#include "CD/CDCommandTree.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "CM/CMUtility.h"
#include "DF/DFAccessor.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OB/OBSection.h"
#include "OB/OBSectionList.h"
#include "OB/OBSymbolList.h"

#include <cstring>

namespace {

enum { securityIdId = 59, flashSecurityIdId = 98 };

const char *moduleNameOf(CMPosition module, CMString &buffer) {
  if (OBModule *m = OBModuleList::at(module))
    m->getFullName(buffer);
  return buffer.c_str();
}

void setZM16Attribute(OBSectionSub &piece, const uint8_t attribute[4]) {
  if (auto *zm16 = dynamic_cast<OBSectionSubZM16 *>(&piece)) {
    zm16->sz_attributeKind = attribute[0];
    zm16->sz_related1 = attribute[1];
    zm16->sz_related2 = attribute[2];
    zm16->sz_related3 = attribute[3];
  }
}

void setZM16Attribute(OBSection &section, const uint8_t attribute[4]) {
  if (auto *zm16 = dynamic_cast<OBSectionZM16 *>(&section)) {
    zm16->sz_attributeKind = attribute[0];
    zm16->sz_related1 = attribute[1];
    zm16->sz_related2 = attribute[2];
  }
}

} // namespace

bool obParseHexWord(const char *text, uint32_t &value) {
  if (!text)
    return false;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    text += 2;
  return convertHexToULong(text, &value) == 0;
}

bool obParseHexBytes(const char *text, std::vector<uint8_t> &bytes) {
  if (!text)
    return false;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    text += 2;
  std::string digits(text);
  if (digits.empty() || digits.size() > 32)
    return false;
  if (digits.size() % 2)
    digits.insert(0, "0");
  bytes.assign(16, 0);
  for (size_t i = 0; i < digits.size(); i += 2) {
    uint32_t byte = 0;
    if (convertHexToULong(digits.substr(i, 2).c_str(), &byte) != 0)
      return false;
    bytes[i / 2] = static_cast<uint8_t>(byte);
  }
  return true;
}

OBSection *obCreateGeneratedAbsoluteSection(const char *name, uint32_t address,
                                            const std::vector<uint8_t> &bytes,
                                            const uint8_t attribute[4], CMPosition &module) {
  OBModel &model = obModel();
  if (!module) {
    module = model.modules.createGeneratedModule(model.symbols);
    if (!module)
      CMMessage::putMessage(3203);
  }
  OBSectionParam param;
  param.type = 1;
  param.flags = 0x80000002u;
  param.alignment = 1;
  param.size = static_cast<uint32_t>(bytes.size());
  param.address = address;
  param.absolute = 1;
  CMPosition piecePos = model.pieces.create(name, &param);
  if (!piecePos)
    CMMessage::putMessage(3320);
  OBSectionSub *piece = OBSectionSubList::at(piecePos);
  piece->ss_contents.reset(new OBObject(param.size, bytes.data(), OB_ENDIAN_ELF_HEADER));
  piece->ss_module = module;
  setZM16Attribute(*piece, attribute);
  CMPosition symbol = model.symbols.addSymbolInModule(3, name, module, piecePos, nullptr);
  OBSymbol *s = OBSymbolList::at(symbol);
  s->sy_shndx = 1;
  s->sy_sectionKind = 0;
  s->sy_size = param.size;
  OBSectionParam sectionParam = param;
  sectionParam.size = 0;
  CMPosition sectionPos = model.sections.create(name, &sectionParam, nullptr);
  if (!sectionPos)
    CMMessage::putMessage(3320);
  OBSection &section = *OBSectionList::at(sectionPos);
  if (!section.appendSectionSub(piece))
    CMMessage::putMessage(3320);
  section.sb_address = address;
  section.sb_absolute = 1;
  setZM16Attribute(section, attribute);
  return &section;
}

void obMakeSectionAbsolute(OBSection &section, uint32_t address, const uint8_t attribute[4],
                           void (*overwrite)(OBSectionSub &, uint32_t, const void *),
                           const void *context) {
  uint32_t sum = 0;
  for (CMPosition p = section.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    auto *piece = static_cast<OBSectionSub *>(p->data);
    piece->sb_absolute = 1;
    piece->sb_address = address + static_cast<uint64_t>(sum);
    piece->sb_flags |= 0x80000000u;
    overwrite(*piece, sum, context);
    setZM16Attribute(*piece, attribute);
    sum += piece->sb_size;
  }
  section.sb_address = address;
  section.sb_absolute = 1;
  section.sb_flags |= 0x80000000u;
  setZM16Attribute(section, attribute);
}

void OBSecureIdMng::checkFixedSectionPieces(const OBSection &section, uint32_t size) {
  uint64_t sum = 0;
  CMPosition p = section.getHeadPosition();
  for (; p && sum < size; p = p->next) {
    checkInterrupt();
    auto *piece = static_cast<const OBSectionSub *>(p->data);
    CMString module;
    if (piece->sb_type != 1)
      CMMessage::putMessage(3121, section.getName(), moduleNameOf(piece->ss_module, module));
    if (!(piece->sb_flags & 2))
      CMMessage::putMessage(3122, section.getName(), moduleNameOf(piece->ss_module, module));
    if (piece->sb_alignment != 1)
      CMMessage::putMessage(3124, section.getName(), moduleNameOf(piece->ss_module, module));
    sum += piece->sb_size;
  }
  if (sum < size)
    CMMessage::putMessage(3123, section.getName());
}

int OBSecureIdMng::checkSectionSymbolKind(const OBSection &section, void (*missing)()) {
  const OBSymbolList &symbols = obModel().symbols;
  OBSymbolHash::Entry *e = symbols.findSymbol(OBSymbol::hashKindOf(STT_SECTION), section.getName());
  const OBSymbol *symbol = nullptr;
  for (; e && !symbol; e = e->nextSame) {
    const OBSymbol *s = OBSymbolList::at(e->position);
    if (s && s->getType() == STT_SECTION)
      symbol = s;
  }
  if (!symbol) {
    missing();
    return 0;
  }
  if (symbol->sy_sectionKind == 0)
    return 1;
  CMString module;
  CMMessage::putMessage(3125, section.getName(), moduleNameOf(symbol->sy_module, module));
  return 0;
}

int OBSecureIdMng::checkSecureIdSectionSymbol(const OBSection &section) {
  return checkSectionSymbolKind(section, [] {
    CM_INTERNAL_ERROR(7210, "Null Pointer", "(OBSecureIdMng::checkSecureIdSectionSymbol())");
  });
}

void OBSecureIdMng::setSecureIdValue() {
  CM_INTERNAL_ERROR(8230, "do not use", "OBSecureIdMng::setSecureIdValue()");
}

void OBSecureIdMng::remakeSecureIdSection(OBSection &) {
  CM_INTERNAL_ERROR(8230, "do not use", "OBSecureIdMng::remakeSecureIdSection()");
}

OBSecureIdMngZM16::OBSecureIdMngZM16(const CDCommandTree &commands, bool flash)
    : sz_commands(commands), sz_optionId(flash ? flashSecurityIdId : securityIdId),
      sz_attributeKind(flash ? 0x14 : 0x11) {
  sid_name = flash ? ".flash_security_id" : ".security_id";
  sid_size = 16;
}

int OBSecureIdMngZM16::start() {
  DFAccessorZM16 *device = dfDeviceZM16();
  if (!sz_commands[56].isSpecified() || !device)
    return 0;
  bool flash = sz_optionId == flashSecurityIdId;
  sid_size = flash ? device->flashSecurityIdSize : device->securityIdSize;
  sid_address = flash ? device->flashSecurityIdStart : device->securityIdAddress;
  if (sid_size == 0)
    return 0;
  OBSection *section = OBSectionList::at(obModel().sections.findListNoAster(sid_name.c_str()));
  if (section) {
    if (!checkSecureIdSectionSymbol(*section))
      return 0;
    checkFixedSectionPieces(*section, sid_size);
    setSecureIdValue();
    remakeSecureIdSection(*section);
    return 1;
  }
  if (!sz_commands[sz_optionId].isSpecified())
    return 0;
  setSecureIdValue();
  return createSecureIdSection();
}

void OBSecureIdMngZM16::setSecureIdValue() {
  if (sz_commands[sz_optionId].isSpecified())
    obParseHexBytes(sz_commands[sz_optionId].lastValue(), sid_value);
}

// An identifier longer than the 16 bytes an option can give is filled up with zeros.
int OBSecureIdMngZM16::createSecureIdSection() {
  std::vector<uint8_t> bytes(sid_size, 0);
  for (uint32_t i = 0; i < sid_size && i < sid_value.size(); ++i)
    bytes[i] = sid_value[i];
  const uint8_t attribute[4] = {sz_attributeKind, 1, 1, 1};
  obCreateGeneratedAbsoluteSection(sid_name.c_str(), sid_address, bytes, attribute, sid_module);
  return 1;
}

namespace {

struct SecureIdOverwrite {
  const std::vector<uint8_t> *value;
  uint32_t size;
};

void overwriteSecureId(OBSectionSub &piece, uint32_t sum, const void *context) {
  const auto *c = static_cast<const SecureIdOverwrite *>(context);
  if (!c || !piece.ss_contents)
    return;
  for (uint32_t i = 0; i < piece.sb_size && sum + i < c->size; ++i)
    piece.ss_contents->set1(i, sum + i < c->value->size() ? (*c->value)[sum + i] : 0);
}

} // namespace

void OBSecureIdMngZM16::remakeSecureIdSection(OBSection &section) {
  const uint8_t attribute[4] = {sz_attributeKind, 1, 1, 1};
  SecureIdOverwrite context{&sid_value, sid_size};
  bool given = sz_commands[sz_optionId].isSpecified();
  obMakeSectionAbsolute(section, sid_address, attribute, overwriteSecureId,
                        given ? &context : nullptr);
}
