// The VT instruction codec: tables, row search, operand decoding and encoding.
#include "OT/oc_vtcodec.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "OB/OBRelocationList.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

// A field's byte counts from 1 and its bit from the most significant end, so (2, 4, 4) is the low
// nibble of the second byte and (2, 0, 16) spans the second and third. Byte 0 marks a field that
// does not exist, which is what a default VTField stands for in the operand lists below.
constexpr VTField vtF(uint8_t byte, uint8_t bit, uint8_t width) {
  return {byte, bit, width};
}
VTEaOperand vtOp(uint8_t type, VTField data, VTField disp = {}, uint8_t setPattern = 0) {
  return {type, data, disp, setPattern};
}

// The immediate's type by its length field (0 imm32, 1 simm8, 2 simm16, 3 simm24).
constexpr uint8_t vtImmByLi[4] = {VT_EA_IMM32, VT_EA_SIMM8, VT_EA_SIMM16, VT_EA_SIMM24};
// Indexed by the same length field as the types above, so both arrays must keep the same order: 0
// means four bytes, not none.
constexpr uint8_t vtImmBytes[4] = {4, 1, 2, 3};
// The memory operand's type by its displacement field (0 [R], 1 dsp:8, 2 dsp:16).
constexpr uint8_t vtMemByLd[3] = {VT_EA_IND, VT_EA_DSP8, VT_EA_DSP16};

// The tables that decoding and encoding share. A pattern row holds an instruction's fixed bits and
// names an operand row, which says where its operands lie. Decoding walks the leaves to find a row
// from bytes; encoding walks the list of an operation to find a row from a record. Row indexes are
// sparse numbers, so rowAt turns one into a place in rows.
struct VTTables {
  std::map<int16_t, VTEaRow> ea;
  std::vector<VTPatRow> rows;
  std::map<int16_t, size_t> rowAt;
  // Indexed by operation number, so its length has to match the mnemonic table and the limit
  // tested in the record search.
  std::vector<std::vector<VTOpListEntry>> lists = std::vector<std::vector<VTOpListEntry>>(182);
  struct Leaf {
    int16_t row;
    uint8_t mask[8];
  };
  std::vector<Leaf> leaves; // decode order

  // The new row's index is the number of rows so far. The constructor puts the empty row in at 0
  // first, so the first call here returns 1, and 0 can mean an instruction without operands.
  int16_t addEa(std::initializer_list<VTEaOperand> operands) {
    VTEaRow r;
    for (const VTEaOperand &o : operands)
      r.operands[r.count++] = o;
    auto index = static_cast<int16_t>(ea.size());
    ea[index] = r;
    return index;
  }
  // The byte list carries the fixed bits and leaves operand bits zero; its length is the
  // instruction's length. The row is entered in three places that must stay in step: rowAt, rows
  // and the operation's list, whose order decides which row the encoder tries first.
  void addRow(int16_t index, uint8_t name, uint8_t sizeCode, std::initializer_list<uint8_t> bytes,
              int16_t eaRow, int16_t alternative = -1) {
    VTPatRow r{index, name, static_cast<uint8_t>(bytes.size()), alternative, eaRow, {}};
    size_t i = 0;
    for (uint8_t b : bytes)
      r.bytes[i++] = b;
    rowAt[index] = rows.size();
    rows.push_back(r);
    lists[name].push_back({sizeCode, {0, 0, 0}, index});
  }

