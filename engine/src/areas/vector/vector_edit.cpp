// The vector edit area: its rows in catalogue order, and the commands that open, close, switch
// and report the mode and set its point selection.
#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <unordered_set>

#include "vector.hpp"
#include "vector_edit.hpp"
#include "zelto/base/json.hpp"
#include "zelto/codec/engine_state_codec.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/vector_network_ops.hpp"
#include "zelto/engine/args.hpp"
#include "core/command_modules.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/vector_edit_session.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/vector/edit_args.hpp"
#include "zelto/engine/vector/edit_mode.hpp"
#include "areas/vector/make_editable.hpp"
#include "areas/vector/overlay.hpp"
#include "areas/vector/selection_ops.hpp"
#include "zelto/engine/vector/session_edit.hpp"
#include "zelto/engine/vector/width_markers.hpp"
#include "zelto/engine/vector/vertex_select.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto {

namespace {

// Runs the vector edit commands that work on the session rather than on the network: opening and
// closing the mode, choosing a tool, reporting the state and setting selections. The selection
// handlers and the pen's end fetch the tab through vec_session_tab, return its error as it is,
// change the tab's VectorEditSession in place and then raise the tab's revision. The session keeps
// one active layer in its own fields and the remaining edited layers in `others`, and handles,
// regions, pen and width point exist for the active one alone. The table at the end ties these
// handlers, and the editing ones defined elsewhere, to their command names.
constexpr std::array<std::string_view, 8> kToolNames = {"move", "pen", "bend", "paint", "lasso", "cut", "eraser",
                                                        "width"};

// Folds only A to Z, so "PEN" equals "pen" while any other byte must match exactly. The size test
// has to come first, because std::equal is given no end for `b` and would read past a shorter one.
bool ascii_iequal(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto low = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return low(x) == low(y);
           });
}

// Puts the engine's tool overlay back to its default value. The overlay belongs to the engine and
// not to the tab, so leaving the mode and switching tools both have to reset it explicitly.
void clear_tool_feedback(Engine& e) {
    engine_tools(e).overlay = ToolOverlay{};
}

// Starts from an explicit array so that an empty list is reported as [] and readers never have to
// handle null.
Json id_list(const std::vector<std::uint64_t>& v) {
    Json out = Json::array();
    for (std::uint64_t i : v) out.push_back(i);
    return out;
}

// Writes each handle as [segment, start], the shape the select row describes for its input: side a
// of segment 4 becomes [4, true], the other side [4, false].
Json handle_list(const std::vector<std::pair<std::uint64_t, HandleSide>>& v) {
    Json out = Json::array();
    for (const auto& [seg, side] : v) out.push_back(Json::array({seg, side == HandleSide::a}));
    return out;
}

// Tests whether a value is present, not the value itself, so index 0 is reported as 0 and only a
// missing index becomes null.
Json optional_index(const std::optional<std::uint64_t>& v) { return v ? Json(*v) : Json(nullptr); }

CmdResult cmd_begin(const CmdCtx& ctx, const Json& args) {
    return vec_edit_begin(ctx.tab, cmd_arg_target_ids(ctx.tab, args));
}

// Its row sets needs_document to false, so the handler can't count on a tab and checks for one
// before dereferencing it.
CmdResult cmd_end(const CmdCtx& ctx, const Json&) {
    if (!ctx.tab) return std::unexpected(CmdError::no_document());
    vec_edit_end(ctx.engine, *ctx.tab);
    clear_tool_feedback(ctx.engine);
    return cmd_ok();
}

