// Point, handle and per-point stroke edits of vector edit mode, and transforms of the selected
// points. Each works on the active tab's session and refits every layer it changes.
#include <algorithm>
#include <cctype>
#include <functional>
#include <cmath>
#include <optional>
#include <string>

#include "vector_edit.hpp"
#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/document/enum_names.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/vector_network_ops.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/current_tab.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/vector_edit_session.hpp"
#include "zelto/engine/vector/edit_args.hpp"
#include "zelto/engine/vector/handles.hpp"
#include "zelto/engine/vector/point_ops.hpp"
#include "zelto/engine/vector/vertex_select.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

using LayerEdit = std::function<void(VectorNetwork&, const VecLayerPoints&, const Document&)>;

// Runs `edit` on each target layer's network and refits the layer; the first failure ends it.
CmdResult edit_targets(DocTab* tab, const std::vector<VecLayerPoints>& targets, const LayerEdit& edit) {
    // Tested before doc_mut because that call dereferences the tab.
    if (!tab) return std::unexpected(CmdError::no_document());
    Document& doc = doc_mut(*tab);
    // Layers are edited in list order, and this loop does not itself undo the earlier ones when a
    // later one fails: with three targets and an error on the third, the first two have already
    // been edited and refitted.
    for (const VecLayerPoints& t : targets) {
        auto net = vec_network_mut(doc, t.node);
        if (!net) return std::unexpected(net.error());
        edit(**net, t, doc);
        // The refit follows each edit because the layer's box is derived from its points. It also
        // runs when the callback returned without changing the network.
        if (auto fit = vec_fit_box_to_network(doc, t.node); !fit) return std::unexpected(fit.error());
    }
    return cmd_ok();
}

// Wraps one layer as a target list with no vertices, so the callback must bring its own point,
// segment or handle indexes. The callback returns nothing; one that has to refuse must record the
// error in a captured variable, as cmd_vec_set_handle does.
CmdResult edit_active(DocTab* tab, NodeId node, const std::function<void(VectorNetwork&, const Document&)>& edit) {
    return edit_targets(tab, {VecLayerPoints{node, {}}},
                        [&](VectorNetwork& net, const VecLayerPoints&, const Document& doc) { edit(net, doc); });
}

// The selected points of the active layer as the point transforms take them.
std::expected<std::pair<VectorEditSession, VecPointsBounds>, CmdError> selected_box(const DocTab* tab,
                                                                                   std::string_view cmd) {
    // The session comes first: its error is passed on unchanged, and the tab is dereferenced just
    // below only once a snapshot exists.
    auto s = vec_session_snapshot(tab);
    if (!s) return std::unexpected(s.error());
    // No box and a box without points give the same error, so callers can rely on at least one
    // vertex in the result.
    auto box = vec_points_bounds(*tab->document, *s);
    if (!box || box->vertices.empty()) return std::unexpected(cmd_error(cmd, "select points"));
    return std::pair{std::move(*s), std::move(*box)};
}

// Builds the map from box coordinates, 0 to width and 0 to height, to where the box lies. The axes
// are the columns and the origin is the translation: with x axis (0, 1), y axis (-1, 0) and origin
// (10, 20), the box point (5, 0) lands on (10, 25).
Affine box_frame(const VecPointsBounds& b) {
    return Affine{{b.x_axis.x, b.x_axis.y, b.y_axis.x, b.y_axis.y, b.origin.x, b.origin.y}};
}

