/*
 * Tells whether zip bytes list a member of a given name, without unpacking anything. The end
 * record, found from the tail, gives the directory's place and entry count, and the walk compares
 * names byte for byte.
 */
#include "zelto/format/zip_sniff.hpp"

#include <algorithm>
#include <cstring>

namespace zelto {

namespace {

// Little-endian; the caller must know that `n` bytes are there.
std::uint64_t le(std::span<const std::uint8_t> b, std::size_t at, int n) {
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | b[at + std::size_t(i)];
    return v;
}

constexpr std::size_t kEndRecord = 22;
constexpr std::size_t kMaxComment = 0xFFFF;

}  // namespace

bool zip_bytes_have_member(std::span<const std::uint8_t> b, std::string_view name) {
    if (b.size() < kEndRecord) return false;
    // The end record, searched back from the end past the longest comment it can carry.
    std::size_t end = b.size() - kEndRecord + 1;
    const std::size_t stop = b.size() > kEndRecord + kMaxComment ? b.size() - kEndRecord - kMaxComment : 0;
    std::size_t eocd = SIZE_MAX;
    while (end-- > stop)
        if (le(b, end, 4) == 0x06054b50) {
            eocd = end;
            break;
        }
    if (eocd == SIZE_MAX) return false;
    std::uint64_t count = le(b, eocd + 10, 2), dir = le(b, eocd + 16, 4);
    // All-ones fields send the reader to the 64-bit record, through the 20-byte locator just
    // before the end record.
    if ((count == 0xFFFF || dir == 0xFFFFFFFF) && eocd >= 20 && le(b, eocd - 20, 4) == 0x07064b50) {
        const std::uint64_t record = le(b, eocd - 20 + 8, 8);
        if (record > b.size() || b.size() - record < 56 || le(b, std::size_t(record), 4) != 0x06064b50) return false;
        count = le(b, std::size_t(record) + 32, 8);
        dir = le(b, std::size_t(record) + 48, 8);
    }
    // An offset past the end becomes the size, so the first entry check fails.
    std::size_t at = dir < b.size() ? std::size_t(dir) : b.size();
    for (std::uint64_t i = 0; i < count; ++i) {
        if (b.size() - at < 46 || le(b, at, 4) != 0x02014b50) return false;
        const std::size_t n = std::size_t(le(b, at + 28, 2)), extra = std::size_t(le(b, at + 30, 2)),
                          comment = std::size_t(le(b, at + 32, 2));
        // Keeps `at` within the bytes, so the subtractions can't wrap.
        if (b.size() - at - 46 < n + extra + comment) return false;
        if (n == name.size() && std::memcmp(b.data() + at + 46, name.data(), n) == 0) return true;
        at += 46 + n + extra + comment;
    }
    return false;
}

}  // namespace zelto
