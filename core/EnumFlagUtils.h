#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

namespace Kelvo {

// The number of named constants of a flag enumeration, declared next to the enumeration:
//   template <> struct Kelvo::EnumConstantCount<MyFlags> : std::integral_constant<int, 3> {};
template <class E> struct EnumConstantCount;

// Helpers for enumerations used as sets of single-bit flags.
class EnumFlagUtils {
public:
    // The single-bit flags set in `value`, in ascending bit order, for the bits below the
    // enumeration's number of named constants.
    template <class E>
    requires std::is_enum_v<E>
    static std::vector<E> GetValues(E value) { return GetValues(value, EnumConstantCount<E>::value); }

    // The single-bit flags set in `value` among its lowest `count` bits, in ascending order.
    template <class E>
    requires std::is_enum_v<E>
    static std::vector<E> GetValues(E value, std::int32_t count) {
        using Bits = std::make_unsigned_t<std::underlying_type_t<E>>;
        constexpr int width = std::numeric_limits<Bits>::digits;
        int bits = count < 0 ? 0 : (count > width ? width : count);
        std::vector<E> flags;
        for (int bit = 0; bit < bits; ++bit) {
            Bits flag = static_cast<Bits>(Bits{1} << bit);
            if (static_cast<Bits>(value) & flag)
                flags.push_back(static_cast<E>(flag));
        }
        return flags;
    }

    // Adds the bits of `flag` to `flags`.
    template <class E>
    requires std::is_enum_v<E>
    static void Set(E& flags, E flag) { flags = static_cast<E>(Raw(flags) | Raw(flag)); }
    // Removes the bits of `flag` from `flags`.
    template <class E>
    requires std::is_enum_v<E>
    static void Unset(E& flags, E flag) { flags = static_cast<E>(Raw(flags) & ~Raw(flag)); }

private:
    template <class E> static std::make_unsigned_t<std::underlying_type_t<E>> Raw(E value) {
        return static_cast<std::make_unsigned_t<std::underlying_type_t<E>>>(value);
    }
};

} // namespace Kelvo
