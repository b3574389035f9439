#include "CM/CMLongLong.h"

CMLongLong CMLongLong::make(bool negative, uint64_t magnitude) {
  CMLongLong r(static_cast<uint32_t>(magnitude >> 32), static_cast<uint32_t>(magnitude));
  r.ll_negative = negative && magnitude != 0;
  return r;
}

CMLongLong CMLongLong::fromSigned(int64_t value) {
  uint64_t m = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  return make(value < 0, m);
}

int64_t CMLongLong::toInt64() const {
  uint64_t m = magnitude();
  return isNegative() ? static_cast<int64_t>(0 - m) : static_cast<int64_t>(m);
}

int32_t CMLongLong::toLong32() const {
  return isNegative() ? -static_cast<int32_t>(ll_low) : static_cast<int32_t>(ll_low);
}

CMLongLong CMLongLong::operator+(const CMLongLong &o) const {
  bool a = isNegative(), b = o.isNegative();
  uint64_t x = magnitude(), y = o.magnitude();
  if (a == b)
    return make(a, x + y);
  if (x >= y)
    return make(a, x - y);
  return make(b, y - x);
}

CMLongLong CMLongLong::operator-(const CMLongLong &o) const {
  CMLongLong negated = o;
  negated.ll_negative = !o.isNegative();
  return *this + negated;
}

int CMLongLong::compare(const CMLongLong &o) const {
  bool a = isNegative(), b = o.isNegative();
  if (a != b)
    return a ? -1 : 1;
  uint64_t x = magnitude(), y = o.magnitude();
  if (x == y)
    return 0;
  bool less = x < y;
  if (a)
    less = !less;
  return less ? -1 : 1;
}
