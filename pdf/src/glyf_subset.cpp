// TrueType subsets from the glyph table: the glyphs copied in ascending order of their ids, the ids
// inside composites renumbered, loca, metrics and the header tables rewritten for the new count.
#include "glyf_subset.hpp"

#include <algorithm>

namespace zelto {

namespace {

// Builds a smaller TrueType file out of a face's own tables, given the glyphs that pages use. The
// work runs in passes: check the tables, follow composites to find the full set of glyphs, measure
// and sum the new glyph table, build the other tables, then write the directory and the tables to
// the sink. The glyph table is generated a second time while writing, so both passes must yield
// the same bytes. The big-endian helpers do no bounds checks; their callers make sure that the
// bytes exist.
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
        // Each component has flags and a glyph id, two bytes each, then its arguments and an
        // optional transform. With flags 0x0021 (word arguments, more to come) at 10, the id
        // stands at 12 and the next component starts at 18.
        p += 4 + ((flags & kArgsAreWords) ? 4 : 2);
        if (flags & kScale) p += 2;
        else if (flags & kXYScale) p += 4;
        else if (flags & kTwoByTwo) p += 8;
        if (p > glyph.size()) return std::nullopt;
        if (!(flags & kMoreComponents)) return at;
    }
}

// Looks up glyphs through loca. The id must be below `count` and loca must hold count + 1 entries,
// which pdf_glyf_subset checks before the first lookup.
struct Glyphs {
    std::string_view glyf, loca;
    bool long_loca = false;
    std::uint32_t count = 0;

    // The glyph's bytes; none when loca points outside the glyph table.
    std::optional<std::string_view> bytes(std::uint32_t id) const {
        std::size_t from = 0, to = 0;
        // A glyph ends where the next one starts, so two entries are read. Short entries hold half
        // the byte offset and are doubled.
        if (long_loca) from = rd32(loca, 4 * std::size_t{id}), to = rd32(loca, 4 * std::size_t{id} + 4);
        else from = 2 * std::size_t{rd16(loca, 2 * std::size_t{id})}, to = 2 * std::size_t{rd16(loca, 2 * std::size_t{id} + 2)};
        if (from > to || to > glyf.size()) return std::nullopt;
        return glyf.substr(from, to - from);
    }
};


