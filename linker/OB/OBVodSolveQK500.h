// The relocation solver of the QK500 family: the dispatcher over the type table, the base
// symbols __ep_data and __gp_data, and the expression operations of types 224-233.
#pragma once

#include "OB/OBVodSolve.h"
#include "OB/OBVodTypeQK500.h"

class OBVodSolveQK500 : public OBVodSolve {
public:
  int isIgnoredType(uint8_t type) const override;

  // Runs the current entry's type. 1, or 0 after fatal message 3112. The flag becomes 1
  // after an expression type, 0 after a closing type, and is kept otherwise.
  int calcRelocation(uint16_t &continuation);

  uint16_t getEpSymbolValue(uint32_t *value);
  uint16_t getGpSymbolValue(uint32_t *value);
  uint32_t getSymbolSectionAddress();
  void editPcBase(uint32_t k);

  int opChkAndMsk0000FFFC();
  int chkSigned8();
  int chkSigned16();
  int chkSigned23();

  uint16_t sq_gpLookedUp = 0;
  uint16_t sq_epLookedUp = 0;
  uint16_t sq_gpFound = 0;
  uint16_t sq_epFound = 0;
  uint32_t sq_gpValue = 0;
  uint32_t sq_epValue = 0;
  uint16_t sq_gpReported = 0;
  uint16_t sq_epReported = 0;

private:
  // The value of a base symbol, looked up once per pass and cached found or not.
  static uint16_t findBaseSymbol(const char *name, uint32_t *value);
  // The base of a relative type; a missing EP or GP is reported once per pass.
  uint32_t baseValue(const OBVodTypeQK500 &row);
  int calcType(const OBVodTypeQK500 &row);
  int closeType(const OBVodTypeQK500 &row);
  int calcExpression(uint8_t type);
};
