#include "PrefixTable.h"

namespace LibAsm {

const char *const prefixOperatorNames[29] = {"None",
                                             " ",
                                             "#",
                                             "!",
                                             "!!",
                                             "$",
                                             "$!",
                                             "%",
                                             "None",
                                             " ",
                                             "#(Symbol).n",
                                             "!(Symbol).n",
                                             "!!(Symbol).n",
                                             "$(Symbol).n",
                                             "$!(Symbol).n",
                                             "None",
                                             "HIGH",
                                             "HIGHW",
                                             "HIGHW1",
                                             "LOW",
                                             "LOWW",
                                             "MIRHW",
                                             "MIRLW",
                                             "SMRLW",
                                             "DATAPOS",
                                             "BITPOS",
                                             "MASK",
                                             "STARTOF",
                                             "SIZEOF"};

const AddressPrefixRow addressPrefixTable[16] = {
    {0, 0},         // None
    {19, 0x200000}, // plain
    {11, 0x100000}, // #
    {15, 0x80000},  // !
    {16, 0},        // !!
    {17, 0x20000},  // $
    {18, 0},        // $!
    {0, 0x40000},   // %
    {0, 0},         // None
    {20, 0},        // plain bit reference
    {0, 0},         // #(Symbol).n
    {21, 0},        // !(Symbol).n
    {0, 0},         {0, 0}, {0, 0}, {0, 0},
};

} // namespace LibAsm
