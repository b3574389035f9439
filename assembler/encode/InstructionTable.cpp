// The instruction table: for every QK500 instruction token its run of format rows and its
// array of opcode records. Records are {kinds, size byte, opcode, last}; a group of tokens
// that shares one line shares one record array.
#include "InstructionTable.h"

namespace LibAsm {
// clang-format off
namespace {

// ld.b 59
const OpcodeRecord records59[] = {
    {{75, 68, 0, 0}, 0x04, 0x037017E0, 0},
    {{76, 68, 0, 0}, 0x04, 0x037027E0, 1},
    {{106, 68, 0, 0}, 0x24, 0x00000038, 1},
};
// ld.h 60
const OpcodeRecord records60[] = {
    {{75, 68, 0, 0}, 0x04, 0x037417E0, 0},
    {{76, 68, 0, 0}, 0x04, 0x037427E0, 1},
    {{107, 68, 0, 0}, 0x24, 0x00000039, 1},
};
// ld.w 61
const OpcodeRecord records61[] = {
    {{75, 68, 0, 0}, 0x04, 0x037817E0, 0},
    {{76, 68, 0, 0}, 0x04, 0x037827E0, 1},
    {{108, 68, 0, 0}, 0x24, 0x00000039, 1},
};
// ld.bu 62
const OpcodeRecord records62[] = {
    {{75, 68, 0, 0}, 0x04, 0x03701FE0, 0},
    {{76, 68, 0, 0}, 0x04, 0x03702FE0, 1},
    {{109, 70, 0, 0}, 0x14, 0x0000003C, 1},
};
// ld.hu 63
const OpcodeRecord records63[] = {
    {{75, 68, 0, 0}, 0x04, 0x03741FE0, 0},
    {{76, 68, 0, 0}, 0x04, 0x03742FE0, 1},
    {{107, 70, 0, 0}, 0x24, 0x0000003F, 1},
};
// st.b 64
const OpcodeRecord records64[] = {
    {{68, 75, 0, 0}, 0x04, 0x037217E0, 0},
    {{68, 76, 0, 0}, 0x04, 0x037227E0, 1},
    {{68, 106, 0, 0}, 0x24, 0x0000003A, 1},
};
// st.h 65
const OpcodeRecord records65[] = {
    {{68, 75, 0, 0}, 0x04, 0x037617E0, 0},
    {{68, 76, 0, 0}, 0x04, 0x037627E0, 1},
    {{68, 107, 0, 0}, 0x24, 0x0000003B, 1},
};
// st.w 66
const OpcodeRecord records66[] = {
    {{68, 75, 0, 0}, 0x04, 0x037A17E0, 0},
    {{68, 76, 0, 0}, 0x04, 0x037A27E0, 1},
    {{68, 108, 0, 0}, 0x24, 0x0000003B, 1},
};
// add 67
const OpcodeRecord records67[] = {
    {{68, 68, 0, 0}, 0x02, 0x0000000E, 1},
    {{83, 68, 0, 0}, 0x02, 0x00000012, 1},
};
// mulh 68
const OpcodeRecord records68[] = {
    {{68, 70, 0, 0}, 0x02, 0x00000007, 1},
    {{83, 70, 0, 0}, 0x02, 0x00000017, 1},
};
// mov 69
const OpcodeRecord records69[] = {
    {{68, 70, 0, 0}, 0x02, 0x00000000, 1},
    {{83, 70, 0, 0}, 0x02, 0x00000010, 1},
};
// cmp 70
const OpcodeRecord records70[] = {
    {{68, 68, 0, 0}, 0x02, 0x0000000F, 1},
    {{83, 68, 0, 0}, 0x02, 0x00000013, 1},
};
// satadd 71
const OpcodeRecord records71[] = {
    {{68, 70, 0, 0}, 0x02, 0x00000006, 1},
    {{68, 68, 68, 0}, 0x04, 0x001A1D3F, 1},
    {{83, 70, 0, 0}, 0x02, 0x00000011, 1},
};
// not 72
const OpcodeRecord records72[] = {
    {{68, 68, 0, 0}, 0x02, 0x00000001, 1},
    {{93, 68, 0, 0}, 0x00, 0x00000000, 1},
};
// divh 73
const OpcodeRecord records73[] = {
    {{69, 70, 0, 0}, 0x02, 0x00000002, 1},
    {{68, 68, 68, 0}, 0x04, 0x0000143F, 1},
    {{93, 70, 0, 0}, 0x00, 0x00000000, 1},
    {{93, 68, 68, 0}, 0x00, 0x00000000, 1},
};
// satsubr 74
const OpcodeRecord records74[] = {
    {{68, 70, 0, 0}, 0x02, 0x00000004, 1},
    {{93, 68, 0, 0}, 0x00, 0x00000000, 1},
};
// subr 75
const OpcodeRecord records75[] = {
    {{68, 68, 0, 0}, 0x02, 0x0000000C, 1},
    {{93, 68, 0, 0}, 0x00, 0x00000000, 1},
};
// sub 76
const OpcodeRecord records76[] = {
    {{68, 68, 0, 0}, 0x02, 0x0000000D, 1},
    {{93, 68, 0, 0}, 0x00, 0x00000000, 1},
};
// tst 77
const OpcodeRecord records77[] = {
    {{68, 68, 0, 0}, 0x02, 0x0000000B, 1},
    {{93, 68, 0, 0}, 0x00, 0x00000000, 1},
};
// satsub 78
const OpcodeRecord records78[] = {
    {{68, 70, 0, 0}, 0x02, 0x00000005, 1},
    {{68, 68, 68, 0}, 0x04, 0x001A1C3F, 1},
    {{93, 68, 0, 0}, 0x00, 0x00000000, 1},
};
// or 79
const OpcodeRecord records79[] = {
    {{68, 68, 0, 0}, 0x02, 0x00000008, 1},
    {{93, 68, 0, 0}, 0x00, 0x00000000, 1},
};
// xor 80
const OpcodeRecord records80[] = {
    {{68, 68, 0, 0}, 0x02, 0x00000009, 1},
    {{93, 68, 0, 0}, 0x00, 0x00000000, 1},
};
// and 81
const OpcodeRecord records81[] = {
    {{68, 68, 0, 0}, 0x02, 0x0000000A, 1},
    {{93, 68, 0, 0}, 0x00, 0x00000000, 1},
};
// addi 82
const OpcodeRecord records82[] = {
    {{91, 68, 68, 0}, 0x24, 0x00000030, 1},
};
// mulhi 83
const OpcodeRecord records83[] = {
    {{91, 68, 70, 0}, 0x24, 0x00000037, 1},
};
// movea 84
const OpcodeRecord records84[] = {
    {{91, 68, 70, 0}, 0x24, 0x00000031, 1},
};
// satsubi 85
const OpcodeRecord records85[] = {
    {{91, 68, 70, 0}, 0x24, 0x00000033, 1},
};
// ori 86
const OpcodeRecord records86[] = {
    {{92, 68, 68, 0}, 0x24, 0x00000034, 1},
};
// xori 87
const OpcodeRecord records87[] = {
    {{92, 68, 68, 0}, 0x24, 0x00000035, 1},
};
// andi 88
const OpcodeRecord records88[] = {
    {{92, 68, 68, 0}, 0x24, 0x00000036, 1},
};
// bv/jv 89, bc/jc 90, bz/jz 91, bnh/jnh 92, bn/jn 93, br/jbr 94, blt/jlt 95, ble/jle 96 ...
const OpcodeRecord records89[] = {
    {{99, 0, 0, 0}, 0x00, 0x00000000, 1},
};
// jmp 109
const OpcodeRecord records109[] = {
    {{74, 0, 0, 0}, 0x02, 0x00000003, 1},
    {{115, 0, 0, 0}, 0x26, 0x00000037, 1},
};
// jmp32 110
const OpcodeRecord records110[] = {
    {{115, 0, 0, 0}, 0x26, 0x00000037, 1},
};
// set1 111
const OpcodeRecord records111[] = {
    {{68, 74, 0, 0}, 0x04, 0x0000073F, 1},
    {{121, 106, 0, 0}, 0x24, 0x0000003E, 1},
};
// not1 112
const OpcodeRecord records112[] = {
    {{68, 74, 0, 0}, 0x04, 0x0002073F, 1},
    {{121, 106, 0, 0}, 0x24, 0x0100003E, 1},
};
// clr1 113
const OpcodeRecord records113[] = {
    {{68, 74, 0, 0}, 0x04, 0x0004073F, 1},
    {{121, 106, 0, 0}, 0x24, 0x0200003E, 1},
};
// tst1 114
const OpcodeRecord records114[] = {
    {{68, 74, 0, 0}, 0x04, 0x0006073F, 1},
    {{121, 106, 0, 0}, 0x24, 0x0300003E, 1},
};
// push 115
const OpcodeRecord records115[] = {
    {{68, 0, 0, 0}, 0x00, 0x00000000, 1},
};
// pop 116
const OpcodeRecord records116[] = {
    {{68, 0, 0, 0}, 0x00, 0x00000000, 1},
};
// pushm 117
const OpcodeRecord records117[] = {
    {{68, 0, 0, 0}, 0x00, 0x00000000, 1},
};
// popm 118
const OpcodeRecord records118[] = {
    {{68, 0, 0, 0}, 0x00, 0x00000000, 1},
};
// div 119
const OpcodeRecord records119[] = {
    {{68, 68, 68, 0}, 0x04, 0x0000163F, 1},
    {{93, 68, 68, 0}, 0x00, 0x00000000, 1},
};
// divhu 120
const OpcodeRecord records120[] = {
    {{68, 68, 68, 0}, 0x04, 0x0002143F, 1},
    {{93, 68, 68, 0}, 0x00, 0x00000000, 1},
};
// divu 121
const OpcodeRecord records121[] = {
    {{68, 68, 68, 0}, 0x04, 0x0002163F, 1},
    {{93, 68, 68, 0}, 0x00, 0x00000000, 1},
};
// divq 122
const OpcodeRecord records122[] = {
    {{68, 68, 68, 0}, 0x04, 0x001C173F, 1},
};
// divqu 123
const OpcodeRecord records123[] = {
    {{68, 68, 68, 0}, 0x04, 0x001E173F, 1},
};
// mul 124
const OpcodeRecord records124[] = {
    {{68, 68, 68, 0}, 0x04, 0x0000113F, 1},
    {{87, 68, 68, 0}, 0x04, 0x0000123F, 1},
};
// mulu 125
const OpcodeRecord records125[] = {
    {{68, 68, 68, 0}, 0x04, 0x0002113F, 1},
    {{88, 68, 68, 0}, 0x04, 0x0002123F, 1},
};
// dispose 126
const OpcodeRecord records126[] = {
    {{86, 126, 0, 0}, 0x04, 0x00000032, 1},
    {{86, 126, 74, 0}, 0x04, 0x00000032, 1},
};
// prepare 127
const OpcodeRecord records127[] = {
    {{126, 86, 0, 0}, 0x04, 0x0001003C, 1},
    {{126, 86, 70, 0}, 0x04, 0x0003003C, 1},
    {{126, 86, 94, 0}, 0x06, 0x0003003C, 1},
};
// no keyword 128
const OpcodeRecord records128[] = {
    {{126, 86, 94, 0}, 0x08, 0x001B003C, 1},
};
// cmov 129
const OpcodeRecord records129[] = {
    {{122, 68, 68, 68}, 0x04, 0x0000193F, 1},
    {{122, 83, 68, 68}, 0x04, 0x0000183F, 1},
};
// cmovv 130, cmovc 131, cmove 132, cmovnh 133, cmovn 134, cmovt 135, cmovlt 136 ...
const OpcodeRecord records130[] = {
    {{68, 68, 68, 0}, 0x00, 0x00000000, 1},
    {{122, 68, 68, 0}, 0x00, 0x00000000, 1},
};
// sld.b 150
const OpcodeRecord records150[] = {
    {{102, 68, 0, 0}, 0x12, 0x00000018, 1},
};
// sst.b 151
const OpcodeRecord records151[] = {
    {{68, 102, 0, 0}, 0x12, 0x0000001C, 1},
};
// sld.h 152
const OpcodeRecord records152[] = {
    {{103, 68, 0, 0}, 0x12, 0x00000020, 1},
};
// sst.h 153
const OpcodeRecord records153[] = {
    {{68, 103, 0, 0}, 0x12, 0x00000024, 1},
};
// sld.w 154
const OpcodeRecord records154[] = {
    {{104, 68, 0, 0}, 0x12, 0x00000028, 1},
};
// sst.w 155
const OpcodeRecord records155[] = {
    {{68, 104, 0, 0}, 0x12, 0x00000028, 1},
};
// sld.bu 156
const OpcodeRecord records156[] = {
    {{100, 70, 0, 0}, 0x12, 0x00000006, 1},
};
// sld.hu 157
const OpcodeRecord records157[] = {
    {{101, 70, 0, 0}, 0x12, 0x00000007, 1},
};
// jr 158
const OpcodeRecord records158[] = {
    {{98, 0, 0, 0}, 0x14, 0x0000003C, 1},
};
// jarl 159
const OpcodeRecord records159[] = {
    {{74, 70, 0, 0}, 0x04, 0x18000B3F, 1},
    {{98, 70, 0, 0}, 0x14, 0x0000003C, 1},
};
// jr22 160
const OpcodeRecord records160[] = {
    {{98, 0, 0, 0}, 0x14, 0x0000003C, 1},
};
// jarl22 161
const OpcodeRecord records161[] = {
    {{98, 70, 0, 0}, 0x14, 0x0000003C, 1},
};
// jr32 162
const OpcodeRecord records162[] = {
    {{99, 0, 0, 0}, 0x26, 0x00000017, 1},
};
// jarl32 163
const OpcodeRecord records163[] = {
    {{99, 70, 0, 0}, 0x26, 0x00000017, 1},
};
// setf 164
const OpcodeRecord records164[] = {
    {{122, 68, 0, 0}, 0x04, 0x0000003F, 1},
};
// setfv 165, setfc 166, setfe 167, setfnh 168, setfn 169, setft 170, setflt 171 ...
const OpcodeRecord records165[] = {
    {{68, 0, 0, 0}, 0x00, 0x00000000, 1},
};
// shr 185
const OpcodeRecord records185[] = {
    {{68, 68, 0, 0}, 0x04, 0x0000043F, 1},
    {{68, 68, 68, 0}, 0x04, 0x0002043F, 1},
    {{84, 68, 0, 0}, 0x02, 0x00000014, 1},
};
// sar 186
const OpcodeRecord records186[] = {
    {{68, 68, 0, 0}, 0x04, 0x0000053F, 1},
    {{68, 68, 68, 0}, 0x04, 0x0002053F, 1},
    {{84, 68, 0, 0}, 0x02, 0x00000015, 1},
};
// shl 187
const OpcodeRecord records187[] = {
    {{68, 68, 0, 0}, 0x04, 0x0000063F, 1},
    {{68, 68, 68, 0}, 0x04, 0x0002063F, 1},
    {{84, 68, 0, 0}, 0x02, 0x00000016, 1},
};
// movhi 188
const OpcodeRecord records188[] = {
    {{92, 68, 70, 0}, 0x24, 0x00000032, 1},
};
// nop 189
const OpcodeRecord records189[] = {
    {{42, 0, 0, 0}, 0x02, 0x00000000, 1},
};
// ldsr 190
const OpcodeRecord records190[] = {
    {{68, 116, 0, 0}, 0x04, 0x0000013F, 1},
    {{68, 116, 117, 0}, 0x04, 0x0000013F, 1},
};
// stsr 191
const OpcodeRecord records191[] = {
    {{116, 68, 0, 0}, 0x04, 0x0000023F, 1},
    {{116, 68, 117, 0}, 0x04, 0x0000023F, 1},
};
// trap 192
const OpcodeRecord records192[] = {
    {{119, 0, 0, 0}, 0x04, 0x0000083F, 1},
};
// halt 193
const OpcodeRecord records193[] = {
    {{42, 0, 0, 0}, 0x04, 0x0000093F, 1},
};
// di 194
const OpcodeRecord records194[] = {
    {{42, 0, 0, 0}, 0x04, 0x00000B3F, 1},
};
// ei 195
const OpcodeRecord records195[] = {
    {{42, 0, 0, 0}, 0x04, 0x10000B3F, 1},
};
// switch 196
const OpcodeRecord records196[] = {
    {{69, 0, 0, 0}, 0x02, 0x00000002, 1},
};
// zxb 197
const OpcodeRecord records197[] = {
    {{68, 0, 0, 0}, 0x02, 0x00000004, 1},
};
// sxb 198
const OpcodeRecord records198[] = {
    {{68, 0, 0, 0}, 0x02, 0x00000005, 1},
};
// zxh 199
const OpcodeRecord records199[] = {
    {{68, 0, 0, 0}, 0x02, 0x00000006, 1},
};
// sxh 200
const OpcodeRecord records200[] = {
    {{68, 0, 0, 0}, 0x02, 0x00000007, 1},
};
// callt 201
const OpcodeRecord records201[] = {
    {{85, 0, 0, 0}, 0x02, 0x00000010, 1},
};
// bsh 202
const OpcodeRecord records202[] = {
    {{68, 68, 0, 0}, 0x04, 0x00021A3F, 1},
};
// bsw 203
const OpcodeRecord records203[] = {
    {{68, 68, 0, 0}, 0x04, 0x00001A3F, 1},
};
// hsw 204
const OpcodeRecord records204[] = {
    {{68, 68, 0, 0}, 0x04, 0x00041A3F, 1},
};
// hsh 205
const OpcodeRecord records205[] = {
    {{68, 68, 0, 0}, 0x04, 0x00061A3F, 1},
};
// sch0r 206
const OpcodeRecord records206[] = {
    {{68, 68, 0, 0}, 0x04, 0x00001B3F, 1},
};
// sch1r 207
const OpcodeRecord records207[] = {
    {{68, 68, 0, 0}, 0x04, 0x00021B3F, 1},
};
// sch0l 208
const OpcodeRecord records208[] = {
    {{68, 68, 0, 0}, 0x04, 0x00041B3F, 1},
};
// sch1l 209
const OpcodeRecord records209[] = {
    {{68, 68, 0, 0}, 0x04, 0x00061B3F, 1},
};
// mac 210
const OpcodeRecord records210[] = {
    {{68, 68, 71, 71}, 0x04, 0x00001E3F, 1},
};
// macu 211
const OpcodeRecord records211[] = {
    {{68, 68, 71, 71}, 0x04, 0x00001F3F, 1},
};
// sasf 212
const OpcodeRecord records212[] = {
    {{122, 68, 0, 0}, 0x04, 0x0000103F, 1},
};
// sasfv 213, sasfc 214, sasfe 215, sasfnh 216, sasfn 217, sasft 218, sasflt 219 ...
const OpcodeRecord records213[] = {
    {{68, 0, 0, 0}, 0x00, 0x00000000, 1},
};
// adf 233
const OpcodeRecord records233[] = {
    {{122, 68, 68, 68}, 0x04, 0x00001D3F, 1},
    {{68, 68, 68, 0}, 0x00, 0x00000000, 1},
};
// adfv 234, adfc 235, adfe 236, adfnh 237, adfn 238, adft 239, adflt 240, adfle 241 ...
const OpcodeRecord records234[] = {
    {{68, 68, 68, 0}, 0x00, 0x00000000, 1},
};
// sbf 254
const OpcodeRecord records254[] = {
    {{122, 68, 68, 68}, 0x04, 0x00001C3F, 1},
    {{68, 68, 68, 0}, 0x00, 0x00000000, 1},
};
// sbfv 255, sbfc 256, sbfe 257, sbfnh 258, sbfn 259, sbft 260, sbflt 261, sbfle 262 ...
const OpcodeRecord records255[] = {
    {{68, 68, 68, 0}, 0x00, 0x00000000, 1},
};
// ctret 275
const OpcodeRecord records275[] = {
    {{42, 0, 0, 0}, 0x04, 0x00040A3F, 1},
};
// dbtrap 276
const OpcodeRecord records276[] = {
    {{42, 0, 0, 0}, 0x02, 0x00001F02, 1},
};
// dbret 277
const OpcodeRecord records277[] = {
    {{42, 0, 0, 0}, 0x04, 0x00060A3F, 1},
};
// mov32 278
const OpcodeRecord records278[] = {
    {{93, 68, 0, 0}, 0x26, 0x00000031, 1},
};
// ld23.b 279
const OpcodeRecord records279[] = {
    {{113, 68, 0, 0}, 0x26, 0x0000053C, 1},
};
// ld23.h 280
const OpcodeRecord records280[] = {
    {{114, 68, 0, 0}, 0x26, 0x0000073C, 1},
};
// ld23.w 281
const OpcodeRecord records281[] = {
    {{114, 68, 0, 0}, 0x26, 0x0000093C, 1},
};
// ld23.bu 282
const OpcodeRecord records282[] = {
    {{113, 68, 0, 0}, 0x26, 0x0000053D, 1},
};
// ld23.hu 283
const OpcodeRecord records283[] = {
    {{114, 68, 0, 0}, 0x26, 0x0000073D, 1},
};
// st23.b 284
const OpcodeRecord records284[] = {
    {{68, 113, 0, 0}, 0x26, 0x00000D3C, 1},
};
// st23.h 285
const OpcodeRecord records285[] = {
    {{68, 114, 0, 0}, 0x26, 0x00000D3D, 1},
};
// st23.w 286
const OpcodeRecord records286[] = {
    {{68, 114, 0, 0}, 0x26, 0x00000F3C, 1},
};
// ld.dw/ld23.dw 287
const OpcodeRecord records287[] = {
    {{114, 71, 0, 0}, 0x26, 0x0000093D, 1},
};
// st.dw/st23.dw 288
const OpcodeRecord records288[] = {
    {{71, 114, 0, 0}, 0x26, 0x00000F3D, 1},
};
// caxi 289
const OpcodeRecord records289[] = {
    {{74, 68, 68, 0}, 0x04, 0x000E073F, 1},
};
// eiret 290
const OpcodeRecord records290[] = {
    {{42, 0, 0, 0}, 0x04, 0x00080A3F, 1},
};
// feret 291
const OpcodeRecord records291[] = {
    {{42, 0, 0, 0}, 0x04, 0x000A0A3F, 1},
};
// fetrap 292
const OpcodeRecord records292[] = {
    {{118, 0, 0, 0}, 0x02, 0x00000002, 1},
};
// rmtrap 293
const OpcodeRecord records293[] = {
    {{42, 0, 0, 0}, 0x02, 0x00001E02, 1},
};
// rie 294
const OpcodeRecord records294[] = {
    {{84, 82, 0, 0}, 0x04, 0x0000003F, 1},
    {{42, 0, 0, 0}, 0x02, 0x00000002, 1},
};
// synce 295
const OpcodeRecord records295[] = {
    {{42, 0, 0, 0}, 0x02, 0x0000001D, 1},
};
// syncm 296
const OpcodeRecord records296[] = {
    {{42, 0, 0, 0}, 0x02, 0x0000001E, 1},
};
// syncp 297
const OpcodeRecord records297[] = {
    {{42, 0, 0, 0}, 0x02, 0x0000001F, 1},
};
// syscall 298
const OpcodeRecord records298[] = {
    {{120, 0, 0, 0}, 0x04, 0x1A000B3F, 1},
};
// clip.b 300
const OpcodeRecord records300[] = {
    {{68, 68, 0, 0}, 0x04, 0x000807E0, 1},
};
// clip.bu 301
const OpcodeRecord records301[] = {
    {{68, 68, 0, 0}, 0x04, 0x000A07E0, 1},
};
// clip.h 302
const OpcodeRecord records302[] = {
    {{68, 68, 0, 0}, 0x04, 0x000C07E0, 1},
};
// clip.hu 303
const OpcodeRecord records303[] = {
    {{68, 68, 0, 0}, 0x04, 0x000E07E0, 1},
};
// ldl.bu 304
const OpcodeRecord records304[] = {
    {{74, 68, 0, 0}, 0x04, 0x03700FE0, 1},
};
// ldl.hu 305
const OpcodeRecord records305[] = {
    {{74, 68, 0, 0}, 0x04, 0x03740FE0, 1},
};
// resbank 306
const OpcodeRecord records306[] = {
    {{42, 0, 0, 0}, 0x04, 0x816007E0, 1},
};
// stc.b 307
const OpcodeRecord records307[] = {
    {{68, 74, 0, 0}, 0x04, 0x00121B3F, 1},
};
// stc.h 308
const OpcodeRecord records308[] = {
    {{68, 74, 0, 0}, 0x04, 0x00161B3F, 1},
};
// movv.w4 309
const OpcodeRecord records309[] = {
    {{73, 73, 0, 0}, 0x04, 0x05A007FE, 1},
};
// flpv.s4 310
const OpcodeRecord records310[] = {
    {{80, 73, 73, 0}, 0x04, 0x05A007F8, 1},
};
// shflv.w4 311
const OpcodeRecord records311[] = {
    {{90, 73, 73, 73}, 0x06, 0x069D07A0, 1},
};
// ldv.dw 312
const OpcodeRecord records312[] = {
    {{80, 111, 73, 0}, 0x06, 0x031D07A0, 1},
};
// ldv.qw 313
const OpcodeRecord records313[] = {
    {{112, 73, 0, 0}, 0x06, 0x029D07A0, 1},
};
// ldv.w 314
const OpcodeRecord records314[] = {
    {{82, 110, 73, 0}, 0x06, 0x001D07A0, 1},
};
// ldvz.h4 315
const OpcodeRecord records315[] = {
    {{111, 73, 0, 0}, 0x06, 0x03DD07A0, 1},
};
// stv.dw 316
const OpcodeRecord records316[] = {
    {{79, 73, 111, 0}, 0x06, 0x039D07A0, 1},
};
// stv.qw 317
const OpcodeRecord records317[] = {
    {{73, 112, 0, 0}, 0x06, 0x02BD07A0, 1},
};
// stv.w 318
const OpcodeRecord records318[] = {
    {{80, 73, 110, 0}, 0x06, 0x021D07A0, 1},
};
// stvz.h4 319
const OpcodeRecord records319[] = {
    {{73, 111, 0, 0}, 0x06, 0x03FD07A0, 1},
};
// cmovf.w4 320
const OpcodeRecord records320[] = {
    {{73, 73, 73, 73}, 0x06, 0x061D07A0, 1},
};
// trfsrv.w4 321
const OpcodeRecord records321[] = {
    {{81, 73, 0, 0}, 0x04, 0x05A007FF, 1},
};
// absf.s4 322
const OpcodeRecord records322[] = {
    {{73, 73, 0, 0}, 0x04, 0x05A007F0, 1},
};
// addf.s4 323
const OpcodeRecord records323[] = {
    {{73, 73, 73, 0}, 0x04, 0x05A407E0, 1},
};
// divf.s4 324
const OpcodeRecord records324[] = {
    {{73, 73, 73, 0}, 0x04, 0x05AE07E0, 1},
};
// maxf.s4 325
const OpcodeRecord records325[] = {
    {{73, 73, 73, 0}, 0x04, 0x05AA07E0, 1},
};
// minf.s4 326
const OpcodeRecord records326[] = {
    {{73, 73, 73, 0}, 0x04, 0x05AC07E0, 1},
};
// mulf.s4 327
const OpcodeRecord records327[] = {
    {{73, 73, 73, 0}, 0x04, 0x05A807E0, 1},
};
// negf.s4 328
const OpcodeRecord records328[] = {
    {{73, 73, 0, 0}, 0x04, 0x05A007F1, 1},
};
// recipf.s4 329
const OpcodeRecord records329[] = {
    {{73, 73, 0, 0}, 0x04, 0x05A007F3, 1},
};
// rsqrtf.s4 330
const OpcodeRecord records330[] = {
    {{73, 73, 0, 0}, 0x04, 0x05A007F4, 1},
};
// sqrtf.s4 331
const OpcodeRecord records331[] = {
    {{73, 73, 0, 0}, 0x04, 0x05A007F2, 1},
};
// subf.s4 332
const OpcodeRecord records332[] = {
    {{73, 73, 73, 0}, 0x04, 0x05A607E0, 1},
};
// fmaf.s4 333
const OpcodeRecord records333[] = {
    {{73, 73, 73, 0}, 0x04, 0x04C007E0, 1},
};
// fmsf.s4 334
const OpcodeRecord records334[] = {
    {{73, 73, 73, 0}, 0x04, 0x04C207E0, 1},
};
// fnmaf.s4 335
const OpcodeRecord records335[] = {
    {{73, 73, 73, 0}, 0x04, 0x04C407E0, 1},
};
// fnmsf.s4 336
const OpcodeRecord records336[] = {
    {{73, 73, 73, 0}, 0x04, 0x04C607E0, 1},
};
// addsubf.s4 337
const OpcodeRecord records337[] = {
    {{73, 73, 73, 0}, 0x04, 0x05D007E0, 1},
};
// addsubnf.s4 338
const OpcodeRecord records338[] = {
    {{73, 73, 73, 0}, 0x04, 0x05D807E0, 1},
};
// subaddf.s4 339
const OpcodeRecord records339[] = {
    {{73, 73, 73, 0}, 0x04, 0x05D207E0, 1},
};
// subaddnf.s4 340
const OpcodeRecord records340[] = {
    {{73, 73, 73, 0}, 0x04, 0x05DA07E0, 1},
};
// addxf.s4 341
const OpcodeRecord records341[] = {
    {{73, 73, 73, 0}, 0x04, 0x05C407E0, 1},
};
// mulxf.s4 342
const OpcodeRecord records342[] = {
    {{73, 73, 73, 0}, 0x04, 0x05C807E0, 1},
};
// subxf.s4 343
const OpcodeRecord records343[] = {
    {{73, 73, 73, 0}, 0x04, 0x05C607E0, 1},
};
// addsubnxf.s4 344
const OpcodeRecord records344[] = {
    {{73, 73, 73, 0}, 0x04, 0x05DC07E0, 1},
};
// addsubxf.s4 345
const OpcodeRecord records345[] = {
    {{73, 73, 73, 0}, 0x04, 0x05D407E0, 1},
};
// subaddnxf.s4 346
const OpcodeRecord records346[] = {
    {{73, 73, 73, 0}, 0x04, 0x05DE07E0, 1},
};
// subaddxf.s4 347
const OpcodeRecord records347[] = {
    {{73, 73, 73, 0}, 0x04, 0x05D607E0, 1},
};
// addrf.s4 348
const OpcodeRecord records348[] = {
    {{73, 73, 73, 0}, 0x04, 0x05B407E0, 1},
};
// maxrf.s4 349
const OpcodeRecord records349[] = {
    {{73, 73, 73, 0}, 0x04, 0x05BA07E0, 1},
};
// minrf.s4 350
const OpcodeRecord records350[] = {
    {{73, 73, 73, 0}, 0x04, 0x05BC07E0, 1},
};
// mulrf.s4 351
const OpcodeRecord records351[] = {
    {{73, 73, 73, 0}, 0x04, 0x05B807E0, 1},
};
// subrf.s4 352
const OpcodeRecord records352[] = {
    {{73, 73, 73, 0}, 0x04, 0x05B607E0, 1},
};
// ceilf.suw4 353
const OpcodeRecord records353[] = {
    {{73, 73, 0, 0}, 0x04, 0x05A007E5, 1},
};
// ceilf.sw4 354
const OpcodeRecord records354[] = {
    {{73, 73, 0, 0}, 0x04, 0x05A007E4, 1},
};
// cvtf.hs4 355
const OpcodeRecord records355[] = {
    {{73, 73, 0, 0}, 0x04, 0x05A007EC, 1},
};
// cvtf.sh4 356
const OpcodeRecord records356[] = {
    {{73, 73, 0, 0}, 0x04, 0x05A007ED, 1},
};
// cvtf.suw4 357
const OpcodeRecord records357[] = {
    {{73, 73, 0, 0}, 0x04, 0x05A007E9, 1},
};
// cvtf.sw4 358
const OpcodeRecord records358[] = {
    {{73, 73, 0, 0}, 0x04, 0x05A007E8, 1},
};
// cvtf.uws4 359
const OpcodeRecord records359[] = {
    {{73, 73, 0, 0}, 0x04, 0x05A007EB, 1},
};
// cvtf.ws4 360
const OpcodeRecord records360[] = {
    {{73, 73, 0, 0}, 0x04, 0x05A007EA, 1},
};
// floorf.suw4 361
const OpcodeRecord records361[] = {
    {{73, 73, 0, 0}, 0x04, 0x05A007E7, 1},
};
// floorf.sw4 362
const OpcodeRecord records362[] = {
    {{73, 73, 0, 0}, 0x04, 0x05A007E6, 1},
};
// roundf.suw4 363
const OpcodeRecord records363[] = {
    {{73, 73, 0, 0}, 0x04, 0x05A007E1, 1},
};
// roundf.sw4 364
const OpcodeRecord records364[] = {
    {{73, 73, 0, 0}, 0x04, 0x05A007E0, 1},
};
// trncf.suw4 365
const OpcodeRecord records365[] = {
    {{73, 73, 0, 0}, 0x04, 0x05A007E3, 1},
};
// trncf.sw4 366
const OpcodeRecord records366[] = {
    {{73, 73, 0, 0}, 0x04, 0x05A007E2, 1},
};
// cmpf.s4 367
const OpcodeRecord records367[] = {
    {{128, 73, 73, 73}, 0x04, 0x058007E0, 1},
};
// stm.gsr 368
const OpcodeRecord records368[] = {
    {{74, 0, 0, 0}, 0x04, 0x916007E0, 1},
};
// stm.mp 369
const OpcodeRecord records369[] = {
    {{74, 93, 93, 0}, 0x04, 0x016407E0, 1},
};
// ldm.gsr 370
const OpcodeRecord records370[] = {
    {{74, 0, 0, 0}, 0x04, 0x996007E0, 1},
};
// ldm.mp 371
const OpcodeRecord records371[] = {
    {{74, 93, 93, 0}, 0x04, 0x016607E0, 1},
};
// absf.d 373
const OpcodeRecord records373[] = {
    {{71, 71, 0, 0}, 0x04, 0x0018223F, 1},
};
// absf.s 374
const OpcodeRecord records374[] = {
    {{68, 68, 0, 0}, 0x04, 0x0008223F, 1},
};
// addf.d 375
const OpcodeRecord records375[] = {
    {{71, 71, 71, 0}, 0x04, 0x0010233F, 1},
};
// addf.s 376
const OpcodeRecord records376[] = {
    {{68, 68, 68, 0}, 0x04, 0x0000233F, 1},
};
// divf.d 377
const OpcodeRecord records377[] = {
    {{71, 71, 71, 0}, 0x04, 0x001E233F, 1},
};
// divf.s 378
const OpcodeRecord records378[] = {
    {{68, 68, 68, 0}, 0x04, 0x000E233F, 1},
};
// maxf.d 379
const OpcodeRecord records379[] = {
    {{71, 71, 71, 0}, 0x04, 0x0018233F, 1},
};
// maxf.s 380
const OpcodeRecord records380[] = {
    {{68, 68, 68, 0}, 0x04, 0x0008233F, 1},
};
// minf.d 381
const OpcodeRecord records381[] = {
    {{71, 71, 71, 0}, 0x04, 0x001A233F, 1},
};
// minf.s 382
const OpcodeRecord records382[] = {
    {{68, 68, 68, 0}, 0x04, 0x000A233F, 1},
};
// mulf.d 383
const OpcodeRecord records383[] = {
    {{71, 71, 71, 0}, 0x04, 0x0014233F, 1},
};
// mulf.s 384
const OpcodeRecord records384[] = {
    {{68, 68, 68, 0}, 0x04, 0x0004233F, 1},
};
// negf.d 385
const OpcodeRecord records385[] = {
    {{71, 71, 0, 0}, 0x04, 0x0118223F, 1},
};
// negf.s 386
const OpcodeRecord records386[] = {
    {{68, 68, 0, 0}, 0x04, 0x0108223F, 1},
};
// recipf.d 387
const OpcodeRecord records387[] = {
    {{71, 71, 0, 0}, 0x04, 0x011E223F, 1},
};
// recipf.s 388
const OpcodeRecord records388[] = {
    {{68, 68, 0, 0}, 0x04, 0x010E223F, 1},
};
// rsqrtf.d 389
const OpcodeRecord records389[] = {
    {{71, 71, 0, 0}, 0x04, 0x021E223F, 1},
};
// rsqrtf.s 390
const OpcodeRecord records390[] = {
    {{68, 68, 0, 0}, 0x04, 0x020E223F, 1},
};
// sqrtf.d 391
const OpcodeRecord records391[] = {
    {{71, 71, 0, 0}, 0x04, 0x001E223F, 1},
};
// sqrtf.s 392
const OpcodeRecord records392[] = {
    {{68, 68, 0, 0}, 0x04, 0x000E223F, 1},
};
// subf.d 393
const OpcodeRecord records393[] = {
    {{71, 71, 71, 0}, 0x04, 0x0012233F, 1},
};
// subf.s 394
const OpcodeRecord records394[] = {
    {{68, 68, 68, 0}, 0x04, 0x0002233F, 1},
};
// maddf.s 395
const OpcodeRecord records395[] = {
    {{68, 68, 68, 68}, 0x04, 0x0000283F, 1},
};
// msubf.s 396
const OpcodeRecord records396[] = {
    {{68, 68, 68, 68}, 0x04, 0x0000293F, 1},
};
// nmaddf.s 397
const OpcodeRecord records397[] = {
    {{68, 68, 68, 68}, 0x04, 0x00002A3F, 1},
};
// nmsubf.s 398
const OpcodeRecord records398[] = {
    {{68, 68, 68, 68}, 0x04, 0x00002B3F, 1},
};
// ceilf.dl 399
const OpcodeRecord records399[] = {
    {{71, 71, 0, 0}, 0x04, 0x0214223F, 1},
};
// ceilf.dw 400
const OpcodeRecord records400[] = {
    {{71, 68, 0, 0}, 0x04, 0x0210223F, 1},
};
// ceilf.dul 401
const OpcodeRecord records401[] = {
    {{71, 71, 0, 0}, 0x04, 0x1214223F, 1},
};
// ceilf.duw 402
const OpcodeRecord records402[] = {
    {{71, 68, 0, 0}, 0x04, 0x1210223F, 1},
};
// ceilf.sl 403
const OpcodeRecord records403[] = {
    {{68, 71, 0, 0}, 0x04, 0x0204223F, 1},
};
// ceilf.sw 404
const OpcodeRecord records404[] = {
    {{68, 68, 0, 0}, 0x04, 0x0200223F, 1},
};
// ceilf.sul 405
const OpcodeRecord records405[] = {
    {{68, 71, 0, 0}, 0x04, 0x1204223F, 1},
};
// ceilf.suw 406
const OpcodeRecord records406[] = {
    {{68, 68, 0, 0}, 0x04, 0x1200223F, 1},
};
// cvtf.dl 407
const OpcodeRecord records407[] = {
    {{71, 71, 0, 0}, 0x04, 0x0414223F, 1},
};
// cvtf.ds 408
const OpcodeRecord records408[] = {
    {{71, 68, 0, 0}, 0x04, 0x0312223F, 1},
};
// cvtf.dul 409
const OpcodeRecord records409[] = {
    {{71, 71, 0, 0}, 0x04, 0x1414223F, 1},
};
// cvtf.duw 410
const OpcodeRecord records410[] = {
    {{71, 68, 0, 0}, 0x04, 0x1410223F, 1},
};
// cvtf.dw 411
const OpcodeRecord records411[] = {
    {{71, 68, 0, 0}, 0x04, 0x0410223F, 1},
};
// cvtf.ld 412
const OpcodeRecord records412[] = {
    {{71, 71, 0, 0}, 0x04, 0x0112223F, 1},
};
// cvtf.ls 413
const OpcodeRecord records413[] = {
    {{71, 68, 0, 0}, 0x04, 0x0102223F, 1},
};
// cvtf.sd 414
const OpcodeRecord records414[] = {
    {{68, 71, 0, 0}, 0x04, 0x0212223F, 1},
};
// cvtf.sl 415
const OpcodeRecord records415[] = {
    {{68, 71, 0, 0}, 0x04, 0x0404223F, 1},
};
// cvtf.sul 416
const OpcodeRecord records416[] = {
    {{68, 71, 0, 0}, 0x04, 0x1404223F, 1},
};
// cvtf.suw 417
const OpcodeRecord records417[] = {
    {{68, 68, 0, 0}, 0x04, 0x1400223F, 1},
};
// cvtf.sw 418
const OpcodeRecord records418[] = {
    {{68, 68, 0, 0}, 0x04, 0x0400223F, 1},
};
// cvtf.uld 419
const OpcodeRecord records419[] = {
    {{71, 71, 0, 0}, 0x04, 0x1112223F, 1},
};
// cvtf.uls 420
const OpcodeRecord records420[] = {
    {{71, 68, 0, 0}, 0x04, 0x1102223F, 1},
};
// cvtf.uwd 421
const OpcodeRecord records421[] = {
    {{68, 71, 0, 0}, 0x04, 0x1012223F, 1},
};
// cvtf.uws 422
const OpcodeRecord records422[] = {
    {{68, 68, 0, 0}, 0x04, 0x1002223F, 1},
};
// cvtf.wd 423
const OpcodeRecord records423[] = {
    {{68, 71, 0, 0}, 0x04, 0x0012223F, 1},
};
// cvtf.ws 424
const OpcodeRecord records424[] = {
    {{68, 68, 0, 0}, 0x04, 0x0002223F, 1},
};
// cvtf.hs 425
const OpcodeRecord records425[] = {
    {{68, 68, 0, 0}, 0x04, 0x0202223F, 1},
};
// cvtf.sh 426
const OpcodeRecord records426[] = {
    {{68, 68, 0, 0}, 0x04, 0x0302223F, 1},
};
// floorf.dl 427
const OpcodeRecord records427[] = {
    {{71, 71, 0, 0}, 0x04, 0x0314223F, 1},
};
// floorf.dw 428
const OpcodeRecord records428[] = {
    {{71, 68, 0, 0}, 0x04, 0x0310223F, 1},
};
// floorf.dul 429
const OpcodeRecord records429[] = {
    {{71, 71, 0, 0}, 0x04, 0x1314223F, 1},
};
// floorf.duw 430
const OpcodeRecord records430[] = {
    {{71, 68, 0, 0}, 0x04, 0x1310223F, 1},
};
// floorf.sl 431
const OpcodeRecord records431[] = {
    {{68, 71, 0, 0}, 0x04, 0x0304223F, 1},
};
// floorf.sw 432
const OpcodeRecord records432[] = {
    {{68, 68, 0, 0}, 0x04, 0x0300223F, 1},
};
// floorf.sul 433
const OpcodeRecord records433[] = {
    {{68, 71, 0, 0}, 0x04, 0x1304223F, 1},
};
// floorf.suw 434
const OpcodeRecord records434[] = {
    {{68, 68, 0, 0}, 0x04, 0x1300223F, 1},
};
// fmaf.s 435
const OpcodeRecord records435[] = {
    {{68, 68, 68, 0}, 0x04, 0x0000273F, 1},
};
// fmsf.s 436
const OpcodeRecord records436[] = {
    {{68, 68, 68, 0}, 0x04, 0x0002273F, 1},
};
// fnmaf.s 437
const OpcodeRecord records437[] = {
    {{68, 68, 68, 0}, 0x04, 0x0004273F, 1},
};
// fnmsf.s 438
const OpcodeRecord records438[] = {
    {{68, 68, 68, 0}, 0x04, 0x0006273F, 1},
};
// roundf.dl 439
const OpcodeRecord records439[] = {
    {{71, 71, 0, 0}, 0x04, 0x0014223F, 1},
};
// roundf.dw 440
const OpcodeRecord records440[] = {
    {{71, 68, 0, 0}, 0x04, 0x0010223F, 1},
};
// roundf.dul 441
const OpcodeRecord records441[] = {
    {{71, 71, 0, 0}, 0x04, 0x1014223F, 1},
};
// roundf.duw 442
const OpcodeRecord records442[] = {
    {{71, 68, 0, 0}, 0x04, 0x1010223F, 1},
};
// roundf.sl 443
const OpcodeRecord records443[] = {
    {{68, 71, 0, 0}, 0x04, 0x0004223F, 1},
};
// roundf.sw 444
const OpcodeRecord records444[] = {
    {{68, 68, 0, 0}, 0x04, 0x0000223F, 1},
};
// roundf.sul 445
const OpcodeRecord records445[] = {
    {{68, 71, 0, 0}, 0x04, 0x1004223F, 1},
};
// roundf.suw 446
const OpcodeRecord records446[] = {
    {{68, 68, 0, 0}, 0x04, 0x1000223F, 1},
};
// trncf.dl 447
const OpcodeRecord records447[] = {
    {{71, 71, 0, 0}, 0x04, 0x0114223F, 1},
};
// trncf.dul 448
const OpcodeRecord records448[] = {
    {{71, 71, 0, 0}, 0x04, 0x1114223F, 1},
};
// trncf.duw 449
const OpcodeRecord records449[] = {
    {{71, 68, 0, 0}, 0x04, 0x1110223F, 1},
};
// trncf.dw 450
const OpcodeRecord records450[] = {
    {{71, 68, 0, 0}, 0x04, 0x0110223F, 1},
};
// trncf.sl 451
const OpcodeRecord records451[] = {
    {{68, 71, 0, 0}, 0x04, 0x0104223F, 1},
};
// trncf.sul 452
const OpcodeRecord records452[] = {
    {{68, 71, 0, 0}, 0x04, 0x1104223F, 1},
};
// trncf.suw 453
const OpcodeRecord records453[] = {
    {{68, 68, 0, 0}, 0x04, 0x1100223F, 1},
};
// trncf.sw 454
const OpcodeRecord records454[] = {
    {{68, 68, 0, 0}, 0x04, 0x0100223F, 1},
};
// cmpf.s 455
const OpcodeRecord records455[] = {
    {{128, 68, 68, 0}, 0x04, 0x0000213F, 1},
    {{128, 68, 68, 127}, 0x04, 0x0000213F, 1},
};
// cmpff.s 456, cmpfun.s 457, cmpfeq.s 458, cmpfueq.s 459, cmpfolt.s 460, cmpfult.s 461 ...
const OpcodeRecord records456[] = {
    {{68, 68, 0, 0}, 0x00, 0x00000000, 1},
    {{68, 68, 127, 0}, 0x00, 0x00000000, 1},
};
// cmpf.d 472
const OpcodeRecord records472[] = {
    {{128, 71, 71, 0}, 0x04, 0x0010213F, 1},
    {{128, 71, 71, 127}, 0x04, 0x0010213F, 1},
};
// cmpff.d 473, cmpfun.d 474, cmpfeq.d 475, cmpfueq.d 476, cmpfolt.d 477, cmpfult.d 478 ...
const OpcodeRecord records473[] = {
    {{71, 71, 0, 0}, 0x00, 0x00000000, 1},
    {{71, 71, 127, 0}, 0x00, 0x00000000, 1},
};
// cmovf.s 489
const OpcodeRecord records489[] = {
    {{127, 68, 68, 70}, 0x04, 0x0000203F, 1},
};
// cmovf.d 490
const OpcodeRecord records490[] = {
    {{127, 71, 71, 70}, 0x04, 0x0010203F, 1},
};
// trfsr 491
const OpcodeRecord records491[] = {
    {{127, 0, 0, 0}, 0x04, 0x0000203F, 1},
    {{42, 0, 0, 0}, 0x04, 0x0000203F, 1},
};
// synci 492
const OpcodeRecord records492[] = {
    {{42, 0, 0, 0}, 0x02, 0x0000001C, 1},
};
// snooze 493
const OpcodeRecord records493[] = {
    {{42, 0, 0, 0}, 0x04, 0x0100093F, 1},
};
// loop 494
const OpcodeRecord records494[] = {
    {{70, 96, 0, 0}, 0x24, 0x00000037, 1},
};
// ldl.w 495
const OpcodeRecord records495[] = {
    {{74, 68, 0, 0}, 0x04, 0x00181B3F, 1},
};
// stc.w 496
const OpcodeRecord records496[] = {
    {{68, 74, 0, 0}, 0x04, 0x001A1B3F, 1},
};
// popsp 497
const OpcodeRecord records497[] = {
    {{68, 68, 0, 0}, 0x04, 0x0C000B3F, 1},
};
// pushsp 498
const OpcodeRecord records498[] = {
    {{68, 68, 0, 0}, 0x04, 0x08000B3F, 1},
};
// rotl 499
const OpcodeRecord records499[] = {
    {{68, 68, 68, 0}, 0x04, 0x0006063F, 1},
    {{84, 68, 68, 0}, 0x04, 0x0004063F, 1},
};
// bins 500
const OpcodeRecord records500[] = {
    {{68, 84, 84, 68}, 0x04, 0x0010043F, 1},
};
// bv17/jv17 501, bc17/jc17 502, bz17/jz17 503, bnh17/jnh17 504, bn17/jn17 505 ...
const OpcodeRecord records501[] = {
    {{97, 0, 0, 0}, 0x14, 0x0001003F, 1},
};
// bv9/jv9 521, bc9/jc9 522, bz9/jz9 523, bnh9/jnh9 524, bn9/jn9 525, br9/jbr9 526 ...
const OpcodeRecord records521[] = {
    {{95, 0, 0, 0}, 0x02, 0x0000002C, 1},
};
// vcalc.h 541
const OpcodeRecord records541[] = {
    {{72, 72, 72, 72}, 0x04, 0x067007E0, 1},
};
// vcalc.w 542
const OpcodeRecord records542[] = {
    {{72, 72, 72, 72}, 0x04, 0x067207E0, 1},
};
// vcmov 543
const OpcodeRecord records543[] = {
    {{72, 72, 72, 72}, 0x04, 0x06B007E0, 1},
};
// vconcat.b 544
const OpcodeRecord records544[] = {
    {{68, 72, 72, 72}, 0x04, 0x06B207E0, 1},
};
// pki16i32 545
const OpcodeRecord records545[] = {
    {{72, 72, 72, 0}, 0x04, 0x066A07E0, 1},
};
// pki16ui8 546
const OpcodeRecord records546[] = {
    {{72, 72, 72, 0}, 0x04, 0x066607E0, 1},
};
// pki32i16 547
const OpcodeRecord records547[] = {
    {{72, 72, 72, 0}, 0x04, 0x066407E0, 1},
};
// pki64i32 548
const OpcodeRecord records548[] = {
    {{72, 72, 72, 0}, 0x04, 0x066207E0, 1},
};
// pkq15q31 549
const OpcodeRecord records549[] = {
    {{72, 72, 72, 0}, 0x04, 0x066807E0, 1},
};
// pkq30q31 550
const OpcodeRecord records550[] = {
    {{72, 72, 72, 0}, 0x04, 0x065E07E0, 1},
};
// pkq31q15 551
const OpcodeRecord records551[] = {
    {{72, 72, 72, 0}, 0x04, 0x066007E0, 1},
};
// pkui8i16 552
const OpcodeRecord records552[] = {
    {{72, 72, 72, 0}, 0x04, 0x066C07E0, 1},
};
// vadd.dw 553
const OpcodeRecord records553[] = {
    {{72, 72, 72, 0}, 0x04, 0x065807E0, 1},
};
// vadd.h 554
const OpcodeRecord records554[] = {
    {{72, 72, 72, 0}, 0x04, 0x060007E0, 1},
};
// vadd.w 555
const OpcodeRecord records555[] = {
    {{72, 72, 72, 0}, 0x04, 0x060207E0, 1},
};
// vadds.h 556
const OpcodeRecord records556[] = {
    {{72, 72, 72, 0}, 0x04, 0x060807E0, 1},
};
// vadds.w 557
const OpcodeRecord records557[] = {
    {{72, 72, 72, 0}, 0x04, 0x060A07E0, 1},
};
// vaddsat.h 558
const OpcodeRecord records558[] = {
    {{72, 72, 72, 0}, 0x04, 0x061007E0, 1},
};
// vaddsat.w 559
const OpcodeRecord records559[] = {
    {{72, 72, 72, 0}, 0x04, 0x061207E0, 1},
};
// vand 560
const OpcodeRecord records560[] = {
    {{72, 72, 72, 0}, 0x04, 0x068007E0, 1},
};
// vbiq.h 561
const OpcodeRecord records561[] = {
    {{72, 72, 72, 0}, 0x04, 0x065C07E0, 1},
};
// vcmpeq.h 562
const OpcodeRecord records562[] = {
    {{72, 72, 72, 0}, 0x04, 0x062007E0, 1},
};
// vcmpeq.w 563
const OpcodeRecord records563[] = {
    {{72, 72, 72, 0}, 0x04, 0x062207E0, 1},
};
// vcmple.h 564
const OpcodeRecord records564[] = {
    {{72, 72, 72, 0}, 0x04, 0x062C07E0, 1},
};
// vcmple.w 565
const OpcodeRecord records565[] = {
    {{72, 72, 72, 0}, 0x04, 0x062E07E0, 1},
};
// vcmplt.h 566
const OpcodeRecord records566[] = {
    {{72, 72, 72, 0}, 0x04, 0x062807E0, 1},
};
// vcmplt.w 567
const OpcodeRecord records567[] = {
    {{72, 72, 72, 0}, 0x04, 0x062A07E0, 1},
};
// vcmpne.h 568
const OpcodeRecord records568[] = {
    {{72, 72, 72, 0}, 0x04, 0x062407E0, 1},
};
// vcmpne.w 569
const OpcodeRecord records569[] = {
    {{72, 72, 72, 0}, 0x04, 0x062607E0, 1},
};
// vmadrn.h 570
const OpcodeRecord records570[] = {
    {{72, 72, 72, 0}, 0x04, 0x064407E0, 1},
};
// vmadrn.w 571
const OpcodeRecord records571[] = {
    {{72, 72, 72, 0}, 0x04, 0x064607E0, 1},
};
// vmadsat.h 572
const OpcodeRecord records572[] = {
    {{72, 72, 72, 0}, 0x04, 0x064007E0, 1},
};
// vmadsat.w 573
const OpcodeRecord records573[] = {
    {{72, 72, 72, 0}, 0x04, 0x064207E0, 1},
};
// vmsum.h 574
const OpcodeRecord records574[] = {
    {{72, 72, 72, 0}, 0x04, 0x064C07E0, 1},
};
// vmsum.w 575
const OpcodeRecord records575[] = {
    {{72, 72, 72, 0}, 0x04, 0x064E07E0, 1},
};
// vmsumad.h 576
const OpcodeRecord records576[] = {
    {{72, 72, 72, 0}, 0x04, 0x063007E0, 1},
};
// vmsumad.w 577
const OpcodeRecord records577[] = {
    {{72, 72, 72, 0}, 0x04, 0x063207E0, 1},
};
// vmsumadim.h 578
const OpcodeRecord records578[] = {
    {{72, 72, 72, 0}, 0x04, 0x063407E0, 1},
};
// vmsumadim.w 579
const OpcodeRecord records579[] = {
    {{72, 72, 72, 0}, 0x04, 0x063607E0, 1},
};
// vmsumadre.h 580
const OpcodeRecord records580[] = {
    {{72, 72, 72, 0}, 0x04, 0x063807E0, 1},
};
// vmsumadre.w 581
const OpcodeRecord records581[] = {
    {{72, 72, 72, 0}, 0x04, 0x063A07E0, 1},
};
// vmsumadrn.h 582
const OpcodeRecord records582[] = {
    {{72, 72, 72, 0}, 0x04, 0x063C07E0, 1},
};
// vmul.h 583
const OpcodeRecord records583[] = {
    {{72, 72, 72, 0}, 0x04, 0x061807E0, 1},
};
// vmul.w 584
const OpcodeRecord records584[] = {
    {{72, 72, 72, 0}, 0x04, 0x061A07E0, 1},
};
// vmulcx.h 585
const OpcodeRecord records585[] = {
    {{72, 72, 72, 0}, 0x04, 0x064807E0, 1},
};
// vmulcx.w 586
const OpcodeRecord records586[] = {
    {{72, 72, 72, 0}, 0x04, 0x064A07E0, 1},
};
// vmult.h 587
const OpcodeRecord records587[] = {
    {{72, 72, 72, 0}, 0x04, 0x061C07E0, 1},
};
// vmult.w 588
const OpcodeRecord records588[] = {
    {{72, 72, 72, 0}, 0x04, 0x061E07E0, 1},
};
// vsub.dw 589
const OpcodeRecord records589[] = {
    {{72, 72, 72, 0}, 0x04, 0x065A07E0, 1},
};
// vsub.h 590
const OpcodeRecord records590[] = {
    {{72, 72, 72, 0}, 0x04, 0x060407E0, 1},
};
// vsub.w 591
const OpcodeRecord records591[] = {
    {{72, 72, 72, 0}, 0x04, 0x060607E0, 1},
};
// vsubs.h 592
const OpcodeRecord records592[] = {
    {{72, 72, 72, 0}, 0x04, 0x060C07E0, 1},
};
// vsubs.w 593
const OpcodeRecord records593[] = {
    {{72, 72, 72, 0}, 0x04, 0x060E07E0, 1},
};
// vsubsat.h 594
const OpcodeRecord records594[] = {
    {{72, 72, 72, 0}, 0x04, 0x061407E0, 1},
};
// vsubsat.w 595
const OpcodeRecord records595[] = {
    {{72, 72, 72, 0}, 0x04, 0x061607E0, 1},
};
// vxor 596
const OpcodeRecord records596[] = {
    {{72, 72, 72, 0}, 0x04, 0x068407E0, 1},
};
// vor 597
const OpcodeRecord records597[] = {
    {{72, 72, 72, 0}, 0x04, 0x068207E0, 1},
};
// vmaxge.h 598
const OpcodeRecord records598[] = {
    {{68, 72, 72, 0}, 0x04, 0x0E5007E0, 1},
};
// vmaxge.w 599
const OpcodeRecord records599[] = {
    {{68, 72, 72, 0}, 0x04, 0x0E5207E0, 1},
};
// vmaxgt.h 600
const OpcodeRecord records600[] = {
    {{68, 72, 72, 0}, 0x04, 0x065007E0, 1},
};
// vmaxgt.w 601
const OpcodeRecord records601[] = {
    {{68, 72, 72, 0}, 0x04, 0x065207E0, 1},
};
// vminle.h 602
const OpcodeRecord records602[] = {
    {{68, 72, 72, 0}, 0x04, 0x0E5407E0, 1},
};
// vminle.w 603
const OpcodeRecord records603[] = {
    {{68, 72, 72, 0}, 0x04, 0x0E5607E0, 1},
};
// vminlt.h 604
const OpcodeRecord records604[] = {
    {{68, 72, 72, 0}, 0x04, 0x065407E0, 1},
};
// vminlt.w 605
const OpcodeRecord records605[] = {
    {{68, 72, 72, 0}, 0x04, 0x065607E0, 1},
};
// cnvq15q30 606
const OpcodeRecord records606[] = {
    {{72, 72, 0, 0}, 0x04, 0x067E07E4, 1},
};
// cnvq30q15 607
const OpcodeRecord records607[] = {
    {{72, 72, 0, 0}, 0x04, 0x067E07E6, 1},
};
// cnvq31q62 608
const OpcodeRecord records608[] = {
    {{72, 72, 0, 0}, 0x04, 0x067E07E5, 1},
};
// cnvq62q31 609
const OpcodeRecord records609[] = {
    {{72, 72, 0, 0}, 0x04, 0x067E07E7, 1},
};
// expq31 610
const OpcodeRecord records610[] = {
    {{72, 68, 0, 0}, 0x04, 0x067E07E8, 1},
};
// vabs.h 611
const OpcodeRecord records611[] = {
    {{72, 72, 0, 0}, 0x04, 0x067E07E0, 1},
};
// vabs.w 612
const OpcodeRecord records612[] = {
    {{72, 72, 0, 0}, 0x04, 0x067E07E1, 1},
};
// vbswap.dw 613
const OpcodeRecord records613[] = {
    {{72, 72, 0, 0}, 0x04, 0x06DE07E7, 1},
};
// vbswap.h 614
const OpcodeRecord records614[] = {
    {{72, 72, 0, 0}, 0x04, 0x06DE07E5, 1},
};
// vbswap.w 615
const OpcodeRecord records615[] = {
    {{72, 72, 0, 0}, 0x04, 0x06DE07E6, 1},
};
// vitlv.h 616
const OpcodeRecord records616[] = {
    {{72, 72, 0, 0}, 0x04, 0x06DE07E0, 1},
};
// vitlv.w 617
const OpcodeRecord records617[] = {
    {{72, 72, 0, 0}, 0x04, 0x06DE07E3, 1},
};
// vitlvhw.h 618
const OpcodeRecord records618[] = {
    {{72, 72, 0, 0}, 0x04, 0x06DE07E1, 1},
};
// vitlvwh.h 619
const OpcodeRecord records619[] = {
    {{72, 72, 0, 0}, 0x04, 0x06DE07E2, 1},
};
// vneg.h 620
const OpcodeRecord records620[] = {
    {{72, 72, 0, 0}, 0x04, 0x067E07E2, 1},
};
// vneg.w 621
const OpcodeRecord records621[] = {
    {{72, 72, 0, 0}, 0x04, 0x067E07E3, 1},
};
// vnot 622
const OpcodeRecord records622[] = {
    {{72, 72, 0, 0}, 0x04, 0x06DE07E4, 1},
};
// mov.dw 623
const OpcodeRecord records623[] = {
    {{72, 71, 0, 0}, 0x04, 0x06DA07F8, 0},
    {{71, 72, 0, 0}, 0x04, 0x06DA07FC, 1},
};
// modadd 624
const OpcodeRecord records624[] = {
    {{68, 0, 0, 0}, 0x04, 0x06D807E0, 1},
};
// dup.w 625
const OpcodeRecord records625[] = {
    {{79, 72, 72, 0}, 0x04, 0x06DE07F8, 1},
};
// dup.h 626
const OpcodeRecord records626[] = {
    {{80, 72, 72, 0}, 0x04, 0x06DC07F0, 1},
};
// mov.h 627
const OpcodeRecord records627[] = {
    {{80, 72, 72, 0}, 0x04, 0x06DC07E0, 1},
};
// vsar.dw 628
const OpcodeRecord records628[] = {
    {{68, 72, 72, 0}, 0x04, 0x068607E0, 0},
    {{85, 72, 72, 0}, 0x04, 0x069807E0, 1},
};
// vshl.dw 629
const OpcodeRecord records629[] = {
    {{68, 72, 72, 0}, 0x04, 0x068A07E0, 0},
    {{85, 72, 72, 0}, 0x04, 0x06A007E0, 1},
};
// vshr.dw 630
const OpcodeRecord records630[] = {
    {{68, 72, 72, 0}, 0x04, 0x068807E0, 0},
    {{85, 72, 72, 0}, 0x04, 0x069C07E0, 1},
};
// vsar.h 631
const OpcodeRecord records631[] = {
    {{68, 72, 72, 0}, 0x04, 0x069207E0, 0},
    {{82, 72, 72, 0}, 0x04, 0x06AA07E0, 1},
};
// vshl.h 632
const OpcodeRecord records632[] = {
    {{68, 72, 72, 0}, 0x04, 0x069607E0, 0},
    {{82, 72, 72, 0}, 0x04, 0x06AC07E0, 1},
};
// vshr.h 633
const OpcodeRecord records633[] = {
    {{68, 72, 72, 0}, 0x04, 0x069407E0, 0},
    {{82, 72, 72, 0}, 0x04, 0x06AA07F0, 1},
};
// vsar.w 634
const OpcodeRecord records634[] = {
    {{68, 72, 72, 0}, 0x04, 0x068C07E0, 0},
    {{84, 72, 72, 0}, 0x04, 0x06A407E0, 1},
};
// vshl.w 635
const OpcodeRecord records635[] = {
    {{68, 72, 72, 0}, 0x04, 0x069007E0, 0},
    {{84, 72, 72, 0}, 0x04, 0x06A807E0, 1},
};
// vshr.w 636
const OpcodeRecord records636[] = {
    {{68, 72, 72, 0}, 0x04, 0x068E07E0, 0},
    {{84, 72, 72, 0}, 0x04, 0x06A607E0, 1},
};
// vshufl.b 637
const OpcodeRecord records637[] = {
    {{68, 72, 72, 0}, 0x04, 0x06AE07E0, 1},
};
// mov.w 638
const OpcodeRecord records638[] = {
    {{79, 72, 72, 0}, 0x04, 0x06DA07E0, 0},
    {{79, 68, 72, 0}, 0x04, 0x06DA07F0, 0},
    {{79, 72, 68, 0}, 0x04, 0x06DA07E8, 1},
};
// vld.b 639
const OpcodeRecord records639[] = {
    {{75, 72, 0, 0}, 0x04, 0x06F807E0, 0},
    {{76, 72, 0, 0}, 0x04, 0x06FA07E0, 0},
    {{75, 68, 72, 0}, 0x04, 0x06F807E0, 0},
    {{78, 68, 72, 0}, 0x04, 0x06FA0FE0, 1},
};
// vld.h 640
const OpcodeRecord records640[] = {
    {{75, 72, 0, 0}, 0x04, 0x06F007E0, 0},
    {{76, 72, 0, 0}, 0x04, 0x06F207E0, 0},
    {{75, 68, 72, 0}, 0x04, 0x06F007E0, 0},
    {{78, 68, 72, 0}, 0x04, 0x06F20FE0, 1},
};
// vld.w 641
const OpcodeRecord records641[] = {
    {{75, 72, 0, 0}, 0x04, 0x06E807E0, 0},
    {{76, 72, 0, 0}, 0x04, 0x06EA07E0, 0},
    {{75, 68, 72, 0}, 0x04, 0x06E807E0, 0},
    {{78, 68, 72, 0}, 0x04, 0x06EA0FE0, 1},
};
// vst.b 642
const OpcodeRecord records642[] = {
    {{72, 75, 0, 0}, 0x04, 0x06FC07E0, 0},
    {{72, 76, 0, 0}, 0x04, 0x06FE07E0, 0},
    {{72, 75, 68, 0}, 0x04, 0x06FC07E0, 0},
    {{72, 78, 68, 0}, 0x04, 0x06FE0FE0, 1},
};
// vst.h 643
const OpcodeRecord records643[] = {
    {{72, 75, 0, 0}, 0x04, 0x06F407E0, 0},
    {{72, 76, 0, 0}, 0x04, 0x06F607E0, 0},
    {{72, 75, 68, 0}, 0x04, 0x06F407E0, 0},
    {{72, 77, 68, 0}, 0x04, 0x06F607E0, 0},
    {{72, 78, 68, 0}, 0x04, 0x06F60FE0, 1},
};
// vst.w 644
const OpcodeRecord records644[] = {
    {{72, 75, 0, 0}, 0x04, 0x06EC07E0, 0},
    {{72, 76, 0, 0}, 0x04, 0x06EE07E0, 0},
    {{72, 75, 68, 0}, 0x04, 0x06EC07E0, 0},
    {{72, 77, 68, 0}, 0x04, 0x06EE07E0, 0},
    {{72, 78, 68, 0}, 0x04, 0x06EE0FE0, 1},
};
// vld.dw 645
const OpcodeRecord records645[] = {
    {{75, 72, 0, 0}, 0x04, 0x06E007E0, 0},
    {{76, 72, 0, 0}, 0x04, 0x06E207E0, 0},
    {{75, 68, 72, 0}, 0x04, 0x06E007E0, 0},
    {{78, 68, 72, 0}, 0x04, 0x06E20FE0, 0},
    {{105, 72, 0, 0}, 0x04, 0x06C007E0, 1},
};
// vst.dw 646
const OpcodeRecord records646[] = {
    {{72, 75, 0, 0}, 0x04, 0x06E407E0, 0},
    {{72, 76, 0, 0}, 0x04, 0x06E607E0, 0},
    {{72, 75, 68, 0}, 0x04, 0x06E407E0, 0},
    {{72, 77, 68, 0}, 0x04, 0x06E607E0, 0},
    {{72, 78, 68, 0}, 0x04, 0x06E60FE0, 0},
    {{72, 105, 0, 0}, 0x04, 0x06C407E0, 1},
};
// dbpush 647
const OpcodeRecord records647[] = {
    {{68, 68, 0, 0}, 0x04, 0x0B000B3F, 1},
};
// dbcp 648
const OpcodeRecord records648[] = {
    {{42, 0, 0, 0}, 0x02, 0x00001D02, 1},
};
// dbtag 649
const OpcodeRecord records649[] = {
    {{89, 0, 0, 0}, 0x04, 0x19000B3F, 1},
};
// dbhvtrap 650
const OpcodeRecord records650[] = {
    {{42, 0, 0, 0}, 0x02, 0x00001C02, 1},
};
// tlbai 651
const OpcodeRecord records651[] = {
    {{42, 0, 0, 0}, 0x04, 0x11000B3F, 1},
};
// tlbr 652
const OpcodeRecord records652[] = {
    {{42, 0, 0, 0}, 0x04, 0x1D000B3F, 1},
};
// tlbs 653
const OpcodeRecord records653[] = {
    {{42, 0, 0, 0}, 0x04, 0x18000B3F, 1},
};
// tlbvi 654
const OpcodeRecord records654[] = {
    {{42, 0, 0, 0}, 0x04, 0x10000B3F, 1},
};
// tlbw 655
const OpcodeRecord records655[] = {
    {{42, 0, 0, 0}, 0x04, 0x1C000B3F, 1},
};
// dst 656
const OpcodeRecord records656[] = {
    {{42, 0, 0, 0}, 0x04, 0x0014093F, 1},
};
// est 657
const OpcodeRecord records657[] = {
    {{42, 0, 0, 0}, 0x04, 0x0012093F, 1},
};
// ldtc.gr 658
const OpcodeRecord records658[] = {
    {{68, 68, 0, 0}, 0x04, 0x0012013F, 1},
};
// ldtc.vr 659
const OpcodeRecord records659[] = {
    {{71, 72, 0, 0}, 0x04, 0x0112013F, 1},
};
// ldtc.pc 660
const OpcodeRecord records660[] = {
    {{68, 0, 0, 0}, 0x04, 0x1F12013F, 1},
};
// ldtc.sr 661
const OpcodeRecord records661[] = {
    {{68, 116, 117, 0}, 0x04, 0x0010013F, 1},
};
// sttc.gr 662
const OpcodeRecord records662[] = {
    {{68, 68, 0, 0}, 0x04, 0x0012023F, 1},
};
// sttc.vr 663
const OpcodeRecord records663[] = {
    {{72, 71, 0, 0}, 0x04, 0x0112023F, 1},
};
// sttc.pc 664
const OpcodeRecord records664[] = {
    {{68, 0, 0, 0}, 0x04, 0x1F12023F, 1},
};
// sttc.sr 665
const OpcodeRecord records665[] = {
    {{116, 68, 117, 0}, 0x04, 0x0010023F, 1},
};
// cache 666
const OpcodeRecord records666[] = {
    {{123, 74, 0, 0}, 0x04, 0x1C000B3F, 1},
};
// pref 667
const OpcodeRecord records667[] = {
    {{124, 74, 0, 0}, 0x04, 0x1B000B3F, 1},
};
// cll 668
const OpcodeRecord records668[] = {
    {{42, 0, 0, 0}, 0x04, 0x1E000B3F, 1},
};
// hvcall 669
const OpcodeRecord records669[] = {
    {{120, 0, 0, 0}, 0x04, 0x1A000B3F, 1},
};
// hvtrap 670
const OpcodeRecord records670[] = {
    {{119, 0, 0, 0}, 0x04, 0x0010083F, 1},
};
// ldvc.sr 671
const OpcodeRecord records671[] = {
    {{68, 116, 117, 0}, 0x04, 0x0014013F, 1},
};
// stvc.sr 672
const OpcodeRecord records672[] = {
    {{116, 68, 117, 0}, 0x04, 0x0014023F, 1},
};

} // namespace

// Rows stand in token order from 58, so a row's position is its token minus 58 and every token in
// between needs a row; 58, 299 and 372 hold empty ones, for which a format lookup yields null. The
// last number counts format rows, not opcode records: vld.b (639) has 2 formats but 4 records.
// Records are bounded by their `last` flag instead, so a chain without it would run into the next
// array. Tokens 59 and 60 share formats from formatTable[26], while 89-108 share records as well.
const InstructionEntry instructionTable[kInstructionEntryCount] = {
    {nullptr, nullptr, 0}, // 58
    {&formatTable[26], records59, 2}, // 59
    {&formatTable[26], records60, 2}, // 60
    {&formatTable[26], records61, 2}, // 61
    {&formatTable[26], records62, 2}, // 62
    {&formatTable[26], records63, 2}, // 63
    {&formatTable[28], records64, 2}, // 64
    {&formatTable[28], records65, 2}, // 65
    {&formatTable[28], records66, 2}, // 66
    {&formatTable[30], records67, 2}, // 67
    {&formatTable[30], records68, 2}, // 68
    {&formatTable[30], records69, 2}, // 69
    {&formatTable[30], records70, 2}, // 70
    {&formatTable[32], records71, 3}, // 71
    {&formatTable[35], records72, 2}, // 72
    {&formatTable[37], records73, 4}, // 73
    {&formatTable[35], records74, 2}, // 74
    {&formatTable[35], records75, 2}, // 75
    {&formatTable[35], records76, 2}, // 76
    {&formatTable[35], records77, 2}, // 77
    {&formatTable[41], records78, 3}, // 78
    {&formatTable[44], records79, 2}, // 79
    {&formatTable[44], records80, 2}, // 80
    {&formatTable[44], records81, 2}, // 81
    {&formatTable[46], records82, 1}, // 82
    {&formatTable[46], records83, 1}, // 83
    {&formatTable[46], records84, 1}, // 84
    {&formatTable[46], records85, 1}, // 85
    {&formatTable[46], records86, 1}, // 86
    {&formatTable[46], records87, 1}, // 87
    {&formatTable[46], records88, 1}, // 88
    {&formatTable[47], records89, 1}, // 89
    {&formatTable[47], records89, 1}, // 90
    {&formatTable[47], records89, 1}, // 91
    {&formatTable[47], records89, 1}, // 92
    {&formatTable[47], records89, 1}, // 93
    {&formatTable[47], records89, 1}, // 94
    {&formatTable[47], records89, 1}, // 95
    {&formatTable[47], records89, 1}, // 96
    {&formatTable[47], records89, 1}, // 97
    {&formatTable[47], records89, 1}, // 98
    {&formatTable[47], records89, 1}, // 99
    {&formatTable[47], records89, 1}, // 100
    {&formatTable[47], records89, 1}, // 101
    {&formatTable[47], records89, 1}, // 102
    {&formatTable[47], records89, 1}, // 103
    {&formatTable[47], records89, 1}, // 104
    {&formatTable[47], records89, 1}, // 105
    {&formatTable[47], records89, 1}, // 106
    {&formatTable[47], records89, 1}, // 107
    {&formatTable[47], records89, 1}, // 108
    {&formatTable[50], records109, 2}, // 109
    {&formatTable[52], records110, 1}, // 110
    {&formatTable[53], records111, 2}, // 111
    {&formatTable[53], records112, 2}, // 112
    {&formatTable[53], records113, 2}, // 113
    {&formatTable[53], records114, 2}, // 114
    {&formatTable[55], records115, 1}, // 115
    {&formatTable[55], records116, 1}, // 116
    {&formatTable[56], records117, 1}, // 117
    {&formatTable[56], records118, 1}, // 118
    {&formatTable[57], records119, 2}, // 119
    {&formatTable[57], records120, 2}, // 120
    {&formatTable[57], records121, 2}, // 121
    {&formatTable[59], records122, 1}, // 122
    {&formatTable[59], records123, 1}, // 123
    {&formatTable[60], records124, 2}, // 124
    {&formatTable[60], records125, 2}, // 125
    {&formatTable[62], records126, 2}, // 126
    {&formatTable[64], records127, 3}, // 127
    {&formatTable[67], records128, 1}, // 128
    {&formatTable[68], records129, 2}, // 129
    {&formatTable[70], records130, 2}, // 130
    {&formatTable[70], records130, 2}, // 131
    {&formatTable[70], records130, 2}, // 132
    {&formatTable[70], records130, 2}, // 133
    {&formatTable[70], records130, 2}, // 134
    {&formatTable[70], records130, 2}, // 135
    {&formatTable[70], records130, 2}, // 136
    {&formatTable[70], records130, 2}, // 137
    {&formatTable[70], records130, 2}, // 138
    {&formatTable[70], records130, 2}, // 139
    {&formatTable[70], records130, 2}, // 140
    {&formatTable[70], records130, 2}, // 141
    {&formatTable[70], records130, 2}, // 142
    {&formatTable[70], records130, 2}, // 143
    {&formatTable[70], records130, 2}, // 144
    {&formatTable[70], records130, 2}, // 145
    {&formatTable[70], records130, 2}, // 146
    {&formatTable[70], records130, 2}, // 147
    {&formatTable[70], records130, 2}, // 148
    {&formatTable[70], records130, 2}, // 149
    {&formatTable[72], records150, 1}, // 150
    {&formatTable[73], records151, 1}, // 151
    {&formatTable[72], records152, 1}, // 152
    {&formatTable[73], records153, 1}, // 153
    {&formatTable[72], records154, 1}, // 154
    {&formatTable[73], records155, 1}, // 155
    {&formatTable[72], records156, 1}, // 156
    {&formatTable[72], records157, 1}, // 157
    {&formatTable[74], records158, 1}, // 158
    {&formatTable[75], records159, 2}, // 159
    {&formatTable[77], records160, 1}, // 160
    {&formatTable[78], records161, 1}, // 161
    {&formatTable[79], records162, 1}, // 162
    {&formatTable[80], records163, 1}, // 163
    {&formatTable[96], records164, 1}, // 164
    {&formatTable[97], records165, 1}, // 165
    {&formatTable[97], records165, 1}, // 166
    {&formatTable[97], records165, 1}, // 167
    {&formatTable[97], records165, 1}, // 168
    {&formatTable[97], records165, 1}, // 169
    {&formatTable[97], records165, 1}, // 170
    {&formatTable[97], records165, 1}, // 171
    {&formatTable[97], records165, 1}, // 172
    {&formatTable[97], records165, 1}, // 173
    {&formatTable[97], records165, 1}, // 174
    {&formatTable[97], records165, 1}, // 175
    {&formatTable[97], records165, 1}, // 176
    {&formatTable[97], records165, 1}, // 177
    {&formatTable[97], records165, 1}, // 178
    {&formatTable[97], records165, 1}, // 179
    {&formatTable[97], records165, 1}, // 180
    {&formatTable[97], records165, 1}, // 181
    {&formatTable[97], records165, 1}, // 182
    {&formatTable[97], records165, 1}, // 183
    {&formatTable[97], records165, 1}, // 184
    {&formatTable[81], records185, 3}, // 185
    {&formatTable[81], records186, 3}, // 186
    {&formatTable[81], records187, 3}, // 187
    {&formatTable[46], records188, 1}, // 188
    {&formatTable[84], records189, 1}, // 189
    {&formatTable[85], records190, 2}, // 190
    {&formatTable[87], records191, 2}, // 191
    {&formatTable[89], records192, 1}, // 192
    {&formatTable[90], records193, 1}, // 193
    {&formatTable[90], records194, 1}, // 194
    {&formatTable[90], records195, 1}, // 195
    {&formatTable[91], records196, 1}, // 196
    {&formatTable[91], records197, 1}, // 197
    {&formatTable[91], records198, 1}, // 198
    {&formatTable[91], records199, 1}, // 199
    {&formatTable[91], records200, 1}, // 200
    {&formatTable[92], records201, 1}, // 201
    {&formatTable[93], records202, 1}, // 202
    {&formatTable[93], records203, 1}, // 203
    {&formatTable[93], records204, 1}, // 204
    {&formatTable[93], records205, 1}, // 205
    {&formatTable[94], records206, 1}, // 206
    {&formatTable[94], records207, 1}, // 207
    {&formatTable[94], records208, 1}, // 208
    {&formatTable[94], records209, 1}, // 209
    {&formatTable[95], records210, 1}, // 210
    {&formatTable[95], records211, 1}, // 211
    {&formatTable[96], records212, 1}, // 212
    {&formatTable[97], records213, 1}, // 213
    {&formatTable[97], records213, 1}, // 214
    {&formatTable[97], records213, 1}, // 215
    {&formatTable[97], records213, 1}, // 216
    {&formatTable[97], records213, 1}, // 217
    {&formatTable[97], records213, 1}, // 218
    {&formatTable[97], records213, 1}, // 219
    {&formatTable[97], records213, 1}, // 220
    {&formatTable[97], records213, 1}, // 221
    {&formatTable[97], records213, 1}, // 222
    {&formatTable[97], records213, 1}, // 223
    {&formatTable[97], records213, 1}, // 224
    {&formatTable[97], records213, 1}, // 225
    {&formatTable[97], records213, 1}, // 226
    {&formatTable[97], records213, 1}, // 227
    {&formatTable[97], records213, 1}, // 228
    {&formatTable[97], records213, 1}, // 229
    {&formatTable[97], records213, 1}, // 230
    {&formatTable[97], records213, 1}, // 231
    {&formatTable[97], records213, 1}, // 232
    {&formatTable[68], records233, 2}, // 233
    {&formatTable[98], records234, 1}, // 234
    {&formatTable[98], records234, 1}, // 235
    {&formatTable[98], records234, 1}, // 236
    {&formatTable[98], records234, 1}, // 237
    {&formatTable[98], records234, 1}, // 238
    {&formatTable[98], records234, 1}, // 239
    {&formatTable[98], records234, 1}, // 240
    {&formatTable[98], records234, 1}, // 241
    {&formatTable[98], records234, 1}, // 242
    {&formatTable[98], records234, 1}, // 243
    {&formatTable[98], records234, 1}, // 244
    {&formatTable[98], records234, 1}, // 245
    {&formatTable[98], records234, 1}, // 246
    {&formatTable[98], records234, 1}, // 247
    {&formatTable[98], records234, 1}, // 248
    {&formatTable[98], records234, 1}, // 249
    {&formatTable[98], records234, 1}, // 250
    {&formatTable[98], records234, 1}, // 251
    {&formatTable[98], records234, 1}, // 252
    {&formatTable[98], records234, 1}, // 253
    {&formatTable[68], records254, 2}, // 254
    {&formatTable[98], records255, 1}, // 255
    {&formatTable[98], records255, 1}, // 256
    {&formatTable[98], records255, 1}, // 257
    {&formatTable[98], records255, 1}, // 258
    {&formatTable[98], records255, 1}, // 259
    {&formatTable[98], records255, 1}, // 260
    {&formatTable[98], records255, 1}, // 261
    {&formatTable[98], records255, 1}, // 262
    {&formatTable[98], records255, 1}, // 263
    {&formatTable[98], records255, 1}, // 264
    {&formatTable[98], records255, 1}, // 265
    {&formatTable[98], records255, 1}, // 266
    {&formatTable[98], records255, 1}, // 267
    {&formatTable[98], records255, 1}, // 268
    {&formatTable[98], records255, 1}, // 269
    {&formatTable[98], records255, 1}, // 270
    {&formatTable[98], records255, 1}, // 271
    {&formatTable[98], records255, 1}, // 272
    {&formatTable[98], records255, 1}, // 273
    {&formatTable[98], records255, 1}, // 274
    {&formatTable[90], records275, 1}, // 275
    {&formatTable[104], records276, 1}, // 276
    {&formatTable[90], records277, 1}, // 277
    {&formatTable[99], records278, 1}, // 278
    {&formatTable[100], records279, 1}, // 279
    {&formatTable[100], records280, 1}, // 280
    {&formatTable[100], records281, 1}, // 281
    {&formatTable[100], records282, 1}, // 282
    {&formatTable[100], records283, 1}, // 283
    {&formatTable[101], records284, 1}, // 284
    {&formatTable[101], records285, 1}, // 285
    {&formatTable[101], records286, 1}, // 286
    {&formatTable[100], records287, 1}, // 287
    {&formatTable[101], records288, 1}, // 288
    {&formatTable[102], records289, 1}, // 289
    {&formatTable[90], records290, 1}, // 290
    {&formatTable[90], records291, 1}, // 291
    {&formatTable[103], records292, 1}, // 292
    {&formatTable[104], records293, 1}, // 293
    {&formatTable[105], records294, 2}, // 294
    {&formatTable[84], records295, 1}, // 295
    {&formatTable[84], records296, 1}, // 296
    {&formatTable[84], records297, 1}, // 297
    {&formatTable[89], records298, 1}, // 298
    {nullptr, nullptr, 0}, // 299
    {&formatTable[107], records300, 1}, // 300
    {&formatTable[107], records301, 1}, // 301
    {&formatTable[107], records302, 1}, // 302
    {&formatTable[107], records303, 1}, // 303
    {&formatTable[108], records304, 1}, // 304
    {&formatTable[108], records305, 1}, // 305
    {&formatTable[109], records306, 1}, // 306
    {&formatTable[130], records307, 1}, // 307
    {&formatTable[130], records308, 1}, // 308
    {&formatTable[147], records309, 1}, // 309
    {&formatTable[151], records310, 1}, // 310
    {&formatTable[154], records311, 1}, // 311
    {&formatTable[152], records312, 1}, // 312
    {&formatTable[153], records313, 1}, // 313
    {&formatTable[152], records314, 1}, // 314
    {&formatTable[153], records315, 1}, // 315
    {&formatTable[155], records316, 1}, // 316
    {&formatTable[156], records317, 1}, // 317
    {&formatTable[155], records318, 1}, // 318
    {&formatTable[156], records319, 1}, // 319
    {&formatTable[149], records320, 1}, // 320
    {&formatTable[157], records321, 1}, // 321
    {&formatTable[147], records322, 1}, // 322
    {&formatTable[148], records323, 1}, // 323
    {&formatTable[148], records324, 1}, // 324
    {&formatTable[148], records325, 1}, // 325
    {&formatTable[148], records326, 1}, // 326
    {&formatTable[148], records327, 1}, // 327
    {&formatTable[147], records328, 1}, // 328
    {&formatTable[147], records329, 1}, // 329
    {&formatTable[147], records330, 1}, // 330
    {&formatTable[147], records331, 1}, // 331
    {&formatTable[148], records332, 1}, // 332
    {&formatTable[148], records333, 1}, // 333
    {&formatTable[148], records334, 1}, // 334
    {&formatTable[148], records335, 1}, // 335
    {&formatTable[148], records336, 1}, // 336
    {&formatTable[148], records337, 1}, // 337
    {&formatTable[148], records338, 1}, // 338
    {&formatTable[148], records339, 1}, // 339
    {&formatTable[148], records340, 1}, // 340
    {&formatTable[148], records341, 1}, // 341
    {&formatTable[148], records342, 1}, // 342
    {&formatTable[148], records343, 1}, // 343
    {&formatTable[148], records344, 1}, // 344
    {&formatTable[148], records345, 1}, // 345
    {&formatTable[148], records346, 1}, // 346
    {&formatTable[148], records347, 1}, // 347
    {&formatTable[148], records348, 1}, // 348
    {&formatTable[148], records349, 1}, // 349
    {&formatTable[148], records350, 1}, // 350
    {&formatTable[148], records351, 1}, // 351
    {&formatTable[148], records352, 1}, // 352
    {&formatTable[147], records353, 1}, // 353
    {&formatTable[147], records354, 1}, // 354
    {&formatTable[147], records355, 1}, // 355
    {&formatTable[147], records356, 1}, // 356
    {&formatTable[147], records357, 1}, // 357
    {&formatTable[147], records358, 1}, // 358
    {&formatTable[147], records359, 1}, // 359
    {&formatTable[147], records360, 1}, // 360
    {&formatTable[147], records361, 1}, // 361
    {&formatTable[147], records362, 1}, // 362
    {&formatTable[147], records363, 1}, // 363
    {&formatTable[147], records364, 1}, // 364
    {&formatTable[147], records365, 1}, // 365
    {&formatTable[147], records366, 1}, // 366
    {&formatTable[150], records367, 1}, // 367
    {&formatTable[158], records368, 1}, // 368
    {&formatTable[159], records369, 1}, // 369
    {&formatTable[158], records370, 1}, // 370
    {&formatTable[159], records371, 1}, // 371
    {nullptr, nullptr, 0}, // 372
    {&formatTable[110], records373, 1}, // 373
    {&formatTable[111], records374, 1}, // 374
    {&formatTable[112], records375, 1}, // 375
    {&formatTable[113], records376, 1}, // 376
    {&formatTable[112], records377, 1}, // 377
    {&formatTable[113], records378, 1}, // 378
    {&formatTable[112], records379, 1}, // 379
    {&formatTable[113], records380, 1}, // 380
    {&formatTable[112], records381, 1}, // 381
    {&formatTable[113], records382, 1}, // 382
    {&formatTable[112], records383, 1}, // 383
    {&formatTable[113], records384, 1}, // 384
    {&formatTable[110], records385, 1}, // 385
    {&formatTable[111], records386, 1}, // 386
    {&formatTable[110], records387, 1}, // 387
    {&formatTable[111], records388, 1}, // 388
    {&formatTable[110], records389, 1}, // 389
    {&formatTable[111], records390, 1}, // 390
    {&formatTable[110], records391, 1}, // 391
    {&formatTable[111], records392, 1}, // 392
    {&formatTable[112], records393, 1}, // 393
    {&formatTable[113], records394, 1}, // 394
    {&formatTable[114], records395, 1}, // 395
    {&formatTable[114], records396, 1}, // 396
    {&formatTable[114], records397, 1}, // 397
    {&formatTable[114], records398, 1}, // 398
    {&formatTable[115], records399, 1}, // 399
    {&formatTable[116], records400, 1}, // 400
    {&formatTable[115], records401, 1}, // 401
    {&formatTable[116], records402, 1}, // 402
    {&formatTable[117], records403, 1}, // 403
    {&formatTable[118], records404, 1}, // 404
    {&formatTable[117], records405, 1}, // 405
    {&formatTable[118], records406, 1}, // 406
    {&formatTable[115], records407, 1}, // 407
    {&formatTable[116], records408, 1}, // 408
    {&formatTable[115], records409, 1}, // 409
    {&formatTable[116], records410, 1}, // 410
    {&formatTable[116], records411, 1}, // 411
    {&formatTable[115], records412, 1}, // 412
    {&formatTable[116], records413, 1}, // 413
    {&formatTable[117], records414, 1}, // 414
    {&formatTable[117], records415, 1}, // 415
    {&formatTable[117], records416, 1}, // 416
    {&formatTable[118], records417, 1}, // 417
    {&formatTable[118], records418, 1}, // 418
    {&formatTable[115], records419, 1}, // 419
    {&formatTable[116], records420, 1}, // 420
    {&formatTable[117], records421, 1}, // 421
    {&formatTable[118], records422, 1}, // 422
    {&formatTable[117], records423, 1}, // 423
    {&formatTable[118], records424, 1}, // 424
    {&formatTable[119], records425, 1}, // 425
    {&formatTable[119], records426, 1}, // 426
    {&formatTable[115], records427, 1}, // 427
    {&formatTable[116], records428, 1}, // 428
    {&formatTable[115], records429, 1}, // 429
    {&formatTable[116], records430, 1}, // 430
    {&formatTable[117], records431, 1}, // 431
    {&formatTable[118], records432, 1}, // 432
    {&formatTable[117], records433, 1}, // 433
    {&formatTable[118], records434, 1}, // 434
    {&formatTable[120], records435, 1}, // 435
    {&formatTable[120], records436, 1}, // 436
    {&formatTable[120], records437, 1}, // 437
    {&formatTable[120], records438, 1}, // 438
    {&formatTable[115], records439, 1}, // 439
    {&formatTable[116], records440, 1}, // 440
    {&formatTable[115], records441, 1}, // 441
    {&formatTable[116], records442, 1}, // 442
    {&formatTable[117], records443, 1}, // 443
    {&formatTable[118], records444, 1}, // 444
    {&formatTable[117], records445, 1}, // 445
    {&formatTable[118], records446, 1}, // 446
    {&formatTable[115], records447, 1}, // 447
    {&formatTable[115], records448, 1}, // 448
    {&formatTable[116], records449, 1}, // 449
    {&formatTable[116], records450, 1}, // 450
    {&formatTable[117], records451, 1}, // 451
    {&formatTable[117], records452, 1}, // 452
    {&formatTable[118], records453, 1}, // 453
    {&formatTable[118], records454, 1}, // 454
    {&formatTable[121], records455, 2}, // 455
    {&formatTable[123], records456, 2}, // 456
    {&formatTable[123], records456, 2}, // 457
    {&formatTable[123], records456, 2}, // 458
    {&formatTable[123], records456, 2}, // 459
    {&formatTable[123], records456, 2}, // 460
    {&formatTable[123], records456, 2}, // 461
    {&formatTable[123], records456, 2}, // 462
    {&formatTable[123], records456, 2}, // 463
    {&formatTable[123], records456, 2}, // 464
    {&formatTable[123], records456, 2}, // 465
    {&formatTable[123], records456, 2}, // 466
    {&formatTable[123], records456, 2}, // 467
    {&formatTable[123], records456, 2}, // 468
    {&formatTable[123], records456, 2}, // 469
    {&formatTable[123], records456, 2}, // 470
    {&formatTable[123], records456, 2}, // 471
    {&formatTable[121], records472, 2}, // 472
    {&formatTable[123], records473, 2}, // 473
    {&formatTable[123], records473, 2}, // 474
    {&formatTable[123], records473, 2}, // 475
    {&formatTable[123], records473, 2}, // 476
    {&formatTable[123], records473, 2}, // 477
    {&formatTable[123], records473, 2}, // 478
    {&formatTable[123], records473, 2}, // 479
    {&formatTable[123], records473, 2}, // 480
    {&formatTable[123], records473, 2}, // 481
    {&formatTable[123], records473, 2}, // 482
    {&formatTable[123], records473, 2}, // 483
    {&formatTable[123], records473, 2}, // 484
    {&formatTable[123], records473, 2}, // 485
    {&formatTable[123], records473, 2}, // 486
    {&formatTable[123], records473, 2}, // 487
    {&formatTable[123], records473, 2}, // 488
    {&formatTable[125], records489, 1}, // 489
    {&formatTable[125], records490, 1}, // 490
    {&formatTable[126], records491, 2}, // 491
    {&formatTable[84], records492, 1}, // 492
    {&formatTable[90], records493, 1}, // 493
    {&formatTable[128], records494, 1}, // 494
    {&formatTable[129], records495, 1}, // 495
    {&formatTable[130], records496, 1}, // 496
    {&formatTable[131], records497, 1}, // 497
    {&formatTable[131], records498, 1}, // 498
    {&formatTable[132], records499, 2}, // 499
    {&formatTable[134], records500, 1}, // 500
    {&formatTable[49], records501, 1}, // 501
    {&formatTable[49], records501, 1}, // 502
    {&formatTable[49], records501, 1}, // 503
    {&formatTable[49], records501, 1}, // 504
    {&formatTable[49], records501, 1}, // 505
    {&formatTable[49], records501, 1}, // 506
    {&formatTable[49], records501, 1}, // 507
    {&formatTable[49], records501, 1}, // 508
    {&formatTable[49], records501, 1}, // 509
    {&formatTable[49], records501, 1}, // 510
    {&formatTable[49], records501, 1}, // 511
    {&formatTable[49], records501, 1}, // 512
    {&formatTable[49], records501, 1}, // 513
    {&formatTable[49], records501, 1}, // 514
    {&formatTable[49], records501, 1}, // 515
    {&formatTable[49], records501, 1}, // 516
    {&formatTable[49], records501, 1}, // 517
    {&formatTable[49], records501, 1}, // 518
    {&formatTable[49], records501, 1}, // 519
    {&formatTable[49], records501, 1}, // 520
    {&formatTable[48], records521, 1}, // 521
    {&formatTable[48], records521, 1}, // 522
    {&formatTable[48], records521, 1}, // 523
    {&formatTable[48], records521, 1}, // 524
    {&formatTable[48], records521, 1}, // 525
    {&formatTable[48], records521, 1}, // 526
    {&formatTable[48], records521, 1}, // 527
    {&formatTable[48], records521, 1}, // 528
    {&formatTable[48], records521, 1}, // 529
    {&formatTable[48], records521, 1}, // 530
    {&formatTable[48], records521, 1}, // 531
    {&formatTable[48], records521, 1}, // 532
    {&formatTable[48], records521, 1}, // 533
    {&formatTable[48], records521, 1}, // 534
    {&formatTable[48], records521, 1}, // 535
    {&formatTable[48], records521, 1}, // 536
    {&formatTable[48], records521, 1}, // 537
    {&formatTable[48], records521, 1}, // 538
    {&formatTable[48], records521, 1}, // 539
    {&formatTable[48], records521, 1}, // 540
    {&formatTable[8], records541, 1}, // 541
    {&formatTable[8], records542, 1}, // 542
    {&formatTable[8], records543, 1}, // 543
    {&formatTable[8], records544, 1}, // 544
    {&formatTable[7], records545, 1}, // 545
    {&formatTable[7], records546, 1}, // 546
    {&formatTable[7], records547, 1}, // 547
    {&formatTable[7], records548, 1}, // 548
    {&formatTable[7], records549, 1}, // 549
    {&formatTable[7], records550, 1}, // 550
    {&formatTable[7], records551, 1}, // 551
    {&formatTable[7], records552, 1}, // 552
    {&formatTable[7], records553, 1}, // 553
    {&formatTable[7], records554, 1}, // 554
    {&formatTable[7], records555, 1}, // 555
    {&formatTable[7], records556, 1}, // 556
    {&formatTable[7], records557, 1}, // 557
    {&formatTable[7], records558, 1}, // 558
    {&formatTable[7], records559, 1}, // 559
    {&formatTable[7], records560, 1}, // 560
    {&formatTable[7], records561, 1}, // 561
    {&formatTable[7], records562, 1}, // 562
    {&formatTable[7], records563, 1}, // 563
    {&formatTable[7], records564, 1}, // 564
    {&formatTable[7], records565, 1}, // 565
    {&formatTable[7], records566, 1}, // 566
    {&formatTable[7], records567, 1}, // 567
    {&formatTable[7], records568, 1}, // 568
    {&formatTable[7], records569, 1}, // 569
    {&formatTable[7], records570, 1}, // 570
    {&formatTable[7], records571, 1}, // 571
    {&formatTable[7], records572, 1}, // 572
    {&formatTable[7], records573, 1}, // 573
    {&formatTable[7], records574, 1}, // 574
    {&formatTable[7], records575, 1}, // 575
    {&formatTable[7], records576, 1}, // 576
    {&formatTable[7], records577, 1}, // 577
    {&formatTable[7], records578, 1}, // 578
    {&formatTable[7], records579, 1}, // 579
    {&formatTable[7], records580, 1}, // 580
    {&formatTable[7], records581, 1}, // 581
    {&formatTable[7], records582, 1}, // 582
    {&formatTable[7], records583, 1}, // 583
    {&formatTable[7], records584, 1}, // 584
    {&formatTable[7], records585, 1}, // 585
    {&formatTable[7], records586, 1}, // 586
    {&formatTable[7], records587, 1}, // 587
    {&formatTable[7], records588, 1}, // 588
    {&formatTable[7], records589, 1}, // 589
    {&formatTable[7], records590, 1}, // 590
    {&formatTable[7], records591, 1}, // 591
    {&formatTable[7], records592, 1}, // 592
    {&formatTable[7], records593, 1}, // 593
    {&formatTable[7], records594, 1}, // 594
    {&formatTable[7], records595, 1}, // 595
    {&formatTable[7], records596, 1}, // 596
    {&formatTable[7], records597, 1}, // 597
    {&formatTable[13], records598, 1}, // 598
    {&formatTable[13], records599, 1}, // 599
    {&formatTable[13], records600, 1}, // 600
    {&formatTable[13], records601, 1}, // 601
    {&formatTable[13], records602, 1}, // 602
    {&formatTable[13], records603, 1}, // 603
    {&formatTable[13], records604, 1}, // 604
    {&formatTable[13], records605, 1}, // 605
    {&formatTable[0], records606, 1}, // 606
    {&formatTable[0], records607, 1}, // 607
    {&formatTable[0], records608, 1}, // 608
    {&formatTable[0], records609, 1}, // 609
    {&formatTable[0], records610, 1}, // 610
    {&formatTable[0], records611, 1}, // 611
    {&formatTable[0], records612, 1}, // 612
    {&formatTable[0], records613, 1}, // 613
    {&formatTable[0], records614, 1}, // 614
    {&formatTable[0], records615, 1}, // 615
    {&formatTable[0], records616, 1}, // 616
    {&formatTable[0], records617, 1}, // 617
    {&formatTable[0], records618, 1}, // 618
    {&formatTable[0], records619, 1}, // 619
    {&formatTable[0], records620, 1}, // 620
    {&formatTable[0], records621, 1}, // 621
    {&formatTable[0], records622, 1}, // 622
    {&formatTable[4], records623, 1}, // 623
    {&formatTable[3], records624, 1}, // 624
    {&formatTable[2], records625, 1}, // 625
    {&formatTable[1], records626, 1}, // 626
    {&formatTable[5], records627, 1}, // 627
    {&formatTable[14], records628, 2}, // 628
    {&formatTable[14], records629, 2}, // 629
    {&formatTable[14], records630, 2}, // 630
    {&formatTable[16], records631, 2}, // 631
    {&formatTable[16], records632, 2}, // 632
    {&formatTable[16], records633, 2}, // 633
    {&formatTable[18], records634, 2}, // 634
    {&formatTable[18], records635, 2}, // 635
    {&formatTable[18], records636, 2}, // 636
    {&formatTable[7], records637, 1}, // 637
    {&formatTable[6], records638, 1}, // 638
    {&formatTable[9], records639, 2}, // 639
    {&formatTable[9], records640, 2}, // 640
    {&formatTable[9], records641, 2}, // 641
    {&formatTable[20], records642, 2}, // 642
    {&formatTable[24], records643, 2}, // 643
    {&formatTable[24], records644, 2}, // 644
    {&formatTable[11], records645, 2}, // 645
    {&formatTable[22], records646, 2}, // 646
    {&formatTable[131], records647, 1}, // 647
    {&formatTable[104], records648, 1}, // 648
    {&formatTable[135], records649, 1}, // 649
    {&formatTable[104], records650, 1}, // 650
    {&formatTable[136], records651, 1}, // 651
    {&formatTable[136], records652, 1}, // 652
    {&formatTable[136], records653, 1}, // 653
    {&formatTable[136], records654, 1}, // 654
    {&formatTable[136], records655, 1}, // 655
    {&formatTable[90], records656, 1}, // 656
    {&formatTable[90], records657, 1}, // 657
    {&formatTable[137], records658, 1}, // 658
    {&formatTable[138], records659, 1}, // 659
    {&formatTable[139], records660, 1}, // 660
    {&formatTable[140], records661, 1}, // 661
    {&formatTable[141], records662, 1}, // 662
    {&formatTable[142], records663, 1}, // 663
    {&formatTable[143], records664, 1}, // 664
    {&formatTable[144], records665, 1}, // 665
    {&formatTable[145], records666, 1}, // 666
    {&formatTable[145], records667, 1}, // 667
    {&formatTable[146], records668, 1}, // 668
    {&formatTable[89], records669, 1}, // 669
    {&formatTable[89], records670, 1}, // 670
    {&formatTable[140], records671, 1}, // 671
    {&formatTable[144], records672, 1}, // 672
};

// clang-format on
} // namespace LibAsm
