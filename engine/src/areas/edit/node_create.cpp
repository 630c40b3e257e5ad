/*
 * Builds one layer from JSON arguments and inserts it into the tab's document. The type word picks
 * a template, a kind with a default name, and that name goes on to steer the default size, the
 * section rule and the arrow's cap. Geometry, path, text and name are read and checked against the
 * read-only document first. Only then is the writable document taken, and the id, record,
 * transform, text fitting, insertion, props and selection follow in that order, each relying on
 * the one before. Creation with a type fixed by the caller goes through the same path.
 */
#include <cmath>
#include <variant>

#include <fmt/format.h>

#include "zelto/base/ascii.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/saturate.hpp"

#include "zelto/base/utf8.hpp"
#include "zelto/curves/path_metrics.hpp"
#include "zelto/curves/svg_path.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/vector_network_ops.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_error_doc.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/node_create.hpp"
#include "zelto/engine/props/apply_props.hpp"
#include "zelto/engine/routines/text_routines.hpp"
#include "areas/tools/draw/text_defaults.hpp"
#include "zelto/text/text_metrics.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/engine_parts.hpp"

namespace zelto {

namespace {

constexpr std::string_view kCreateCmd = "node.create";

// Ties refusals to `node.create`, also when the call came in through `cmd_node_create_as`.
CmdError bad(std::string msg) { return CmdError::invalid_params(std::string(kCreateCmd), std::move(msg)); }

// Kinds not listed, such as text, vector, line and slice, are refused as parents. Passing this
// test isn't the last word: `doc_insert_node` can still refuse the place.
bool can_contain_layers(const NodeKind& k) {
    return doc_kind_is<PageKind>(k) || doc_kind_is<FrameKind>(k) ||
           doc_kind_is<GroupKind>(k) || doc_kind_is<SectionKind>(k) ||
           doc_kind_is<BooleanOpKind>(k) || doc_kind_is<ComponentKind>(k) ||
           doc_kind_is<ComponentSetKind>(k) || doc_kind_is<InstanceKind>(k);
}

}  // namespace

// Matching ignores ASCII case and takes aliases, so "OVAL" gives an ellipse named "Ellipse". The
// default name is more than a label: `cmd_node_create` compares it with "Line", "Arrow", "Text"
// and "Section", so a changed string here must change there too.
std::optional<KindTemplate> node_kind_template(std::string_view type) {
    const std::string t = ascii_lower(type);
    if (t == "rectangle" || t == "rect") return KindTemplate{RectangleKind{}, "Rectangle"};
    if (t == "ellipse" || t == "oval" || t == "circle") return KindTemplate{EllipseKind{}, "Ellipse"};
    if (t == "polygon" || t == "triangle") return KindTemplate{PolygonKind{3}, "Polygon"};
    if (t == "star") return KindTemplate{StarKind{5, 0.38}, "Star"};
    if (t == "line") return KindTemplate{LineKind{}, "Line"};
    // An arrow has the same kind as a line; the name alone tells `cmd_node_create` to add the cap.
    if (t == "arrow") return KindTemplate{LineKind{}, "Arrow"};
    if (t == "vector" || t == "path") return KindTemplate{VectorKind{}, "Vector"};
    if (t == "text") return KindTemplate{text_data_default(), "Text"};
    if (t == "frame") return KindTemplate{FrameKind{}, "Frame"};
    if (t == "section") return KindTemplate{SectionKind{}, "Section"};
    if (t == "component") return KindTemplate{ComponentKind{}, "Component"};
    if (t == "slice") return KindTemplate{SliceKind{}, "Slice"};
    if (t == "group") return KindTemplate{GroupKind{}, "Group"};
    return std::nullopt;
}

CmdResult cmd_node_create(const CmdCtx& ctx, const Json& args) {
    auto type = cmd_arg_str_opt(args, "type");
    if (!type) return std::unexpected(bad("`type` is required"));
    auto tmpl = node_kind_template(*type);
    if (!tmpl) return std::unexpected(bad(fmt::format("unknown type `{}`", *type)));
    DocTab* tab = ctx.tab;
    const Document& cur = *tab->document;
    // A `parent` that is no id ("Banana", -1) made the layer on the page, with success.
    const std::optional<NodeId> given_parent = cmd_parent_arg(args);
    if (!given_parent && cmd_arg_value_opt(args, "parent")) return std::unexpected(bad("`parent` must be a layer id"));
    const NodeId parent_id = given_parent.value_or(tab->page);
    const Node* parent = doc_node(cur, parent_id);
    if (!parent) return std::unexpected(CmdError::no_such_node(parent_id));
    if (!can_contain_layers(parent->kind)) return std::unexpected(bad(fmt::format("{} can't contain layers", parent_id)));
    const std::string_view dname = tmpl->default_name;
    if (dname == "Section" && !doc_is_section_or_page(cur, parent_id))
        return std::unexpected(bad("sections go on the page or in other sections"));
    // The caller's x and y don't count groups, but a transform is stored relative to the direct
    // parent. `g` carries the group's coordinates out through the groups and is undone below; for
    // other parents it stays the identity.
    Affine g = Affine::identity();
    if (parent->is<GroupKind>() || parent->is<BooleanOpKind>())
        g = doc_node_transform_through_groups(cur, parent_id);

    // A place or size that doesn't read is refused: falling back to the default made a layer the
    // caller never asked for.
    std::optional<double> given[4];
    const std::string_view geometry[4] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i) {
        auto v = cmd_arg_number_given(kCreateCmd, args, geometry[i]);
        if (!v) return std::unexpected(v.error());
        given[i] = *v;
    }
    const double x = given[0].value_or(0), y = given[1].value_or(0);
    const auto aw = given[2];
    const auto ah = given[3];
    double w = 100, h = 100;
    if (dname == "Line" || dname == "Arrow") {
        w = aw.value_or(100);
        // A line has no height, so a given one has no effect: width 80 and height 40 make a box of
        // 80 by 0.
        h = 0;
    } else if (dname == "Text") {
        // A width of 0 here means that none was given; the sizing choice for text below depends on
        // that.
        w = aw.value_or(0);
        h = ah.value_or(0);
    } else if (dname == "Section") {
        w = aw.value_or(400);
        h = ah.value_or(300);
    } else {
        w = aw.value_or(100);
        h = ah.value_or(100);
    }

