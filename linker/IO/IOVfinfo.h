// The ZM16 variable and function information file (-vfinfo): advice on the pragmas that
// place variables and functions in the device's cheaper areas (saddr, callt, near). Lines
// that cannot or should not be followed are written commented out. Other families write
// none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CDCommandTree;
class OBSymbol;

// One listed symbol.
struct IOVfinfoRecord {
  std::string name;   // as written
  std::string module; // file name of its module without folders
  bool function = false;
  int referenceType = 0; // 0 saddr/callt, 1 near, 2 far
  uint32_t refCount = 0, size = 0, address = 0;
  bool isConst = false, fix = false, interrupt = false, unrecognizable = false, isStatic = false;
  uint16_t alignFlags = 0; // bit 0 byte data; 0x180 no gap for an odd size
  // Filled by the steps below.
  bool invalid = false;
  uint32_t priority = 0;
  uint8_t keyword = 0; // functions: 0 callt, 1 near
};

class IOVfinfoZM16 {
public:
  // The switches of the option: callt (on when "callt" is given or "near" is not), near.
  bool vf_callt = true, vf_near = false;

  // Adds a record to the variables or the functions, with its priority.
  void add(IOVfinfoRecord record);
  // By priority descending, then size and address ascending.
  void sortLists();
  // saddr: the short-address area has saddrSpace free bytes.
  void setCommentFlgForVar(uint64_t saddrSpace);
  // callt and near: the call table and the near code area have these free bytes.
  void setCommentFlgForFunc(uint64_t calltSpace, uint64_t nearSpace);
  // The file after its header line.
  std::string body() const;
  // "/* CORVANE OPTIMIZING LINKER GENERATED FILE YYYY.MM.DD */" and a line end.
  static std::string headerLine();

  const std::vector<IOVfinfoRecord> &variables() const { return vf_lists[0]; }
  const std::vector<IOVfinfoRecord> &functions() const { return vf_lists[1]; }

private:
  std::string line(const IOVfinfoRecord &r) const;
  std::vector<IOVfinfoRecord> vf_lists[2];
};

// The phase: the file of a ZM16 link given the device option; 0, or -1 after a failure.
int ioWriteVfinfoZM16(const CDCommandTree &commands);
