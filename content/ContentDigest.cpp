#include "content/ContentDigest.h"

#include "engine/io/AtomicFile.h"

#include <cstdint>
#include <string_view>

namespace Kelvo::Content {

namespace {

class Fnv1a64 {
public:
    void Add(std::string_view bytes) {
        for (const char byte : bytes) {
            m_state ^= static_cast<std::uint8_t>(byte);
            m_state *= 0x100000001b3ULL;
        }
    }
    void Add(std::uint64_t value) {
        for (int shift = 0; shift < 64; shift += 8) {
            const char byte = static_cast<char>((value >> shift) & 0xFF);
            Add(std::string_view(&byte, 1));
        }
    }
    std::uint64_t Value() const { return m_state; }

private:
    std::uint64_t m_state = 0xcbf29ce484222325ULL;
};

} // namespace

std::string ContentDigest(const AssetFiles& files) {
    Fnv1a64 digest;
    for (const char* name : ContentFileNames) {
        digest.Add(std::string_view(name, std::char_traits<char>::length(name) + 1)); // with its NUL
        const std::optional<std::string> text = Engine::ReadWhole(files.Resolve(name));
        // An unreadable file and an empty one must not digest alike.
        digest.Add(text ? static_cast<std::uint64_t>(text->size()) : ~std::uint64_t{0});
        if (text)
            digest.Add(*text);
    }
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out(16, '0');
    std::uint64_t value = digest.Value();
    for (int i = 15; i >= 0; --i, value >>= 4)
        out[static_cast<std::size_t>(i)] = Hex[value & 0xF];
    return out;
}

} // namespace Kelvo::Content
