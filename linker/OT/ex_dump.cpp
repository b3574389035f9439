#include "OT/ex_dump.h"

#include "CM/CMInterrupt.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OB/OBSectionList.h"
#include "OB/OBSymbolList.h"
#include "OT/in_devtb.h"
#include "OT/in_tbl.h"

#include <cinttypes>
#include <cstdio>

namespace {
const char *const frameOpen = "===vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv===\n";
const char *const frameClose = "===^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^===\n";

void nonePointer() {
  std::printf("??????????????????????????????????????\n"
              "???????????? None Pointer ????????????\n"
              "??????????????????????????????????????\n");
}

struct BitName {
  uint32_t bit;
  const char *name;
};

// "    <field> = <value> [output string...flag ON]" and the names of the set bits.
void bitField(const char *field, const char *format, uint32_t value, const BitName *names,
              size_t count, const char *extra = nullptr) {
  std::printf("    %s = ", field);
  std::printf(format, static_cast<unsigned long>(value));
  std::printf(" [output string...flag ON]\n");
  if (value == 0 && !extra)
    return;
  std::printf("        ");
  for (size_t i = 0; i < count; ++i)
    if (value & names[i].bit)
      std::printf("%s,", names[i].name);
  if (extra)
    std::printf("%s,", extra);
  std::printf("\n");
}

void ex_sym_opt_Dump(const OTSymOpt &o) {
  static const BitName sizeinf[] = {
      {0x8000, "Front Gap"},  {0x4000, "Kahenchou-Data"}, {0x2000, "Gap"},
      {0x1000, "SYM_TEISU"},  {0x0800, "SYM_STRING"},     {0x0400, "SYM_FUNC"},
      {0x0200, "SYM_ENUM"},   {0x0100, "SYM_UNION"},      {0x0080, "SYM_STRUCT"},
      {0x0040, "SYM_ARRY"},   {0x0020, "SYM_POINTER"},    {0x0010, "SYM_DOUBLE"},
      {0x0008, "SYM_FLOAT"},  {0x0004, "SYM_LONG"},       {0x0002, "SYM_SHORT"},
      {0x0001, "SYM_CHAR"}};
  static const BitName attr[] = {
      {0x8000, "SYM_OWN_RGPAR3"}, {0x4000, "SYM_SON_RGPAR3"},  {0x2000, "SYM_NOREF"},
      {0x1000, "SYM_RGMEMCALL"},  {0x0800, "SYM_FATH_ASM"},    {0x0400, "SYM_PRG_NONSAVE"},
      {0x0200, "SYM_PRG_SAVE"},   {0x0100, "SYM_REGSAVE"},     {0x0080, "SYM_INFINITY_LOOP"},
      {0x0040, "SYM_TAIL_REC"},   {0x0020, "SYM_INL_INC"},     {0x0010, "SYM_ADR_REF"},
      {0x0008, "SYM_INTRUPT"},    {0x0004, "SYM_STATIC"},      {0x0002, "SYM_FUNCTION"},
      {0x0001, "SYM_VARIABLE"}};
  static const BitName attr2[] = {
      {0x8000, "SYM_NO_REGALOC"}, {0x4000, "SYM_PRG_ABS16"},   {0x2000, "SYM_END_FUNC"},
      {0x1000, "SYM_EVENACCESS"}, {0x0010, "SYM_OPTIMIZE"},    {0x0008, "SYM_STACK_CHG"},
      {0x0004, "SYM_VIRTUAL"},    {0x0002, "SYM_NEARKEY(16)"}, {0x0001, "SYM_NEARKEY(8)"}};
  static const BitName forbid[] = {
      {0x0001, "SYM_DEL_FORBID"}, {0x0002, "SYM_SAM_FORBID"}, {0x0004, "SYM_VAR_FORBID"},
      {0x0008, "SYM_FUN_FORBID"}, {0x0010, "SYM_BRA_FORBID"}, {0x0020, "SYM_STR_FORBID"},
      {0x0040, "SYM_STL_FORBID"}, {0x0080, "SYM_REG_FORBID"}, {0x0100, "SYM_CAC_FORBID"},
      {0x2000, "SYM_RGPARMIX"},   {0x4000, "SYM_LOCAT_ABS8"}, {0x8000, "SYM_ACCS_OPT"}};
  static const BitName inf[] = {{0x80, "SYM_UPDATE"},   {0x40, "SYM_MAKE_ON"},
                                {0x20, "SYM_STATUP"},   {0x10, "SYM_NO_OPT"},
                                {0x08, "SYM_EEPMOV"},   {0x04, "SYM_STACK_ACC"},
                                {0x02, "OBJ_C"}};
  static const BitName showinf[] = {{0x80, "Moved Variable"}, {0x40, "ABS8_INF"},
                                    {0x20, "ABS16_INF"},      {0x10, "MOV_SYM_XQ"},
                                    {0x08, "IND_INF"},        {0x04, "CHG_SYM"},
                                    {0x02, "CRT_SYM"},        {0x01, "DEL_SYM"}};
  static const BitName cmpl[] = {{0x40, "SYM_CMPL_EXPR_ON"}, {0x20, "SYM_CMPL_STRU_ON"},
                                 {0x10, "SYM_CMPL_INLN_ON"}, {0x08, "SYM_CMPL_SWCH_ON"},
                                 {0x04, "SYM_CMPL_LOOP_ON"}, {0x02, "SYM_CMPL_SHFT_ON"},
                                 {0x01, "SYM_CMPL_REGI_ON"}};
#define EX_COUNT(a) (sizeof(a) / sizeof((a)[0]))
  std::printf("%s", frameOpen);
  std::printf("ex_sym_opt_Dump(SYM_OPT *pOptSym)\n");
  bitField("sym_opt_sizeinf", "0x%04lx", o.sizeinf, sizeinf, EX_COUNT(sizeinf));
  bitField("sym_opt_attr", "0x%04lx", o.attr, attr, EX_COUNT(attr),
           (o.attr & 0x00F0) ? nullptr : "SYM_ADR_NONREF");
  bitField("sym_opt_attr2", "%04lx", o.attr2, attr2, EX_COUNT(attr2));
  if (o.attr2 & 0x07E0)
    std::printf("*** warning *** bit.12-5: Reserved is not 0\n");
  bitField("sym_opt_forbid", "%04lx", o.forbid, forbid, EX_COUNT(forbid));
  if (o.forbid & 0x1E00)
    std::printf("\t    *** warning *** bit.12-9: Reserved is not 0\n");
  bitField("sym_opt_inf", "%02lx", o.inf, inf, EX_COUNT(inf));
  if (o.inf & 0x01)
    std::printf("\t    *** warning *** bit.0: Reserved is not 0\n");
  bitField("sym_opt_showinf", "%02lx", o.showinf, showinf, EX_COUNT(showinf));
  bitField("sym_opt_cmpl_option", "%02lx", o.cmplOption, cmpl, EX_COUNT(cmpl));
#undef EX_COUNT
  std::printf("    persymp    objfil_posp overlayno  ref_cnt    orgaddr    orgsize\n");
  std::printf("    %-10d %-11d %-10" PRIu32 " %10" PRIu32 " 0x%08" PRIx32 " 0x%08" PRIx32 "\n",
              o.hasPersonal ? 1 : 0, o.unit, o.overlayno, o.refCount, o.orgAddress, o.orgSize);
  std::printf("    lconstptr  aligndata fsymbol\n");
  std::printf("    %-10zu 0x%02x      %d\n", o.lconstsView().size(), o.aligndata, o.fsymbol);
  if (o.attr & OT_SYM_FUNCTION)
    ex_PFUNC_OPT_Dump(o.functionView());
  if (o.attr & OT_SYM_VARIABLE)
    ex_PVARI_OPT_Dump(o);
  std::printf("%s", frameClose);
}


const char *bindingName(uint8_t b) {
  return b == 0 ? "STB_LOCAL   " : b == 1 ? "STB_GLOBAL  " : b == 2 ? "STB_WEAK    " : "Invalid type";
}

const char *typeName(uint8_t t) {
  switch (t) {
  case 0: return "STT_NOTYPE";
  case 1: return "STT_OBJECT";
  case 2: return "STT_FUNC";
  case 3: return "STT_SECTION";
  case 4: return "STT_FILE";
  case 13: return "STT_SECTIN_SIZE";
  case 14: return "STT_ENTRY_POINT";
  case 15: return "TAMSIN_STT_BIT_SYMBOL";
  default: return "Invalid type";
  }
}
} // namespace