CmdResult cmd_tool(const CmdCtx& ctx, const Json& args) {
    auto tab = vec_session_tab(ctx.tab);
    if (!tab) return std::unexpected(tab.error());
    const auto text = cmd_arg_str_opt(args, "tool");
    std::optional<std::size_t> tool;
    // A missing `tool` argument leaves `text` empty, so the loop never runs and the call ends in
    // the same error as an unknown name.
    for (std::size_t i = 0; text && i < kToolNames.size(); ++i)
        if (ascii_iequal(*text, kToolNames[i])) tool = i;
    if (!tool) return std::unexpected(cmd_error("vector.edit.tool", "unknown tool"));
    // The position in kToolNames is cast straight to VectorTool, so the table must keep the order
    // of that enum: "Pen" matches entry 1 and selects the tool with value 1. Reordering or
    // inserting a name on one side alone would select the wrong tool.
    vec_set_tool(ctx.engine, **tab, static_cast<VectorTool>(*tool));
    clear_tool_feedback(ctx.engine);
    // Answers with the spelling from the table, whatever letter case the caller used.
    return Json{{"tool", kToolNames[*tool]}};
}

CmdResult cmd_state(const CmdCtx& ctx, const Json&) {
    // Works on a snapshot of the session and returns its error before ctx.tab is dereferenced
    // below.
    auto s = vec_session_snapshot(ctx.tab);
    if (!s) return std::unexpected(s.error());
    const Document& doc = *ctx.tab->document;
    const VectorNetwork* net = vec_network_of(doc, s->node);
    Json out;
    out["id"] = s->node;
    // The stored tool number is checked against the table before it is used as an index. A number
    // without a name is reported as null.
    out["tool"] = std::size_t{s->tool} < kToolNames.size() ? Json(kToolNames[s->tool]) : Json(nullptr);
    const auto overlay = vec_overlay(doc, *s);
    out["overlay"] = overlay ? json_ser_vector_edit_overlay_e(*overlay) : Json(nullptr);
    out["network"] = net ? vec_network_json(*net) : Json(nullptr);
    // Holds one entry for each vertex, in vertex order, so entry i describes vertex i of
    // `network`. Without a network it stays an empty array.
    Json mirroring = Json::array();
    if (net)
        for (std::size_t v = 0; v < net->vertices.size(); ++v) {
            const HandleMirroring m = doc_vertex_mirroring(*net, v);
            mirroring.push_back(m == HandleMirroring::angle            ? "angle"
                                : m == HandleMirroring::angleAndLength ? "angleAndLength"
                                                                       : "none");
        }
    out["mirroring"] = std::move(mirroring);
    out["widthPoints"] = vec_width_markers_json(doc, *s);
    out["widthPoint"] = optional_index(s->width_point);
    // The active layer comes first and the others follow in session order. With 7 active and 8 and
    // 9 also open, `layers` is [7, 8, 9], while `others` describes only 8 and 9 with their
    // selected points and segments.
    Json layers = Json::array({s->node});
    Json others = Json::array();
    for (const VectorEditLayer& o : s->others) {
        layers.push_back(o.node);
        others.push_back(Json{{"id", o.node}, {"vertices", id_list(o.selected_vertices)},
                              {"segments", id_list(o.selected_segments)}});
    }
    out["layers"] = std::move(layers);
    out["others"] = std::move(others);
    // From here on the lists are those of the active layer. Their indices refer to the network
    // reported above, not to the layers in `others`.
    out["handles"] = handle_list(s->selected_handles);
    out["regions"] = id_list(s->regions);
    out["regionVertices"] = id_list(s->region_vertices);
    out["regionHover"] = optional_index(s->region_hover);
    return out;
}

