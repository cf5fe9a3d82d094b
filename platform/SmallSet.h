#pragma once
// A set of values of a small enumeration (values 0 to 7), one bit per value,
// stored in one byte: bit n stands for the value n.

#include <cstdint>
#include <initializer_list>

namespace platform {

template <typename Enum>
class SmallSet {
public:
    constexpr SmallSet() = default;
    constexpr SmallSet(std::initializer_list<Enum> values) {
        for (Enum value : values) bits_ |= static_cast<std::uint8_t>(1u << static_cast<unsigned>(value));
    }
    constexpr bool Contains(Enum value) const { return (bits_ >> static_cast<unsigned>(value)) & 1u; }
    constexpr std::uint8_t Bits() const { return bits_; }
    constexpr bool operator==(const SmallSet&) const = default;

private:
    std::uint8_t bits_ = 0;
};

}  // namespace platform
