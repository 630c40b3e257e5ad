// The shape keys of the applier, one function per key: point counts, star ratios and arcs.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <numbers>
#include <variant>

#include "zelto/base/json.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_error_doc.hpp"
#include "core/cmd_messages.hpp"

#include "shape_keys.hpp"

namespace zelto {

namespace {

CmdError shape_key_bad(std::string_view cmd, std::string msg) {
    return CmdError::invalid_params(std::string(cmd), std::move(msg));
}

// A ratio: a percent text ("1%" is 0.01), or a number, read as a percentage above 1.
std::optional<double> ratio_of(const Json& value) {
    if (value.is_string())
        if (auto percent = cmd_percent_text(value.get_ref<const std::string&>())) return *percent / 100.0;
    const auto v = cmd_json_number(value);
    if (!v) return std::nullopt;
    return *v > 1 ? *v / 100.0 : *v;
}

}  // namespace

namespace {

std::expected<Node*, CmdError> node_of(const PropCall& c) {
    auto n = doc_node_mut(c.doc, c.id);
    if (!n) return std::unexpected(cmd_error_from_doc(n.error()));
    return *n;
}

[[nodiscard]] std::expected<double, CmdError> shape_number_of(const PropCall& c) {
    auto v = cmd_json_number(c.value);
    if (!v) return std::unexpected(cmd_error_not_number(c.cmd, c.key));
    return *v;
}

// The ellipse of an arc key, after its number has been read.
[[nodiscard]] std::expected<EllipseKind*, CmdError> ellipse_of(const PropCall& c) {
    auto n = node_of(c);
    if (!n) return std::unexpected(n.error());
    auto* e = (*n)->as_mut<EllipseKind>();
    if (!e) return std::unexpected(shape_key_bad(c.cmd, "arc applies to ellipses"));
    return e;
}

constexpr double kRad = std::numbers::pi / 180.0;

}  // namespace

CmdStatus prop_apply_point_count(const PropCall& c) {
    auto v = shape_number_of(c);
    if (!v) return std::unexpected(v.error());
    auto n = node_of(c);
    if (!n) return std::unexpected(n.error());
    const double r = std::round(*v);  // halves away from zero
    if (auto* p = (*n)->as_mut<PolygonKind>()) {
        p->count = saturating_cast<std::uint32_t>(std::clamp(r, 3.0, 120.0));
        return {};
    }
    if (auto* s = (*n)->as_mut<StarKind>()) {
        s->count = saturating_cast<std::uint32_t>(std::clamp(r, 3.0, 60.0));
        return {};
    }
    return std::unexpected(shape_key_bad(c.cmd, "pointCount applies to polygons and stars"));
}

// innerRadius and ratio: a number or a percentage; any other value (a word such as "none") is refused,
// never taken for the default ratio.
CmdStatus prop_apply_inner_radius(const PropCall& c) {
    const auto v = ratio_of(c.value);
    if (!v) return std::unexpected(cmd_error_not_number(c.cmd, c.key));
    auto n = node_of(c);
    if (!n) return std::unexpected(n.error());
    auto* s = (*n)->as_mut<StarKind>();
    if (!s) return std::unexpected(shape_key_bad(c.cmd, "innerRadius applies to stars"));
    s->inner_ratio = std::clamp(*v, 0.0, 1.0);
    return {};
}

CmdStatus prop_apply_arc_start(const PropCall& c) {
    auto v = shape_number_of(c);
    if (!v) return std::unexpected(v.error());
    auto e = ellipse_of(c);
    if (!e) return std::unexpected(e.error());
    (*e)->start = *v * kRad;
    return {};
}

CmdStatus prop_apply_arc_sweep(const PropCall& c) {
    auto v = shape_number_of(c);
    if (!v) return std::unexpected(v.error());
    auto e = ellipse_of(c);
    if (!e) return std::unexpected(e.error());
    (*e)->sweep = std::clamp(*v, -360.0, 360.0) * kRad;
    return {};
}

CmdStatus prop_apply_arc_inner(const PropCall& c) {
    const auto v = ratio_of(c.value);
    if (!v) return std::unexpected(cmd_error_not_number(c.cmd, c.key));
    auto e = ellipse_of(c);
    if (!e) return std::unexpected(e.error());
    (*e)->inner = std::clamp(*v, 0.0, 0.99);
    return {};
}

}  // namespace zelto
