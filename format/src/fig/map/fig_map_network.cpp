// Vector networks from their blobs, scaled to the layer, with the caps of their open ends.
#include <cmath>
#include <cstring>
#include <map>

#include "zelto/format/fig/fig_map_parts.hpp"

namespace zelto {

namespace {

// Reads little-endian words from a blob; every read is checked against the end.
class BlobReader {
public:
    // Keeps a view, not a copy, so the blob has to outlive the reader.
    explicit BlobReader(std::span<const std::uint8_t> b) : b_(b) {}
    // Cannot wrap below zero, as at_ moves forward only after a check that the bytes are there.
    std::size_t left() const { return b_.size() - at_; }
    bool u32(std::uint32_t& out) {
        if (left() < 4) return false;
        // The bytes 1, 2, 0, 0 give 1 + 2 * 256 = 513. Each byte is widened to unsigned before the
        // shift, since a high byte shifted by 24 as a signed int could overflow.
        out = std::uint32_t(b_[at_]) | std::uint32_t(b_[at_ + 1]) << 8 | std::uint32_t(b_[at_ + 2]) << 16 |
              std::uint32_t(b_[at_ + 3]) << 24;
        at_ += 4;
        return true;
    }
    // Also fails on infinity and NaN, which keeps every coordinate in a decoded network finite.
    // memcpy reinterprets the bits without breaking the aliasing rules.
    bool f32(double& out) {
        std::uint32_t bits;
        if (!u32(bits)) return false;
        float v;
        std::memcpy(&v, &bits, 4);
        out = v;
        return std::isfinite(v);
    }

private:
    std::span<const std::uint8_t> b_;
    std::size_t at_ = 0;
};

// A fresh network with just the flag set, so that nothing read before the damage was found gets
// out.
FigNetwork damaged_network() {
    FigNetwork n;
    n.damaged = true;
    return n;
}

// Several layers may name the same blob, which is decoded once. A damaged result is cached as well
// and not tried again. The caller must have checked the index against the number of blobs.
const FigNetwork& cached_network(FigMapContext& ctx, std::uint64_t index) {
    auto it = ctx.network_cache.find(index);
    if (it == ctx.network_cache.end()) it = ctx.network_cache.emplace(index, fig_network_blob(ctx.index().blobs[index])).first;
    return it->second;
}

// The node's fills field holds the number of a paint list in import_records, not the paints
// themselves. A field of another kind, or a number without a list, counts as no fill.
bool has_visible_fill(const FigMapContext& ctx, FigOut node) {
    const FlatJson& t = node.tree();
    const FlatRef fills = node.find("fills");
    if (fills == kFlatNone || t.node(fills).kind != FlatKind::unsigned_integer) return false;
    const auto list = ctx.import_records.paint_list(t.node(fills).unsigned_integer);
    if (!list) return false;
    // A paint that says nothing about its visibility is visible.
    for (const RestPaintRecord& p : *list)
        if (p.visible.value_or(true)) return true;
    return false;
}

// Maps style ids to the overrides that points and regions refer to. An entry without a readable id
// is skipped, and of two with one id the later stands. The values point into the message.
std::map<std::uint64_t, const KiwiValue*> style_overrides(const KiwiValue* vector_data) {
    std::map<std::uint64_t, const KiwiValue*> out;
    const KiwiValue* table = vector_data->find("styleOverrideTable");
    if (!table || !table->is(KiwiValue::Kind::Array)) return out;
    for (const KiwiValue& e : table->items()) {
        if (!e.is(KiwiValue::Kind::Object)) continue;
        if (const auto id = fig_u64(e.find("styleID"))) out[*id] = &e;
    }
    return out;
}

const KiwiValue* override_of(const std::map<std::uint64_t, const KiwiValue*>& table, std::uint32_t style) {
    // Style 0 means no override, even if the table has an entry with that id.
    if (style == 0) return nullptr;
    const auto it = table.find(style);
    return it == table.end() ? nullptr : it->second;
}

// Unknown or missing text gives no value, which leaves the vertex's mirroring unset. The override
// passed in must not be null.
std::optional<HandleMirroring> mirror_of(const KiwiValue* o) {
    const auto t = fig_text(o->find("handleMirroring"));
    if (t == "NONE") return HandleMirroring::none;
    if (t == "ANGLE") return HandleMirroring::angle;
    if (t == "ANGLE_AND_LENGTH") return HandleMirroring::angleAndLength;
    return std::nullopt;
}

void map_open_end_caps(FigOut node, FigLayerStack stack, const FigNetwork& n,
                       const std::map<std::uint64_t, const KiwiValue*>& table) {
    // Counts the segment ends that meet at each vertex; an open end has exactly one. The path
    // 0-1-2 gives 1, 2, 1, so vertices 0 and 2 are open, while a closed triangle gives 2
    // throughout and the function returns early.
    std::vector<std::uint32_t> ends(n.vertices.size(), 0);
    for (const auto& s : n.segments) {
        ++ends[s.a];
        ++ends[s.b];
    }
    // With more than two open ends, only the lowest and highest numbered are used. With a single
    // one, both caps come from the same vertex.
    std::optional<std::size_t> first, last;
    for (std::size_t i = 0; i < ends.size(); ++i) {
        if (ends[i] != 1) continue;
        if (!first) first = i;
        last = i;
    }
    if (!first) return;
    auto own_cap = [&](std::size_t v) -> std::optional<std::string_view> {
        const KiwiValue* o = override_of(table, n.vertices[v].style);
        return o ? fig_text(o->find("strokeCap")) : std::nullopt;
    };
    const auto start = own_cap(*first);
    const auto finish = own_cap(*last);
    // When neither end has its own cap, the node's existing cap fields stay untouched.
    if (!start && !finish) return;
    // Fills in for an end without its own cap: with ARROW_LINES at the start, nothing at the
    // finish and ROUND on the layer, the node gets LINE_ARROW and ROUND.
    const std::string_view layer = fig_layer_text(stack, "strokeCap").value_or("NONE");
    node.replace("strokeCapStart", fig_map_cap(start.value_or(layer)));
    node.replace("strokeCapEnd", fig_map_cap(finish.value_or(layer)));
}

}  // namespace

// Two arrow names differ between the formats; other caps pass through unchanged.
std::string fig_map_cap(std::string_view cap) {
    return cap == "ARROW_LINES" ? std::string("LINE_ARROW") : cap == "ARROW_EQUILATERAL" ? std::string("TRIANGLE_ARROW") : std::string(cap);
}

// The blob holds three counts, then the vertices, segments and regions in turn. A short read, an
// excessive count or an index out of range rejects the whole network, so callers never see a
// partial one.
FigNetwork fig_network_blob(std::span<const std::uint8_t> blob) {
    BlobReader r(blob);
    std::uint32_t v_count, s_count, r_count;
    if (!r.u32(v_count) || !r.u32(s_count) || !r.u32(r_count)) return damaged_network();
    if (v_count > kFigMaxNetworkRecords || s_count > kFigMaxNetworkRecords || r_count > kFigMaxNetworkRecords) return damaged_network();
    // Four vertices, four segments and one region need at least 48 + 112 + 8 = 168 more bytes. A
    // region's 8 covers only its word and loop count; its loops are checked as they are read. The
    // 64-bit factors keep the products from wrapping.
    if (12ull * v_count + 28ull * s_count + 8ull * r_count > r.left()) return damaged_network();
    FigNetwork n;
    for (std::uint32_t i = 0; i < v_count; ++i) {
        FigNetwork::Vertex v;
        if (!r.u32(v.style) || !r.f32(v.x) || !r.f32(v.y)) return damaged_network();
        n.vertices.push_back(v);
    }
    for (std::uint32_t i = 0; i < s_count; ++i) {
        FigNetwork::Segment s;
        std::uint32_t style, a, b;
        // The read order is the file layout: each end's vertex number comes directly before its
        // own tangent.
        if (!r.u32(style) || !r.u32(a) || !r.f32(s.ta_x) || !r.f32(s.ta_y) || !r.u32(b) || !r.f32(s.tb_x) || !r.f32(s.tb_y)) {
            return damaged_network();
        }
        // Later code indexes the vertices by these numbers without checking again.
        if (a >= v_count || b >= v_count) return damaged_network();
        s.a = a;
        s.b = b;
        n.segments.push_back(s);
    }
    // Totals the loop entries over all regions, so that many loops, each within the limit, cannot
    // exceed it together.
    std::uint64_t entries = 0;
    for (std::uint32_t i = 0; i < r_count; ++i) {
        FigNetwork::Region region;
        std::uint32_t word, loops;
        if (!r.u32(word) || !r.u32(loops)) return damaged_network();
        if (loops > kFigMaxNetworkRecords || 4ull * loops > r.left()) return damaged_network();
        // The lowest bit is the winding rule and the rest is the style: a word of 7 means non-zero
        // with style 3.
        region.non_zero = (word & 1u) != 0;
        region.style = word >> 1;
        for (std::uint32_t l = 0; l < loops; ++l) {
            std::uint32_t k;
            if (!r.u32(k)) return damaged_network();
            entries += k;
            // Has to come before the reserve, which would otherwise take its size from an
            // unchecked count.
            if (k > kFigMaxNetworkRecords || 4ull * k > r.left() || entries > kFigMaxNetworkRecords) return damaged_network();
            std::vector<std::uint64_t> loop;
            loop.reserve(k);
            for (std::uint32_t j = 0; j < k; ++j) {
                std::uint32_t index;
                if (!r.u32(index) || index >= s_count) return damaged_network();
                loop.push_back(index);
            }
            region.loops.push_back(std::move(loop));
        }
        n.regions.push_back(std::move(region));
    }
    return n;
}

// The ratio of the layer's size to the size the network was drawn in, for one axis: 200 over 100
// gives 2, so a coordinate of 30 becomes 60. A missing, zero or tiny divisor, or a quotient that
// is not finite, gives 1 and leaves the coordinates as they are.
double fig_network_scale(FigLayerStack stack, const KiwiValue* vector_data, char axis) {
    const std::string_view name(&axis, 1);
    const KiwiValue* size = fig_layer_field(stack, "size");
    const auto want = size && size->is(KiwiValue::Kind::Object) ? fig_number(size->find(name)) : std::nullopt;
    const KiwiValue* normal = vector_data && vector_data->is(KiwiValue::Kind::Object) ? vector_data->find("normalizedSize") : nullptr;
    const auto given = normal && normal->is(KiwiValue::Kind::Object) ? fig_number(normal->find(name)) : std::nullopt;
    if (!want || !given || *given <= 1e-9) return 1.0;
    const double q = *want / *given;
    return std::isfinite(q) ? q : 1.0;
}

// Returns true only once the node refers to a network. On false no network has been added, and the
// caller has to make do with the outlines.
bool fig_map_vector_network(FigMapContext& ctx, FigOut node, FigLayerStack stack) {
    const KiwiValue* data = fig_layer_field(stack, "vectorData");
    if (!fig_has_fields(data) || !data->is(KiwiValue::Kind::Object)) return false;
    const auto index = fig_u64(data->find("vectorNetworkBlob"));
    if (!index || *index >= ctx.index().blobs.size()) return false;
    const FigNetwork& n = cached_network(ctx, *index);
    if (n.damaged) {
        fig_warn(ctx, "damaged vector networks import as outlines");
        return false;
    }
    const bool filled = has_visible_fill(ctx, node);
    if (n.segments.empty()) return false;
    // A filled layer without regions has no areas in its network to fill, so its ready-made fill
    // geometry is preferred.
    if (filled && n.regions.empty() && node.contains("fillGeometry")) return false;
    // Charged only after the cheaper refusals, so a vector turned away above uses up none of the
    // output allowance.
    if (!fig_spend_output(ctx, n.vertices.size() + n.segments.size() + n.regions.size())) return false;

    const auto table = style_overrides(data);
    const double sx = fig_network_scale(stack, data, 'x');
    const double sy = fig_network_scale(stack, data, 'y');
    // Written in the document's own form, not as JSON for the importer to read back.
    VectorNetwork& out = ctx.networks.emplace_back();
    out.vertices.reserve(n.vertices.size());
    for (const auto& v : n.vertices) {
        Vertex& w = out.vertices.emplace_back();
        w.x = v.x * sx;
        w.y = v.y * sy;
        if (const KiwiValue* o = override_of(table, v.style)) {
            // Zero and negative radii are ignored, leaving the vertex's default radius.
            if (const auto radius = fig_number(o->find("cornerRadius")); radius && *radius > 0) w.radius = *radius;
            w.mirror = mirror_of(o);
        }
    }
    out.segments.reserve(n.segments.size());
    for (const auto& s : n.segments)
        out.segments.push_back({s.a, s.b, Point{s.ta_x * sx, s.ta_y * sy}, Point{s.tb_x * sx, s.tb_y * sy}});
    out.regions.reserve(n.regions.size());
    for (const auto& r : n.regions)
        out.regions.push_back({r.loops, r.non_zero ? WindingRule::nonZero : WindingRule::evenOdd});
    // The node stores the network's place in ctx.networks, which is the last one because the entry
    // was appended above.
    fig_put_place(node, ctx.places.networks, "vectorNetwork", ctx.networks.size() - 1);

    // The regions were written without their styles, so a fill of their own is lost; one warning
    // is enough for the whole vector.
    for (const auto& r : n.regions) {
        const KiwiValue* o = override_of(table, r.style);
        if (o && o->find("fillPaints")) {
            fig_warn(ctx, "filled areas of a vector with their own fill use the layer's fill");
            break;
        }
    }
    const auto layer_join = fig_layer_text(stack, "strokeJoin");
    for (const auto& v : n.vertices) {
        const KiwiValue* o = override_of(table, v.style);
        const auto join = o ? fig_text(o->find("strokeJoin")) : std::nullopt;
        // A layer that states no join counts as different from a point that does.
        if (join && (!layer_join || *layer_join != *join)) {
            fig_warn(ctx, "points with their own stroke join use the layer's");
            break;
        }
    }
    // Works on the decoded network rather than the written one, because only the former still
    // carries the vertex styles.
    map_open_end_caps(node, stack, n, table);
    return true;
}

}  // namespace zelto
