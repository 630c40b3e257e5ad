/*
 * Applies the keys that shape polygons, stars and ellipses: point count, inner ratio and arc.
 * `apply_shape_key` sorts the key into one of these groups, reads the number, fetches the node and
 * then requires the kind that the group fits. Keys outside the groups get nullopt, while a fitting
 * key on the wrong kind of node is an error. Angles come in as degrees and are stored as radians.
 */
#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <numbers>
#include <variant>

#include "zelto/base/saturate.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/cmd_error_doc.hpp"

#include "prop_families.hpp"

namespace zelto {

namespace {

CmdError bad(std::string_view cmd, std::string msg) {
    return CmdError::invalid_params(std::string(cmd), std::move(msg));
}

// A ratio: a text with a '%' sign is always a percentage ("1%" is 0.01); a bare number above 1 is
// read as a percentage too.
double ratio_of(const Json& value, double v) {
    if (value.is_string()) {
        std::string_view t = value.get_ref<const std::string&>();
        while (!t.empty() && (t.back() == ' ' || (t.back() >= '\t' && t.back() <= '\r'))) t.remove_suffix(1);
        if (t.ends_with('%')) return v / 100.0;
    }
    // Exactly 1 stays 1 while 38 becomes 0.38; a text without '%' follows this rule too.
    return v > 1 ? v / 100.0 : v;
}

}  // namespace

std::optional<CmdStatus> apply_shape_key(std::string_view cmd, Document& doc, NodeId id, const Json& props,
                                         const std::string& key, const Json& value) {
    (void)props;
    const bool arc = key == "arcStart" || key == "arcSweep" || key == "arcInner";
    const bool inner = key == "innerRadius" || key == "ratio";
    if (key != "pointCount" && !arc && !inner) return std::nullopt;
    auto v = cmd_json_number(value);
    // Only `innerRadius` and `ratio` go on without a number, falling back to 0.38 below; the other
    // branches dereference `v` and rely on this check.
    if (!inner && !v) return std::unexpected(bad(cmd, fmt::format("`{}` must be a number", key)));
    auto n = doc_node_mut(doc, id);
    if (!n) return std::unexpected(cmd_error_from_doc(n.error()));
    Node& node = **n;
    if (key == "pointCount") {
        const double r = std::round(*v);  // halves away from zero
        if (auto* p = node.as_mut<PolygonKind>()) {
            p->count = saturating_cast<std::uint32_t>(std::clamp(r, 3.0, 120.0));
            return CmdStatus{};
        }
        if (auto* s = node.as_mut<StarKind>()) {
            s->count = saturating_cast<std::uint32_t>(std::clamp(r, 3.0, 60.0));
            return CmdStatus{};
        }
        return std::unexpected(bad(cmd, "pointCount applies to polygons and stars"));
    }
    if (inner) {
        auto* s = node.as_mut<StarKind>();
        if (!s) return std::unexpected(bad(cmd, "innerRadius applies to stars"));
        const double r = v ? ratio_of(value, *v) : 0.38;
        s->inner_ratio = std::clamp(r, 0.0, 1.0);
        return CmdStatus{};
    }
    auto* e = node.as_mut<EllipseKind>();
    if (!e) return std::unexpected(bad(cmd, "arc applies to ellipses"));
    constexpr double kRad = std::numbers::pi / 180.0;
    if (key == "arcStart") {
        e->start = *v * kRad;
    } else if (key == "arcSweep") {
        // The sign survives, so a sweep can run either way; -450 is cut to -360 degrees.
        // `arcStart` has no such bound.
        e->sweep = std::clamp(*v, -360.0, 360.0) * kRad;
    } else {
        // A full ratio is held below 1: a bare 100 reads as 1.0 and is stored as 0.99.
        e->inner = std::clamp(ratio_of(value, *v), 0.0, 0.99);
    }
    return CmdStatus{};
}

}  // namespace zelto