  VTTables() {
    ea[0] = VTEaRow{};
    // The three low bits of the opcode byte itself are the operand: with the pattern 0x08 below,
    // the bytes 0x08 to 0x0F are this short branch.
    int16_t braS = addEa({vtOp(32, vtF(1, 5, 3))});
    int16_t braB = addEa({vtOp(33, vtF(2, 0, 8))});
    int16_t braW = addEa({vtOp(34, vtF(2, 0, 16))});
    int16_t braA = addEa({vtOp(35, vtF(2, 0, 24))});
    int16_t braL = addEa({vtOp(36, vtF(2, 4, 4))});
    int16_t rtsd = addEa({vtOp(VT_EA_UIMM8, vtF(2, 0, 8))});
    // The bare operation numbers here index the mnemonic table further down: 35 is BRK, 92 is RTS
    // and 72 is NOP.
    addRow(0, 35, 0, {0x00}, 0);
    addRow(1, 92, 0, {0x02}, 0);
    addRow(2, VT_OP_BRA, 1, {0x08}, braS);
    addRow(3, 72, 0, {0x03}, 0);
    addRow(29, VT_OP_BRA, 2, {0x2E, 0}, braB);
    addRow(30, VT_OP_BRA, 5, {0x7F, 0x40}, braL);
    addRow(63, VT_OP_RTSD, 0, {0x67, 0}, rtsd);
    addRow(171, VT_OP_BRA, 3, {0x38, 0, 0}, braW);
    addRow(172, VT_OP_BSR, 3, {0x39, 0, 0}, braW);
    addRow(449, VT_OP_BRA, 4, {0x04, 0, 0, 0}, braA);
    addRow(450, VT_OP_BSR, 4, {0x05, 0, 0, 0}, braA);
    // MOV.L and MOV.W between a register and memory: 11 sz ldd lds | rs rd | dsp.
    const int16_t toMem[3] = {59, 245, 525}, fromMem[3] = {60, 246, 526};
    const int16_t toMemW[3] = {62, 248, 528}, fromMemW[3] = {61, 247, 527};
    for (uint8_t ld = 0; ld < 3; ++ld) {
      VTField disp = ld ? vtF(3, 0, static_cast<uint8_t>(8 * ld)) : VTField{};
      int16_t store =
          addEa({vtOp(VT_EA_REG, vtF(2, 0, 4)), vtOp(vtMemByLd[ld], vtF(2, 4, 4), disp)});
      int16_t load =
          addEa({vtOp(vtMemByLd[ld], vtF(2, 0, 4), disp), vtOp(VT_EA_REG, vtF(2, 4, 4))});
      // The unused one of the two displacement fields is filled with 3, which marks the register
      // side. For a long move with an 8-bit displacement (sz 2, ld 1) a store gives 0xE7 and a
      // load gives 0xED.
      auto b1 = [ld](uint8_t sz, bool toMemory) {
        return static_cast<uint8_t>(0xC0 | sz << 4 | (toMemory ? ld << 2 | 3 : 0x0C | ld));
      };
      std::initializer_list<uint8_t> tail0 = {0}, tail1 = {0, 0}, tail2 = {0, 0, 0};
      // Builds the pattern with zeroed operand bytes; its length, 2, 3 or 4 for ld 0, 1 or 2,
      // becomes the instruction's length.
      auto bytes = [&](uint8_t first) {
        std::vector<uint8_t> v{first};
        v.insert(v.end(), ld == 0 ? tail0 : ld == 1 ? tail1 : tail2);
        return v;
      };
      auto add = [&](int16_t index, uint8_t sizeCode, uint8_t first, int16_t eaRow) {
        std::vector<uint8_t> v = bytes(first);
        VTPatRow r{index, VT_OP_MOV, static_cast<uint8_t>(v.size()), -1, eaRow, {}};
        std::copy(v.begin(), v.end(), r.bytes);
        rowAt[index] = rows.size();
        rows.push_back(r);
        lists[VT_OP_MOV].push_back({sizeCode, {0, 0, 0}, index});
      };
      add(toMem[ld], 5, b1(2, true), store);
      add(fromMem[ld], 5, b1(2, false), load);
      add(toMemW[ld], 3, b1(1, true), store);
      add(fromMemW[ld], 3, b1(1, false), load);
    }
    // MOV.L memory to memory: 11 10 ldd lds | rs rd | source dsp | destination dsp.
    const int16_t memMem[3][3] = {{64, 251, 531}, {252, 533, 761}, {532, 762, 920}}; // [ldd][lds]
    // Both fields stop at 2, because 3 in either one is the register form entered above and would
    // make the patterns overlap.
    for (uint8_t ldd = 0; ldd < 3; ++ldd)
      for (uint8_t lds = 0; lds < 3; ++lds) {
        VTField sdisp = lds ? vtF(3, 0, static_cast<uint8_t>(8 * lds)) : VTField{};
        // The destination displacement starts after the source's. With lds 2 and ldd 1 the source
        // takes bytes 3 and 4, the destination byte 5, the length is 5 and the first byte is 0xE6.
        VTField ddisp =
            ldd ? vtF(static_cast<uint8_t>(3 + lds), 0, static_cast<uint8_t>(8 * ldd)) : VTField{};
        int16_t e = addEa(
            {vtOp(vtMemByLd[lds], vtF(2, 0, 4), sdisp), vtOp(vtMemByLd[ldd], vtF(2, 4, 4), ddisp)});
        VTPatRow r{memMem[ldd][lds], VT_OP_MOV, static_cast<uint8_t>(2 + lds + ldd), -1, e, {}};
        r.bytes[0] = static_cast<uint8_t>(0xE0 | ldd << 2 | lds);
        rowAt[r.index] = rows.size();
        rows.push_back(r);
        lists[VT_OP_MOV].push_back({5, {0, 0, 0}, r.index});
      }
    // MOV.L #imm, Rd / [Rd] / dsp[Rd]: FB or F8+ld, then rd li 10, dsp, immediate.
    addRow(240, VT_OP_MOV, 5, {0x75, 0x40, 0},
           addEa({vtOp(VT_EA_UIMM8, vtF(3, 0, 8)), vtOp(VT_EA_REG, vtF(2, 4, 4))}));
    const int16_t toReg[4] = {916, 241, 521, 757};
    const int16_t toMemImm[3][4] = {
        {917, 250, 529, 758}, {966, 530, 759, 918}, {998, 760, 919, 967}};
    for (uint8_t li = 0; li < 4; ++li) {
      uint8_t w = static_cast<uint8_t>(8 * vtImmBytes[li]);
      // Enters one immediate move. The second byte holds the length code above the fixed bits 10,
      // and the register nibble stays zero for the encoder to fill. The length is two bytes plus
      // displacement and immediate.
      auto place = [&](int16_t index, uint8_t first, uint8_t ld, int16_t eaRow) {
        VTPatRow r{index, VT_OP_MOV, static_cast<uint8_t>(2 + ld + vtImmBytes[li]), -1, eaRow, {}};
        r.bytes[0] = first;
        r.bytes[1] = static_cast<uint8_t>(li << 2 | 2);
        rowAt[index] = rows.size();
        rows.push_back(r);
        lists[VT_OP_MOV].push_back({5, {0, 0, 0}, index});
      };
      place(toReg[li], 0xFB, 0,
            addEa({vtOp(vtImmByLi[li], vtF(3, 0, w)), vtOp(VT_EA_REG, vtF(2, 0, 4))}));
      for (uint8_t ld = 0; ld < 3; ++ld) {
        VTField disp = ld ? vtF(3, 0, static_cast<uint8_t>(8 * ld)) : VTField{};
        // The displacement comes before the immediate in the code although the immediate is the
        // first operand. With ld 1 and a 4-byte immediate the displacement is byte 3, the
        // immediate bytes 4 to 7, and the length 7.
        int16_t e = addEa({vtOp(vtImmByLi[li], vtF(static_cast<uint8_t>(3 + ld), 0, w)),
                           vtOp(vtMemByLd[ld], vtF(2, 0, 4), disp)});
        place(toMemImm[ld][li], static_cast<uint8_t>(0xF8 | ld), ld, e);
      }
    }
    // ADD #imm, Rs, Rd: 0111 00 li | rs rd | immediate. The two-operand row holds one
    // register twice; its alternative is the three-operand row.
    const int16_t add2[4] = {875, 124, 423, 672};
    for (uint8_t li = 0; li < 4; ++li) {
      uint8_t w = static_cast<uint8_t>(8 * vtImmBytes[li]);
      VTEaOperand imm = vtOp(vtImmByLi[li], vtF(3, 0, w));
      // Pattern 3 marks an 8-bit field that holds the same register in both nibbles. Decoding
      // reads the first half and encoding writes both.
      int16_t two = addEa({imm, vtOp(VT_EA_REG, vtF(2, 0, 8), {}, 3)});
      int16_t three = addEa({imm, vtOp(VT_EA_REG, vtF(2, 0, 4)), vtOp(VT_EA_REG, vtF(2, 4, 4))});
      uint8_t first = static_cast<uint8_t>(0x70 | li);
      std::vector<uint8_t> b(2 + vtImmBytes[li], 0);
      b[0] = first;
      // The first pass enters the two-operand row and names the next index as its alternative; the
      // second enters the three-operand row under that index. For an 8-bit immediate these are
      // rows 124 and 125, with the same fixed byte 0x71.
      for (int pass = 0; pass < 2; ++pass) {
        VTPatRow r{static_cast<int16_t>(add2[li] + pass),
                   VT_OP_ADD,
                   static_cast<uint8_t>(b.size()),
                   static_cast<int16_t>(pass ? -1 : add2[li] + 1),
                   pass ? three : two,
                   {}};
        std::copy(b.begin(), b.end(), r.bytes);
        rowAt[r.index] = rows.size();
        rows.push_back(r);
        lists[VT_OP_ADD].push_back({0, {0, 0, 0}, r.index});
      }
    }
    // Decode leaves: every row but the alternatives, tested on its fixed bits.
    std::map<int16_t, bool> isAlternative;
    for (const VTPatRow &r : rows)
      if (r.alternative >= 0)
        isAlternative[r.alternative] = true;
    for (const VTPatRow &r : rows) {
      if (isAlternative.count(r.index))
        continue;
      // The mask starts with the instruction's bytes fully set, then loses the bits covered by
      // operand fields. For the short branch, 0xFF loses its three low bits and becomes 0xF8,
      // which is compared with 0x08. The limit of 64 keeps the clearing inside the 8-byte mask.
      Leaf leaf{r.index, {}};
      for (uint8_t i = 0; i < r.opSize; ++i)
        leaf.mask[i] = 0xFF;
      const VTEaRow &e = ea[r.ea];
      for (uint8_t k = 0; k < e.count; ++k)
        for (const VTField &f : {e.operands[k].data, e.operands[k].disp}) {
          if (!f.byte)
            continue;
          uint32_t first = (f.byte - 1u) * 8 + f.bit;
          for (uint32_t bit = first; bit < first + f.width && bit < 64; ++bit)
            leaf.mask[bit / 8] &= static_cast<uint8_t>(~(0x80u >> (bit % 8)));
        }
      leaves.push_back(leaf);
    }
  }
};

