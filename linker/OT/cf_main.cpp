// Branch optimisation of ZM16 code: a far branch or call whose target is near takes the
// short form (BR $addr20, BR/CALL !addr16, BR/CALL $!addr20) and a BR to the next
// instruction is deleted. The pass only records code edits; the update run rewrites the
// bytes and moves symbols, relocations and what follows.
#include "OT/cf_main.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "OB/OBModel.h"
#include "OB/OBObject.h"
#include "OB/OBRelocationList.h"
#include "OB/OBSection.h"
#include "OB/OBSectionList.h"
#include "OB/OBStartList.h"
#include "OB/OBSymbol.h"
#include "OB/OBSymbolList.h"
#include "OT/ex_dump.h"
#include "OT/in_cainf.h"
#include "OT/in_tbl.h"
#include "OT/ot_uddbgphase.h"
#include "OT/ot_udtree.h"

#include <algorithm>
#include <memory>

namespace {
constexpr uint32_t CF_NODE_EDITED = 0x2000; // node edited by this pass
constexpr uint16_t CF_SYM_BRA_FORBID = 0x10;
constexpr uint8_t CF_DBL_LABEL = 0x80;

struct CFZMForm {
  uint8_t kind, sub, type, position, length;
  uint8_t bytes[3];
  uint8_t count; // template bytes
};

// Kind 1 branch or call with a relocation, 2 register-indirect, 3 skip.
const CFZMForm cfZMForms[34] = {
    {2, 1, 0, 0, 2, {0x61, 0xCA}, 2},        {1, 1, 6, 1, 4, {0xFC}, 1},
    {1, 1, 4, 1, 3, {0xFD}, 1},              {1, 1, 19, 1, 3, {0xFE}, 1},
    {1, 2, 20, 1, 2, {0x61, 0x84}, 2},       {1, 3, 0, 0, 2, {0x61, 0xCC}, 2},
    {2, 2, 0, 0, 2, {0x61, 0xCB}, 2},        {1, 4, 6, 1, 4, {0xEC}, 1},
    {1, 4, 4, 1, 3, {0xED}, 1},              {1, 4, 19, 1, 3, {0xEE}, 1},
    {1, 4, 18, 1, 2, {0xEF}, 1},             {1, 5, 18, 1, 2, {0xDC}, 1},
    {1, 6, 18, 1, 2, {0xDE}, 1},             {1, 7, 18, 1, 2, {0xDD}, 1},
    {1, 8, 18, 1, 2, {0xDF}, 1},             {1, 9, 18, 2, 3, {0x61, 0xC3}, 2},
    {1, 10, 18, 2, 3, {0x61, 0xD3}, 2},      {1, 11, 18, 2, 3, {0x31, 0x03}, 2},
    {1, 11, 18, 3, 4, {0x31, 0x02}, 2},      {1, 11, 18, 3, 4, {0x31, 0x82}, 2},
    {1, 11, 18, 3, 4, {0x31, 0x82, 0x8A}, 3}, {1, 11, 18, 2, 3, {0x31, 0x83}, 2},
    {1, 12, 18, 2, 3, {0x31, 0x05}, 2},      {1, 12, 18, 3, 4, {0x31, 0x04}, 2},
    {1, 12, 18, 3, 4, {0x31, 0x84}, 2},      {1, 12, 18, 3, 4, {0x31, 0x84, 0x8A}, 3},
    {1, 12, 18, 2, 3, {0x31, 0x85}, 2},      {1, 13, 18, 2, 3, {0x31, 0x01}, 2},
    {3, 1, 0, 0, 2, {0x61, 0xC8}, 2},        {3, 2, 0, 0, 2, {0x61, 0xD8}, 2},
    {3, 3, 0, 0, 2, {0x61, 0xE8}, 2},        {3, 4, 0, 0, 2, {0x61, 0xF8}, 2},
    {3, 5, 0, 0, 2, {0x61, 0xE3}, 2},        {3, 6, 0, 0, 2, {0x61, 0xF3}, 2},
};
enum : uint8_t {
  CF_ZM_CALL_ABS16 = 2,
  CF_ZM_CALL_REL16 = 3,
  CF_ZM_BR_ABS16 = 8,
  CF_ZM_BR_REL16 = 9,
  CF_ZM_BR_REL8 = 10,
};
enum : uint8_t { CF_ZM_DIR16U = 4, CF_ZM_DIR20U = 6, CF_ZM_DIR8S_PCREL = 18, CF_ZM_DIR16S_PCREL = 19 };

OTJsrInfZM *cfJsrZM(const OTOffInf &entry) {
  auto *const *record = std::get_if<OTJsrInfZM *>(&entry.record);
  return record ? *record : nullptr;
}

bool cfLive(const OTOffInf &entry) { return !(entry.info & 1); }

// A place of the layout: its start group, piece and address.
struct CFPlace {
  const OBStartManage *group = nullptr;
  const OBSectionSub *piece = nullptr;
  uint64_t address = 0;
};

const OBStartManage *cfGroupOf(OBModel &model, const OBSection *section) {
  OBStartManage *group = nullptr;
  size_t entry = 0;
  return section && model.startList.findSection(section, &group, &entry) ? group : nullptr;
}

// The address of an offset of a piece (a ROM image stands for its RAM copy).
CFPlace cfPlaceOf(OBModel &model, const OBSectionSub *piece, uint32_t offset) {
  CFPlace place;
  if (piece && piece->sb_ramPartner)
    piece = static_cast<const OBSectionSub *>(piece->sb_ramPartner);
  const OBSection *section = piece ? piece->getSection() : nullptr;
  if (!section)
    return place;
  place.piece = piece;
  place.group = cfGroupOf(model, section);
  place.address = section->sb_address + piece->sb_address + offset;
  return place;
}

// The largest alignment of the pieces that start between two places (at least 1).
uint32_t cfBetweenAlign(OBModel &model, const CFPlace &a, const CFPlace &b) {
  uint64_t low = std::min(a.address, b.address), high = std::max(a.address, b.address);
  uint32_t largest = 1;
  for (CMPosition p = model.pieces.getHeadPosition(); p; p = p->next) {
    const OBSectionSub *piece = OBSectionSubList::at(p);
    const OBSection *section = piece ? piece->getSection() : nullptr;
    if (!section || piece == a.piece)
      continue;
    uint64_t start = section->sb_address + piece->sb_address;
    if (start > low && start <= high)
      largest = std::max<uint32_t>(largest, piece->sb_alignment);
  }
  return largest;
}

class OTCFOptZM : public OTOptBase {
public:
  void optimize(OTUdTree &tree) override;

private:
  struct Decision {
    int kind = 0; // 1 rewrite, 3 delete
    uint8_t form = 255;
  };
  void optimizePortion(OTUdTree &tree, OTSubOpt &portion);
  bool checkForbid(OTUdTree &tree, const OTSubOpt &portion, const OTOffInf &entry);
  bool getTarget(OTUdTree &tree, const OTJsrInfZM &jsr, CFPlace &target);
  Decision decide(OTUdTree &tree, OTSubOpt &portion, OTOffInf &entry);
  void change(OTUdTree &tree, OTSubOpt &portion, OTOffInf &entry, const Decision &d);
  CMPosition symbolHolding(OTUdTree &tree, const OTSubOpt &portion, uint32_t offset);
  void addCodeChange(OTUdTree &tree, CMPosition symbol, const OTUdEditCode &edit);
};

void OTCFOptZM::optimize(OTUdTree &tree) {
  OTTables &tables = tree.context.tables;
  for (const auto &group : tree.context.model.startList.groups())
    for (const auto &e : group->entries) {
      if (!e->section)
        continue;
      for (CMPosition q = e->section->getHeadPosition(); q; q = q->next) {
        auto chain = tables.portions.find(static_cast<const OBSectionSub *>(q->data));
        if (chain == tables.portions.end())
          continue;
        for (OTSubOpt &portion : chain->second) {
          checkInterrupt();
          if (portion.instructionAlignment || portion.unit < 0 ||
              (tables.units[portion.unit].forbid & 0x10))
            continue;
          optimizePortion(tree, portion);
        }
      }
    }
}

void OTCFOptZM::optimizePortion(OTUdTree &tree, OTSubOpt &portion) {
  // Code written by hand gets no temporary symbols yet: only compiler output is changed.
  if ((portion.inf & OT_SUB_FORBID) || !(portion.inf & OT_SUB_OBJECT_COMPILER) ||
      portion.offinf.empty() || !portion.piece || !portion.piece->ss_contents)
    return;
  for (OTOffInf &entry : portion.offinf) {
    checkInterrupt();
    if (!checkForbid(tree, portion, entry))
      continue;
    Decision d = decide(tree, portion, entry);
    if (d.kind)
      change(tree, portion, entry, d);
  }
}

CMPosition OTCFOptZM::symbolHolding(OTUdTree &tree, const OTSubOpt &portion, uint32_t offset) {
  uint32_t at = portion.offset + offset;
  for (CMPosition p = tree.context.model.symbols.list().getHeadPosition(); p; p = p->next) {
    const OBSymbol *s = OBSymbolList::at(p);
    if (!s || s->sy_sectionKind != 0 || s->sy_shndx == SHN_UNDEF ||
        (s->sy_status & 0x0F) || OBSectionSubList::at(s->sy_piece) != portion.piece ||
        s->getType() == STT_SECTION)
      continue;
    if (s->sy_valueLow <= at && at < uint64_t(s->sy_valueLow) + s->sy_size)
      return p;
  }
  return nullptr;
}

bool OTCFOptZM::checkForbid(OTUdTree &tree, const OTSubOpt &portion, const OTOffInf &entry) {
  if (!cfLive(entry) || !(entry.kind & OT_OFF_JSR))
    return false;
  if (!cfJsrZM(entry)) {
    CM_INTERNAL_ERROR(8771, "OFFINF_ZM is not correct", "cf_main");
    return false;
  }
  uint8_t language = tree.context.tables.units[portion.unit].language;
  if (language == 3 || language == 6)
    return true;
  CMPosition p = symbolHolding(tree, portion, entry.offset);
  if (!p) {
    CM_INTERNAL_ERROR(8771, "Symbol not found", "cf_main");
    return false;
  }
  const OBSymbol *s = OBSymbolList::at(p);
  const OTSymOpt *o = tree.context.tables.findSymOpt(s);
  if (!o)
    return true;
  if (o->forbid & CF_SYM_BRA_FORBID)
    return false;
  uint32_t inside = portion.offset + entry.offset - s->sy_valueLow;
  for (const auto &range : o->function.forbidRanges)
    if ((range.forbid & 0x10) && range.start <= inside && inside < range.start + range.size)
      return false;
  return true;
}

bool OTCFOptZM::getTarget(OTUdTree &tree, const OTJsrInfZM &jsr, CFPlace &target) {
  const OBRelocation *r = jsr.relocation;
  if (!r || (jsr.info & 1))
    return false;
  auto vod = tree.context.tables.vodOpts.find(r);
  if (vod == tree.context.tables.vodOpts.end() || (vod->second.accinf & CF_DBL_LABEL))
    return false;
  uint32_t n = r->chainLength();
  for (uint32_t i = 0; i < n; ++i) {
    if (!r->items[i].symbol)
      continue;
    const OBSymbol *s = OBSymbolList::at(r->items[i].symbol);
    if (s && s->sy_shndx == SHN_UNDEF)
      s = s->sy_chain ? OBSymbolList::at(s->sy_chain) : nullptr;
    if (!s || s->sy_sectionKind != 0 || !s->sy_piece)
      return false;
    int64_t value = (s->getType() == STT_SECTION ? 0 : int64_t(s->sy_valueLow)) + r->items[i].addend;
    if (value < 0)
      return false;
    target = cfPlaceOf(tree.context.model, OBSectionSubList::at(s->sy_piece), uint32_t(value));
    return target.piece != nullptr;
  }
  return false;
}

OTCFOptZM::Decision OTCFOptZM::decide(OTUdTree &tree, OTSubOpt &portion, OTOffInf &entry) {
  Decision d;
  OTJsrInfZM &jsr = *cfJsrZM(entry);
  uint8_t form = cf_zmFormOf(portion, entry);
  if (form == 255 || jsr.code != 1 || !jsr.relocation || (jsr.info & 1))
    return d;
  CFPlace target;
  if (!getTarget(tree, jsr, target))
    return d;
  OBModel &model = tree.context.model;
  CFPlace here = cfPlaceOf(model, portion.piece, portion.offset + entry.offset);
  bool sameGroup = here.group && here.group == target.group;
  bool forward = target.address > here.address;
  uint64_t fromStart = forward ? target.address - here.address : here.address - target.address;
  bool branch = jsr.kind == 4, call = jsr.kind == 1;
  // A BR to the next instruction of the same section goes.
  if (branch && sameGroup && forward && fromStart == entry.skip &&
      here.piece->getSection() == target.piece->getSection()) {
    d.kind = 3;
    return d;
  }
  uint8_t type = jsr.relocation->items[0].type;
  if (!(branch || call) || type == CF_ZM_DIR8S_PCREL)
    return d;
  uint64_t end = here.address + entry.skip;
  uint64_t v = forward ? target.address - end : end - target.address;
  v += cfBetweenAlign(model, here, target) - 1;
  if (branch && sameGroup &&
      (type == CF_ZM_DIR16U || type == CF_ZM_DIR20U || type == CF_ZM_DIR16S_PCREL) &&
      (forward ? v < 128 : v < 129)) {
    d = {1, CF_ZM_BR_REL8};
    return d;
  }
  if (type != CF_ZM_DIR20U)
    return d;
  if (target.address < 0x10000)
    d = {1, branch ? CF_ZM_BR_ABS16 : CF_ZM_CALL_ABS16};
  else if (sameGroup && (forward ? v <= 0x7FFF : v <= 0x8000))
    d = {1, branch ? CF_ZM_BR_REL16 : CF_ZM_CALL_REL16};
  return d;
}

void OTCFOptZM::change(OTUdTree &tree, OTSubOpt &portion, OTOffInf &entry, const Decision &d) {
  OTJsrInfZM &jsr = *cfJsrZM(entry);
  CMPosition symbol = symbolHolding(tree, portion, entry.offset);
  if (!symbol) {
    CM_INTERNAL_ERROR(8771, "Branch instruction offset is not correct", "optimizeDepOnCpu_inOBS");
    return;
  }
  OTUdEditCode edit;
  edit.offset = portion.offset + entry.offset;
  edit.oldSize = entry.skip;
  if (d.kind == 3) {
    edit.kind = 1;
    edit.newSize = 0;
    entry.info |= 1;
    jsr.info |= 1;
    addCodeChange(tree, symbol, edit);
    return;
  }
  const CFZMForm &f = cfZMForms[d.form];
  edit.kind = 2;
  edit.newSize = f.length;
  std::copy(f.bytes, f.bytes + f.count, edit.bytes);
  entry.skip = f.length;
  jsr.code = f.kind;
  jsr.kind = f.sub;
  OBRelocation &r = *jsr.relocation;
  uint32_t n = r.chainLength();
  for (uint32_t i = 0; i < n; ++i) {
    r.items[i].offset = edit.offset + f.position;
    if (i == 0)
      r.items[i].type = f.type;
  }
  addCodeChange(tree, symbol, edit);
}

void OTCFOptZM::addCodeChange(OTUdTree &tree, CMPosition symbol, const OTUdEditCode &edit) {
  OTUdSubNode *sub = tree.findSubNode(OBSectionSubList::at(OBSymbolList::at(symbol)->sy_piece));
  OTUdSymNode *node = sub ? tree.findSymNode(*sub, symbol) : nullptr;
  if (!node)
    node = tree.addSymNode(symbol);
  if (!node)
    return;
  node->flags |= CF_NODE_EDITED;
  auto at = std::upper_bound(node->edits.begin(), node->edits.end(), edit.offset,
                             [](uint32_t o, const OTUdEditCode &e) { return o < e.offset; });
  node->edits.insert(at, edit);
}

// Offsets inside an edited node move by the edits that end at or before them; an offset
// inside removed code is deleted with it.
class OTCFUdTreeZM : public OTUdTree {
public:
  using OTUdTree::OTUdTree;
  int adjustInNode(OTUdSubNode *&, int &sign, uint32_t &delta, uint32_t offset,
                   OTUdSymNode &node) override {
    if (!(node.flags & CF_NODE_EDITED))
      return 1;
    uint32_t grow = 0, shrink = 0;
    for (const OTUdEditCode &e : node.edits) {
      if (offset < e.offset + e.oldSize) {
        if (offset >= e.offset && e.kind == 1)
          return -1;
        break;
      }
      if (e.oldSize < e.newSize)
        grow += e.newSize - e.oldSize;
      else
        shrink += e.oldSize - e.newSize;
    }
    return mergeDelta(sign, delta, grow, shrink);
  }
  int adjustInDeleted(OTUdSymNode &, int &, uint32_t &, uint32_t) override { return 1; }
};

class OTCFUdPhase1ZM : public OTUdPhase1 {
public:
  OTCFUdPhase1ZM() : OTUdPhase1(0x00) {}
  void sizeNode(OTUdTree &, OTUdSymNode &node) override {
    int64_t size = node.oldSize;
    for (const OTUdEditCode &e : node.edits)
      size += int64_t(e.newSize) - e.oldSize;
    node.newSize = static_cast<uint32_t>(size);
  }
};

// The code items move with the code, so that the next run finds them where they now are.
class OTCFUdSecPhaseZM : public OTUdSecPhase {
public:
  void execute(OTUdTree &tree) override {
    for (auto &sect : tree.sections)
      for (auto &sub : sect->pieces) {
        auto chain = tree.context.tables.portions.find(sub->piece);
        if (sub->changes.empty() || chain == tree.context.tables.portions.end())
          continue;
        for (OTSubOpt &portion : chain->second) {
          if (portion.inf & OT_SUB_FORBID)
            continue;
          uint32_t start = tree.getNewAddress(*sub, portion.offset);
          for (OTOffInf &entry : portion.offinf) {
            checkInterrupt();
            if (!cfLive(entry))
              continue;
            int sign;
            uint32_t delta;
            OTUdSubNode *pos = sub.get();
            uint32_t at = portion.offset + entry.offset;
            int code = tree.translate(pos, sign, delta, at);
            tree.resetContext();
            if (code != 1) {
              entry.info |= 1;
              continue;
            }
            entry.offset = OTUdTree::applyDelta(at, sign, delta) - start;
          }
        }
      }
    OTUdSecPhase::execute(tree);
  }
};
} // namespace

