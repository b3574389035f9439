// 64-bit address values in sign-and-magnitude form.
#pragma once

#include <cstdint>

class CMLongLong {
public:
  CMLongLong() = default;
  explicit CMLongLong(uint32_t low) : ll_low(low) {}
  CMLongLong(uint32_t high, uint32_t low) : ll_high(high), ll_low(low) {}
  static CMLongLong fromSigned(int64_t value);

  bool isNegative() const { return ll_negative && (ll_high || ll_low); }
  uint32_t high() const { return ll_high; }
  uint32_t low() const { return ll_low; }
  uint64_t magnitude() const { return (uint64_t(ll_high) << 32) | ll_low; }
  // The value as a signed 64-bit number (magnitudes beyond 2^63 wrap).
  int64_t toInt64() const;
  // Low 32 bits with the sign.
  int32_t toLong32() const;

  CMLongLong operator+(const CMLongLong &o) const;
  CMLongLong operator-(const CMLongLong &o) const;
  bool operator<(const CMLongLong &o) const { return compare(o) < 0; }
  bool operator<=(const CMLongLong &o) const { return compare(o) <= 0; }
  bool operator>(const CMLongLong &o) const { return compare(o) > 0; }
  bool operator>=(const CMLongLong &o) const { return compare(o) >= 0; }
  bool operator==(const CMLongLong &o) const { return compare(o) == 0; }
  bool operator!=(const CMLongLong &o) const { return compare(o) != 0; }

private:
  int compare(const CMLongLong &o) const;
  static CMLongLong make(bool negative, uint64_t magnitude);

  bool ll_negative = false;
  uint32_t ll_high = 0;
  uint32_t ll_low = 0;
};