// Built on the first call and constant from then on, so pointers to rows handed out by the codec
// stay good.
const VTTables &vtTables() {
  static const VTTables tables;
  return tables;
}

// Indexed by operation number. The order is part of the codec: operation numbers written out in
// the code, such as 148 for BFMOV or 166 for DPOPM, depend on it.
const char *const vtMnemonics[182] = {
    "ABS",   "ADC",     "ADD",      "AND",    "BCLR",    "BGEU",    "BLTU",    "BEQ",     "BNE",
    "BGTU",  "BLEU",    "BPZ",      "BN",     "BGE",     "BLE",     "BGT",     "BLT",     "BO",
    "BNO",   "BMGEU",   "BMLTU",    "BMEQ",   "BMNE",    "BMGTU",   "BMLEU",   "BMPZ",    "BMN",
    "BMGE",  "BMLE",    "BMGT",     "BMLT",   "BMO",     "BMNO",    "BNOT",    "BRA",     "BRK",
    "BSET",  "BSR",     "BTST",     "CLRPSW", "CMP",     "DIV",     "DIVU",    "EMUL",    "EMULU",
    "FADD",  "FCMP",    "FDIV",     "FMUL",   "FSUB",    "FTOI",    "INT",     "ITOF",    "JMP",
    "JSR",   "MACHI",   "MACLO",    "MAX",    "MIN",     "MOV",     "MOVU",    "MUL",     "MULHI",
    "MULLO", "MVFACHI", "MVFACMI",  "MVFC",   "MVTACHI", "MVTACLO", "MVTC",    "MVTIPL",  "NEG",
    "NOP",   "NOT",     "OR",       "POP",    "POPC",    "POPM",    "PUSH",    "PUSHC",   "PUSHM",
    "RACW",  "REVL",    "REVW",     "RMPA",   "ROLC",    "RORC",    "ROTL",    "ROTR",    "ROUND",
    "RTE",   "RTFI",    "RTS",      "RTSD",   "SAT",     "SATR",    "SBB",     "SCGEU",   "SCLTU",
    "SCEQ",  "SCNE",    "SCGTU",    "SCLEU",  "SCPZ",    "SCN",     "SCGE",    "SCLE",    "SCGT",
    "SCLT",  "SCO",     "SCNO",     "SCMPU",  "SETPSW",  "SHAR",    "SHLL",    "SHLR",    "SMOVB",
    "SMOVF", "SMOVU",   "SSTR",     "STNZ",   "STZ",     "SUB",     "SUNTIL",  "SWHILE",  "TST",
    "WAIT",  "XCHG",    "XOR",      "EMACA",  "EMULA",   "EMSBA",   "FSQRT",   "FTOU",    "MACLH",
    "MOVCO", "MOVLI",   "MSBHI",    "MSBLH",  "MSBLO",   "MULLH",   "MVFACGU", "MVFACLO", "MVTACGU",
    "RACL",  "RDACL",   "RDACW",    "UTOF",   "BFMOV",   "BFMOVZ",  "CPREX",   "CPREXI",  "CPRLD",
    "CPRST", "CPRPOPM", "CPRPUSHM", "DABS",   "DADD",    "DCMPUN",  "DCMPEQ",  "DCMPLT",  "DCMPLE",
    "DDIV",  "DMOV",    "DMUL",     "DNEG",   "DPOPM",   "DPUSHM",  "DROUND",  "DSQRT",   "DSUB",
    "DTOF",  "DTOI",    "DTOU",     "FTOD",   "ITOD",    "MVFCP",   "MVFDC",   "MVFDR",   "MVTCP",
    "MVTDC", "UTOD"};
// Indexed by a record's size code. The operand sizes in the next table have a numbering of their
// own: 3 is .W in both, but 2 is .B here and .UB there.
const char *const vtSizeTexts[7] = {"", ".S", ".B", ".W", ".A", ".L", ".D"};
const char *const vtOperandSizeTexts[6] = {"", ".B", ".UB", ".W", ".UW", ".L"};
// Empty texts are numbers without a register name; they keep BPSW at 8 and the rest in place.
const char *const vtControlRegisters[14] = {"PSW", "PC",   "USP", "FPSW", "",      "",     "",
                                            "",    "BPSW", "BPC", "ISP",  "FINTV", "INTB", "EXTB"};
const char *const vtDoubleControlRegisters[4] = {"DPSW", "DCMR", "DECNT", "DEPC"};
const char *const vtFlags[10] = {"C", "Z", "S", "O", "", "", "", "", "I", "U"};

