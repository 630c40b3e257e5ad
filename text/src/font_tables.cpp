/*
 * Reads the raw name, fvar and GSUB tables of a font and wraps font bytes as HarfBuzz faces. Table
 * data is reached through TableBytes, which holds a blob reference while a span over it is parsed.
 * The parsers check sizes before reading and answer damaged input with an empty or partial result,
 * not an error. parse_fvar yields raw records, which face_axis then validates, converts to doubles
 * and labels through face_name_string.
 */
#include "font_tables.hpp"

#include <algorithm>
#include <cmath>

#include "zelto/text/utf8.hpp"

namespace zelto::detail {
namespace {

// Mac Roman bytes 0x80..0xFF.
constexpr char16_t kMacRoman[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7};

enum class Lang { en_us, en, undetermined, other };

struct NameRecord {
    std::uint16_t platform, encoding, language, name_id, length, offset;
};

// Unicode-platform records are UTF-16; Windows symbol, BMP and full repertoire too; Mac Roman is 8-bit.
bool decodable(const NameRecord& r) {
    if (r.platform == 0) return true;
    if (r.platform == 3) return r.encoding == 0 || r.encoding == 1 || r.encoding == 10;
    if (r.platform == 1) return r.encoding == 0;
    return false;
}

// Unicode-platform records fall to undetermined because their language field is not consulted;
// they rank below English and above other languages.
Lang language_of(const NameRecord& r) {
    if (r.platform == 3) {
        if (r.language == 0x0409) return Lang::en_us;
        return Lang::other;
    }
    if (r.platform == 1) return r.language == 0 ? Lang::en : Lang::other;
    return Lang::undetermined;
}

std::string decode_name(std::span<const std::uint8_t> s, const NameRecord& r) {
    std::string out;
    if (r.platform == 1) {
        for (std::uint8_t b : s) text_utf8_append(out, b < 0x80 ? char32_t(b) : char32_t(kMacRoman[b - 0x80]));
        return out;
    }
    // Steps over big-endian 16-bit units; a trailing odd byte is ignored.
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        char32_t u = be16(s, i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < s.size()) {
            char32_t lo = be16(s, i + 2);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600. The extra step of 2 skips the low half. A high surrogate without a low
                // one after it is passed on as it stands.
                u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
                i += 2;
            }
        }
        text_utf8_append(out, u);
    }
    return out;
}