void ex_OBSymbol_Dump(const OBSymbol *s, OTTables &tables) {
  std::printf("%s", frameOpen);
  std::printf("OBSymbol::Class:0x%08lx\n", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(s)));
  std::printf("  Symbol name = %#x : %s\n", s->sy_name, s->getName() ? s->getName() : "");
  std::printf("  Binding = %#x : %s", s->getBinding(), bindingName(s->getBinding()));
  std::printf(" Type = %#x : %s\n", s->getType(), typeName(s->getType()));
  std::printf("  Value = %#x  Size = %#x  Other = %#x\n", s->sy_valueLow, s->sy_size, s->sy_other);
  std::printf("  Section header index = %#x : %s\n", s->sy_shndx,
              s->sy_shndx == SHN_UNDEF    ? "SHN_UNDEF"
              : s->sy_shndx == SHN_ABS    ? "SHN_ABS"
              : s->sy_shndx == SHN_COMMON ? "SHN_COMMON"
                                          : "index number");
  std::printf("  Status = %#x : %s%s%s%s\n", s->sy_status,
              (s->sy_status & 1) ? "Delete On, " : "Delete Off, ",
              (s->sy_status & 2) ? "Rename On, " : "Rename Off, ",
              (s->sy_status & 4) ? "Define On, " : "Define Off, ",
              (s->sy_status & 8) ? "Optimize delete On" : "Optimize delete Off");
  std::printf("  ED/ER link(status : chain) = %#x : %#lx\n", s->sy_linkStatus,
              static_cast<unsigned long>(reinterpret_cast<uintptr_t>(static_cast<CMPosition>(s->sy_chain))));
  if (const OBModule *m = OBModuleList::at(s->sy_module))
    std::printf("  Module class pointer = %#lx : %s\n",
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(m)),
                m->getName() ? m->getName() : "");
  const OTSymOpt *o = tables.findSymOpt(s);
  std::printf("  cls_p->getOptimizeInfo() = %#lx\n",
              static_cast<unsigned long>(reinterpret_cast<uintptr_t>(o)));
  if (o)
    ex_sym_opt_Dump(*o);
  else
    nonePointer();
  std::printf("%s", frameClose);
}