// Ends the program. Callers rely on that: they have no return path after the call and go on to use
// values that the failed test has ruled out.
[[noreturn]] void vtFail(const char *text, const char *place) {
  CM_INTERNAL_ERROR(9300, text, place);
  CMMainFrame::terminate(1);
}

bool vtIllegalType(uint8_t type) {
  return type == 0 || (type >= 13 && type <= 15) || (type >= 26 && type <= 31) || type > 45;
}

// Values stored little-endian in the code.
uint32_t vtSwap(uint32_t value, uint8_t width) {
  switch (width) {
  case 16:
    return (value >> 8 & 0xFF) | (value & 0xFF) << 8;
  case 24:
    return (value >> 16 & 0xFF) | (value & 0xFF00) | (value & 0xFF) << 16;
  case 32:
    return (value >> 24) | (value >> 8 & 0xFF00) | (value << 8 & 0xFF0000) | value << 24;
  default:
    return value;
  }
}

// Flipping the sign bit and subtracting it extends the sign without a branch: for width 8, 0xFE
// becomes 0x7E, and less 0x80 that is -2. Widths 0 and 32 leave early because the shifts would be
// out of range.
int32_t vtSignExtend(uint32_t value, uint8_t width) {
  if (width == 0 || width >= 32)
    return static_cast<int32_t>(value);
  uint32_t sign = 1u << (width - 1);
  value &= (sign << 1) - 1;
  return static_cast<int32_t>((value ^ sign) - sign);
}

// The arguments are passed in the fixed order int, int, text, whatever the format uses; surplus
// ones are ignored. A format must therefore take them in that order. Results are cut at 63
// characters.
std::string vtFormat(const char *format, int a, int b = 0, const char *c = "") {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}
} // namespace

// Collects the bits from the most significant down, so a field across bytes comes out big-endian
// and little-endian values need vtSwap afterwards. An absent or empty field reads as 0.
uint32_t vtGetBitField(const uint8_t *bytes, const VTField &field) {
  if (!field.byte || int(field.bit) + int(field.width) <= 0)
    return 0;
  uint32_t value = 0;
  uint32_t first = (field.byte - 1u) * 8 + field.bit;
  for (uint32_t bit = first; bit < first + field.width; ++bit)
    value = value << 1 | ((bytes[bit / 8] >> (7 - bit % 8)) & 1u);
  return value;
}

// Sets one bits but does not clear zero ones, so the field in the output must be zero beforehand.
// Bits of the value above the field's width are ignored.
void vtPutBitField(uint8_t *bytes, const VTField &field, uint32_t value) {
  if (!field.byte)
    return;
  uint32_t first = (field.byte - 1u) * 8 + field.bit;
  for (uint32_t i = 0; i < field.width; ++i) {
    uint32_t bit = first + i;
    if ((value >> (field.width - 1 - i)) & 1u)
      bytes[bit / 8] = static_cast<uint8_t>(bytes[bit / 8] | (0x80u >> (bit % 8)));
  }
}

const std::vector<VTPatRow> &vtPatternRows() {
  return vtTables().rows;
}

const char *vtMnemonic(uint8_t operation) {
  return operation < 182 ? vtMnemonics[operation] : "";
}

OTOCChangeObjVT::OTOCChangeObjVT() {
  vtTables();
}

// Null until a search has succeeded, because a failed search leaves the index at -1, which is not
// in the table.
const VTPatRow *OTOCChangeObjVT::row() const {
  const VTTables &t = vtTables();
  auto found = t.rowAt.find(m_sPatIdx);
  return found == t.rowAt.end() ? nullptr : &t.rows[found->second];
}

const VTEaRow *OTOCChangeObjVT::ea() const {
  const VTTables &t = vtTables();
  auto found = t.ea.find(m_sEaIdx);
  return found == t.ea.end() ? nullptr : &found->second;
}

uint32_t OTOCChangeObjVT::length() const {
  const VTPatRow *r = row();
  return r ? r->opSize : 0;
}

// Finds the row for code bytes and returns the instruction's length, or -1 when nothing matches or
// too few bytes are left. On success both indexes are set for row(), ea() and the calls that build
// on them; on failure both are -1.
int OTOCChangeObjVT::searchPattbl(const uint8_t *bytes, uint32_t available) {
  m_sPatIdx = m_sEaIdx = -1;
  const VTTables &t = vtTables();
  const VTTables::Leaf *found = nullptr;
  for (const VTTables::Leaf &leaf : t.leaves) {
    checkInterrupt();
    const VTPatRow &r = t.rows[t.rowAt.at(leaf.row)];
    bool match = true;
    for (uint32_t i = 0; i < r.opSize && match; ++i) {
      // Bytes made up of operand bits are skipped before the length is tested, so a match alone
      // does not prove that the whole instruction is available. The length tests further down
      // settle that.
      if (!leaf.mask[i])
        continue;
      if (i >= available)
        return -1;
      match = (bytes[i] & leaf.mask[i]) == (r.bytes[i] & leaf.mask[i]);
    }
    if (match) {
      found = &leaf;
      break;
    }
  }
  if (!found)
    return -1;
  const VTPatRow *r = &t.rows[t.rowAt.at(found->row)];
  m_sPatIdx = r->index;
  m_sEaIdx = r->ea;
  // Chooses between the two ADD forms by comparing the halves of the register byte. The bytes 71
  // 11 05 keep the two-operand row, ADD #5 to R1; 71 12 05 has 1 and 2 in the halves and moves to
  // the three-operand row.
  if (r->alternative >= 0) {
    const VTEaOperand &second = t.ea.at(r->ea).operands[1];
    uint8_t half = static_cast<uint8_t>(second.data.width / 2);
    VTField a{second.data.byte, second.data.bit, half};
    VTField b{second.data.byte, static_cast<uint8_t>(second.data.bit + half), half};
    // The length is tested first, since the register byte carries no fixed bits and has not been
    // checked against the available count.
    if (r->opSize <= available && vtGetBitField(bytes, a) != vtGetBitField(bytes, b)) {
      r = &t.rows[t.rowAt.at(r->alternative)];
      m_sPatIdx = r->index;
      m_sEaIdx = r->ea;
    }
  }
  if (r->opSize > available) {
    m_sPatIdx = m_sEaIdx = -1;
    return -1;
  }
  return r->opSize;
}