// JSON has no notation for infinity or NaN, so such a value is reported as null.
Json number(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

// The smallest x and y of the active layer's selected points in its parent's coordinates.
std::optional<Point> selection_top_left(const Document& doc, const VectorEditSession& s) {
    // A missing node and a node of another kind both give no value. cmd_vec_position relies on
    // this: once it has a top left, it uses the node and its network without testing them again.
    const Node* n = doc_node(doc, s.node);
    const VectorKind* vk = n ? n->as<VectorKind>() : nullptr;
    if (!vk) return std::nullopt;
    // Starting at infinity makes an empty selection recognisable: nothing lowers the values, and
    // the finite test at the end returns no value.
    double x = INFINITY, y = INFINITY;
    for (std::uint64_t v : vec_points_of_selection(vk->network, s.selected_vertices, s.selected_segments)) {
        // A selected index past the end of the network is skipped rather than read.
        if (v >= vk->network.vertices.size()) continue;
        const Point p = n->transform.apply(doc_vertex_pos(vk->network.vertices[v]));
        // NaN is judged per axis, so a point with a NaN x still counts with its y.
        if (!std::isnan(p.x)) x = std::min(x, p.x);
        if (!std::isnan(p.y)) y = std::min(y, p.y);
    }
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    return Point{x, y};
}

// Trimmed and turned into lower camel case: spaces, hyphens and underscores mark a capital; an
// all-capitals text is lower-cased first.
std::string lenient_camel(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    // Decides whether inner capitals are kept. "Line arrow" has lower case letters, so the rest is
    // copied as it is; "LINE_ARROW" has none, so every letter not starting a word is lowered. Both
    // become "lineArrow".
    const bool has_lower = std::any_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    std::string out;
    bool mark = false;
    for (char c : text) {
        // A run of separators sets the same mark, so "a--b" and "a-b" both give "aB", and a
        // separator at the end adds nothing.
        if (c == ' ' || c == '-' || c == '_') {
            mark = true;
            continue;
        }
        const auto u = static_cast<unsigned char>(c);
        // Tested before the mark so that the first letter is lower case even after a leading
        // separator: "-round" gives "round", not "Round".
        if (out.empty()) out.push_back(static_cast<char>(std::tolower(u)));
        else if (mark) out.push_back(static_cast<char>(std::toupper(u)));
        else out.push_back(has_lower ? c : static_cast<char>(std::tolower(u)));
        mark = false;
    }
    return out;
}

// Looks the name up by position and casts the index, so the enumerators of E must count up from 0
// in the order of EnumNames<E>::all. A value that is no string and a name not in the table both
// give no value.
template <class E>
std::optional<E> lenient_enum(const Json& v) {
    if (!v.is_string()) return std::nullopt;
    const std::string name = lenient_camel(v.get_ref<const std::string&>());
    for (std::size_t i = 0; i < EnumNames<E>::count; ++i)
        if (EnumNames<E>::all[i] == name) return static_cast<E>(i);
    return std::nullopt;
}

// The value of a per-point stroke command: present, null for the layer's own, or a known name.
template <class E>
std::expected<std::optional<E>, CmdError> stroke_value(std::string_view cmd, const Json& args, std::string_view key,
                                                       std::string_view what) {
    // An absent key is an error while an explicit null is a valid request, so leaving the argument
    // out cannot reset points by accident. The two stay apart in the return type: the outer
    // expected carries the error, the inner empty optional means null.
    if (!args.is_object() || !args.contains(key))
        return std::unexpected(cmd_error_owned(cmd, fmt::format("`{}` required (null for the layer's)", key)));
    const Json& v = args.at(std::string(key));
    if (v.is_null()) return std::optional<E>{};
    auto e = lenient_enum<E>(v);
    if (!e) return std::unexpected(cmd_error_owned(cmd, fmt::format("unknown {}", what)));
    return std::optional<E>(*e);
}

// Resolves the targets before anything is written, then calls `write` on each target vertex that
// exists in its layer's network. Indexes past the end are skipped, and edit_targets does the
// refit.
template <class Write>
CmdResult per_point(DocTab* tab, const Json& args, Write write) {
    auto targets = vec_point_targets(tab, args, true);
    if (!targets) return std::unexpected(targets.error());
    return edit_targets(tab, *targets, [&](VectorNetwork& net, const VecLayerPoints& t, const Document&) {
        for (std::uint64_t v : t.vertices)
            if (v < net.vertices.size()) write(net.vertices[v]);
    });
}

}  // namespace