// Sorting must come first, since std::unique drops only neighbouring repeats: 4, 1, 4 becomes 1,
// 4, 4 and then 1, 4.
void sort_unique(std::vector<std::uint64_t>& v) {
    std::ranges::sort(v);
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

// Sets or extends the selection, making another edited layer active first when `id` names one.
// Arguments are read and the target is checked before the session is touched, so a refused call
// leaves the selection as it was.
CmdResult cmd_select(const CmdCtx& ctx, const Json& args) {
    auto tabr = vec_session_tab(ctx.tab);
    if (!tabr) return std::unexpected(tabr.error());
    DocTab& tab = **tabr;
    VectorEditSession& s = *tab.vector_edit;
    NodeId target = s.node;
    if (const Json* id = cmd_arg_value_opt(args, "id")) {
        // An id that doesn't read is refused, not taken for the layer being edited.
        const auto parsed = cmd_json_node_id(*id);
        if (!parsed) return std::unexpected(CmdError::invalid_params("vector.edit.select", "`id` must be a node id"));
        target = *parsed;
    }
    // The iterator is used again for the swap below, so `s.others` must not grow or shrink in
    // between. When the target is the active layer it is end() and is never dereferenced.
    auto other = std::ranges::find_if(s.others, [&](const VectorEditLayer& o) { return o.node == target; });
    if (target != s.node && other == s.others.end())
        return std::unexpected(cmd_error("vector.edit.select", "that layer isn't being edited"));
    // Stands in for absent arguments. The lambda below returns a reference, so this value has to
    // be a local that outlives each of its calls.
    const Json none;
    auto arg = [&](std::string_view key) -> const Json& {
        const Json* v = cmd_arg_value_opt(args, key);
        return v ? *v : none;
    };
    const std::vector<std::uint64_t> vertices = cmd_json_index_list(arg("vertices"));
    const std::vector<std::uint64_t> segments = cmd_json_index_list(arg("segments"));
    const bool add = cmd_arg_bool_opt(args, "add").value_or(false);
    const auto handles = cmd_json_handle_list(arg("handles"));
    const std::vector<std::uint64_t> regions = cmd_json_index_list(arg("regions"));
    static const VectorNetwork kEmpty;
    const VectorNetwork* found = vec_network_of(*tab.document, target);
    // With no network for the target, the empty one takes its place. It has no regions, so every
    // region index is then skipped as out of range.
    const VectorNetwork& net = found ? *found : kEmpty;

    // Clearing comes before the layer switch and before anything is appended, so without `add` the
    // new entries don't mix with the old ones.
    if (!add) vec_session_clear_lists(s);
    // Trades places with the target instead of reordering the list. With 7 active and others 8 and
    // 9, choosing 9 makes 9 active and leaves others as 8 and 7, each with its own points and
    // segments.
    if (target != s.node) {
        std::swap(other->node, s.node);
        std::swap(other->selected_vertices, s.selected_vertices);
        std::swap(other->selected_segments, s.selected_segments);
        // What follows has no slot in the entries of `others` handled here, and its indices belong
        // to the layer just left. Kept, they would point into the wrong network.
        s.selected_handles.clear();
        vec_session_set_pen(s, std::nullopt);
        s.width_point.reset();
        s.regions.clear();
        s.region_vertices.clear();
        s.region_hover.reset();
    }
    // Membership through hash sets: selections of many points stay linear.
    const std::unordered_set<std::uint64_t> listed(vertices.begin(), vertices.end());
    // region_vertices holds the points that are selected only because a region brought them in. A
    // point the caller lists by itself leaves that list but stays selected: with 2 and 3 held
    // there, listing 3 leaves just 2.
    std::erase_if(s.region_vertices, [&](std::uint64_t v) { return listed.contains(v); });
    // Repeats are allowed in here, as both lists are sorted and freed of duplicates near the end.
    s.selected_vertices.insert(s.selected_vertices.end(), vertices.begin(), vertices.end());
    s.selected_segments.insert(s.selected_segments.end(), segments.begin(), segments.end());
    // Filters out handles that are already selected as well as repeats within the call, while the
    // vector keeps its order. An ordered set is used because the standard library has no hash for
    // pairs.
    std::set<std::pair<std::uint64_t, HandleSide>> held(s.selected_handles.begin(), s.selected_handles.end());
    for (const auto& h : handles)
        if (held.insert(h).second) s.selected_handles.push_back(h);
    std::unordered_set<std::uint64_t> chosen(s.regions.begin(), s.regions.end());
    // Built after the listed vertices were added, so the region loop sees them as already selected
    // and doesn't claim them.
    std::unordered_set<std::uint64_t> selected(s.selected_vertices.begin(), s.selected_vertices.end());
    std::size_t taken = 0;
    for (std::uint64_t r : regions) {
        if (r >= net.regions.size()) continue;
        // Counts the valid indices of this call, repeats included, and stops once they exceed
        // kVecListMax. With three regions, [0, 0, 9] skips 9 uncounted, counts both zeros and adds
        // region 0 once.
        if (++taken > kVecListMax) break;
        if (!chosen.insert(r).second) continue;
        s.regions.push_back(r);
        // Only points that were not yet selected are recorded as the region's. If a region has
        // points 1, 2 and 3 and 2 is already selected, 1 and 3 go into both lists and 2 stays as
        // it was.
        for (std::uint64_t v : doc_region_vertices(net, r))
            if (selected.insert(v).second) {
                s.selected_vertices.push_back(v);
                s.region_vertices.push_back(v);
            }
    }
    // Region indices only mean something for the network they were picked from, so its topology
    // hash is stored with them. After the switch above, `net` is the network of the layer that is
    // now active.
    s.region_topology = doc_network_topology_hash(net);
    ++tab.revision;
    // The listed vertex and segment indices have not been compared with the network so far, unlike
    // the region ones. The clamp gets the session together with the active network, after the
    // sorting; with no network both steps are skipped.
    if (const VectorNetwork* active = vec_network_of(*tab.document, s.node)) {
        if (s.selected_vertices.size() > 1) sort_unique(s.selected_vertices);
        if (s.selected_segments.size() > 1) sort_unique(s.selected_segments);
        vec_session_clamp(s, *active);
    }
    return cmd_ok();
}

// Selects points only, in the active layer and in the others alike, and answers with the total:
// layers of 4 and 3 points give 7.
CmdResult cmd_select_all(const CmdCtx& ctx, const Json&) {
    auto tabr = vec_session_tab(ctx.tab);
    if (!tabr) return std::unexpected(tabr.error());
    DocTab& tab = **tabr;
    VectorEditSession& s = *tab.vector_edit;
    // Lists 0 to n-1 for a layer of n points. A layer without a network gives an empty list and
    // adds nothing to the count.
    auto all = [&](NodeId node) {
        const VectorNetwork* net = vec_network_of(*tab.document, node);
        std::vector<std::uint64_t> out(net ? net->vertices.size() : 0);
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = i;
        return out;
    };
    vec_session_clear_lists(s);
    s.selected_vertices = all(s.node);
    std::uint64_t count = s.selected_vertices.size();
    for (VectorEditLayer& o : s.others) {
        o.selected_vertices = all(o.node);
        count += o.selected_vertices.size();
    }
    ++tab.revision;
    return Json{{"count", count}};
}

// Selects the points inside a page polygon in every edited layer. Without `points` the polygon is
// empty.
CmdResult cmd_lasso(const CmdCtx& ctx, const Json& args) {
    auto tabr = vec_session_tab(ctx.tab);
    if (!tabr) return std::unexpected(tabr.error());
    DocTab& tab = **tabr;
    VectorEditSession& s = *tab.vector_edit;
    const Json* pts = cmd_arg_value_opt(args, "points");
    const std::vector<Point> polygon = pts ? cmd_json_point_list(*pts) : std::vector<Point>{};
    std::vector<std::vector<std::uint64_t>> found;
    // Slot 0 belongs to the active layer and slot i + 1 to others[i]. The loops below rely on that
    // offset, so the order of `s.others` must not change before the answer is built.
    found.push_back(vec_vertices_in_polygon(*tab.document, s.node, polygon));
    for (const VectorEditLayer& l : s.others) found.push_back(vec_vertices_in_polygon(*tab.document, l.node, polygon));
    if (!cmd_arg_bool_opt(args, "add").value_or(false)) vec_session_clear_lists(s);
    // Keeps the existing order and adds only points not yet in the list, which matters with `add`:
    // 1, 2 joined by 2, 5 gives 1, 2, 5.
    auto append = [](std::vector<std::uint64_t>& list, const std::vector<std::uint64_t>& more) {
        for (std::uint64_t v : more)
            if (std::ranges::find(list, v) == list.end()) list.push_back(v);
    };
    append(s.selected_vertices, found[0]);
    for (std::size_t i = 0; i < s.others.size(); ++i) append(s.others[i].selected_vertices, found[i + 1]);
    ++tab.revision;
    // Reports what the polygon hit, not the resulting selection. In the example above the answer
    // lists 2 and 5 only. The active layer's hits appear both here and under the top-level
    // `vertices`.
    Json layers = Json::array();
    layers.push_back(Json{{"id", s.node}, {"vertices", id_list(found[0])}});
    for (std::size_t i = 0; i < s.others.size(); ++i)
        layers.push_back(Json{{"id", s.others[i].node}, {"vertices", id_list(found[i + 1])}});
    return Json{{"vertices", id_list(found[0])}, {"layers", std::move(layers)}};
}

// Clears only the session's pen, so the next pen point has no open end to continue from. The mode
// stays open and the selection is not touched here.
CmdResult cmd_pen_end(const CmdCtx& ctx, const Json&) {
    auto tabr = vec_session_tab(ctx.tab);
    if (!tabr) return std::unexpected(tabr.error());
    vec_session_set_pen(*(*tabr)->vector_edit, std::nullopt);
    ++(*tabr)->revision;
    return cmd_ok();
}

}  // namespace

