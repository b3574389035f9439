#pragma once
#include <string>

namespace qkback {

// The fixed QK500 assembly module written until the front end's bitcode can be read: a
// comment, the default code section and one local label that returns.
std::string minimalAssemblyModule(const std::string &inputName);

} // namespace qkback
