// The numeric field editors of the properties panel and the one runner they share.
#include "zelto/ui/panels/right/design/field_edit.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "zelto/base/saturate.hpp"
#include "zelto/codec/layout_codec.hpp"
#include "zelto/curves/brush.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/layout_records.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/ui/actions/gesture_steps.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

namespace {

constexpr std::string_view kEdit = "Edit";
constexpr std::string_view kEditPoints = "Edit points";

// Builds the arguments of node.set for a single property: opacity 0.5 gives {"ids": [...],
// "props": {"opacity": 0.5}}.
Json node_set_args(std::span<const NodeId> ids, std::string_view key, Json value) {
    Json props = Json::object();
    props[std::string(key)] = std::move(value);
    return Json{{"ids", node_ids_json(ids)}, {"props", std::move(props)}};
}

// Applies the typed operation to a layer's own value. With a base of 40, adding 10 gives 50,
// multiplying by 2 gives 80 and dividing by 4 gives 10. Division by zero and results that are not
// finite return nothing, and the caller then skips that layer.
std::optional<double> relative_value(const RelativeEdit& r, double base) {
    double v = 0;
    switch (r.op) {
        case RelativeOp::Add: v = r.operand + base; break;
        case RelativeOp::Multiply: v = r.operand * base; break;
        case RelativeOp::Divide:
            if (r.operand == 0) return std::nullopt;
            v = base / r.operand;
            break;
    }
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

// Gives each layer its own result, so layers at 10 and 20 with +5 end at 15 and 25. As the values
// differ, each layer needs its own node.set, and one gesture encloses them all.
void run_relative(WindowFrame wf, std::span<const NodeId> ids, const NodeFieldEditor& editor, const RelativeEdit& r) {
    UiState& ui = wf.app;
    const DocTab* tab = wf.tab();
    // Editors without a base function, such as those made by plain(), can't take a relative entry,
    // so it is ignored.
    if (!tab || !editor.base) return;
    const DocPtr doc = tab->document;  // held: the commands below replace the tab's document
    std::vector<std::pair<NodeId, double>> pairs;
    pairs.reserve(ids.size());
    // All bases are read before anything is written. A write to one layer, such as a parent, can
    // then not shift the base that is read for the next.
    for (NodeId id : ids) {
        const Node* n = doc_node(*doc, id);
        if (!n) continue;
        const std::optional<double> base = editor.base(*doc, *n);
        if (!base) continue;
        if (auto v = relative_value(r, *base)) pairs.emplace_back(id, *v);
    }
    // Leaving before the gesture begins avoids opening one with nothing in it.
    if (pairs.empty()) return;
    auto token = engine_gesture_begin(ui_engine(ui), wf.tab_id(), std::string(kEdit), kPanelGestureOwner);
    if (!token) return;
    for (const auto& [id, v] : pairs) {
        const NodeId one[1] = {id};
        // A layer whose write fails is reported and the loop goes on, so the others still change
        // and the gesture is still ended below.
        auto result = shell_execute(ui, wf.window, "node.set", node_set_args(one, editor.key, editor.write(v)));
        if (!result) shell_report_error(ui, "node.set", result.error());
    }
    (void)engine_gesture_end(ui_engine(ui), *token);
}

// The write functions turn the number in the field into the stored value. A value that is not
// finite is sent as null here.
Json write_plain(double v) { return ui_json_number(v); }
// NaN becomes 0 here, since ui_at_least returns the bound for it.
Json write_nonneg(double v) { return ui_json_number(ui_at_least(v, 0)); }
// Percent to fraction: 50 gives 0.5 and 150 is held at 1. NaN is kept and goes out as null.
Json write_fraction(double v) { return ui_json_number(ui_clamp_keep_nan(v / 100, 0, 1)); }
// The bound is 1 and there is no rounding: 0 gives 1, while 2.5 stays 2.5.
Json write_count(double v) { return ui_json_number(ui_at_least(v, 1)); }

// A base function must answer in the unit that its write function takes, because the relative
// result goes straight from one to the other. Uneven corners count as their largest: radii 4, 8,
// 8, 0 give 8, and +2 then writes one radius of 10.
std::optional<double> base_corner_radius(const Document&, const Node& n) {
    const auto& r = n.corners().radii;
    if (r[0] == r[1] && r[1] == r[2] && r[2] == r[3]) return r[0];
    return std::max({0.0, r[0], r[1], r[2], r[3]});
}
std::optional<double> base_stroke_weight(const Document&, const Node& n) { return n.stroke().weight; }
// In whole percent, to match write_fraction: a stored 0.333 gives 33, +10 makes 43, and 0.43 is
// written.
std::optional<double> base_opacity(const Document&, const Node& n) { return std::round(double(n.opacity) * 100); }
std::optional<double> base_smoothing(const Document&, const Node& n) {
    return ui_round2(n.corners().smoothing * 100);
}
// The position is taken from the transform as seen through enclosing groups, not from the layer's
// own transform, and rounded to two decimals before the operation is applied.
std::optional<double> base_x(const Document& doc, const Node& n) {
    return ui_round2(doc_node_transform_through_groups(doc, n.id).e());
}
std::optional<double> base_y(const Document& doc, const Node& n) {
    return ui_round2(doc_node_transform_through_groups(doc, n.id).f());
}
std::optional<double> base_rotation(const Document&, const Node& n) { return ui_node_rotation_degrees(n); }
std::optional<double> base_width(const Document&, const Node& n) { return ui_round2(n.width); }
std::optional<double> base_height(const Document&, const Node& n) { return ui_round2(n.height); }

// Wrapping the FieldEdit means the relative branch of ui_node_field_run is never taken, which is
// why the base may be null.
void plain(WindowFrame wf, std::span<const NodeId> ids, std::string_view key, Json (*write)(double), const FieldEdit& e) {
    ui_node_field_run(wf, ids, NodeFieldEditor{key, write, nullptr}, NumericFieldEdit{e});
}

// The dash field writes [value, gap], the gap field [dash, value]; the other entry is the current one.
void dash_edit(WindowFrame wf, std::span<const NodeId> ids, bool gap_field, double other, const FieldEdit& e) {
    if (ids.empty()) return;
    ui_field_edit_run(wf, e, "node.set", kEdit, [&](double v) {
        // Only the edited entry is held at 0 or above; the other is passed on as it is. With dash
        // 4 and gap 2, typing 6 in the gap field sends [4, 6].
        Json edited = ui_json_number(ui_at_least(v, 0));
        Json kept = ui_json_number(other);
        return node_set_args(ids, "dashes",
                             gap_field ? Json::array({std::move(kept), std::move(edited)})
                                       : Json::array({std::move(edited), std::move(kept)}));
    });
}

// A brush is written as a whole, so the change is made on a copy of the current one and the other
// settings travel along. brush_normalized runs after the setter, so it sees the new value.
void brush_edit(WindowFrame wf, std::span<const NodeId> ids, const Brush& current, const FieldEdit& e,
                void (*set)(Brush&, double)) {
    if (ids.empty()) return;
    ui_field_edit_run(wf, e, "node.set", kEdit, [&](double v) {
        Brush b = current;
        set(b, v);
        return node_set_args(ids, "brush", json_ser_brush_e(brush_normalized(b)));
    });
}

// The grids as they go out: every grid of the list, the one at the index changed by `set`.
Json grids_args(const GridFieldContext& c, double v, const GridFieldSetter& set) {
    // The list is sent whole, so grids that did not change must be included or they would be
    // dropped from it. An index past the end changes none of them.
    Json list = Json::array();
    for (std::size_t i = 0; i < c.grids.size(); ++i) {
        if (i != c.index) {
            list.push_back(json_ser_layout_grid_e(c.grids[i]));
            continue;
        }
        LayoutGrid g = c.grids[i];
        set(g, v);
        list.push_back(json_ser_layout_grid_e(g));
    }
    return node_set_args(c.ids, "grids", std::move(list));
}

// The fields count from 1 and the stored cell from 0: row 3, column 2 goes out as gridRow 2 and
// gridColumn 1. Entries below 1 give 0. Both coordinates are sent on each edit, so `other` must
// hold the current value of the one not edited.
void grid_cell(WindowFrame wf, const FieldEdit& e, std::string_view command, NodeId id, bool row, double other) {
    const NodeId one[1] = {id};
    ui_field_edit_run(wf, e, command, kEdit, [&](double v) {
        const double r = row ? v : other;
        const double col = row ? other : v;
        return Json{{"ids", node_ids_json(one)},
                    {"props",
                     {{"gridColumn", ui_json_number(ui_at_least(col - 1, 0))},
                      {"gridRow", ui_json_number(ui_at_least(r - 1, 0))}}}};
    });
}

// Point edits share the runner with layer edits but drag under their own gesture name.
void point_edit(WindowFrame wf, std::string_view command, const FieldEdit& e, const std::function<Json(double)>& args) {
    ui_field_edit_run(wf, e, command, kEditPoints, args);
}

}  // namespace

// Translates what the field widget reports into what the runners take. Scrubbing gives drag steps,
// the last of them marked by scrub_done; other set values are committed in one go.
NumericFieldEdit numeric_field_edit(const NumFieldEdit& edit) {
    if (const auto* set = std::get_if<NumSet>(&edit)) {
        if (set->source == NumSource::scrub) return FieldEdit{FieldEditKind::DragStep, set->scrub_done, set->value};
        return FieldEdit{FieldEditKind::Commit, false, set->value};
    }
    if (const auto* rel = std::get_if<NumRelative>(&edit)) {
        // Whatever is neither add nor multiply becomes Divide, so a new operation in NumOp needs
        // its own branch here.
        const RelativeOp op = rel->op == NumOp::add        ? RelativeOp::Add
                              : rel->op == NumOp::multiply ? RelativeOp::Multiply
                                                           : RelativeOp::Divide;
        return RelativeEdit{op, rel->value};
    }
    // The empty state matches neither case in ui_node_field_run, so callers may pass on the result
    // each frame without checking for an edit.
    return std::monostate{};
}

// For editors that can't work relative to a base. A relative or empty edit comes back as a
// default-built FieldEdit.
FieldEdit field_edit_of(const NumericFieldEdit& edit) {
    if (const auto* f = std::get_if<FieldEdit>(&edit)) return *f;
    return FieldEdit{};
}

// JSON has no NaN or infinity, so these go out as null.
Json ui_json_number(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

// std::fmax returns the operand that is a number, so NaN gives `lo`. Use ui_clamp_keep_nan where a
// bad number must reach the command as null instead.
double ui_at_least(double v, double lo) { return std::fmax(v, lo); }

double ui_clamp_keep_nan(double v, double lo, double hi) {
    if (std::isnan(v)) return v;
    return std::min(std::max(v, lo), hi);
}

// Rounds to two decimals: 3.14159 gives 3.14.
double ui_round2(double v) { return std::round(v * 100) / 100; }

// The field holds percent of a full turn with a sign: 25 gives 90, and -100 gives -360.
Json ui_write_arc_sweep(double v) { return ui_json_number(ui_clamp_keep_nan(v, -100, 100) * 3.6); }
// The upper limit stays short of 1, so an entry of 100 writes 0.99.
Json ui_write_arc_ratio(double v) { return ui_json_number(ui_clamp_keep_nan(v / 100, 0, 0.99)); }
// Rounding comes before the limits, so 7.6 gives 8, 2 gives 3 and 500 gives 120.
Json ui_write_point_count(double v) { return ui_json_number(ui_clamp_keep_nan(std::round(v), 3, 120)); }
// The lower limit keeps the ratio above zero: an entry of 0 writes 0.001.
Json ui_write_inner_ratio(double v) { return ui_json_number(ui_clamp_keep_nan(v / 100, 0.001, 1)); }

// The angle comes from the first column of the transform, in degrees and with the sign turned
// round: a = 0, b = 1 gives -90.
double ui_node_rotation_degrees(const Node& n) {
    double r = std::atan2(n.transform.b(), n.transform.a()) * -57.29577951308232;
    // Removes the tiny remainders that trigonometry leaves in a transform that is in effect not
    // rotated.
    if (std::abs(r) < 1e-9) r = 0;
    // atan2 can give a half turn with either sign; -180 is moved to 180.
    if (r <= -180) r += 360;
    return ui_round2(r) + 0.0;  // never a negative zero
}

// `args` is called here, before the function returns, so callers may capture their locals by
// reference. A commit runs one command. A drag step goes through ui_drag_step under the gesture's
// name, with `finished` marking its end.
void ui_field_edit_run(WindowFrame wf, const FieldEdit& edit, std::string_view command, std::string_view gesture,
                       const std::function<Json(double)>& args) {
    switch (edit.kind) {
        case FieldEditKind::None: return;
        case FieldEditKind::Commit: (void)shell_run_command(wf, command, args(edit.value)); return;
        case FieldEditKind::DragStep:
            (void)ui_drag_step(wf, gesture, command, args(edit.value), edit.finished);
            return;
    }
}

// An absolute value goes to all the layers in one command, while a relative one is worked out per
// layer by run_relative. An empty edit does nothing.
void ui_node_field_run(WindowFrame wf, std::span<const NodeId> ids, const NodeFieldEditor& editor,
                       const NumericFieldEdit& edit) {
    if (ids.empty()) return;
    if (const auto* r = std::get_if<RelativeEdit>(&edit)) {
        run_relative(wf, ids, editor, *r);
        return;
    }
    const auto* f = std::get_if<FieldEdit>(&edit);
    if (!f) return;
    ui_field_edit_run(wf, *f, "node.set", kEdit,
                      [&](double v) { return node_set_args(ids, editor.key, editor.write(v)); });
}

// Sets several properties in one command and outside any drag gesture, which suits menus and
// buttons.
void ui_set_node_props(WindowFrame wf, std::span<const NodeId> ids, Json props) {
    if (ids.empty()) return;
    (void)shell_run_command(wf, "node.set", Json{{"ids", node_ids_json(ids)}, {"props", std::move(props)}});
}

// The plain editors differ only in the value they write.
#define ZELTO_PLAIN_EDITOR(name, write)                                                            \
    void name(WindowFrame wf, std::span<const NodeId> ids, std::string_view key, const FieldEdit& e) { \
        plain(wf, ids, key, write, e);                                                             \
    }
// The caller picks the key and the editor picks the unit and limits. For an entry of 30,
// ui_node_set_number sends 30, ui_node_set_fraction 0.3 and ui_node_set_arc_sweep 108.
ZELTO_PLAIN_EDITOR(ui_node_set_number_nonneg, write_nonneg)
ZELTO_PLAIN_EDITOR(ui_node_set_number, write_plain)
ZELTO_PLAIN_EDITOR(ui_node_set_fraction, write_fraction)
ZELTO_PLAIN_EDITOR(ui_node_set_arc_sweep, ui_write_arc_sweep)
ZELTO_PLAIN_EDITOR(ui_node_set_arc_ratio, ui_write_arc_ratio)
ZELTO_PLAIN_EDITOR(ui_node_set_point_count, ui_write_point_count)
ZELTO_PLAIN_EDITOR(ui_node_set_inner_ratio, ui_write_inner_ratio)
ZELTO_PLAIN_EDITOR(ui_node_set_count, write_count)
#undef ZELTO_PLAIN_EDITOR

void ui_node_set_dash(WindowFrame wf, std::span<const NodeId> ids, double gap, const FieldEdit& e) {
    dash_edit(wf, ids, false, gap, e);
}
// `dash` is the current dash length, sent back unchanged because the property holds both numbers.
void ui_node_set_dash_gap(WindowFrame wf, std::span<const NodeId> ids, double dash, const FieldEdit& e) {
    dash_edit(wf, ids, true, dash, e);
}

// Spacing and scatter are stored as typed, whereas the two jitters below are typed in percent.
void ui_node_set_brush_spacing(WindowFrame wf, std::span<const NodeId> ids, const Brush& current, const FieldEdit& e) {
    brush_edit(wf, ids, current, e, [](Brush& b, double v) { b.spacing = v; });
}
void ui_node_set_brush_scatter(WindowFrame wf, std::span<const NodeId> ids, const Brush& current, const FieldEdit& e) {
    brush_edit(wf, ids, current, e, [](Brush& b, double v) { b.scatter = v; });
}
void ui_node_set_brush_size_jitter(WindowFrame wf, std::span<const NodeId> ids, const Brush& current,
                                   const FieldEdit& e) {
    // Percent to fraction: 25 gives 0.25. No limit is applied here; the brush is normalized before
    // it is sent.
    brush_edit(wf, ids, current, e, [](Brush& b, double v) { b.size_jitter = v / 100; });
}
void ui_node_set_brush_rotation_jitter(WindowFrame wf, std::span<const NodeId> ids, const Brush& current,
                                       const FieldEdit& e) {
    brush_edit(wf, ids, current, e, [](Brush& b, double v) { b.rotation_jitter = v / 100; });
}

void ui_grid_set_count(WindowFrame wf, const FieldEdit& e, std::string_view command, const GridFieldContext& c) {
    ui_grid_set_field(wf, e, command, c, [](LayoutGrid& g, double v) {
        // A stretched grid needs at least one track, while other alignments may have none. NaN is
        // replaced first, because it compares false with both limits and std::clamp would let it
        // through.
        const double lo = g.align == GridAlign::stretch ? 1 : 0;
        g.count = saturating_round<std::uint32_t>(std::clamp(std::isnan(v) ? lo : v, lo, 1000.0));
    });
}
void ui_grid_set_opacity(WindowFrame wf, const FieldEdit& e, std::string_view command, const GridFieldContext& c) {
    ui_grid_set_field(wf, e, command, c, [](LayoutGrid& g, double v) {
        // Only the alpha of the grid's colour changes: 40 gives 0.4. NaN and infinity give 0.
        g.color.a = std::isfinite(v) ? static_cast<float>(std::clamp(v / 100, 0.0, 1.0)) : 0.0f;
    });
}
// `set` receives a copy of the grid at the context's index, so the caller's list is untouched and
// a later drag step starts again from the same values.
void ui_grid_set_field(WindowFrame wf, const FieldEdit& e, std::string_view command, const GridFieldContext& c,
                       const GridFieldSetter& set) {
    ui_field_edit_run(wf, e, command, kEdit, [&](double v) { return grids_args(c, v, set); });
}

// Whatever `base` holds is kept, apart from "sizing" and "value", which are overwritten. The
// sizing goes along with the number on each edit, so `fill` must reflect the track's current mode.
// Without a base object the arguments start empty.
void ui_track_set_size(WindowFrame wf, const FieldEdit& e, std::string_view command, const TrackFieldContext& c) {
    ui_field_edit_run(wf, e, command, kEdit, [&](double v) {
        Json args = c.base && c.base->is_object() ? *c.base : Json::object();
        args["sizing"] = c.fill ? "fill" : "fixed";
        args["value"] = ui_json_number(ui_at_least(v, 0));
        return args;
    });
}

// The gap and an automatic content alignment are set in the same command, so typing a gap also
// replaces the alignment that was there.
void ui_layout_set_cross_gap(WindowFrame wf, const FieldEdit& e, std::string_view command,
                             std::span<const NodeId> ids) {
    ui_field_edit_run(wf, e, command, kEdit, [&](double v) {
        return Json{{"ids", node_ids_json(ids)},
                    {"props", {{"crossGap", ui_json_number(ui_at_least(v, 0))}, {"contentAlign", "auto"}}}};
    });
}

// For the row editor `c.other` is the cell's column, and for the column editor its row, both
// counted from 1.
void ui_grid_cell_set_row(WindowFrame wf, const FieldEdit& e, std::string_view command, const GridCellContext& c) {
    grid_cell(wf, e, command, c.id, true, c.other);
}
void ui_grid_cell_set_column(WindowFrame wf, const FieldEdit& e, std::string_view command, const GridCellContext& c) {
    grid_cell(wf, e, command, c.id, false, c.other);
}

// This and the editors below pair a writer with a base function, so entries such as +2 work on
// each layer's own value.
void ui_node_edit_corner_radius(WindowFrame wf, std::span<const NodeId> ids, std::string_view key,
                                const NumericFieldEdit& e) {
    ui_node_field_run(wf, ids, {key, write_nonneg, base_corner_radius}, e);
}
void ui_node_edit_stroke_weight(WindowFrame wf, std::span<const NodeId> ids, std::string_view key,
                                const NumericFieldEdit& e) {
    ui_node_field_run(wf, ids, {key, write_nonneg, base_stroke_weight}, e);
}
void ui_node_edit_opacity(WindowFrame wf, std::span<const NodeId> ids, std::string_view key, const NumericFieldEdit& e) {
    ui_node_field_run(wf, ids, {key, write_fraction, base_opacity}, e);
}
// A relative entry reads its base from the tab's document in run_relative, not from the document
// passed here. The position may be negative, so the writer has no lower bound.
void ui_node_edit_x(WindowFrame wf, std::span<const NodeId> ids, std::string_view key, const NumericFieldEdit& e,
                    const Document&) {
    ui_node_field_run(wf, ids, {key, write_plain, base_x}, e);
}
void ui_node_edit_y(WindowFrame wf, std::span<const NodeId> ids, std::string_view key, const NumericFieldEdit& e,
                    const Document&) {
    ui_node_field_run(wf, ids, {key, write_plain, base_y}, e);
}
// The angle is written as typed and not wrapped: 350 + 20 sends 370.
void ui_node_edit_rotation(WindowFrame wf, std::span<const NodeId> ids, std::string_view key, const NumericFieldEdit& e) {
    ui_node_field_run(wf, ids, {key, write_plain, base_rotation}, e);
}
void ui_node_edit_width(WindowFrame wf, std::span<const NodeId> ids, std::string_view key, const NumericFieldEdit& e) {
    ui_node_field_run(wf, ids, {key, write_nonneg, base_width}, e);
}
void ui_node_edit_height(WindowFrame wf, std::span<const NodeId> ids, std::string_view key, const NumericFieldEdit& e) {
    ui_node_field_run(wf, ids, {key, write_nonneg, base_height}, e);
}
// The field works in percent and the property in fractions: 60 writes 0.6, and anything above 100
// writes 1.
void ui_node_edit_smoothing(WindowFrame wf, std::span<const NodeId> ids, const NumericFieldEdit& e) {
    ui_node_field_run(wf, ids, {"cornerSmoothing", write_fraction, base_smoothing}, e);
}

// The position is typed in percent and sent as a fraction, without limits: 25 gives 0.25.
void ui_point_edit_width_t(WindowFrame wf, std::string_view command, const FieldEdit& e, std::uint64_t index) {
    point_edit(wf, command, e, [&](double v) { return Json{{"index", index}, {"t", ui_json_number(v / 100)}}; });
}
void ui_point_edit_width(WindowFrame wf, std::string_view command, const FieldEdit& e, std::uint64_t index) {
    point_edit(wf, command, e,
               [&](double v) { return Json{{"index", index}, {"width", ui_json_number(ui_at_least(v, 0))}}; });
}
// Changes the width on the one side that is named, whereas ui_point_edit_width sends no side at
// all.
void ui_point_edit_width_side(WindowFrame wf, std::string_view command, const FieldEdit& e, std::uint64_t index,
                              std::string_view side) {
    point_edit(wf, command, e, [&](double v) {
        return Json{{"index", index}, {"side", std::string(side)}, {"width", ui_json_number(ui_at_least(v, 0))}};
    });
}
// Only x is sent, with no lower bound, since a coordinate may be negative. The size and radius
// editors below stop at 0.
void ui_point_edit_x(WindowFrame wf, std::string_view command, const FieldEdit& e) {
    point_edit(wf, command, e, [](double v) { return Json{{"x", ui_json_number(v)}}; });
}
void ui_point_edit_y(WindowFrame wf, std::string_view command, const FieldEdit& e) {
    point_edit(wf, command, e, [](double v) { return Json{{"y", ui_json_number(v)}}; });
}
void ui_point_edit_box_width(WindowFrame wf, std::string_view command, const FieldEdit& e) {
    point_edit(wf, command, e, [](double v) { return Json{{"width", ui_json_number(ui_at_least(v, 0))}}; });
}
void ui_point_edit_box_height(WindowFrame wf, std::string_view command, const FieldEdit& e) {
    point_edit(wf, command, e, [](double v) { return Json{{"height", ui_json_number(ui_at_least(v, 0))}}; });
}
void ui_point_edit_radius(WindowFrame wf, std::string_view command, const FieldEdit& e) {
    point_edit(wf, command, e, [](double v) { return Json{{"radius", ui_json_number(ui_at_least(v, 0))}}; });
}

}  // namespace zelto::shell
