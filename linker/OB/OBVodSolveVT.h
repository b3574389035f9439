// The relocation solver of the VT family: the dispatcher over the VT relocation types.
// Every field type sets the field's size and width; the edit masks by the width.
#pragma once

#include "OB/OBVodSolve.h"

class OBVodSolveVT : public OBVodSolve {
public:
  // Runs the current entry's type: 1, or 0 after fatal message 3112.
  int calcRelocation();
  // The place minus one, plus k, is what a PC-relative type subtracts.
  void editPcBase(uint32_t k);

private:
  // X = S + A on the stack.
  void pushSymbolPlusAddend();
  // The value on the stack becomes its distance from the PC base.
  void toDisplacement(uint32_t k);
  void setField(uint32_t size, uint32_t width);
  // Alignment, then range, then the value divided by the scale (4 or 2).
  void scaled(uint32_t scale, uint32_t maximum);
  void reverseBytes(uint32_t size);
  int calcField(uint8_t type);
};

// The name of a VT type for the relocation dumps, "" for an unknown one.
const char *obRelocationTypeNameVT(uint32_t type);