void ex_OBSymbol_Pos_Dump(CMPosition position, OTTables &tables) {
  const OBSymbol *s = OBSymbolList::at(position);
  if (!position || !s)
    return;
  std::printf("%s", frameOpen);
  std::printf("OBSymbol::Pos:0x%08lx\t Class:0x%08lx\n",
              static_cast<unsigned long>(reinterpret_cast<uintptr_t>(position)),
              static_cast<unsigned long>(reinterpret_cast<uintptr_t>(s)));
  ex_OBSymbol_Dump(s, tables);
  std::printf("%s", frameClose);
}

void ex_Symbol_Records_Dump(OBModel &model, OTTables &tables) {
  for (CMPosition p = model.symbols.list().getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    ex_OBSymbol_Pos_Dump(p, tables);
  }
  std::fflush(stdout);
}

namespace {
void ex_sct_sub_opt_Dump(const OTSubOpt &r) {
  static const char *const kinds[16] = {
      "    Val 0: NormalL Section\n",  "    Val 1: Special Section\n",
      "    Val 2: INDIRECT Section\n", "    Val 3: ABS8 Section\n",
      "    Val 4: ABS16 Section\n",    "    Val 5: $G0 Section\n",
      "    Val 6: $G1 Section\n",      "    Val 7: Stack Section\n",
      "    Val 8: C$DSEC Section\n",   "    Val 9: C$BSEC Section\n",
      "    Val10: C$INIT/D_INIT_ Section\n", "    Val11: C$END/D_END_ Section\n",
      "    Val12: C$VTBL Section\n",   "    Val13: EXPANDED Indirect Section\n",
      nullptr,                       "    Val15: ABSolute Section\n"};
  static const BitName high[] = {{0x8000, "  Bit15: Program Section\n"},
                                 {0x4000, "  Bit14: Const Section\n"},
                                 {0x2000, "  Bit13: Data Section\n"},
                                 {0x1000, "  Bit12: BSS Section\n"},
                                 {0x0800, "  Bit11: Data Group Section\n"},
                                 {0x0400, "  Bit10: near keyword include(Y/N)\n"}};
  static const BitName inf[] = {{0x80, "Bit7: FSYMBOL Infomation Include"},
                                {0x40, "*** warning *** Bit6:Reserved = ON"},
                                {0x20, "Bit5: Optimize Forbid Section-Sub"},
                                {0x10, "Bit4: ORIGIN Information Include"},
                                {0x08, "Bit3: ALIGN Information Include"},
                                {0x04, "Bit2: Absolute Addr Access Include"},
                                {0x02, "Bit1: Object Output Compiler"},
                                {0x01, "Bit0: Opt Delete Section Inf"}};
  std::printf("%s", frameOpen);
  std::printf("ex_sct_sub_opt_Dump(SCT_SUB_OPT *pOptSub)\n");
  std::printf("    unit       offset     size\n    %-10d 0x%08" PRIx32 " 0x%08" PRIx32 "\n", r.unit,
              r.offset, r.size);
  std::printf("    baseblktopp = %zu\n", r.blocks().size());
  for (const OTBasicBlock &b : r.blocks())
    std::printf("      block 0x%08" PRIx32 "-0x%08" PRIx32 "%s\n", b.start, b.end,
                b.excluded ? " excluded" : "");
  std::printf("    offinftopp codchgtopp\n    %-10zu %-10d\n", r.offinf().size(), 0);
  std::printf("    sconstptr  sctinf\n    %-10zu 0x%04x\n", r.sconsts().size(), r.sctinf);
  for (const BitName &b : high)
    if (r.sctinf & b.bit)
      std::printf("%s", b.name);
  std::printf("  Bit1-0\n");
  uint16_t kind = r.sctinf & 0x0F;
  if (kinds[kind])
    std::printf("%s", kinds[kind]);
  else
    std::printf("    Invalid Value = %d\n", r.sctinf);
  std::printf("    sub_opt_inf = %02x\n", r.inf);
  for (const BitName &b : inf)
    if (r.inf & b.bit)
      std::printf("%25s%s\n", "", b.name);
  std::printf("sub_opt_inf2 = 0x%02x\n", r.inf2);
  std::printf("%s", frameClose);
}
} // namespace

