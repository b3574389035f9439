#pragma once
// Accessors through which statement handlers read the terms of an operand.
#include <cstdint>
#include <string>

#include "Parser.h"

namespace LibAsm {

int get_term_kind(const OperandTerm &t);
void set_term(OperandTerm &to, const OperandTerm &from);
SymbolEntry *term_first_symbol(const OperandTerm &t);
SymbolEntry *term_second_symbol(const OperandTerm &t);
// Byte 0, 1 or 3 of a keyword row's value; 0 for other terms.
uint32_t term_keyword_value_byte(const OperandTerm &t, int byte);
int term_keyword_token(const OperandTerm &t);
// The symbol's name, or null when it begins with a digit (a number); kind 3: the first
// symbol's, else the second's.
const char *term_name(const OperandTerm &t);
uint32_t term_symbol_attributes(const OperandTerm &t);
// Selector 1: value & 0xFFFFFF, 3: value & 0xFFFFF, 2: the top byte (kind 2) or the bit number
// (kind 3), others the whole value.
uint32_t term_symbol_value_part(const OperandTerm &t, int selector);
bool is_symbol_difference(const OperandTerm &t);
bool term_is_keyword(const OperandTerm &t, int token);
bool term_is_token(const OperandTerm &t, uint32_t code);
bool term_has_kind(const OperandTerm &t, uint32_t kind);
// For listings and messages: the name, or "first - second" for a difference.
std::string term_text(const OperandTerm &t);

} // namespace LibAsm
