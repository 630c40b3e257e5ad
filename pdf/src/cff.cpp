// The few parts of a CFF program the font objects need: the top dictionary and the charset.
#include "cff.hpp"

#include <map>

namespace zelto {

namespace {

// Walks a CFF program just far enough to learn whether it is CID-keyed and which CID each glyph
// has. pdf_cff_info steps over the name index, decodes the first top dictionary, and only for a
// CID-keyed font goes on to the glyph count and the charset. The steps share one Reader, whose ok
// flag stays false after the first read past the end; such a read yields 0, so ok must be tested
// before a value is relied on.
struct Reader {
    std::string_view b;
    bool ok = true;
    std::uint32_t u8(std::size_t at) {
        if (at >= b.size()) return ok = false, 0;
        return static_cast<std::uint8_t>(b[at]);
    }
    std::uint32_t u16(std::size_t at) { return u8(at) << 8 | u8(at + 1); }
    std::uint32_t offset(std::size_t at, std::uint32_t size) {
        std::uint32_t v = 0;
        for (std::uint32_t i = 0; i < size; ++i) v = v << 8 | u8(at + i);
        return v;
    }
};

struct Index {
    std::uint32_t count = 0;
    std::size_t data = 0;  // where the items' data begins, minus one
    std::size_t end = 0;
    std::uint32_t off_size = 0;
    std::size_t offsets = 0;
};

std::optional<Index> read_index(Reader& r, std::size_t at) {
    Index ix;
    ix.count = r.u16(at);
    if (!r.ok) return std::nullopt;
    if (ix.count == 0) {
        // An empty index is its two-byte count alone: no offset size, offsets or data follow it.
        ix.end = at + 2;
        return ix;
    }
    ix.off_size = r.u8(at + 2);
    if (ix.off_size < 1 || ix.off_size > 4) return std::nullopt;
    ix.offsets = at + 3;
    // Stored offsets count from 1, hence the minus one. With two items, one-byte offsets and at =
    // 4, the offsets fill bytes 7 to 9, data is 9, and the first item's offset of 1 leads to byte
    // 10.
    ix.data = ix.offsets + std::size_t(ix.count + 1) * ix.off_size - 1;
    ix.end = ix.data + r.offset(ix.offsets + std::size_t(ix.count) * ix.off_size, ix.off_size);
    if (!r.ok || ix.end > r.b.size()) return std::nullopt;
    return ix;
}

// Operator → its last integer operand (fractions are skipped), for one dictionary.
std::map<std::uint32_t, double> read_dict(Reader& r, std::size_t at, std::size_t end) {
    std::map<std::uint32_t, double> out;
    double last = 0;
    while (at < end && r.ok) {
        const std::uint32_t b0 = r.u8(at);
        if (b0 <= 21) {
            std::uint32_t op = b0;
            ++at;
            // Byte 12 opens a two-byte operator: 12 30 becomes 1230, which cannot collide with the
            // one-byte operators 0 to 21.
            if (b0 == 12) op = 1200 + r.u8(at++);
            out[op] = last;
        } else if (b0 == 28) {
            last = static_cast<std::int16_t>(r.u16(at + 1));
            at += 3;
        } else if (b0 == 29) {
            last = static_cast<std::int32_t>(r.offset(at + 1, 4));
            at += 5;
        } else if (b0 == 30) {
            // A real number holds two digits a byte and ends at the first nibble of F. It is
            // stepped over and leaves 0 as the operand.
            ++at;
            while (at < end && (r.u8(at) & 0x0F) != 0x0F && (r.u8(at) >> 4) != 0x0F) ++at;
            ++at;
            last = 0;
        } else if (b0 >= 32 && b0 <= 246) {
            last = static_cast<double>(b0) - 139;
            ++at;
        } else if (b0 >= 247 && b0 <= 250) {
            last = (static_cast<double>(b0) - 247) * 256 + r.u8(at + 1) + 108;
            at += 2;
        } else if (b0 >= 251 && b0 <= 254) {
            last = -(static_cast<double>(b0) - 251) * 256 - r.u8(at + 1) - 108;
            at += 2;
        } else {
            r.ok = false;
        }
    }
    return out;
}

}  // namespace

std::optional<PdfCffInfo> pdf_cff_info(std::string_view cff) {
    constexpr std::uint32_t kCharset = 15, kCharStrings = 17, kRos = 1230;
    Reader r{cff};
    const std::size_t header = r.u8(2);
    const auto names = read_index(r, header);
    if (!names) return std::nullopt;
    const auto top = read_index(r, names->end);
    if (!top || top->count < 1) return std::nullopt;
    // A count of at least 1 guarantees two offsets, the start and the end of the first dictionary.
    const std::size_t d0 = top->data + r.offset(top->offsets, top->off_size);
    const std::size_t d1 = top->data + r.offset(top->offsets + top->off_size, top->off_size);
    const auto dict = read_dict(r, d0, d1);
    if (!r.ok || !dict.contains(kCharStrings)) return std::nullopt;
    PdfCffInfo info;
    info.cid_keyed = dict.contains(kRos);
    if (!info.cid_keyed) return info;
    const auto strings = read_index(r, static_cast<std::size_t>(dict.at(kCharStrings)));
    if (!strings || !dict.contains(kCharset)) return std::nullopt;
    const std::uint32_t glyphs = strings->count;
    info.cid_for_glyph.assign(glyphs, 0);
    std::size_t at = static_cast<std::size_t>(dict.at(kCharset));
    const std::uint32_t format = r.u8(at++);
    // The charset leaves out glyph 0, which keeps the 0 it was assigned above.
    std::uint32_t gid = 1;
    while (gid < glyphs && r.ok) {
        if (format == 0) {
            info.cid_for_glyph[gid++] = static_cast<std::uint16_t>(r.u16(at));
            at += 2;
        } else if (format == 1 || format == 2) {
            const std::uint32_t first = r.u16(at);
            const std::uint32_t left = format == 1 ? r.u8(at + 2) : r.u16(at + 2);
            at += format == 1 ? 3 : 4;
            // A range gives left + 1 consecutive CIDs: first 5 and left 2 give 5, 6, 7. The glyph
            // bound stops a range that runs past the last glyph.
            for (std::uint32_t i = 0; i <= left && gid < glyphs; ++i)
                info.cid_for_glyph[gid++] = static_cast<std::uint16_t>(first + i);
        } else {
            return std::nullopt;
        }
    }
    if (!r.ok) return std::nullopt;
    return info;
}

}  // namespace zelto