void ex_OBSectionSub_1_Dump(const OBSectionSub *piece, OTTables &tables) {
  std::printf("%s", frameOpen);
  std::printf("  ex_OBSectionSub_1_Dump:  table addr = 0x%08lx  ",
              static_cast<unsigned long>(reinterpret_cast<uintptr_t>(piece)));
  std::printf("  Section = %s\n", piece->getName() ? piece->getName() : "");
  std::printf("    Type = %#x    Flags = %#x    Address = %#" PRIx64 "    Size = %#x    Align = %#x\n",
              piece->sb_type, piece->sb_flags, piece->sb_address, piece->sb_size,
              piece->sb_alignment);
  const OBModule *m = OBModuleList::at(piece->ss_module);
  std::printf("    Module = %s\n", m && m->getName() ? m->getName() : "");
  auto chain = tables.portions.find(piece);
  std::printf("    getOptimizeInfo = %#lx\n",
              chain == tables.portions.end() ? 0ul
                                             : static_cast<unsigned long>(
                                                   reinterpret_cast<uintptr_t>(&chain->second)));
  if (chain == tables.portions.end() || chain->second.empty())
    nonePointer();
  else
    for (const OTSubOpt &r : chain->second)
      ex_sct_sub_opt_Dump(r);
  std::printf("%s", frameClose);
  std::fflush(stdout);
}