    // The top left corner of the path or points in their own coordinates. The geometry is shifted
    // to start at 0, 0 and this offset is added to x and y, so the drawing stays where its numbers
    // put it.
    double ox = 0, oy = 0;
    if (auto* vk = doc_kind_get_mut<VectorKind>(tmpl->kind)) {
        // Path text wins when both are given. A vector with neither keeps its empty network and
        // the size chosen above.
        const Json* points = cmd_arg_value_opt(args, "points");
        if (auto path_text = cmd_arg_str_opt(args, "path")) {
            auto path = parse_svg_path(*path_text);
            if (!path || !path->is_finite()) return std::unexpected(bad("`path` is not valid SVG path data"));
            // The box replaces any given width and height. "M10 20 L30 50" gives a box of 20 by 30
            // with offset 10, 20, so x = 5 puts the layer at 15, 20.
            if (auto box = path_bbox(*path)) {
                // Finite coordinates can still lie so far apart that their difference overflows to
                // infinity.
                if (auto ok = cmd_check_finite(kCreateCmd, "path", {box->width(), box->height()}); !ok)
                    return std::unexpected(ok.error());
                path->apply_affine(Affine::translate(-box->x0, -box->y0));
                w = box->width();
                h = box->height();
                ox = box->x0;
                oy = box->y0;
            } else {
                w = h = 0;
            }
            vk->network = doc_network_from_path(*path);
            // Only an explicit false drops the regions; without the key the path's own closing
            // counts. Points work the other way round: they stay open unless `closed` is
            // explicitly true.
            if (cmd_arg_bool_opt(args, "closed") == std::optional<bool>(false)) vk->network.regions.clear();
        } else if (points && points->is_array()) {
            std::vector<Point> pts;
            for (const auto& el : *points) {
                // Entries that aren't pairs are skipped, and the count is tested afterwards: [[0,
                // 0], [5], [4, 3]] leaves two points and is accepted.
                if (!el.is_array() || el.size() < 2) continue;
                auto px = cmd_json_number(el[0]);
                auto py = cmd_json_number(el[1]);
                if (px && py) pts.push_back({*px, *py});
            }
            if (pts.size() < 2) return std::unexpected(bad("`points` needs at least two [x, y] pairs"));
            double x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
            for (auto p : pts) {
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
            }
            if (auto ok = cmd_check_finite(kCreateCmd, "points", {x1 - x0, y1 - y0}); !ok)
                return std::unexpected(ok.error());
            for (auto& p : pts) p = {p.x - x0, p.y - y0};
            const bool closed = cmd_arg_bool_opt(args, "closed") == std::optional<bool>(true);
            vk->network = doc_network_from_points(pts, closed);
            w = x1 - x0;
            h = y1 - y0;
            ox = x0;
            oy = y0;
        }
    }
    auto given_name = cmd_arg_text_given(kCreateCmd, args, "name");
    if (!given_name) return std::unexpected(given_name.error());
    if (auto* td = doc_kind_get_mut<TextData>(tmpl->kind)) {
        auto text = cmd_arg_text_given(kCreateCmd, args, "text");
        if (!text) return std::unexpected(text.error());
        // Both keys are checked even though one text is used, so a malformed `characters` is
        // refused also when `text` is fine.
        if (auto chars = cmd_arg_text_given(kCreateCmd, args, "characters"); !chars) return std::unexpected(chars.error());
        td->characters = cmd_text_or_characters(*text, args).value_or("");
        if (auto err = doc_text_length_error(utf8_count(td->characters))) return std::unexpected(bad(*err));
        // A given width is kept and the height follows the text. Without one the template's own
        // sizing stays.
        if (w > 0) td->auto_resize = AutoResize::height;
    }
    std::string name;
    if (*given_name) {
        name = **given_name;
    } else {
        // The text has to be in the template by now, because a text layer is named after its first
        // line.
        name = cmd_new_layer_name(tab, tmpl->kind, dname);
    }
    const Json* props = cmd_arg_value_opt(args, "props");
    std::optional<std::vector<Paint>> text_fills;
    // A fill in `props` takes precedence, so no default is worked out when one is given.
    if (ctx.engine.dark_theme() != 2 && dname == "Text" && !(props && cmd_props_set_fill(*props))) {
        text_fills = tool_default_text_fills(cur, parent_id);
    }

