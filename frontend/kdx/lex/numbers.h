// Numeric literals as the token stream meets them: where a number ends in the spelling of a
// preprocessing number, its form, the diagnostics at the characters they concern, and the
// current token's constant.
#pragma once

#include <vector>

#include "lexical.h"

// The number proper ends before the spelling does, and the rest is not extra text of the
// number (strict mode swallows it, outside the K&R dialect): t keeps the number, the rest is
// lexed into the tokens that follow it. False when there is nothing to cut.
bool cut_number_token(a_pp_token *t, std::vector<a_pp_token> *rest);
// Cuts every preprocessing number of a token list as cut_number_token does, in place.
void cut_number_tokens(std::vector<a_pp_token> *tokens);

// Binary literals ("0b101"): a switch of the family set-up, off by default; no family of
// this compiler turns it on.
extern bool binary_literals;

// Converts the number that starts t's spelling into the current token's constant and returns
// the token code (int, float constant). The messages of the spelling are reported at their
// characters (none while pp_token_mode is set); text after the number is error 19.
a_token_kind scan_number(const a_pp_token &t);
