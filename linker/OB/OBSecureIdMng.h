// The security identifiers of ZM16 devices: ".security_id" and ".flash_security_id",
// absolute sections at the addresses of the device file, holding the option's bytes. An
// input section of that name is checked and moved there instead. Other families have none.
#pragma once

#include "CM/CMList.h"

#include <cstdint>
#include <string>
#include <vector>

class CDCommandTree;
class OBSection;

class OBSecureIdMng {
public:
  OBSecureIdMng() : sid_value(16, 0) {}
  virtual ~OBSecureIdMng() = default;

  // 1 when the section was placed or made.
  virtual int start() { return 1; }

  // Pieces of a fixed section of the device (identifier, option bytes): PROGBITS, allocated,
  // alignment 1, and together at least size bytes (F0563121-F0563124).
  static void checkFixedSectionPieces(const OBSection &section, uint32_t size);
  // The first section symbol named like the section must stand for a program piece (kind
  // mark 0); else F0563125 with the name and its module. missing() reports an absent symbol.
  static int checkSectionSymbolKind(const OBSection &section, void (*missing)());
  static int checkSecureIdSectionSymbol(const OBSection &section);

protected:
  virtual void setSecureIdValue();
  virtual void remakeSecureIdSection(OBSection &section);

  uint32_t sid_address = 0;
  std::vector<uint8_t> sid_value;
  CMPosition sid_module = nullptr;
  uint32_t sid_size = 10;
  std::string sid_name;
};

// Both ZM16 identifiers; flash chooses the flash security ID.
class OBSecureIdMngZM16 : public OBSecureIdMng {
public:
  explicit OBSecureIdMngZM16(const CDCommandTree &commands, bool flash = false);
  int start() override;

protected:
  void setSecureIdValue() override;
  void remakeSecureIdSection(OBSection &section) override;

private:
  int createSecureIdSection();

  const CDCommandTree &sz_commands;
  int sz_optionId;
  uint8_t sz_attributeKind;
};

class OBFlashSecureIdMngZM16 : public OBSecureIdMngZM16 {
public:
  explicit OBFlashSecureIdMngZM16(const CDCommandTree &commands)
      : OBSecureIdMngZM16(commands, true) {}
};

// A generated absolute section of one piece at the address, with the bytes as contents and
// the ZM16 attribute bytes of the piece (the section takes the first three); its section
// symbol in the module, which is made on first need (F0563203 when none can be).
OBSection *obCreateGeneratedAbsoluteSection(const char *name, uint32_t address,
                                            const std::vector<uint8_t> &bytes,
                                            const uint8_t attribute[4], CMPosition &module);
// An input section made absolute at the address, piece after piece, with the attribute
// bytes; overwrite(piece, offset) edits each piece's bytes before it moves on.
void obMakeSectionAbsolute(OBSection &section, uint32_t address, const uint8_t attribute[4],
                           void (*overwrite)(class OBSectionSub &, uint32_t, const void *),
                           const void *context);
// Option values of the ZM16 generated sections: a 32-bit hexadecimal number ("0x" allowed),
// and up to 16 bytes written as hexadecimal digits, first byte first. False for bad text.
bool obParseHexWord(const char *text, uint32_t &value);
bool obParseHexBytes(const char *text, std::vector<uint8_t> &bytes);