CmdResult cmd_vec_move_vertices(const CmdCtx& ctx, const Json& args) {
    auto targets = vec_point_targets(ctx.tab, args, true);
    if (!targets) return std::unexpected(targets.error());
    // An offset that is not given counts as 0, so `dx` alone moves the points along x. The offset
    // goes to vec_move_points as it stands, unlike in cmd_vec_nudge, which converts a page offset
    // first.
    const double dx = cmd_arg_number_opt(args, "dx").value_or(0), dy = cmd_arg_number_opt(args, "dy").value_or(0);
    return edit_targets(ctx.tab, *targets, [&](VectorNetwork& net, const VecLayerPoints& t, const Document&) {
        vec_move_points(net, t.vertices, dx, dy);
    });
}

CmdResult cmd_vec_nudge(const CmdCtx& ctx, const Json& args) {
    // A copy is needed because `vertices` is removed from it, and a key can be erased only from an
    // object, so arguments of another type are replaced by an empty one.
    Json selection = args.is_object() ? args : Json::object();
    selection.erase("vertices");  // always the selection
    auto targets = vec_point_targets(ctx.tab, selection, true);
    if (!targets) return std::unexpected(targets.error());
    const double dx = cmd_arg_number_opt(args, "dx").value_or(0), dy = cmd_arg_number_opt(args, "dy").value_or(0);
    return edit_targets(ctx.tab, *targets, [&](VectorNetwork& net, const VecLayerPoints& t, const Document& doc) {
        // Converted inside the callback because each layer has its own transform: one page offset
        // gives a different local offset in a rotated or scaled layer, and the points still move
        // together on the page.
        const Point local = vec_page_offset_to_local(doc, t.node, dx, dy);
        vec_move_points(net, t.vertices, local.x, local.y);
    });
}

CmdResult cmd_vec_position(const CmdCtx& ctx, const Json& args) {
    auto s = vec_session_snapshot(ctx.tab);
    if (!s) return std::unexpected(s.error());
    const Document& before = *ctx.tab->document;
    const auto top_left = selection_top_left(before, *s);
    if (!top_left) return std::unexpected(cmd_error("vector.edit.position", "select points"));
    // A coordinate left out falls back to the present edge, which makes the offset on that axis 0:
    // giving just `x` leaves the height of the points alone.
    const double x = cmd_arg_number_opt(args, "x").value_or(top_left->x);
    const double y = cmd_arg_number_opt(args, "y").value_or(top_left->y);
    const Node* n = doc_node(before, s->node);
    const auto inv = n->transform.inverse();
    // This is an offset, not a place, so the inverse is applied without its translation. In a
    // layer scaled by 2, moving the left edge from 10 to 30 gives 0.5 * 20 = 10 local units. A
    // transform without an inverse leaves NaN here, which is then handed to vec_move_points.
    Point local{NAN, NAN};
    if (inv) local = Point{inv->a() * (x - top_left->x) + inv->c() * (y - top_left->y),
                           inv->b() * (x - top_left->x) + inv->d() * (y - top_left->y)};
    const VectorNetwork& net0 = n->as<VectorKind>()->network;
    // Collected into its own list before edit_active asks for the writable document, so the
    // callback holds no reference into the network read here.
    const auto points = vec_points_of_selection(net0, s->selected_vertices, s->selected_segments);
    return edit_active(ctx.tab, s->node, [&](VectorNetwork& net, const Document&) { vec_move_points(net, points, local.x, local.y); });
}

