// The unfilled areas of one section piece: ranges bounded by the symbol pairs
// "___$_<U>s__unfilled_area" (start) and "___$_<U>e__unfilled_area" (end, the first
// address after the area) that the HEX and S-record writers leave out.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class OBSectionSub;

class CVUnfilledAreaList {
public:
  struct Area {
    std::string unique;
    bool startDefined = false, endDefined = false;
    uint32_t start = 0, end = 0;
  };

  // Enters the area symbols of the piece, then drops the areas without a pair (W1142).
  void collect(const OBSectionSub &piece);
  // Splits an area symbol's name: true with the unique part and whether it is the start.
  static bool parseSymbolName(const char *name, std::string *unique, bool *start);
  void addTbl(bool start, uint32_t address, const std::string &unique);
  // The first area with start <= address < end, or null.
  const Area *findArea(uint32_t address) const;
  // Among the areas with address < end and start >= address, the lowest start, or null.
  const Area *findNextArea(uint32_t address) const;
  const std::vector<Area> &areas() const { return ua_areas; }
  void clear() { ua_areas.clear(); }

private:
  void removeUnpaired();
  std::vector<Area> ua_areas;
};

// The areas the HEX and S-record writers left out, per piece (the last list each piece
// had), for the Unfilled Areas block of the list file. Emptied when a link's or a
// converted file's images are written anew.
std::map<const OBSectionSub *, std::vector<CVUnfilledAreaList::Area>> &cvRecordedUnfilledAreas();