// The unit in which a memory displacement is stored: 2 for word sizes, 4 for long ones and size
// code 6, otherwise 1. Decoding multiplies by it and encoding divides, so the record holds bytes.
// Both the record's size and the operand's size must be set before the call.
int32_t OTOCChangeObjVT::scale(const PSDTBL &record, const VTOperand &operand) const {
  if (record.size == 3 || operand.opSize == 3 || operand.opSize == 4)
    return 2;
  if (record.size == 5 || record.size == 6 || operand.opSize == 5)
    return 4;
  return 1;
}

uint32_t OTOCChangeObjVT::getImm(const uint8_t *bytes, const VTEaOperand &ea, uint8_t type) const {
  // Pattern 4 stands for the constant 2 implied by the opcode: no bits are read here, and setImm
  // writes none.
  if (ea.setPattern == 4)
    return 2;
  uint32_t v = vtGetBitField(bytes, ea.data);
  if (type == 9 || type == 39)
    v = vtSwap(v, 16);
  else if (type == 40)
    v = vtSwap(v, 24);
  else if (type == 12)
    v = vtSwap(v, 32);
  switch (ea.setPattern) {
  case 0:
    return v;
  case 5:
  case 6: {
    // Two bytes: the first's nibble holds bits 3-0, the second's bits 7-4.
    uint8_t shift = ea.setPattern == 5 ? 4 : 0;
    VTField first{ea.data.byte, 0, 8}, second{static_cast<uint8_t>(ea.data.byte + 1), 0, 8};
    uint32_t lo = vtGetBitField(bytes, first) >> shift & 0xF,
             hi = vtGetBitField(bytes, second) >> shift & 0xF;
    // With pattern 5 the high nibbles count: the bytes 0x30 and 0x50 give 3 and 5, so the value is
    // 0x53.
    return hi << 4 | lo;
  }
  default:
    vtFail("illigal EA pattern", "OTOCChangeObjVT::getImm");
  }
}

// Returns the stored displacement without its scale. Patterns 1 and 2 use five bits of an 8-bit
// field and ignore the three in the middle: 0x85 under pattern 1 and 0xA1 under pattern 2 both
// give 21.
int32_t OTOCChangeObjVT::getDisp(const uint8_t *bytes, const VTEaOperand &ea, uint8_t type) const {
  uint32_t v = vtGetBitField(bytes, ea.disp);
  switch (ea.setPattern) {
  case 0:
    break;
  case 1: // first bit is bit 4, the last four bits are bits 3-0
    v = (v >> 7 & 1) << 4 | (v & 0xF);
    break;
  case 2: // first four bits are bits 4-1, the last bit is bit 0
    v = (v >> 4 & 0xF) << 1 | (v & 1);
    break;
  default:
    vtFail("illigal EA pattern", "OTOCChangeObjVT::getDisp");
  }
  if (type == 20 || type == 34)
    v = vtSwap(v, 16);
  else if (type == 35)
    v = vtSwap(v, 24);
  return static_cast<int32_t>(v);
}

// Decodes the instruction that the last byte search found; the bytes must be the same ones. The
// record's operand pointers must be set for as many operands as the row has. An operand gets its
// type, its size and the member its type uses; other members, the relocation among them, keep what
// they held.
void OTOCChangeObjVT::objectToPsdtbl(const uint8_t *bytes, PSDTBL &record) {
  const VTPatRow *r = row();
  const VTEaRow *e = ea();
  if (!r || !e)
    vtFail("illigal VT_OP_T.m_sPatIdx", "OTOCChangeObjVT::objectToPsdtbl");
  record.operation = r->name;
  record.count = e->count;
  // A pattern row does not know its size code, so the operation's list is searched for the entry
  // that names this row.
  const VTOpListEntry *entry = nullptr;
  for (const VTOpListEntry &l : vtTables().lists[r->name])
    if (l.row == r->index)
      entry = &l;
  if (!entry)
    vtFail("illigal VT_OP_T.m_sPatIdx", "OTOCChangeObjVT::objectToPsdtbl");
  record.size = entry->sizeCode;
  for (uint8_t k = 0; k < e->count; ++k) {
    checkInterrupt();
    if (k > 2)
      vtFail("illigal EA count", "OTOCChangeObjVT::objectToPsdtbl");
    VTOperand &o = *record.operands[k];
    const VTEaOperand &f = e->operands[k];
    o.type = f.type;
    o.opSize = entry->operandSizes[k];
    uint32_t field = f.setPattern == 3
                         ? vtGetBitField(bytes, {f.data.byte, f.data.bit,
                                                 static_cast<uint8_t>(f.data.width / 2)})
                         : vtGetBitField(bytes, f.data);
    switch (f.type) {
    case 1:
      // Stored as one less than its value: 0 means 1 and 1 means 2. The encoder subtracts it
      // again.
      o.uValue = field + 1;
      break;
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 9:
    case 12:
    case 37:
    case 39:
    case 40:
      o.uValue = getImm(bytes, f, f.type);
      break;
    case 8:
      // RTSD stores its immediate in units of four bytes: a stored 2 is 8 in the record.
      o.uValue = getImm(bytes, f, f.type) * (r->name == VT_OP_RTSD ? 4 : 1);
      break;
    case 7:
      o.sValue = vtSignExtend(field, f.data.width);
      break;
    case 10:
      // The swap has to come before the sign extension, as the sign is in the last byte: FE FF
      // reads as 0xFEFF, swaps to 0xFFFE and gives -2.
      o.sValue = vtSignExtend(vtSwap(field, 16), 16);
      break;
    case 11:
      o.sValue = vtSignExtend(vtSwap(field, 24), 24);
      break;
    case 16:
    case 17:
    case 21:
    case 22:
    case 36:
    case 42:
    case 43:
    case 44:
      o.reg = static_cast<uint8_t>(field);
      break;
    case 18:
    case 19:
    case 20:
      o.reg = static_cast<uint8_t>(field);
      o.disp = getDisp(bytes, f, f.type) * scale(record, o);
      break;
    case 23:
      o.indexReg = static_cast<uint8_t>(field);
      break;
    case 24:
    case 45:
      o.controlReg = static_cast<uint8_t>(field);
      break;
    case 25:
      o.flag = static_cast<uint8_t>(field);
      break;
    case 32:
      // The short branch reaches 3 to 10 with three bits: 3 to 7 stand for themselves, while 0, 1
      // and 2 mean 8, 9 and 10.
      o.disp = static_cast<int32_t>(field <= 2 ? field + 8 : field);
      break;
    case 33:
      o.disp = vtSignExtend(field, 8);
      break;
    case 34:
      o.disp = vtSignExtend(vtSwap(field, 16), 16);
      break;
    case 35:
      o.disp = vtSignExtend(vtSwap(field, 24), 24);
      break;
    case 38:
      o.accumulator = static_cast<uint8_t>(field);
      break;
    case 41:
      o.regCount = static_cast<uint8_t>(field);
      break;
    default:
      vtFail("illigal EA addressing", "OTOCChangeObjVT::objectToPsdtbl");
    }
  }
}

