// TrueType subsets from the glyph table: the glyphs copied in ascending order of their ids, the ids
// inside composites renumbered, loca, metrics and the header tables rewritten for the new count.
#include "glyf_subset.hpp"

#include <algorithm>
#include <array>

namespace zelto {

namespace {

std::uint32_t rd16(std::string_view t, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(t[at])) << 8 | static_cast<std::uint8_t>(t[at + 1]);
}
std::uint32_t rd32(std::string_view t, std::size_t at) { return rd16(t, at) << 16 | rd16(t, at + 2); }
void wr16(std::string& out, std::size_t at, std::uint32_t v) {
    out[at] = static_cast<char>(v >> 8 & 0xFF);
    out[at + 1] = static_cast<char>(v & 0xFF);
}
void wr32(std::string& out, std::size_t at, std::uint32_t v) {
    wr16(out, at, v >> 16);
    wr16(out, at + 2, v & 0xFFFF);
}
void put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v >> 8 & 0xFF);
    out += static_cast<char>(v & 0xFF);
}
void put32(std::string& out, std::uint32_t v) {
    put16(out, v >> 16);
    put16(out, v & 0xFFFF);
}

constexpr std::uint32_t kArgsAreWords = 0x0001;
constexpr std::uint32_t kScale = 0x0008;
constexpr std::uint32_t kMoreComponents = 0x0020;
constexpr std::uint32_t kXYScale = 0x0040;
constexpr std::uint32_t kTwoByTwo = 0x0080;

// Where each component's glyph id stands in a composite glyph's bytes; none when they run past its end.
std::optional<std::vector<std::size_t>> component_ids(std::string_view glyph) {
    std::vector<std::size_t> at;
    if (glyph.size() < 10 || static_cast<std::int16_t>(rd16(glyph, 0)) >= 0) return at;
    std::size_t p = 10;
    for (;;) {
        if (p + 4 > glyph.size()) return std::nullopt;
        const std::uint32_t flags = rd16(glyph, p);
        at.push_back(p + 2);
        p += 4 + ((flags & kArgsAreWords) ? 4 : 2);
        if (flags & kScale) p += 2;
        else if (flags & kXYScale) p += 4;
        else if (flags & kTwoByTwo) p += 8;
        if (p > glyph.size()) return std::nullopt;
        if (!(flags & kMoreComponents)) return at;
    }
}

struct Glyphs {
    std::string_view glyf, loca;
    bool long_loca = false;
    std::uint32_t count = 0;

    // The glyph's bytes; none when loca points outside the glyph table.
    std::optional<std::string_view> bytes(std::uint32_t id) const {
        std::size_t from = 0, to = 0;
        if (long_loca) from = rd32(loca, 4 * std::size_t{id}), to = rd32(loca, 4 * std::size_t{id} + 4);
        else from = 2 * std::size_t{rd16(loca, 2 * std::size_t{id})}, to = 2 * std::size_t{rd16(loca, 2 * std::size_t{id} + 2)};
        if (from > to || to > glyf.size()) return std::nullopt;
        return glyf.substr(from, to - from);
    }
};

struct Table {
    std::array<char, 4> tag;
    std::size_t at = 0, size = 0;
};

std::uint32_t checksum(std::string_view bytes) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k)
            word = word << 8 | (i + k < bytes.size() ? static_cast<std::uint8_t>(bytes[i + k]) : 0u);
        sum += word;
    }
    return sum;
}

}  // namespace