CmdResult cmd_vec_set_handle(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "vector.edit.setHandle";
    auto s = vec_session_snapshot(ctx.tab);
    if (!s) return std::unexpected(s.error());
    auto segment = vec_arg_segment(kCmd, args, "segment", *ctx.tab->document, s->node);
    if (!segment) return std::unexpected(segment.error());
    // Chooses the end of the segment: true, also the default, takes the handle at point a, false
    // the one at point b.
    const bool start = cmd_arg_bool_opt(args, "start").value_or(true);
    auto x = cmd_arg_number(kCmd, args, "x");
    if (!x) return std::unexpected(x.error());
    auto y = cmd_arg_number(kCmd, args, "y");
    if (!y) return std::unexpected(y.error());
    const bool independent = cmd_arg_bool_opt(args, "independent").value_or(false);
    // The handle is kept relative to its point: a place too far from it has no finite offset.
    std::optional<CmdError> refused;
    auto r = edit_active(ctx.tab, s->node, [&](VectorNetwork& net, const Document&) {
        // The indexes are checked again against the writable network; one out of range ends the
        // callback with nothing changed.
        if (*segment >= net.segments.size()) return;
        const std::uint64_t v = start ? net.segments[*segment].a : net.segments[*segment].b;
        if (v >= net.vertices.size()) return;
        // `x` and `y` are used in the network's own coordinates, with no conversion from the page:
        // a point at x 100 and an `x` of 120 store a handle offset of 20.
        const Point offset{*x - net.vertices[v].x, *y - net.vertices[v].y};
        // The callback cannot return an error, so the refusal is kept outside it and the handle is
        // not set.
        if (auto ok = cmd_check_finite(kCmd, "x", {offset.x}); !ok) refused = ok.error();
        else if (auto ok_y = cmd_check_finite(kCmd, "y", {offset.y}); !ok_y) refused = ok_y.error();
        if (refused) return;
        vec_set_tangent(net, *segment, start, offset.x, offset.y, independent);
    });
    // Must be looked at before `r`, since edit_active knows nothing of the refusal and can report
    // success.
    if (refused) return std::unexpected(std::move(*refused));
    return r;
}

CmdResult cmd_vec_move_handles(const CmdCtx& ctx, const Json& args) {
    auto s = vec_session_snapshot(ctx.tab);
    if (!s) return std::unexpected(s.error());
    const Json* listed = cmd_arg_value_opt(args, "handles");
    // An array in `handles` replaces the selected handles, even when it is empty, which then gives
    // the error below. A value of another type is ignored and the selection is used.
    const auto handles = listed && listed->is_array() ? cmd_json_handle_list(*listed) : s->selected_handles;
    if (handles.empty()) return std::unexpected(cmd_error("vector.edit.moveHandles", "select handles"));
    const double dx = cmd_arg_number_opt(args, "dx").value_or(0), dy = cmd_arg_number_opt(args, "dy").value_or(0);
    const bool independent = cmd_arg_bool_opt(args, "independent").value_or(false);
    // A handle moved past the largest number is refused, not left where it was.
    std::optional<CmdError> refused;
    auto r = edit_active(ctx.tab, s->node, [&](VectorNetwork& net, const Document& doc) {
        const Point local = vec_page_offset_to_local(doc, s->node, dx, dy);
        // A separate pass checks each handle before vec_move_handles moves them, so one refused
        // handle leaves the others in place too. Segments past the end of the network are passed
        // over.
        for (const auto& [seg, side] : handles) {
            if (seg >= net.segments.size()) continue;
            const Segment& at = net.segments[seg];
            // Handles are stored relative to their point, so the offset is simply added: (5, 0)
            // moved by (3, -2) becomes (8, -2).
            const Point moved = (side == HandleSide::a ? at.ta : at.tb) + local;
            if (auto ok = cmd_check_finite("vector.edit.moveHandles", "dx", {moved.x}); !ok) refused = ok.error();
            else if (auto ok_y = cmd_check_finite("vector.edit.moveHandles", "dy", {moved.y}); !ok_y) refused = ok_y.error();
            if (refused) return;
        }
        vec_move_handles(net, handles, local.x, local.y, independent);
    });
    if (refused) return std::unexpected(std::move(*refused));
    return r;
}