    // x and the offset may each be finite while their sum is not. The test stands before
    // `doc_mut`, so a refusal leaves the document as it was.
    if (auto ok = cmd_check_finite(kCreateCmd, "x", {x + ox}); !ok) return std::unexpected(ok.error());
    if (auto ok = cmd_check_finite(kCreateCmd, "y", {y + oy}); !ok) return std::unexpected(ok.error());
    // The document is written from here on; the read-only `cur` and `parent` aren't used below
    // this line.
    Document& doc = doc_mut(*tab);
    auto id = doc_alloc_node_id(doc);
    if (!id) return std::unexpected(cmd_error_from_doc(id.error()));
    Node rec = dname == "Section" ? doc_section_new(*id, name, w, h) : doc_node_new_owned(*id, tmpl->kind, name, w, h);
    if (text_fills) rec.fills_mut() = *text_fills;
    // A group scaled to nothing has no inverse: the layer then sits at the point in the group's own
    // coordinates instead of taking a non-finite transform.
    const Affine t = Affine::translate(x + ox, y + oy);
    if (auto inv = g.inverse()) {
        // Undoes the groups' transform: in a group shifted by 50, 20, a layer asked for at 60, 30
        // is stored at 10, 10. An almost flat group can have an inverse that overflows, hence the
        // test of each number.
        Affine m = *inv * t;
        bool finite = true;
        for (double v : m.m) finite = finite && std::isfinite(v);
        rec.transform = finite ? m : t;
    } else {
        rec.transform = t;
    }
    if (dname == "Arrow") rec.stroke_mut().cap_end = StrokeCap::LineArrow;
    if (auto* td = rec.as<TextData>()) {
        // Fitting needs the finished record. Free text takes its measured width rounded up, so
        // 41.2 becomes 42, while text with a given width keeps that width. No side goes below 1,
        // which also covers empty text.
        if (auto sz = text_auto_size(rec)) {
            if (td->auto_resize == AutoResize::widthAndHeight) {
                rec.width = std::max(std::ceil(sz->first), 1.0);
                rec.height = std::max(sz->second, 1.0);
            } else if (td->auto_resize == AutoResize::height) {
                rec.width = std::max(w, 1.0);
                rec.height = std::max(sz->second, 1.0);
            }
        }
    }
    ChildIndex index;
    // Zero and below mean the front, and a fraction is cut off: 2.7 becomes 2. Without the key the
    // index keeps its default.
    if (auto iv = cmd_arg_number_opt(args, "index")) index = *iv <= 0 ? 0 : saturating_cast<std::uint64_t>(std::trunc(*iv));
    // The record is moved into the document, so from here on the layer is reached through its id.
    auto ins = doc_insert_node(doc, std::move(rec), parent_id, index);
    if (!ins) return std::unexpected(cmd_error_from_doc(ins.error()));
    // Props come after the insertion because the applier finds the layer by document and id. They
    // can therefore override what was set above.
    if (props && props->is_object()) {
        if (auto r = cmd_apply_props(kCreateCmd, doc, *id, *props, *engine_context(ctx.engine).services()); !r)
            return std::unexpected(r.error());
        // The box was fitted by the sizing the text had before its props: one they make fixed keeps the given height.
        Node* made = doc_node_mut_opt(doc, *id);
        const TextData* td = made ? made->as<TextData>() : nullptr;
        // Text fitted to a height of 19 goes back to a given 40 when the props make its size
        // fixed; a height inside the props is left alone.
        if (td && ah && std::isfinite(h) && !props->contains("height") &&
            (td->auto_resize == AutoResize::none || td->auto_resize == AutoResize::truncate))
            made->height = std::max(h, 1.0);
    }
    // Replaces the whole selection with the new layer unless `select` is explicitly false.
    if (cmd_arg_bool_opt(args, "select") != std::optional<bool>(false)) tab->selection = {*id};
    Json out = Json::object();
    out["id"] = Json(static_cast<std::uint64_t>(*id));
    return out;
}

// Works on a copy so the caller's arguments stay as they are, and a `type` already in them is
// overwritten. Arguments that aren't an object are passed on unchanged.
CmdResult cmd_node_create_as(const CmdCtx& ctx, const Json& args, std::string_view type) {
    Json copy = args;
    if (copy.is_object()) copy["type"] = std::string(type);
    return cmd_node_create(ctx, copy);
}

}  // namespace zelto
