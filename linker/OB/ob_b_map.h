// The binary map (".bls"): where the program's sections and global data ended up, written
// with the map option for the compiler's next build, read again by the next link to check
// that the layout kept what the compiler assumed (a recompile list ".bld" names the
// objects to compile again when not). All numbers are big-endian.
#pragma once

#include "CM/CMString.h"

#include <cstdint>
#include <string>
#include <vector>

class CMMainFrame;

// What a unit's optimisation information says of the map it was compiled with.
struct OBMapUnit {
  std::string objectName; // the object file as given on input
  std::string mapName;
  std::string stamp; // 14 bytes
};

// Units that name a map, as the loader meets them; emptied for every link.
std::vector<OBMapUnit> &obMapUnits();
// Reads the Map-File block of every unit of a "$iop" section (layer-1 numbers in the
// object's byte order); units without one, or information that does not hold together,
// are passed over.
void obCollectMapUnits(const uint8_t *section, uint32_t size, uint8_t byteOrder,
                       const char *objectName);

// Division points: where the start manager divided a section at a gap of the memory map,
// written into the next binary map; emptied when a link's division pass starts.
class OBSectionSub;
void obRegisterDivideNode(const OBSectionSub *piece, uint32_t value);
void obClearDivideNodes();

class OBMapManageBinary {
public:
  explicit OBMapManageBinary(CMMainFrame &frame);
  // The check against the map the units name: 1 when there is nothing to report.
  int compareWithMapfile();
  // Writes the ".bls" (map option, QK500 and VT); 1 on success.
  int handleMap();
  // The mismatch message of a failed check (after the new map was written).
  void reportMapMismatch();
  bool mismatch() const { return bm_mismatch; }

  // Section records of a map: name, address, continuation code, attributes, overlay
  // class, base area.
  struct Section {
    std::string name;
    uint32_t address = 0, size = 0;
    uint8_t code = 0, attributes = 0, overlay = 0, base = 0;
    bool ownAttribute = false;
  };
  struct Symbol {
    std::string name;
    uint32_t value = 0, section = 0;
  };
  // A loaded map, every offset checked against the file.
  struct Loaded {
    uint8_t version = 0, mode = 0;
    std::string creation, base;
    std::vector<Section> sections;
    std::vector<Symbol> globals;
    uint32_t fileCount = 0;
  };
  // false when the bytes are no usable map.
  static bool parse(const std::string &bytes, Loaded &out);

private:
  int readMapfile();
  void buildTables();
  void registerSection();
  uint32_t sectionNumber(const char *pieceSection) const;
  uint8_t checkKind(uint32_t number) const;
  std::string serialize(const std::string &creation, const std::string &base) const;
  int outputRecompileFile();
  bool compareGlobals();
  bool compareSections();
  std::string outputName(const char *extension) const;

  CMMainFrame &bm_frame;
  int bm_readState = 0; // 0 not tried, 1 loaded, 2 failed
  std::string bm_mapName;
  Loaded bm_old;
  bool bm_built = false, bm_mismatch = false;
  std::string bm_mismatchName;
  std::vector<Section> bm_sections;
  std::vector<Symbol> bm_globals;
};