void ex_OBSection_1_Dump(const OBSection *section, OTTables &tables) {
  static const BitName inf[] = {{0x80, "Bit7: FSYMBOL_ON"},
                                {0x08, "Bit3: Keep ABS16 Area Sec."},
                                {0x04, "Bit2: Keep ABS16 Area Sec."},
                                {0x02, "Bit1: ST_ABS_ON"},
                                {0x01, "Bit0: DEL_ON"}};
  std::printf("%s", frameOpen);
  std::printf("  ex_OBSection_1_Dump:  table addr = 0x%08lx  ",
              static_cast<unsigned long>(reinterpret_cast<uintptr_t>(section)));
  if (!section) {
    std::printf("OBSection Class is NULL?\n%s", frameClose);
    return;
  }
  std::printf("  Section = %s\n", section->getName() ? section->getName() : "");
  std::printf("   Type = %#x   Attribute = %#x   Address = %#" PRIx64 "   Size = %#x   Align = %#x\n",
              section->sb_type, section->sb_flags, section->sb_address, section->sb_size,
              section->sb_alignment);
  std::printf("    Status = %#x    AbsFlg = %#x\n", section->sb_status, section->sb_absolute);
  std::printf("    OverLay Gr = %#x    OverLay No = %#x\n", section->sb_overlayGroup,
              section->sb_overlayNumber);
  auto found = tables.sections.find(section);
  std::printf("    getOptimizeInfo = %#lx",
              found == tables.sections.end()
                  ? 0ul
                  : static_cast<unsigned long>(reinterpret_cast<uintptr_t>(&found->second)));
  if (found == tables.sections.end()) {
    std::printf("\n");
    nonePointer();
  } else {
    const OTSectOpt &o = found->second;
    std::printf("\n%s", frameOpen);
    std::printf("ex_sct_opt_Dump(SCT_OPT *pOptSct)\n");
    std::printf("    sct_opt_inf = 0x%08lx ", static_cast<unsigned long>(o.inf));
    for (const BitName &b : inf)
      if (o.inf & b.bit)
        std::printf("\n%25s%s", "", b.name);
    std::printf("\nsct_opt_orgaddr = 0x%08lx  sct_opt_orgsize = %10ld\n",
                static_cast<unsigned long>(o.orgAddress & 0xFFFFFFFFu), static_cast<long>(o.orgSize));
    std::printf("%s", frameClose);
  }
  std::printf("%s", frameClose);
  std::fflush(stdout);
}

void ex_FastIntReg_Dump(uint32_t fastMask) {
  std::printf("===== Fast Interrupt Register No =====\n");
  if (fastMask == 0)
    std::printf("   None\n");
  for (int r = 10; r <= 13; ++r)
    if (fastMask & (1u << r))
      std::printf("   R%d\n", r);
  if (fastMask & ~0x3C00u)
    std::printf("   ?????\n");
  std::fflush(stdout);
}

void ex_BaseReg_Dump(const uint8_t base[3]) {
  static const char *const names[] = {" <ROM>\n", " <RAM>\n", " <SFR>\n"};
  std::printf("===== Base Register No =====\n");
  for (int k = 0; k < 3; ++k) {
    std::printf("%s", names[k]);
    if (base[k] == 0)
      std::printf("   None\n");
    else
      std::printf("   R%d\n", base[k]);
  }
  std::fflush(stdout);
}

void ex_FixedReg_Dump(uint32_t fastMask, const uint8_t base[3]) {
  uint32_t m = fastMask;
  for (int k = 0; k < 3; ++k)
    if (base[k] != 0)
      m |= base[k] < 32 ? 1u << base[k] : 0x80000000u;
  std::printf("===== Fixed Register No =====\n");
  for (int r = 8; r <= 13; ++r)
    if (m & (1u << r))
      std::printf("   R%d\n", r);
  if (m & ~0x3F00u)
    std::printf("   ?????\n");
  std::fflush(stdout);
}

namespace {
unsigned long identity(const void *p) {
  return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p));
}
} // namespace