// Finds the row for a record that is to be encoded. The first entry of the operation's list that
// agrees in size code, operand count, operand types and operand sizes wins. Values are not
// compared with field widths, so the caller must choose types wide enough for them. When no entry
// agrees the program ends, so after a return the indexes are set.
void OTOCChangeObjVT::searchPattbl(const PSDTBL &record) {
  m_sPatIdx = m_sEaIdx = -1;
  if (record.operation >= 182)
    vtFail("operation is invalid", "OTOCChangeObjVT::searchPattbl(2)");
  if (record.count >= 4)
    vtFail("EA count is invalid", "OTOCChangeObjVT::searchPattbl(2)");
  const VTTables &t = vtTables();
  for (const VTOpListEntry &l : t.lists[record.operation]) {
    checkInterrupt();
    const VTPatRow &r = t.rows[t.rowAt.at(l.row)];
    const VTEaRow &e = t.ea.at(r.ea);
    if (l.sizeCode != record.size || e.count != record.count)
      continue;
    bool match = true;
    for (uint8_t k = 0; k < record.count && match; ++k)
      match = e.operands[k].type == record.operands[k]->type &&
              l.operandSizes[k] == record.operands[k]->opSize;
    if (!match)
      continue;
    // A type 37 operand of value 2 passes over rows that store it in bits, which leaves it to a
    // row whose pattern 4 implies that value.
    if (record.count && e.operands[0].type == 37 && e.operands[0].setPattern != 4 &&
        record.operands[0]->uValue == 2)
      continue;
    m_sPatIdx = r.index;
    m_sEaIdx = r.ea;
    return;
  }
  vtFail("tblno is invalid", "OTOCChangeObjVT::searchPattbl(2)");
}

// The inverse of getImm. Values are masked to the field, and 32-bit fields get a full mask because
// a shift by 32 is undefined.
void OTOCChangeObjVT::setImm(uint8_t *out, const VTEaOperand &ea, uint8_t type,
                             uint32_t value) const {
  switch (ea.setPattern) {
  case 4:
    return;
  case 0:
    if (type == 9 || type == 39)
      value = vtSwap(value & 0xFFFF, 16);
    else if (type == 40)
      value = vtSwap(value & 0xFFFFFF, 24);
    else if (type == 12)
      value = vtSwap(value, 32);
    vtPutBitField(out, ea.data,
                  value & (ea.data.width >= 32 ? 0xFFFFFFFFu : (1u << ea.data.width) - 1));
    return;
  case 5:
  case 6: {
    uint8_t shift = ea.setPattern == 5 ? 4 : 0;
    // The field's byte counts from 1, so byte - 1 is the first byte and byte is the one after it.
    // The value 0x53 puts 3 into the first and 5 into the second.
    out[ea.data.byte - 1] = static_cast<uint8_t>(out[ea.data.byte - 1] | (value & 0xF) << shift);
    out[ea.data.byte] = static_cast<uint8_t>(out[ea.data.byte] | (value >> 4 & 0xF) << shift);
    return;
  }
  default:
    vtFail("illigal EA pattern", "OTOCChangeObjVT::setImm");
  }
}

// The inverse of getDisp; the value must already be divided by its scale. Under pattern 1, 21 is
// written as a 1 in the first bit and 5 in the last four, and the three bits between them are left
// to other fields.
void OTOCChangeObjVT::setDisp(uint8_t *out, const VTEaOperand &ea, uint8_t type,
                              uint32_t value) const {
  const VTField &f = ea.disp;
  switch (ea.setPattern) {
  case 1:
    vtPutBitField(out, {f.byte, f.bit, 1}, value >> 4 & 1);
    vtPutBitField(out, {f.byte, static_cast<uint8_t>(f.bit + 4), 4}, value & 0xF);
    return;
  case 2:
    vtPutBitField(out, {f.byte, f.bit, 4}, value >> 1 & 0xF);
    vtPutBitField(out, {f.byte, static_cast<uint8_t>(f.bit + 7), 1}, value & 1);
    return;
  case 0:
    if (type == 20 || type == 34)
      value = vtSwap(value & 0xFFFF, 16);
    else if (type == 35)
      value = vtSwap(value & 0xFFFFFF, 24);
    vtPutBitField(out, f, value & (f.width >= 32 ? 0xFFFFFFFFu : (1u << f.width) - 1));
    return;
  default:
    vtFail("illigal EA pattern", "OTOCChangeObjVT::setDisp");
  }
}