// The sum of a table's big-endian words, its last padded with zeros, taken as its bytes come.
struct Checksum {
    // The running state lets a word span two calls to add, so glyphs whose length is not a
    // multiple of four still sum as one continuous table.
    std::uint32_t sum = 0, word = 0;
    std::size_t size = 0;
    void add(std::string_view bytes) {
        for (char c : bytes) {
            word = word << 8 | static_cast<std::uint8_t>(c);
            if (++size % 4 == 0) sum += word, word = 0;
        }
    }
    // Shifts a partial last word up as if zeros followed: after two leftover bytes it moves left
    // by 16 bits.
    std::uint32_t total() const { return size % 4 ? sum + (word << (8 * (4 - size % 4))) : sum; }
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

std::optional<PdfGlyfSubset> pdf_glyf_subset(const PdfFaceTables& tables, const std::vector<std::uint16_t>& used,
                                             const PdfBytesSink& sink) {
    // These views, and those of the hinting tables below, are read until the last sink call, so
    // the bytes behind them must stay alive that long.
    const std::string_view head = tables("head"), hhea = tables("hhea"), hmtx = tables("hmtx"), maxp = tables("maxp");
    const std::string_view post = tables("post");
    if (head.size() < 54 || hhea.size() < 36 || maxp.size() < 6 || (!post.empty() && post.size() < 32)) return std::nullopt;
    Glyphs g{tables("glyf"), tables("loca"), rd16(head, 50) != 0, rd16(maxp, 4)};
    // loca has one entry more than there are glyphs, the last marking the end of the final glyph.
    if (g.count == 0 || g.loca.size() < (g.long_loca ? 4u : 2u) * (std::size_t{g.count} + 1)) return std::nullopt;
    const std::uint32_t metrics = rd16(hhea, 34);
    if (metrics == 0 || metrics > g.count || hmtx.size() < 4 * std::size_t{metrics}) return std::nullopt;

    // Glyph 0, the used glyphs and, followed to any depth, the glyphs their composites place.
    std::vector<bool> kept(g.count, false);
    std::vector<std::uint16_t> todo{0};
    // Used ids beyond the face's glyph count are dropped quietly, while a composite that names
    // such an id fails the whole subset.
    for (std::uint16_t id : used)
        if (id < g.count) todo.push_back(id);
    PdfGlyfSubset out;
    while (!todo.empty()) {
        const std::uint16_t id = todo.back();
        todo.pop_back();
        // Skips duplicates, and also ends the walk when composites refer to each other in a
        // circle.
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
    // Needs the sorted list, and an id that is in it. The walk above has added each component, so
    // the lookup finds an exact match: with glyphs 0, 5 and 9, old id 9 becomes 2.
    const auto new_id = [&](std::uint32_t old) {
        return static_cast<std::uint32_t>(std::ranges::lower_bound(out.glyphs, old) - out.glyphs.begin());
    };
    const std::size_t n = out.glyphs.size();

    // A glyph as the subset holds it: its components renumbered, padded to an even length.
    std::string glyph;
    // Returns a reference to one shared buffer, which the next call overwrites. The optionals are
    // dereferenced unchecked because the walk has already read these same glyphs successfully.
    const auto subset_glyph = [&](std::uint16_t id) -> const std::string& {
        const std::string_view bytes = *g.bytes(id);
        glyph.assign(bytes);
        const auto components = component_ids(bytes);
        for (std::size_t at : *components) wr16(glyph, at, new_id(rd16(bytes, at)));
        // Short loca entries store halved offsets, so each glyph has to start at an even one.
        if (glyph.size() % 2) glyph += '\0';
        return glyph;
    };
    // The glyph table is made twice, glyph by glyph, for its checksum and for the file: never held whole.
    std::vector<std::uint32_t> offsets{0};
    Checksum glyf_sum;
    for (std::uint16_t id : out.glyphs) {
        glyf_sum.add(subset_glyph(id));
        offsets.push_back(offsets.back() + static_cast<std::uint32_t>(glyph.size()));
    }
    // Short entries reach 65535 * 2 = 131070 bytes; a larger glyph table needs the long format.
    // The flag written into head must agree with this choice.
    const bool long_loca = offsets.back() / 2 > 0xFFFF;
    std::string loca;
    for (std::uint32_t at : offsets) {
        if (long_loca) put32(loca, at);
        else put16(loca, at / 2);
    }
    std::vector<std::uint32_t>().swap(offsets);
    std::string new_hmtx;
    for (std::uint16_t id : out.glyphs) {
        // Glyphs past the full metrics have just a side bearing, stored after them. With 3 full
        // metrics, glyph 1 has its bearing at 6 and glyph 5 at 12 + 2 * 2 = 16.
        const std::size_t lsb_at = id < metrics ? 4 * std::size_t{id} + 2 : 4 * std::size_t{metrics} + 2 * std::size_t{id - metrics};
        // Those later glyphs share the last full metric's advance. The subset writes a full pair
        // for each glyph, which is why hhea's metric count becomes n.
        put16(new_hmtx, rd16(hmtx, 4 * std::size_t{std::min<std::uint32_t>(id, metrics - 1)}));
        put16(new_hmtx, lsb_at + 2 <= hmtx.size() ? rd16(hmtx, lsb_at) : 0);
    }
    std::string new_head(head), new_hhea(hhea), new_maxp(maxp), new_post;
    // The adjustment field must be zero while head and the file are summed; its final value is set
    // once the directory is known.
    wr32(new_head, 8, 0);
    wr16(new_head, 50, long_loca ? 1 : 0);
    wr16(new_hhea, 34, static_cast<std::uint32_t>(n));
    wr16(new_maxp, 4, static_cast<std::uint32_t>(n));
    if (!post.empty()) {
        // Version 3: no glyph names, which the pages never use.
        new_post.assign(post.substr(0, 32));
        wr32(new_post, 0, 0x00030000);
    }

    struct Table {
        const char* tag;
        std::string_view bytes;  // empty for the glyph table, which is written glyph by glyph
        std::size_t size;
        std::uint32_t sum;
    };
    std::vector<Table> layout;
    const auto add = [&](const char* tag, std::string_view bytes) {
        if (!bytes.empty()) layout.push_back(Table{tag, bytes, bytes.size(), checksum(bytes)});
    };
    // In the order of their tags, as the directory lists them.
    add("cvt ", tables("cvt "));
    add("fpgm", tables("fpgm"));
    // Added directly because its bytes are not held in memory, and `add` would drop an empty view.
    layout.push_back(Table{"glyf", {}, glyf_sum.size, glyf_sum.total()});
    add("head", new_head);
    add("hhea", new_hhea);
    add("hmtx", new_hmtx);
    add("loca", loca);
    add("maxp", new_maxp);
    add("post", new_post);
    add("prep", tables("prep"));

    std::string directory;
    const auto tables_n = static_cast<std::uint32_t>(layout.size());
    // The header's search fields come from the largest power of two within the table count. Ten
    // tables give 8 and 3, so the fields are 128, 3 and 32.
    std::uint32_t power = 1, log2 = 0;
    while (power * 2 <= tables_n) power *= 2, ++log2;
    put32(directory, 0x00010000);
    put16(directory, tables_n);
    put16(directory, power * 16);
    put16(directory, log2);
    put16(directory, tables_n * 16 - power * 16);
    std::size_t at = 12 + 16 * layout.size();
    std::uint32_t file_sum = 0;
    for (const Table& t : layout) {
        directory.append(t.tag, 4);
        put32(directory, t.sum);
        put32(directory, static_cast<std::uint32_t>(at));
        put32(directory, static_cast<std::uint32_t>(t.size));
        // The directory records the unpadded size, but the next table starts at a multiple of
        // four: a size of 5 takes up 8 bytes.
        at += (t.size + 3) / 4 * 4;
        file_sum += t.sum;
    }
    out.size = at;
    // Since the directory and all tables start on four-byte boundaries, adding their separate sums
    // gives the sum of the whole file.
    file_sum += checksum(directory);
    // Patches new_head in place without resizing it, so the view held in `layout` stays valid and
    // shows the new value when written. The directory keeps head's sum as taken with a zero here.
    wr32(new_head, 8, 0xB1B0AFBAu - file_sum);

    // Each return without a subset lies above this point, so the sink receives either nothing or
    // the whole file.
    sink(directory);
    constexpr char kZeros[4] = {0, 0, 0, 0};
    for (const Table& t : layout) {
        if (std::string_view(t.tag, 4) == "glyf")
            for (std::uint16_t id : out.glyphs) sink(subset_glyph(id));
        else sink(t.bytes);
        if (t.size % 4) sink(std::string_view(kZeros, 4 - t.size % 4));
    }
    return out;
}

}  // namespace zelto