// The array is static, so the span outlives the call and vector_rows can copy from it. Rows are
// kept in ascending order of their last number, and vector_rows appends them as they stand without
// sorting.
std::span<const CommandSpec> vector_edit_rows() {
    static const CommandSpec kRows[] = {
        {"vector.edit.begin", "Edit vector",
         "{id? | ids?} (default the selection; several layers are edited at once, the first active; converts shapes to "
         "vectors)",
         cmd_begin, true, {}, 20010},
        {"vector.edit.end", "Done editing", "{}", cmd_end, false, {.needs_document = false}, 20020},
        {"vector.edit.state", "Vector edit state", "{} → page-space overlay plus the local network", cmd_state, false, {}, 20030},
        {"vector.edit.tool", "Vector edit tool", "{tool: move|pen|bend|paint|lasso|cut|eraser|width}", cmd_tool, false, {}, 20040},
        {"vector.edit.select", "Select points",
         "{vertices?: [i, ...], segments?: [i, ...], handles?: [[segment, start], ...], regions?: [i, ...] (filled "
         "regions, with their points), id? (an edited layer, made active), add?}",
         cmd_select, false, {}, 20050},
        {"vector.edit.selectAll", "Select all points", "{} (in every edited layer)", cmd_select_all, false, {}, 20060},
        {"vector.edit.moveVertices", "Move points",
         "{vertices?, dx, dy} (local units; default the selected points of every edited layer)", cmd_vec_move_vertices, true, {}, 20070},
        {"vector.edit.nudge", "Nudge points", "{dx, dy} (page units; the selected points of every edited layer)",
         cmd_vec_nudge, true, {}, 20080},
        {"vector.edit.position", "Point position", "{x?, y?} (the selected points' top-left, in the parent's coordinates)",
         cmd_vec_position, true, {}, 20090},
        {"vector.edit.setHandle", "Set handle", "{segment, start (bool), x, y (local), independent?}", cmd_vec_set_handle, true, {}, 20100},
        {"vector.edit.moveHandles", "Move handles",
         "{dx, dy (page units), handles?: [[segment, start], ...] (default the selected handles), independent?}",
         cmd_vec_move_handles, true, {}, 20110},
        {"vector.edit.mirroring", "Handle mirroring", "{mode: none|angle|angleAndLength, vertices?}", cmd_vec_mirroring, true, {}, 20120},
        {"vector.edit.smooth", "Smooth or sharpen points", "{vertices?, smooth? (default true)}", cmd_vec_smooth, true, {}, 20130},
        {"vector.edit.bend", "Bend segment", "{segment, t (0..1), x, y (page point the curve passes through)}",
         cmd_vec_bend, true, {}, 20140},
        {"vector.edit.addVertex", "Add point", "{segment, t (0..1)}", cmd_vec_add_vertex, true, {}, 20150},
        {"vector.deleteHeal", "Delete and heal selection", "{vertices?} (default the selected points of every edited layer)",
         cmd_vec_delete_heal, true, {}, 20160},
        {"vector.edit.delete", "Delete points", "{vertices?, segments?} (default the selection in every edited layer)",
         cmd_vec_delete, true, {}, 20170},
        {"vector.edit.cornerRadius", "Point corner radius", "{radius, vertices?}", cmd_vec_corner_radius, true, {}, 20180},
        {"vector.edit.strokeCap", "Point stroke cap",
         "{cap: none|round|square|lineArrow|triangleArrow|reversedTriangle|circleFilled|diamondFilled|null (the layer's), "
         "vertices?} — where the stroke ends at these points",
         cmd_vec_stroke_cap, true, {}, 20190},
        {"vector.edit.strokeJoin", "Point stroke join",
         "{join: miter|bevel|round|null (the layer's), vertices?} — how the stroke turns at these points",
         cmd_vec_stroke_join, true, {}, 20200},
        {"vector.edit.paint", "Paint bucket",
         "{x, y} | {points: [[x, y], ...]} (page points: fills or unfills the closed area under the first, and does the "
         "same to the areas under the rest, like a drag)",
         cmd_vec_paint, true, {}, 20210},
        {"vector.edit.cut", "Cut path",
         "{segment, t?} | {vertex} | {from: [x, y], to: [x, y]} (page: cuts every path the line crosses; parts that come "
         "apart move to layers of their own)",
         cmd_vec_cut, true, {}, 20220},
        {"vector.edit.erase", "Erase",
         "{points: [[x, y], ...] (page), radius? (page units, default 8)} — removes the parts of paths the brush passes "
         "over",
         cmd_vec_erase, true, {}, 20230},
        {"vector.edit.connect", "Connect points", "{a, b} (adds a straight segment)", cmd_vec_connect, true, {}, 20240},
        {"vector.edit.lasso", "Lasso select", "{points: [[x, y], ...] (page), add?}", cmd_lasso, false, {}, 20250},
        {"vector.edit.pen", "Pen point",
         "{x, y (page), dx?, dy? (handle drag)} — continues from the pen's open end; clicking a point connects to it",
         cmd_vec_pen, true, {}, 20260},
        {"vector.edit.penEnd", "End pen path", "{}", cmd_pen_end, false, {}, 20270},
        {"vector.edit.bounds", "Selected points' bounds",
         "{} → {x, y (top-left in the parent's coordinates), width, height (in the vector's axes), corners (page), "
         "points}",
         cmd_vec_bounds, false, {}, 20280},
        {"vector.edit.resize", "Resize points",
         "{width?, height?, center? (about the centre; default keeps the top-left)} — scales the selected points' box in "
         "the vector's axes",
         cmd_vec_resize, true, {}, 20290},
        {"vector.edit.rotate", "Rotate points",
         "{angle (degrees, counter-clockwise), cx?, cy? (page pivot; default the box centre)}", cmd_vec_rotate, true, {}, 20300},
        {"vector.edit.transform", "Transform points",
         "{matrix: [a, b, c, d, e, f] (page space), vertices? (default the selected points)}", cmd_vec_transform, true, {}, 20310},
        {"vector.edit.widthPoint", "Width point",
         "{action?: add|set|remove, index?, t? (0-1 along the path), width? (px) | scale? (× stroke weight), side?: "
         "left|right} — add needs "
         "t (width defaults to the current one); set moves or resizes point `index`; with `side` only that side of the "
         "path changes (looking along it): `width` is then the distance from the centre line to that edge and `scale` "
         "that side's scale (× stroke weight, as if both sides were that wide)",
         cmd_vec_width_point, true, {}, 20320},
    };
    return kRows;
}

}  // namespace zelto
