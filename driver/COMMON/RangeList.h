#pragma once
// Number text, message-number range lists and the message-change record.
#include <cstdint>
#include <string>
#include <vector>

// Reads an unsigned 32-bit number, decimal or hexadecimal after "0x"/"0X".
// Returns true on failure (value is then 0).
bool readNumber(const std::wstring &text, uint32_t &value);

// Thrown for a message kind that no range list serves; the run ends with its code.
struct RangeListException {
  uint32_t code;
  uint32_t detail;
};

class RangeList {
public:
  struct Range {
    uint32_t first;
    uint32_t last;
    int kind;
  };

  virtual ~RangeList() = default;

  // Adds the ranges of a text such as "1-5,7"; true on failure (ranges before the fault stay).
  bool parse(const std::wstring &text, int kind = 1);
  void add(uint32_t first, uint32_t last, int kind = 1);
  bool contains(uint32_t number) const;
  // The ranges clipped to low..high, each end shifted; "" when nothing falls in the window.
  std::wstring text(uint32_t low, uint32_t high, int32_t shift) const;

  bool empty() const { return ranges_.empty(); }
  const std::vector<Range> &ranges() const { return ranges_; }
  void append(const RangeList &other);

private:
  std::vector<Range> ranges_;
};

struct MessageOptionInfo {
  bool remarkGiven = false;
  RangeList remarks;
  bool warningGiven = false;
  RangeList warnings;
  bool errorGiven = false;
  RangeList errors;
  RangeList suppressed;
  bool otherGiven = false; // no option of this family fills these two
  RangeList other;

  enum Kind { REMARK = 0, WARNING = 1, ERROR = 2 };

  // "all" for an empty list of the kind; throws RangeListException{222} for an unknown kind.
  std::wstring kindText(int kind, uint32_t low, uint32_t high, int32_t shift) const;
  std::wstring suppressedText(uint32_t low, uint32_t high, int32_t shift) const;
  // The kind a message number is changed to; false when no change applies.
  bool levelOf(uint32_t number, int &kind) const;
  // Copies the flags and appends every range of each list.
  void copyFrom(const MessageOptionInfo &other);
};