// Encodes a record with the row set by a search, normally the one made with this record, so that
// operand types and count agree. The output needs room for length() bytes.
void OTOCChangeObjVT::psdtblToObject(const PSDTBL &record, uint8_t *out) {
  const VTPatRow *r = row();
  const VTEaRow *e = ea();
  if (!r || !e)
    vtFail("illigal VT_OP_T.m_sPatIdx", "OTOCChangeObjVT::psdtblToObject");
  // The pattern goes in first: it supplies the opcode bits and the zeroed operand bits that the
  // field writers can only add to.
  std::copy(r->bytes, r->bytes + r->opSize, out);
  for (uint8_t k = 0; k < e->count; ++k) {
    checkInterrupt();
    if (k > 2)
      vtFail("illigal EA count", "OTOCChangeObjVT::psdtblToObject");
    const VTOperand &o = *record.operands[k];
    const VTEaOperand &f = e->operands[k];
    auto put = [&](uint32_t v) {
      uint32_t mask = f.data.width >= 32 ? 0xFFFFFFFFu : (1u << f.data.width) - 1;
      vtPutBitField(out, f.data, v & mask);
    };
    switch (o.type) {
    case 1:
      put(o.uValue - 1);
      break;
    case 7:
      put(static_cast<uint32_t>(o.sValue));
      break;
    case 10:
      put(vtSwap(static_cast<uint32_t>(o.sValue) & 0xFFFF, 16));
      break;
    case 11:
      put(vtSwap(static_cast<uint32_t>(o.sValue) & 0xFFFFFF, 24));
      break;
    case 8:
      setImm(out, f, o.type, r->name == VT_OP_RTSD ? o.uValue / 4 : o.uValue);
      break;
    case 16:
    case 17:
    case 21:
    case 22:
    case 36:
    case 42:
    case 43:
    case 44:
      // The register goes into both halves, which is how the byte search later recognises the
      // two-operand form.
      if (f.setPattern == 3) {
        uint8_t half = static_cast<uint8_t>(f.data.width / 2);
        vtPutBitField(out, {f.data.byte, f.data.bit, half}, o.reg);
        vtPutBitField(out, {f.data.byte, static_cast<uint8_t>(f.data.bit + half), half}, o.reg);
      } else {
        put(o.reg);
      }
      break;
    case 18:
    case 19:
    case 20:
      put(o.reg);
      // The division drops a remainder, so a displacement has to be a multiple of its scale to
      // survive: in a long move 8 is stored as 2, but so would 10 be.
      setDisp(out, f, o.type, static_cast<uint32_t>(o.disp / scale(record, o)));
      break;
    case 23:
      put(o.indexReg);
      break;
    case 24:
    case 45:
      put(o.controlReg);
      break;
    case 25:
      put(o.flag);
      break;
    case 32:
      // The inverse of the decoding above: 8, 9 and 10 become 0, 1 and 2. Distances outside 3 to
      // 10 have no encoding in this form.
      put(static_cast<uint32_t>(o.disp > 7 ? o.disp - 8 : o.disp));
      break;
    case 33:
      put(static_cast<uint32_t>(o.disp));
      break;
    case 34:
      put(vtSwap(static_cast<uint32_t>(o.disp) & 0xFFFF, 16));
      break;
    case 35:
      put(vtSwap(static_cast<uint32_t>(o.disp) & 0xFFFFFF, 24));
      break;
    case 38:
      put(o.accumulator);
      break;
    case 41:
      put(o.regCount);
      break;
    default:
      // What remains here are plain immediates; type numbers without a meaning end the program
      // instead of reaching setImm.
      if (vtIllegalType(o.type))
        vtFail("illigal EA addressing", "OTOCChangeObjVT::psdtblToObject");
      setImm(out, f, o.type, o.uValue);
    }
  }
}

// Ties the relocations that lie inside the instruction at the offset to the operands of the
// record. It needs a row from an earlier search and returns true when there is none. The result is
// false when an instruction with fewer than two operands has a relocation that starts no operand
// field; with more operands such a relocation is passed over.
bool OTOCChangeObjVT::searchVodPos(const std::vector<CMPosition> &relocations, uint32_t offset,
                                   PSDTBL &record) {
  const VTPatRow *r = row();
  const VTEaRow *e = ea();
  if (!r || !e || !r->opSize)
    return true;
  // The piece's relocations are in offset order: a binary search finds the first inside.
  auto first = std::lower_bound(
      relocations.begin(), relocations.end(), offset,
      [](CMPosition p, uint32_t o) { return OBRelocationList::at(p)->offset() < o; });
  for (auto p = first; p != relocations.end(); ++p) {
    checkInterrupt();
    OBRelocation *found = OBRelocationList::at(*p);
    // Cannot wrap: the binary search skipped relocations before the instruction's start.
    uint32_t i = found->offset() - offset;
    if (i >= r->opSize)
      break;
    // Fields count bytes from 1, the distance from 0. In a move of a 32-bit immediate to memory
    // with an 8-bit displacement, a relocation at distance 3 starts the immediate and goes to the
    // first operand; one at distance 2 starts the displacement and goes to the second.
    auto starts = [i](const VTEaOperand &f) {
      return f.data.byte == i + 1 || (f.disp.byte && f.disp.byte == i + 1);
    };
    if (e->count && starts(e->operands[0])) {
      // Of several relocations that start the same operand, the last one in the list is kept.
      record.operands[0]->relocation = found;
      continue;
    }
    if (e->count >= 2 && starts(e->operands[1])) {
      record.operands[1]->relocation = found;
      continue;
    }
    if (e->count < 2)
      return false;
  }
  return true;
}

// The byte position counts from the instruction's start and from 0, ready to be added to its
// offset.
uint32_t OTOCChangeObjVT::getEa1DataPos() const {
  const VTEaRow *e = ea();
  return e && e->count ? e->operands[0].data.byte - 1u : 0;
}
uint32_t OTOCChangeObjVT::getEa1DispPos() const {
  const VTEaRow *e = ea();
  return e && e->count ? e->operands[0].disp.byte - 1u : 0;
}
uint32_t OTOCChangeObjVT::getEa2DispPos() const {
  const VTEaRow *e = ea();
  return e && e->count > 1 ? e->operands[1].disp.byte - 1u : 0;
}

