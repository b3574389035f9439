// Decoding of symbol names in the older encoding of the earlier compilers (name-mangling
// kinds 0 to 3) for messages and listings: "_f__Fi" is shown as "f(int)". A name that does
// not decode is shown as it stands.
#pragma once

#include <string>

// The text to show for the name.
std::string decodeOldStyleName(const std::string &name);

// The text of an encoded name without its leading prefix; false when it does not decode.
bool decodeOldStyleText(const std::string &text, std::string &out);