void ex_SNI_OWN_Dump(const OTSniOwn &own, uint32_t nameIndex) {
  static const char *const rtos[] = {"  Not RTOS Parameter\n",   "  #pragma OSCALL\n",
                                     "  #pragma ALMHANDLER\n",    "  #pragma CYCHANDLER\n",
                                     "  #pragma INTERRUPT OS\n",  "  #pragma TASK\n",
                                     "  #pragma TASKEXCEPTION\n", "  #pragma OSPARAMETER\n"};
  std::printf("%s", frameOpen);
  std::printf("ex_SNI_OWN_Dump  table addr = 0x%08lx\n", identity(&own));
  std::printf("sni_own_child_p = 0x%08lx\n", own.calls.empty() ? 0ul : identity(own.calls.data()));
  std::printf("sni_own_sym_pos_p = 0x%08lx\n", identity(own.symbol));
  std::printf("sni_own_outp_nmidx = %10ld\n", static_cast<long>(nameIndex));
  std::printf("sni_own_dcod_nmidx = %10ld\n", 0l);
  std::printf("sni_own_attribute = 0x%02x\n", own.attribute);
  if (own.attribute & 0x80)
    std::printf("  Bit7: Other(JSR @Rn,etc)\n");
  if (own.attribute & 0x40)
    std::printf("  Bit6: Address Reference\n");
  if (own.attribute & 0x20)
    std::printf("  Bit5: Interrupt Function\n");
  std::printf(own.attribute & 0x10 ? "  Bit4: ON:Static Function\n" : "  Bit4: OFF:Global Function\n");
  if (own.attribute & 0x08)
    std::printf("  Bit3: Vertual Function\n");
  if (own.attribute & 0x06)
    std::printf("  *** warning *** Bit2-1: Reserved is not 0\n");
  if (own.attribute & 0x01)
    std::printf("  Bit0: Stack Change\n");
  std::printf("sni_own_rtos_info = %d\n%s", own.rtos, own.rtos <= 7 ? rtos[own.rtos] : "  ?????\n");
  std::printf("sni_own_variable_prm_info = %d\n%s", own.variableParameters,
              own.variableParameters == 0   ? "  Not Variable Parameter Function\n"
              : own.variableParameters == 1 ? "  Variable Parameter Function\n"
                                            : "  ?????\n");
  std::printf("%s", frameClose);
}

void ex_SNI_CHILD_Dump(const OTSniChild &child, uint32_t nameIndex) {
  static const char *const kinds[] = {"  value: 0x0000:Nomal Function\n",
                                      "  value: 0x0400:Runtime Function\n",
                                      "  value: 0x0800:Make to Optimize Sym\n",
                                      "  value: 0x0C00:Non-Addition or ASM\n"};
  static const char *const forms[] = {"  value: 0x0000:Absolute Address\n",
                                      "  value: 0x0080:Memory Indirect\n",
                                      "  value: 0x0100:Register Indirect\n",
                                      "  value: 0x0180:PC-Relative\n",
                                      "  value: 0x0200:Un-Used\n",
                                      "  value: 0x0280:Un-Used\n",
                                      "  value: 0x0300:Un-Used\n",
                                      "  value: 0x0380:Other\n"};
  uint16_t a = child.attribute;
  std::printf("%s", frameOpen);
  std::printf("ex_SNI_CHILD_Dump  table addr = 0x%08lx\n", identity(&child));
  std::printf("sni_child_fil_pos_p = 0x%08lx\n", static_cast<unsigned long>(child.unit + 1));
  std::printf("sni_child_sym_pos_p = 0x%08lx\n", identity(child.callee));
  std::printf("sni_child_call_offset = 0x%08lx\n", static_cast<unsigned long>(child.callAddress));
  std::printf("sni_child_outp_nmidx = %10ld\n", static_cast<long>(nameIndex));
  std::printf("sni_child_dcod_nmidx = %10ld\n", 0l);
  std::printf("sni_child_attribute = 0x%04x\n", a);
  if (a & 0x8000)
    std::printf("  Bit15: Other(JSR @Rn,etc)\n");
  if (a & 0x4000)
    std::printf("  Bit14: Address Reference\n");
  if (a & 0x2000)
    std::printf("  Bit13: Non-Definition Symbol\n");
  if (a & 0x1000)
    std::printf("  Bit12:ON:Static/OFF:Global Function\n");
  std::printf("  Bit11-10: Function Attribute  %s", kinds[(a >> 10) & 3]);
  std::printf("Bit9-7: Call Function Attribute  %s", forms[(a >> 7) & 7]);
  if (a & 0x0040)
    std::printf("  Bit6: Vertual Function\n");
  if (a & 0x003F)
    std::printf("  *** warning *** Bit5-0: Reserved is not 0\n");
  std::printf("sni_child_call_stack_size = 0x%08lx\n", static_cast<unsigned long>(child.stackSize));
  std::printf("%s", frameClose);
}

