// A QK500 link model in the test process for the relocation tests: one module, pieces with
// contents and addresses, symbols, and relocation chains built item by item.
#pragma once

#include "../../tests/LinkerTestSupport.h"
#include "CM/CMByteOrder.h"
#include "OB/OBElfHeader.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OB/OBRelocationList.h"
#include "OB/OBSectionList.h"
#include "OB/OBSymbolList.h"

#include <string>
#include <vector>

class RelocationFixture : public LinkerUnitTest {
protected:
  struct Item {
    uint8_t type;
    CMPosition symbol;
    int32_t addend;
  };

  void SetUp() override {
    LinkerUnitTest::SetUp();
    frame.mf_machine = 36;
    targetByteOrder = CM_LITTLE_ENDIAN;
    CMMessage::instance().setStopOnError(false);
    module = addModule("a.o");
    absolute = addSymbol(module, "", 0, nullptr, 0, 0);
  }
  OBModel &model() { return frame.model(); }

  CMPosition addModule(const char *name) {
    auto *m = new OBModule(name);
    m->setFileName(name);
    return model().modules.addTail(m);
  }
  // A piece of the module with its own section at the address, filled with the byte.
  CMPosition addPiece(const char *name, uint32_t address, uint32_t size, uint8_t fill = 0,
                      CMPosition owner = nullptr, uint32_t flags = 6) {
    OBSectionParam param;
    param.type = 1;
    param.flags = flags;
    param.size = size;
    param.alignment = 2;
    CMPosition pos = model().pieces.create(name, &param);
    OBSectionSub *piece = OBSectionSubList::at(pos);
    std::vector<uint8_t> bytes(size, fill);
    piece->ss_contents.reset(new OBObject(size, bytes.data(), 0));
    piece->ss_module = owner ? owner : module;
    piece->sb_address = address;
    CMPosition found = model().sections.findListNoAster(name);
    if (found) {
      OBSectionList::at(found)->appendSectionSub(piece);
    } else {
      OBSectionParam sectionParam = param;
      sectionParam.address = address;
      OBSectionList::at(model().sections.create(name, &sectionParam, piece))->sb_address =
          address;
    }
    return pos;
  }
  CMPosition addSymbol(CMPosition owner, const char *name, uint32_t value, CMPosition piece,
                       uint8_t bind = 1, uint8_t type = 1) {
    CMPosition pos = model().symbols.addSymbolInModule(static_cast<uint8_t>(bind << 4 | type),
                                                       name, owner, piece, nullptr);
    OBSymbol *s = OBSymbolList::at(pos);
    s->sy_valueLow = value;
    s->sy_shndx = piece ? 1 : SHN_ABS;
    s->sy_sectionKind = 0;
    return pos;
  }
  // A relocation at the offset of the piece whose chain is the items, at the list's tail.
  OBRelocation *relocate(CMPosition piece, uint32_t offset, const std::vector<Item> &chain) {
    OBRelocationItem *items = nullptr;
    OBRelocation *h = model().relocations.createRelocation(module, piece, offset, &items,
                                                           static_cast<uint32_t>(chain.size()));
    for (size_t i = 0; i < chain.size(); ++i)
      items[i] = {chain[i].symbol, chain[i].type, static_cast<uint8_t>(i + 1 < chain.size()),
                  chain[i].addend, offset};
    model().relocations.addTail(h);
    return h;
  }
  int solve(int form = 0) {
    return model().relocations.solveRelocationList(form, 36, model().pieces);
  }
  std::vector<uint8_t> bytes(CMPosition piece, uint32_t offset, uint32_t count) {
    std::vector<uint8_t> out(count);
    OBSectionSubList::at(piece)->ss_contents->getAt(offset, count, out.data());
    return out;
  }
  std::vector<std::string> messages() {
    std::vector<std::string> out;
    for (const CMString &m : CMMessage::instance().queued())
      out.emplace_back(m.c_str());
    return out;
  }

  CMPosition module = nullptr;
  CMPosition absolute = nullptr;
};