std::string trim(std::string s) {
    auto is_ws = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    std::size_t a = 0, b = s.size();
    while (a < b && is_ws(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && is_ws(static_cast<unsigned char>(s[b - 1]))) --b;
    // Unicode white space that fonts use as padding: no-break space and ideographic space.
    auto strip = [&](std::string_view w) {
        bool again = true;
        while (again) {
            again = false;
            // The length test uses the current a and b, so a string made up only of padding
            // shrinks to empty without the two ends crossing.
            if (b - a >= w.size() && std::string_view(s).substr(a, w.size()) == w) { a += w.size(); again = true; }
            if (b - a >= w.size() && std::string_view(s).substr(b - w.size(), w.size()) == w) { b -= w.size(); again = true; }
        }
    };
    strip("\xC2\xA0");
    strip("\xE3\x80\x80");
    while (a < b && is_ws(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && is_ws(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

}  // namespace

// HarfBuzz returns an empty blob for an absent table, so data_ stays empty and the parsers' size
// checks handle that case. The span points into the blob and must not outlive this object.
TableBytes::TableBytes(hb_face_t* face, std::uint32_t tag) : blob_(hb_face_reference_table(face, tag)) {
    unsigned len = 0;
    const char* d = hb_blob_get_data(blob_, &len);
    if (d && len) data_ = {reinterpret_cast<const std::uint8_t*>(d), len};
}
TableBytes::~TableBytes() { hb_blob_destroy(blob_); }

std::shared_ptr<hb_face_t> hb_face_from_bytes(const FontBytes& bytes, std::uint32_t index) {
    if (!bytes || bytes->empty()) return nullptr;
    // The blob borrows the bytes without copying them, so it carries its own heap copy of the
    // handle. HarfBuzz runs the callback to delete that copy once the blob is released.
    auto* keep = new FontBytes(bytes);
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>((*bytes).data()),
                                     static_cast<unsigned>(bytes->size()), HB_MEMORY_MODE_READONLY, keep,
                                     [](void* p) { delete static_cast<FontBytes*>(p); });
    hb_face_t* face = hb_face_create(blob, index);
    // The face holds its own reference to the blob, so dropping the local one leaves the face as
    // its owner.
    hb_blob_destroy(blob);
    hb_face_make_immutable(face);
    return std::shared_ptr<hb_face_t>(face, hb_face_destroy);
}

// Unlike hb_face_from_bytes, nothing here keeps the bytes alive: the caller must hold them for as
// long as the face, or any blob taken from it, is in use. An empty span still gives a non-null
// face.
std::shared_ptr<hb_face_t> hb_face_from_span(std::span<const std::uint8_t> bytes, std::uint32_t index) {
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned>(bytes.size()),
                                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, index);
    hb_blob_destroy(blob);
    return std::shared_ptr<hb_face_t>(face, hb_face_destroy);
}

std::uint32_t font_file_face_count(std::span<const std::uint8_t> b) {
    if (b.size() < 12) return 0;
    std::uint32_t tag = be32(b, 0);
    if (tag == text_tag("ttcf")) {
        // A collection has a 12-byte header followed by one 4-byte offset per face. The count is
        // capped at 64 before the size check, so two faces need 20 bytes and a larger claimed
        // count needs only 268.
        std::uint32_t n = std::min<std::uint32_t>(be32(b, 8), 64);
        if (b.size() < 12 + 4ull * n) return 0;
        return n;
    }
    if (tag == 0x00010000 || tag == text_tag("OTTO") || tag == text_tag("true") || tag == text_tag("typ1"))
        return 1;
    return 0;
}

bool face_has_table(hb_face_t* face, std::uint32_t tag) {
    // The first call only asks for the number of tags; the second fills the vector and sets count
    // to the number written.
    unsigned total = hb_face_get_table_tags(face, 0, nullptr, nullptr);
    std::vector<hb_tag_t> tags(total);
    unsigned count = total;
    hb_face_get_table_tags(face, 0, &count, tags.data());
    return std::find(tags.begin(), tags.begin() + count, tag) != tags.begin() + count;
}

bool face_has_outlines(hb_face_t* face) {
    return face_has_table(face, text_tag("glyf")) || face_has_table(face, text_tag("CFF ")) ||
           face_has_table(face, text_tag("CFF2"));
}

// Scans for the best-ranked decodable record with this ID and then decodes that one alone. If its
// offset lies outside the table or its text trims to nothing, the result is nullopt, with no
// second choice tried.
std::optional<std::string> face_name_string(hb_face_t* face, std::uint16_t name_id) {
    TableBytes t(face, text_tag("name"));
    auto d = t.data();
    if (d.size() < 6) return std::nullopt;
    std::uint16_t count = be16(d, 2);
    std::size_t storage = be16(d, 4);
    std::optional<NameRecord> best;
    int best_rank = 4;  // 0 en-US, 1 en, 2 undetermined, 3 any
    for (std::size_t i = 0; i < count; ++i) {
        // Records of 12 bytes follow a 6-byte header, so record 2 starts at 30. A table cut short
        // ends the scan but keeps the best record found so far.
        std::size_t at = 6 + 12 * i;
        if (at + 12 > d.size()) break;
        NameRecord r{be16(d, at), be16(d, at + 2), be16(d, at + 4), be16(d, at + 6), be16(d, at + 8), be16(d, at + 10)};
        if (r.name_id != name_id || !decodable(r)) continue;
        int rank = 3;
        switch (language_of(r)) {
            case Lang::en_us: rank = 0; break;
            case Lang::en: rank = 1; break;
            case Lang::undetermined: rank = 2; break;
            case Lang::other: rank = 3; break;
        }
        // Starting from 4 lets a record of any rank be taken, and the strict comparison keeps the
        // first among equals. Rank 0 cannot be beaten, so the scan stops there.
        if (rank < best_rank) {
            best = r;
            best_rank = rank;
            if (rank == 0) break;
        }
    }
    if (!best) return std::nullopt;
    std::size_t from = storage + best->offset;
    if (from > d.size()) return std::nullopt;
    // A length running past the table is cut to the bytes that exist; the check above keeps this
    // subtraction from wrapping.
    std::size_t len = std::min<std::size_t>(best->length, d.size() - from);
    std::string s = trim(decode_name(d.subspan(from, len), *best));
    if (s.empty()) return std::nullopt;
    return s;
}

// Damage is treated unevenly: a truncated axis record discards everything, since instance
// coordinates depend on the full axis list, while a truncated instance is merely skipped.
FvarTable parse_fvar(std::span<const std::uint8_t> t) {
    FvarTable out;
    if (t.size() < 16) return out;
    std::size_t axes_at = be16(t, 4);
    std::size_t axis_count = be16(t, 8);
    std::size_t axis_size = be16(t, 10);
    std::size_t inst_count = be16(t, 12);
    std::size_t inst_size = be16(t, 14);
    if (axes_at == 0 || axis_size < 20) return out;
    for (std::size_t i = 0; i < axis_count; ++i) {
        // Steps by the size stated in the table, not by 20, so longer records still line up.
        std::size_t at = axes_at + i * axis_size;
        if (at + 20 > t.size()) return FvarTable{};  // a missing axis record: no usable axes
        FvarAxisRecord r;
        for (int k = 0; k < 4; ++k) r.tag[k] = t[at + k];
        r.min = static_cast<std::int32_t>(be32(t, at + 4));
        r.def = static_cast<std::int32_t>(be32(t, at + 8));
        r.max = static_cast<std::int32_t>(be32(t, at + 12));
        r.flags = be16(t, at + 16);
        r.name_id = be16(t, at + 18);
        out.axes.push_back(r);
    }
    std::size_t inst_at = axes_at + axis_count * axis_size;
    for (std::size_t i = 0; i < inst_count && out.instances.size() < 512; ++i) {
        std::size_t at = inst_at + i * inst_size;
        if (inst_size < 4 || at + inst_size > t.size()) continue;
        FvarInstanceRecord r;
        r.name_id = be16(t, at);
        // An instance holds 4 bytes, then 4 per axis, and may end with a 2-byte name ID. With two
        // axes, sizes 12 and 14 both give 2 coordinates, the division dropping the extra bytes.
        std::size_t n = std::min(axis_count, (inst_size - 4) / 4);
        for (std::size_t k = 0; k < n; ++k) r.coords.push_back(static_cast<std::int32_t>(be32(t, at + 4 + 4 * k)));
        out.instances.push_back(std::move(r));
    }
    return out;
}

std::string standard_axis_name(std::string_view tag) {
    if (tag == "wght") return "Weight";
    if (tag == "wdth") return "Width";
    if (tag == "slnt") return "Slant";
    if (tag == "ital") return "Italic";
    if (tag == "opsz") return "Optical size";
    return std::string(tag);
}

// Rejects an axis whose tag is not printable ASCII or whose range is reversed. Axes that pass have
// a four-character tag and min <= default <= max, which later clamping to the range relies on.
std::optional<FontAxis> face_axis(hb_face_t* face, const FvarAxisRecord& rec) {
    for (auto b : rec.tag)
        if (b < 0x20 || b > 0x7E) return std::nullopt;
    // 16.16 fixed point: 6553600 / 65536 is 100.
    auto fixed = [](std::int32_t v) { return static_cast<double>(static_cast<float>(v / 65536.0)); };
    FontAxis a;
    a.tag.assign(rec.tag.begin(), rec.tag.end());
    a.min = fixed(rec.min);
    a.default_value = fixed(rec.def);
    a.max = fixed(rec.max);
    if (!std::isfinite(a.min) || !std::isfinite(a.default_value) || !std::isfinite(a.max) || a.min > a.max)
        return std::nullopt;
    a.default_value = std::clamp(a.default_value, a.min, a.max);
    auto name = face ? face_name_string(face, rec.name_id) : std::nullopt;
    a.name = name ? *name : standard_axis_name(a.tag);
    a.hidden = (rec.flags & 1) != 0;
    return a;
}

// Each feature record is a 4-byte tag and a 2-byte offset, of which only the tag is read. A
// truncated list gives the tags read up to that point.
std::vector<std::uint32_t> parse_gsub_feature_tags(std::span<const std::uint8_t> g) {
    std::vector<std::uint32_t> out;
    if (g.size() < 10) return out;
    std::size_t list = be16(g, 6);
    if (list == 0 || list + 2 > g.size()) return out;
    std::size_t count = be16(g, list);
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t at = list + 2 + 6 * i;
        if (at + 4 > g.size()) break;
        out.push_back(be32(g, at));
    }
    // The same tag can occur in many records, for instance once per script; sorting puts the
    // copies side by side so that unique can remove them.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace zelto::detail
