#pragma once
// A pointer held in six bytes, for the records that hold pointers by the million: the
// addresses a process gets on the 64-bit hosts the assembler runs on fit in 48 bits (an
// address that does not is an internal error, never a cut pointer).
#include <cstdint>
#include <cstring>

namespace LibAsm {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the low six bytes of an address");

// Reports the address that six bytes cannot hold (internal error 50808); does not return.
[[noreturn]] void packed_pointer_out_of_range();

template <class T> class __attribute__((packed)) PackedPointer {
public:
  constexpr PackedPointer() : bytes_{0, 0, 0, 0, 0, 0} {}
  PackedPointer(T *p) { set(p); }
  PackedPointer &operator=(T *p) {
    set(p);
    return *this;
  }
  // Read and written as a 4-byte and a 2-byte half, in registers: a 6-byte copy through a
  // word in memory would be read back before its stores could be forwarded.
  T *get() const {
    uint32_t low;
    uint16_t high;
    std::memcpy(&low, bytes_, 4);
    std::memcpy(&high, bytes_ + 4, 2);
    return reinterpret_cast<T *>(static_cast<uintptr_t>(low | static_cast<uint64_t>(high) << 32));
  }
  operator T *() const { return get(); }
  T *operator->() const { return get(); }

private:
  void set(T *p) {
    uint64_t v = reinterpret_cast<uintptr_t>(p);
    if (v >> 48)
      packed_pointer_out_of_range();
    uint32_t low = static_cast<uint32_t>(v);
    uint16_t high = static_cast<uint16_t>(v >> 32);
    std::memcpy(bytes_, &low, 4);
    std::memcpy(bytes_ + 4, &high, 2);
  }
  uint8_t bytes_[6];
};

// A pointer into the program's own constant tables (the encoder's opcode records), held in
// four bytes: its distance from `image_anchor`, which stands among them (an image is far
// smaller than 2 GiB; a pointer elsewhere is an internal error, never a cut pointer).
extern const char image_anchor;

template <class T> class __attribute__((packed)) ImagePointer {
public:
  constexpr ImagePointer() : distance_(0) {}
  ImagePointer(T *p) { set(p); }
  ImagePointer &operator=(T *p) {
    set(p);
    return *this;
  }
  T *get() const {
    if (distance_ == 0)
      return nullptr;
    return reinterpret_cast<T *>(reinterpret_cast<intptr_t>(&image_anchor) + distance_);
  }
  operator T *() const { return get(); }
  T *operator->() const { return get(); }

private:
  void set(T *p) {
    if (!p) {
      distance_ = 0;
      return;
    }
    intptr_t d = reinterpret_cast<intptr_t>(p) - reinterpret_cast<intptr_t>(&image_anchor);
    if (d == 0 || d < INT32_MIN || d > INT32_MAX)
      packed_pointer_out_of_range();
    distance_ = static_cast<int32_t>(d);
  }
  int32_t distance_;
};

} // namespace LibAsm