void ex_SNI_VAR_Dump(const OTSniVar &var, uint32_t nameIndex) {
  std::printf("%s", frameOpen);
  std::printf("ex_SNI_VAR_Dump  table addr = 0x%08lx\n", identity(&var));
  std::printf("sni_var_fil_pos_p = 0x%08lx\n", static_cast<unsigned long>(var.unit + 1));
  std::printf("sni_var_sym_pos_p = 0x%08lx\n", identity(var.symbol));
  std::printf("sni_var_outp_nmidx = %10ld\n", static_cast<long>(nameIndex));
  std::printf("sni_var_attribute = 0x%02x\n", var.attribute);
  if (var.attribute & 0x80)
    std::printf("  Bit7: Reserved\n");
  if (var.attribute & 0x40)
    std::printf("  Bit6: Reserved\n");
  if (var.attribute & 0x20)
    std::printf("  Bit5: Undefine Variable Symbol\n");
  std::printf(var.attribute & 0x10 ? "  Bit4: ON:Static Variable\n" : "  Bit4: OFF:Global Variable\n");
  if (var.attribute & 0x0F)
    std::printf("  *** warning *** Bit3-0: Reserved is not 0\n");
  std::printf("%s", frameClose);
}

// A function's record: its lists (identified by their first element), its stack size.
// The save-register and register-copy arrays are not kept: they print as empty.
void ex_PFUNC_OPT_Dump(const OTFuncOpt &f) {
  auto first = [](const auto &list) -> unsigned long {
    return list.empty() ? 0ul : static_cast<unsigned long>(reinterpret_cast<uintptr_t>(&*list.begin()));
  };
  std::printf("%s", frameOpen);
  std::printf("ex_PFUNC_OPT_Dump(PFUNC_OPT *pFncOpt)\n");
  std::printf("        stkacctopp calldeltopp recurinftopp rpar_copyp rpar_makep\n");
  std::printf("        0x%08lx 0x%08lx 0x%08lx 0x%08lx 0x%08lx\n", first(f.stackAccesses),
              static_cast<unsigned long>(reinterpret_cast<uintptr_t>(f.callDelete)),
              first(f.recursion), first(f.registerPairs), first(f.fixedRegisters));
  std::printf("        sv_len     sv_no      sv_off     sv_offp    call_cnt   pro_call_cnt\n");
  std::printf("        0x%08x %10ld 0x%08x 0x%08x %10ld %10ld\n", 0u, 0l, 0u, 0u, 0l, 0l);
  std::printf("        rc_len     rc_no      rc_off     rc_offp\n");
  std::printf("        0x%08x %10ld 0x%08x 0x%08x 0x%02x\n", 0u, 0l, 0u, 0u, 0u);
  std::printf("        stacksize  stackflags\n");
  std::printf("        %10lld 0x%08x\n", static_cast<long long>(f.stackSize), f.stackFlags);
  std::printf("        sv_offp    sv_off\n");
  std::printf("        rc_offp    rc_off\n");
  std::printf("%s", frameClose);
}

void ex_PVARI_OPT_Dump(const OTSymOpt &o) {
  std::printf("%s", frameOpen);
  std::printf("ex_PVARI_OPT_Dump(PVARI_OPT *pVariOpt)\n");
  std::printf("        abs8_cnt   sabs_cnt   pro8_cnt   spro_cnt   sni_var_p\n");
  std::printf("        %10ld %10ld %10ld %10ld 0x%08x\n", 0l, 0l, 0l, 0l, o.hasPersonal ? 1u : 0u);
  std::printf("%s", frameClose);
}