CmdResult cmd_vec_mirroring(const CmdCtx& ctx, const Json& args) {
    const auto text = cmd_arg_str_opt(args, "mode");
    // A missing mode and an unknown one both end as an empty optional and share one error,
    // reported before the targets are looked up.
    const auto mode = text ? doc_parse_handle_mirroring(*text) : std::nullopt;
    if (!mode) return std::unexpected(cmd_error("vector.edit.mirroring", "mode: none, angle or angleAndLength"));
    auto targets = vec_point_targets(ctx.tab, args, true);
    if (!targets) return std::unexpected(targets.error());
    return edit_targets(ctx.tab, *targets, [&](VectorNetwork& net, const VecLayerPoints& t, const Document&) {
        vec_set_mirroring(net, t.vertices, *mode);
    });
}

CmdResult cmd_vec_smooth(const CmdCtx& ctx, const Json& args) {
    const bool smooth = cmd_arg_bool_opt(args, "smooth").value_or(true);
    auto targets = vec_point_targets(ctx.tab, args, false);
    if (!targets) return std::unexpected(targets.error());
    return edit_targets(ctx.tab, *targets, [&](VectorNetwork& net, const VecLayerPoints& t, const Document&) {
        for (std::uint64_t v : t.vertices) {
            if (smooth) vec_smooth_vertex(net, v);
            else vec_sharpen_vertex(net, v);
        }
    });
}

CmdResult cmd_vec_bend(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "vector.edit.bend";
    auto s = vec_session_snapshot(ctx.tab);
    if (!s) return std::unexpected(s.error());
    auto segment = vec_arg_segment(kCmd, args, "segment", *ctx.tab->document, s->node);
    if (!segment) return std::unexpected(segment.error());
    const double t = cmd_arg_number_opt(args, "t").value_or(0.5);
    auto x = cmd_arg_number(kCmd, args, "x");
    if (!x) return std::unexpected(x.error());
    auto y = cmd_arg_number(kCmd, args, "y");
    if (!y) return std::unexpected(y.error());
    // Here `x` and `y` are a page position, so they go through the inverse of the layer's whole
    // world transform; in cmd_vec_set_handle they are taken as local. Without an inverse the
    // target becomes NaN.
    const auto inv = doc_node_world_transform(*ctx.tab->document, s->node).inverse();
    const Point p = inv ? inv->apply({*x, *y}) : Point{NAN, NAN};
    return edit_active(ctx.tab, s->node, [&](VectorNetwork& net, const Document&) { vec_bend_segment(net, *segment, t, p); });
}

CmdResult cmd_vec_corner_radius(const CmdCtx& ctx, const Json& args) {
    auto r = cmd_arg_number("vector.edit.cornerRadius", args, "radius");
    if (!r) return std::unexpected(r.error());
    // NaN is sorted out first because std::clamp would hand it back unchanged: its comparisons
    // with both limits are false. Otherwise -5 becomes 0 and 2,000,000 becomes 1,000,000.
    const double radius = std::isnan(*r) ? 0 : std::clamp(*r, 0.0, 1'000'000.0);
    return per_point(ctx.tab, args, [&](Vertex& v) { v.radius = radius; });
}

CmdResult cmd_vec_stroke_cap(const CmdCtx& ctx, const Json& args) {
    auto cap = stroke_value<StrokeCap>("vector.edit.strokeCap", args, "cap", "cap");
    if (!cap) return std::unexpected(cap.error());
    // `*cap` is itself an optional: a null argument stores an empty one, which removes the point's
    // own cap.
    return per_point(ctx.tab, args, [&](Vertex& v) { v.cap = *cap; });
}

CmdResult cmd_vec_stroke_join(const CmdCtx& ctx, const Json& args) {
    auto join = stroke_value<StrokeJoin>("vector.edit.strokeJoin", args, "join", "join");
    if (!join) return std::unexpected(join.error());
    // As with the cap, an empty optional clears the point's own join.
    return per_point(ctx.tab, args, [&](Vertex& v) { v.join = *join; });
}