uint8_t cf_zmFormOf(const OTSubOpt &portion, const OTOffInf &entry) {
  const OTJsrInfZM *jsr = cfJsrZM(entry);
  if (!jsr || !cfLive(entry))
    return 255;
  uint8_t type = jsr->relocation && jsr->relocation->items ? jsr->relocation->items[0].type : 0;
  for (uint8_t i = 0; i < 34; ++i) {
    const CFZMForm &f = cfZMForms[i];
    if (f.kind != jsr->code || f.sub != jsr->kind || f.type != type)
      continue;
    if (f.sub == 11 || f.sub == 12) {
      // BT and BF: the operand form by length and opcode bytes (bit number masked).
      uint8_t code[2] = {};
      if (f.length != entry.skip || !portion.piece || !portion.piece->ss_contents ||
          portion.piece->ss_contents->getAt(portion.offset + entry.offset, 2, code) != 2 ||
          code[0] != f.bytes[0] || (code[1] & 0x8F) != f.bytes[1])
        continue;
    }
    return i;
  }
  return 255;
}

void cf_main_unit(OTOptContext &context, int mode) {
  if (context.family != OT_FAMILY_ZM16) {
    // The VT rules are not built: VT code is left as it is.
    if (!(context.family & OT_FAMILY_VT)) {
      CM_INTERNAL_ERROR(8700, "Invalid Cpu kind ", "cf_main_unit");
      CMMessage::putMessage(3320);
    }
    return;
  }
  (void)mode; // ZM16 applies its full rule set in every mode
  context.indexRelocations();
  OTUdTreeUtility utility;
  utility.reset();
  OTUdControl control;
  control.tree = std::make_unique<OTCFUdTreeZM>(context, utility);
  control.tree->prepare();
  control.passes.push_back(std::make_unique<OTCFOptZM>());
  control.phases.push_back(std::make_unique<OTCFUdPhase1ZM>());
  control.phases.push_back(std::make_unique<OTUdDbgPhase>());
  control.phases.push_back(std::make_unique<OTUdSymPhase>());
  control.phases.push_back(std::make_unique<OTCFUdSecPhaseZM>());
  control.run();
}

void cf_main(OTOptContext &context, uint16_t expand, uint16_t press) {
  if (ex_investigate("OPT_BRANCH", 1000))
    return;
  if (ex_investigate("OPT_BRANCH", 9999))
    ex_Table_Dump(context.model);
  if (expand == 1) {
    cf_main_unit(context, 1);
    if (ex_investigate("OPT_BRANCH", 9997))
      ex_Table_Dump(context.model);
  }
  if (press == 1) {
    cf_main_unit(context, 2);
    if (context.family & OT_FAMILY_VT)
      cf_main_unit(context, 3);
  }
  if (ex_investigate("OPT_BRANCH", 9998))
    ex_Table_Dump(context.model);
}
