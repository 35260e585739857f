// A few addresses asked about over a pass of a long list (the objects destroyed this frame,
// against every entry of the world's lists): a bit per hashed address rules out nearly every
// entry without a search, so the pass reads the list and nothing the entries point to.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace runtime {

class AddressSet {
 public:
  void Add(const void* p) { items_.push_back(reinterpret_cast<std::uintptr_t>(p)); }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  void Clear() { items_.clear(); }

  // Call once the set is complete, before Contains.
  void Seal() {
    bits_.fill(0);
    std::sort(items_.begin(), items_.end());
    for (std::uintptr_t p : items_) bits_[Bit(p) / 64] |= std::uint64_t{1} << (Bit(p) % 64);
  }
  // Calls `visit` with each address added, as a pointer to what it names (in address order once
  // sealed).
  template <class T, class Visit>
  void ForEach(Visit&& visit) const {
    for (std::uintptr_t p : items_) visit(reinterpret_cast<T*>(p));
  }
  bool Contains(const void* p) const {
    const auto a = reinterpret_cast<std::uintptr_t>(p);
    return (bits_[Bit(a) / 64] >> (Bit(a) % 64) & 1) && Search(a);
  }

 private:
  static constexpr unsigned kBitsLog2 = 13;
  [[gnu::noinline]] bool Search(std::uintptr_t a) const { return std::binary_search(items_.begin(), items_.end(), a); }
  static size_t Bit(std::uintptr_t p) {
    return static_cast<size_t>((static_cast<std::uint64_t>(p) * 0x9E3779B97F4A7C15u) >> (64 - kBitsLog2));
  }
  std::vector<std::uintptr_t> items_;
  std::array<std::uint64_t, (size_t{1} << kBitsLog2) / 64> bits_{};
};

}  // namespace runtime