std::optional<PdfGlyfSubset> pdf_glyf_subset(const PdfFaceTables& tables, const std::vector<std::uint16_t>& used) {
    const std::string_view head = tables("head"), hhea = tables("hhea"), hmtx = tables("hmtx"), maxp = tables("maxp");
    const std::string_view post = tables("post");
    if (head.size() < 54 || hhea.size() < 36 || maxp.size() < 6 || (!post.empty() && post.size() < 32)) return std::nullopt;
    Glyphs g{tables("glyf"), tables("loca"), rd16(head, 50) != 0, rd16(maxp, 4)};
    if (g.count == 0 || g.loca.size() < (g.long_loca ? 4u : 2u) * (std::size_t{g.count} + 1)) return std::nullopt;
    const std::uint32_t metrics = rd16(hhea, 34);
    if (metrics == 0 || metrics > g.count || hmtx.size() < 4 * std::size_t{metrics}) return std::nullopt;

    // Glyph 0, the used glyphs and, followed to any depth, the glyphs their composites place.
    std::vector<bool> kept(g.count, false);
    std::vector<std::uint16_t> todo{0};
    for (std::uint16_t id : used)
        if (id < g.count) todo.push_back(id);
    PdfGlyfSubset out;
    while (!todo.empty()) {
        const std::uint16_t id = todo.back();
        todo.pop_back();
        if (kept[id]) continue;
        kept[id] = true;
        out.glyphs.push_back(id);
        const auto bytes = g.bytes(id);
        if (!bytes) return std::nullopt;
        const auto components = component_ids(*bytes);
        if (!components) return std::nullopt;
        for (std::size_t at : *components) {
            const std::uint32_t part = rd16(*bytes, at);
            if (part >= g.count) return std::nullopt;
            if (!kept[part]) todo.push_back(static_cast<std::uint16_t>(part));
        }
    }
    std::vector<bool>().swap(kept);
    std::ranges::sort(out.glyphs);
    const auto new_id = [&](std::uint32_t old) {
        return static_cast<std::uint32_t>(std::ranges::lower_bound(out.glyphs, old) - out.glyphs.begin());
    };
    const std::size_t n = out.glyphs.size();

    std::size_t glyf_size = 0;
    for (std::uint16_t id : out.glyphs) glyf_size += (g.bytes(id)->size() + 1) / 2 * 2;
    const bool long_loca = glyf_size / 2 > 0xFFFF;
    const std::size_t loca_size = (long_loca ? 4 : 2) * (n + 1);

    std::vector<Table> layout;
    const auto add = [&](const char* tag, std::size_t size) {
        if (size > 0) layout.push_back(Table{{tag[0], tag[1], tag[2], tag[3]}, 0, size});
    };
    // In the order of their tags, as the directory lists them.
    const std::string_view cvt = tables("cvt "), fpgm = tables("fpgm"), prep = tables("prep");
    add("cvt ", cvt.size());
    add("fpgm", fpgm.size());
    add("glyf", glyf_size);
    add("head", head.size());
    add("hhea", hhea.size());
    add("hmtx", 4 * n);
    add("loca", loca_size);
    add("maxp", maxp.size());
    add("post", post.empty() ? 0 : 32);
    add("prep", prep.size());
    std::size_t total = 12 + 16 * layout.size();
    for (Table& t : layout) t.at = total, total += (t.size + 3) / 4 * 4;

    std::string& file = out.file;
    file.reserve(total);
    put32(file, 0x00010000);
    const auto tables_n = static_cast<std::uint32_t>(layout.size());
    std::uint32_t power = 1, log2 = 0;
    while (power * 2 <= tables_n) power *= 2, ++log2;
    put16(file, tables_n);
    put16(file, power * 16);
    put16(file, log2);
    put16(file, tables_n * 16 - power * 16);
    file.resize(total, '\0');
    std::size_t head_at = 0;
    for (const Table& t : layout) {
        const std::string_view tag(t.tag.data(), 4);
        std::size_t p = t.at;
        const auto copy = [&](std::string_view bytes) {
            std::ranges::copy(bytes, file.begin() + static_cast<std::ptrdiff_t>(p));
            p += bytes.size();
        };
        if (tag == "glyf") {
            std::size_t loca_at = std::ranges::find_if(layout, [](const Table& l) { return std::string_view(l.tag.data(), 4) == "loca"; })->at;
            for (std::size_t i = 0; i <= n; ++i) {
                const std::size_t offset = p - t.at;
                if (long_loca) wr32(file, loca_at + 4 * i, static_cast<std::uint32_t>(offset));
                else wr16(file, loca_at + 2 * i, static_cast<std::uint32_t>(offset / 2));
                if (i == n) break;
                const std::string_view bytes = *g.bytes(out.glyphs[i]);
                const std::size_t start = p;
                copy(bytes);
                const auto components = component_ids(bytes);
                for (std::size_t at : *components) wr16(file, start + at, new_id(rd16(bytes, at)));
                p = start + (bytes.size() + 1) / 2 * 2;
            }
        } else if (tag == "hmtx") {
            for (std::uint16_t id : out.glyphs) {
                const std::uint32_t advance = rd16(hmtx, 4 * std::size_t{std::min<std::uint32_t>(id, metrics - 1)});
                const std::size_t lsb_at = id < metrics ? 4 * std::size_t{id} + 2 : 4 * std::size_t{metrics} + 2 * std::size_t{id - metrics};
                wr16(file, p, advance);
                wr16(file, p + 2, lsb_at + 2 <= hmtx.size() ? rd16(hmtx, lsb_at) : 0);
                p += 4;
            }
        } else if (tag == "loca") {
            // Written with the glyphs.
        } else if (tag == "head") {
            head_at = p;
            copy(head);
            wr32(file, head_at + 8, 0);
            wr16(file, head_at + 50, long_loca ? 1 : 0);
        } else if (tag == "hhea") {
            copy(hhea);
            wr16(file, t.at + 34, static_cast<std::uint32_t>(n));
        } else if (tag == "maxp") {
            copy(maxp);
            wr16(file, t.at + 4, static_cast<std::uint32_t>(n));
        } else if (tag == "post") {
            // Version 3: no glyph names, which the pages never use.
            copy(post.substr(0, 32));
            wr32(file, t.at, 0x00030000);
        } else {
            copy(tag == "cvt " ? cvt : tag == "fpgm" ? fpgm : prep);
        }
    }
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const Table& t = layout[i];
        const std::size_t rec = 12 + 16 * i;
        std::ranges::copy(t.tag, file.begin() + static_cast<std::ptrdiff_t>(rec));
        wr32(file, rec + 4, checksum(std::string_view(file).substr(t.at, t.size)));
        wr32(file, rec + 8, static_cast<std::uint32_t>(t.at));
        wr32(file, rec + 12, static_cast<std::uint32_t>(t.size));
    }
    wr32(file, head_at + 8, 0xB1B0AFBAu - checksum(file));
    return out;
}

}  // namespace zelto