// The text of one operand. The number after a colon is the width of its field in bits. skipComma
// tells the caller to leave the operand out altogether, comma included.
std::string OTOCChangeObjVT::operandText(const PSDTBL &record, int k, bool &skipComma) const {
  const VTOperand &o = *record.operands[k];
  const char *sizeText = o.opSize < 6 ? vtOperandSizeTexts[o.opSize] : "";
  skipComma = false;
  bool range = record.operation == 166 || record.operation == 167;
  // DPOPM and DPUSHM print a first register and its count as a range: register 2 with count 3
  // gives DR2-DR5. The count must be the next operand, and it yields no text of its own.
  if (range && (o.type == 42 || o.type == 45)) {
    const VTOperand *count = k + 1 < record.count ? record.operands[k + 1] : nullptr;
    if (!count || count->type != 41)
      vtFail("illigal EA pattern", "OTOCChangeObjVT::makeEaStringRegRange");
    if (o.type == 42)
      return vtFormat("DR%d-DR%d", o.reg, o.reg + count->regCount);
    auto name = [](int n) { return n >= 0 && n < 4 ? vtDoubleControlRegisters[n] : ""; };
    return std::string(name(o.controlReg)) + "-" + name(o.controlReg + count->regCount);
  }
  if (range && o.type == 41) {
    skipComma = true;
    return "";
  }
  switch (o.type) {
  case 1:
    return vtFormat("#%d:1", static_cast<int>(o.uValue));
  case 2:
    return vtFormat("#%d:3", static_cast<int>(o.uValue));
  case 3:
  case 4:
    return vtFormat("#%d:4", static_cast<int>(o.uValue));
  case 5:
    return vtFormat("#%d:5", static_cast<int>(o.uValue));
  case 6:
  case 8:
    return vtFormat("#%d:8", static_cast<int>(o.uValue));
  case 7:
    return vtFormat("#%d:8", o.sValue);
  case 9:
  case 39:
    if (record.operation == 148 || record.operation == 149) {
      // The immediate of BFMOV and BFMOVZ packs three 5-bit numbers, and the text shows
      // differences between them modulo 32. The value 9378 holds 2, 5 and 9 and prints 3, 5 and 4;
      // adding 32 keeps a negative difference in range.
      int x = o.uValue & 31, y = o.uValue >> 5 & 31, z = o.uValue >> 10 & 31;
      char text[64];
      std::snprintf(text, sizeof text, "#%d:5,#%d:5,#%d:5", (y - x + 32) % 32, y,
                    (z - y + 32) % 32);
      return text;
    }
    return vtFormat("#%d:16", static_cast<int>(o.uValue));
  case 10:
    return vtFormat("#%d:16", o.sValue);
  case 11:
    return vtFormat("#%d:24", o.sValue);
  case 12:
    return vtFormat("#%d:32", static_cast<int>(o.uValue));
  case 16:
  case 23:
  case 36:
    return vtFormat("R%d", o.type == 23 ? o.indexReg : o.reg);
  case 17:
    return vtFormat("[R%d]", o.reg) + sizeText;
  case 18:
    return vtFormat("%d:5[R%d]%s", o.disp, o.reg, sizeText);
  case 19:
    return vtFormat("%d:8[R%d]%s", o.disp, o.reg, sizeText);
  case 20:
    return vtFormat("%d:16[R%d]%s", o.disp, o.reg, sizeText);
  case 21:
    return vtFormat("[R%d+]", o.reg);
  case 22:
    return vtFormat("[-R%d]", o.reg);
  case 24:
    return o.controlReg < 14 ? vtControlRegisters[o.controlReg] : "";
  case 25:
    return o.flag < 10 ? vtFlags[o.flag] : "";
  case 32:
    return vtFormat("#%d:3", o.disp);
  case 33:
    return vtFormat("#%d:8", o.disp);
  case 34:
    return vtFormat("#%d:16", o.disp);
  case 35:
    return vtFormat("#%d:24", o.disp);
  case 37:
    return vtFormat("#%d:2", static_cast<int>(o.uValue));
  case 38:
    return vtFormat("A%d", o.accumulator);
  case 40:
    return vtFormat("#%d:24", static_cast<int>(o.uValue));
  case 41:
    return "";
  case 42:
    return vtFormat("DR%d", o.reg);
  case 43:
    return vtFormat("DRH%d", o.reg);
  case 44:
    return vtFormat("DRL%d", o.reg);
  case 45:
    return o.controlReg < 4 ? vtDoubleControlRegisters[o.controlReg] : "";
  default:
    vtFail("illigal EA addressing", "OTOCChangeObjVT::makeInstructionString");
  }
}

// Joins the mnemonic, its size suffix and the operand texts into a line. The head is padded to ten
// columns so that operands line up.
std::string OTOCChangeObjVT::makeInstructionString(const PSDTBL &record) const {
  char head[32];
  std::snprintf(head, sizeof head, "%s%s", vtMnemonic(record.operation),
                record.size < 7 ? vtSizeTexts[record.size] : "");
  char padded[40];
  std::snprintf(padded, sizeof padded, "%-10s", head);
  std::string text = padded;
  bool openIndex = false;
  for (int k = 0; k < record.count; ++k) {
    bool skipComma = false;
    std::string operand = operandText(record, k, skipComma);
    if (skipComma)
      continue;
    // An index register is printed together with the operand after it, so the bracket stays open
    // for one round: R1 as index and R2 next give [R1,R2]. Whatever type follows closes it.
    if (record.operands[k]->type == 23) {
      if (!openIndex) {
        // The index register opens the pair; the next one closes it.
        text += (k ? "," : "") + std::string("[") + operand;
        openIndex = true;
      } else {
        text += "," + operand + "]";
        openIndex = false;
      }
      continue;
    }
    if (openIndex) {
      text += "," + operand + "]";
      openIndex = false;
      continue;
    }
    text += (k ? "," : "") + operand;
  }
  return text;
}

// Without a current row the dump ends after the index line.
std::string OTOCChangeObjVT::dumpPat() const {
  std::string text = "========== m_tVT_pat Dump ==========\n";
  text += vtFormat("  m_sPatIdx = %d\n", m_sPatIdx);
  if (const VTPatRow *r = row()) {
    text += "------------------------------------\n";
    text += vtFormat("    m_ubytName   = 0x%x\n", r->name);
    text += vtFormat("    m_ubytOpSize = 0x%x\n", r->opSize);
    // Despite its label this line shows the row's alternative, -1 when it has none; the current
    // index is the one printed at the top.
    text += vtFormat("    m_sPatIdx    = %d\n", r->alternative);
    text += vtFormat("    m_sEaIdx     = %d\n", r->ea);
    text += "    m_pubytOpTbl = 0x";
    for (uint8_t i = 0; i < r->opSize; ++i)
      text += vtFormat("%02x", r->bytes[i]);
    text += "\n";
  }
  return text;
}

// Fields are printed as byte, bit and width in the table's own counting; a byte of 0 means that
// the operand lacks that field.
std::string OTOCChangeObjVT::dumpEa() const {
  std::string text = "========== m_tVT_ea Dump ===========\n";
  text += vtFormat("  m_sEaIdx = %d\n", m_sEaIdx);
  if (const VTEaRow *e = ea()) {
    text += "------------------------------------\n";
    text += vtFormat("    m_ubytEaCnt  = %d\n", e->count);
    for (uint8_t k = 0; k < e->count; ++k) {
      const VTEaOperand &o = e->operands[k];
      char line[160];
      std::snprintf(
          line, sizeof line,
          "     <<< EA%d >>>\n       ubytEaType   = %d\n       ptDt         = %d - %d - %d\n"
          "       ptDsp        = %d - %d - %d\n       ubytEaSetPtn = %d\n",
          k + 1, o.type, o.data.byte, o.data.bit, o.data.width, o.disp.byte, o.disp.bit,
          o.disp.width, o.setPattern);
      text += line;
    }
  }
  return text;
}