CmdResult cmd_vec_bounds(const CmdCtx& ctx, const Json&) {
    auto sb = selected_box(ctx.tab, "vector.edit.bounds");
    if (!sb) return std::unexpected(sb.error());
    const auto& [s, box] = *sb;
    // `x` and `y` are in the parent's coordinates, the same ones cmd_vec_position takes, whereas
    // the corners come from the box frame. In a turned or nested layer the two need not agree.
    const auto top_left = selection_top_left(*ctx.tab->document, s);
    const Affine f = box_frame(box);
    Json corners = Json::array();
    // The corners go round the box from its origin, first along the x axis, so neighbours in the
    // list share an edge even when the box is turned.
    for (Point c : {Point{0, 0}, Point{box.width, 0}, Point{box.width, box.height}, Point{0, box.height}}) {
        const Point p = f.apply(c);
        corners.push_back(Json::array({number(p.x), number(p.y)}));
    }
    Json points = Json::array();
    for (std::uint64_t v : box.vertices) points.push_back(v);
    return Json{{"x", top_left ? number(top_left->x) : Json(nullptr)},
                {"y", top_left ? number(top_left->y) : Json(nullptr)},
                {"width", number(box.width)},
                {"height", number(box.height)},
                {"corners", std::move(corners)},
                {"points", std::move(points)}};
}

CmdResult cmd_vec_rotate(const CmdCtx& ctx, const Json& args) {
    auto sb = selected_box(ctx.tab, "vector.edit.rotate");
    if (!sb) return std::unexpected(sb.error());
    const auto& [s, box] = *sb;
    auto angle = cmd_arg_number("vector.edit.rotate", args, "angle");
    if (!angle) return std::unexpected(angle.error());
    // The centre of the box is the default pivot; `cx` and `cy` replace its coordinates
    // independently of each other.
    Point c = box_frame(box).apply({box.width / 2, box.height / 2});
    c.x = cmd_arg_number_opt(args, "cx").value_or(c.x);
    c.y = cmd_arg_number_opt(args, "cy").value_or(c.y);
    DocTab* tab = ctx.tab;
    if (!tab) return std::unexpected(CmdError::no_document());
    // Converts degrees to radians and flips the sign. An angle of 90 gives cos 0 and sin -1, so
    // (1, 0) goes to (0, -1): where y grows downward, a positive angle turns counterclockwise.
    const double th = *angle * -0.017453292519943295;
    const Affine r{{std::cos(th), std::sin(th), -std::sin(th), std::cos(th), 0, 0}};
    // Products apply from right to left: the pivot moves to the origin, the turn happens there,
    // then the pivot moves back. Without the two shifts the points would swing around (0, 0).
    const Affine m = Affine::translate(c.x, c.y) * r * Affine::translate(-c.x, -c.y);
    if (auto done = vec_transform_points(doc_mut(*tab), s.node, box.vertices, m); !done)
        return std::unexpected(done.error());
    return cmd_ok();
}

