#include "outside/qkback/AssemblyModule.h"

namespace qkback {

std::string minimalAssemblyModule(const std::string &inputName) {
  std::string text;
  // The input name goes into a comment only; a line feed in it would end the comment.
  std::string shown;
  for (char c : inputName)
    shown += (c == '\n' || c == '\r') ? '?' : c;
  text += "; QK500 assembly written by the qkback stand-in from " + shown + "\n";
  text += "; no code is generated for function bodies\n";
  text += "\t.cseg\ttext\n";
  text += "_qkback_stub:\n";
  text += "\tjmp\t[lp]\n";
  return text;
}

} // namespace qkback