CmdResult cmd_vec_transform(const CmdCtx& ctx, const Json& args) {
    auto s = vec_session_snapshot(ctx.tab);
    if (!s) return std::unexpected(s.error());
    // Entries that are not finite numbers are left out before the count is tested, so [1, 0, 0, 1,
    // null, 0] ends up with five values and is refused.
    std::vector<double> m;
    if (const Json* mx = cmd_arg_value_opt(args, "matrix"); mx && mx->is_array())
        for (const Json& v : *mx)
            if (auto n = cmd_json_number(v); n && std::isfinite(*n)) m.push_back(*n);
    if (m.size() != 6) return std::unexpected(cmd_error("vector.edit.transform", "`matrix` must be [a, b, c, d, e, f]"));
    DocTab* tab = ctx.tab;
    std::vector<std::uint64_t> vertices;
    const VectorNetwork* net = vec_network_of(*tab->document, s->node);
    // A `vertices` argument takes the place of the selection. The whole list is checked before the
    // transform runs, so a single bad index refuses the command with no point moved. Without a
    // network the count is 0 and every index is refused.
    if (const Json* listed = cmd_arg_value_opt(args, "vertices")) {
        // Each listed index names a point of the layer: `[-1]` moved nothing, with success.
        const std::size_t count = net ? net->vertices.size() : 0;
        const auto refused = [&] {
            return std::unexpected(cmd_error_owned(
                "vector.edit.transform", fmt::format("`vertices` must list indexes of the layer's points (below {})", count)));
        };
        if (!listed->is_array()) return refused();
        for (const Json& el : *listed) {
            const auto i = el.is_number() ? vec_json_index(el) : std::nullopt;
            if (!i || *i >= count) return refused();
            vertices.push_back(*i);
        }
    } else if (net) {
        // Without a list the selection decides, and selected segments contribute their points as
        // well.
        vertices = vec_points_of_selection(*net, s->selected_vertices, s->selected_segments);
    }
    // The first two pairs are the images of the x and y axes and the last pair is the shift: [1,
    // 0, 0, 1, 10, 0] moves points by 10 along x.
    const Affine page{{m[0], m[1], m[2], m[3], m[4], m[5]}};
    if (auto done = vec_transform_points(doc_mut(*tab), s->node, vertices, page); !done)
        return std::unexpected(done.error());
    return cmd_ok();
}

CmdResult cmd_vec_resize(const CmdCtx& ctx, const Json& args) {
    auto sb = selected_box(ctx.tab, "vector.edit.resize");
    if (!sb) return std::unexpected(sb.error());
    const auto& [s, box] = *sb;
    // A size that is no number left the points as they were, with success.
    auto width = cmd_arg_number_given("vector.edit.resize", args, "width");
    if (!width) return std::unexpected(width.error());
    auto height = cmd_arg_number_given("vector.edit.resize", args, "height");
    if (!height) return std::unexpected(height.error());
    // A size not given keeps the present one; a given one is held between 0 and 10,000,000, so -5
    // becomes 0.
    const auto size = [](const std::optional<double>& v, double current) {
        return v ? std::min(std::max(*v, 0.0), 1e7) : current;
    };
    const double w = box.width, h = box.height;
    const double w2 = size(*width, w), h2 = size(*height, h);
    const bool center = cmd_arg_bool_opt(args, "center").value_or(false);
    // With `center`, half of the size difference goes to each side: from 100 to 60 the offset is
    // 20 and the box then covers 20 to 80. Otherwise the corner at the box origin stays put.
    double ox = center ? (w - w2) / 2 : 0, oy = center ? (h - h2) / 2 : 0;
    double sx = 1, sy = 1;
    // A flat box cannot be scaled along its missing side without dividing by zero. That axis keeps
    // scale 1 and offset 0, so a vertical line asked to be 50 wide stays as it is.
    if (w > 1e-9) sx = w2 / w;
    else ox = 0;
    if (h > 1e-9) sy = h2 / h;
    else oy = 0;
    const Affine f = box_frame(box);
    const auto inv = f.inverse();
    DocTab* tab = ctx.tab;
    if (!tab) return std::unexpected(CmdError::no_document());
    if (!inv) return cmd_ok();  // a box scaled to nothing on the page: nothing to carry back
    // Read from right to left: into box coordinates, scale and shift there, and back. Scaling
    // therefore follows the box's own axes, even when it is turned. For 100 to 60 about the
    // centre, box x 0 goes to 20 and 100 goes to 0.6 * 100 + 20 = 80.
    const Affine m = f * Affine{{sx, 0, 0, sy, ox, oy}} * *inv;
    if (auto done = vec_transform_points(doc_mut(*tab), s.node, box.vertices, m); !done)
        return std::unexpected(done.error());
    return cmd_ok();
}

}  // namespace zelto
