// The keys of the layer description that depend on the layer's kind, and the page's own keys.
#include <cmath>

#include "inspect_parts.hpp"
#include "zelto/codec/component_codec.hpp"
#include "zelto/codec/dev_result_codec.hpp"
#include "zelto/codec/text_codec.hpp"
#include "zelto/codec/value_codec.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/enum_names.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/document/text_style.hpp"
#include "zelto/engine/inspect.hpp"
#include "areas/dev/dev_routines.hpp"

namespace zelto {
namespace {


// Decoration thickness and offset are held as LineHeight values, so they go out in the same text
// form as the lineHeight key.
Json look_text(const LineHeight& v) { return doc_line_height_text(v); }

// Font, spacing and alignment keys are written for every text layer; the later ones appear only
// when they differ from a default or hold something, so a reader must take a missing key as the
// default. LayerKeys gives its keys out by rank, so the order of these assignments does not change
// the order in the reply.
void text_keys(const TextData& t, LayerKeys& out) {
    const TextStyle& s = t.style;
    out[layer_key("characters")] = t.characters;
    out[layer_key("fontFamily")] = s.font_family;
    out[layer_key("fontStyle")] = s.font_style;
    out[layer_key("fontSize")] = inspect_num(s.font_size);
    if (!s.variations.empty()) out[layer_key("fontVariations")] = ValueCodec<std::map<std::string, double>>::write(s.variations);
    out[layer_key("lineHeight")] = doc_line_height_text(s.line_height);
    out[layer_key("letterSpacing")] = doc_letter_spacing_text(s.letter_spacing);
    out[layer_key("textAlign")] = std::string(doc_enum_name(t.align_h));
    out[layer_key("textAutoResize")] = std::string(doc_enum_name(t.auto_resize));
    if (t.path) out[layer_key("textPath")] = ValueCodec<TextPath>::write(*t.path);
    if (s.decoration != TextDecoration::none) out[layer_key("textDecoration")] = std::string(doc_enum_name(s.decoration));
    // Tested apart from the decoration itself, so a layer whose decoration is none still lists the
    // look it holds.
    if (const auto& look = s.decoration_look) {
        out[layer_key("textDecorationStyle")] = std::string(doc_enum_name(look->style));
        out[layer_key("textDecorationThickness")] = look_text(look->thickness);
        out[layer_key("textDecorationOffset")] = look_text(look->offset);
        out[layer_key("textDecorationSkipInk")] = look->skip_ink;
        // A look without its own color reads "auto"; doc_color_hex6 gets its leading # here.
        out[layer_key("textDecorationColor")] = look->color ? "#" + doc_color_hex6(*look->color) : std::string("auto");
    }
    // Both arrays get one entry per paragraph, at the same index, and paragraphs outside a list
    // count too: indents of 0, 1 and 1 give lineIndentations [0, 1, 1].
    if (!t.paragraphs.empty()) {
        Json types = Json::array(), indents = Json::array();
        for (const ParaList& p : t.paragraphs) {
            types.push_back(std::string(doc_enum_name(p.list)));
            indents.push_back(inspect_uint(p.indent));
        }
        out[layer_key("lineTypes")] = std::move(types);
        out[layer_key("lineIndentations")] = std::move(indents);
    } else if (t.list != ListKind::none) {
        // Reached only when there are no per-paragraph entries, so listStyle and lineTypes never
        // appear together.
        out[layer_key("listStyle")] = std::string(doc_enum_name(t.list));
    }
    if (t.list_spacing != 0) out[layer_key("listSpacing")] = inspect_num(t.list_spacing);
    if (t.hanging_punctuation) out[layer_key("hangingPunctuation")] = true;
    if (t.hanging_list) out[layer_key("hangingList")] = true;
    if (t.leading_trim == LeadingTrim::capHeight) out[layer_key("leadingTrim")] = "capHeight";
    if (!t.runs.empty()) out[layer_key("styledRuns")] = ValueCodec<std::vector<StyleRun>>::write(t.runs);
    // A span for which dev_text_style_range gives nothing is dropped, so the array can be shorter
    // than the span list, and the key is left out when no span yields a range.
    Json ranges = Json::array();
    for (const TextStyleSpan& span : doc_text_style_spans(t))
        if (auto r = dev_text_style_range(span)) ranges.push_back(std::move(*r));
    if (!ranges.empty()) out[layer_key("textStyleRanges")] = std::move(ranges);
}

}  // namespace

// Called by gather_keys for a page in place of the geometry, appearance, layout and developer
// keys; any other kind leaves `out` untouched.
void inspect_page_keys(const Node& n, LayerKeys& out) {
    const auto* page = n.as<PageKind>();
    if (!page) return;
    out[layer_key("background")] = doc_color_hex(page->background);
    if (!page->flows.empty()) out[layer_key("flows")] = json_ser_flows_e(page->flows);
}

// At most one branch runs, as each returns once its kind matches. A kind without a branch, such as
// a plain frame, adds nothing here.
void inspect_kind_keys(const Document& doc, const Node& n, LayerKeys& out) {
    if (const auto* t = n.as<TextData>()) return text_keys(*t, out);
    if (const auto* e = n.as<EllipseKind>()) {
        // The angles are in radians and the bound is a full turn, so a whole ellipse without a
        // hole gets no arc. The sign of the sweep is ignored: -1.5708 passes the test and goes out
        // as about -90 degrees. A full turn with inner 0.5 is still written, because of its hole.
        if (std::fabs(e->sweep) < 6.283185306179586 || e->inner > 0) {
            Json arc = Json::object();
            arc["start"] = inspect_num(e->start * kDegrees);
            arc["sweep"] = inspect_num(e->sweep * kDegrees);
            arc["inner"] = inspect_num(e->inner);
            out[layer_key("arc")] = std::move(arc);
        }
        return;
    }
    if (const auto* p = n.as<PolygonKind>()) {
        out[layer_key("pointCount")] = inspect_uint(p->count);
        return;
    }
    if (const auto* s = n.as<StarKind>()) {
        out[layer_key("pointCount")] = inspect_uint(s->count);
        // Written as the stored ratio, not multiplied by the layer's size.
        out[layer_key("innerRadius")] = inspect_num(s->inner_ratio);
        return;
    }
    if (const auto* v = n.as<VectorKind>()) {
        // Only the sizes of the network are given, not its points or curves.
        out[layer_key("vertices")] = inspect_uint(v->network.vertices.size());
        out[layer_key("segments")] = inspect_uint(v->network.segments.size());
        return;
    }
    if (const auto* b = n.as<BooleanOpKind>()) {
        out[layer_key("booleanOperation")] = std::string(doc_enum_name(b->op));
        return;
    }
    if (const auto* c = n.as<ComponentKind>()) {
        if (!c->description.empty()) out[layer_key("description")] = c->description;
        if (!c->props.empty()) out[layer_key("componentPropertyDefinitions")] = ValueCodec<std::map<std::string, PropDef>>::write(c->props);
        return;
    }
    if (const auto* i = n.as<InstanceKind>()) {
        out[layer_key("mainComponent")] = inspect_uint(i->component);
        // The lookup can find no node. The id above is still written then, and the name is null
        // rather than absent, so a reader can tell a lost main component from a layer that is no
        // instance.
        const Node* main = doc_node(doc, i->component);
        out[layer_key("mainComponentName")] = main ? Json(main->name) : Json(nullptr);
        if (!i->props.empty()) out[layer_key("componentProperties")] = ValueCodec<std::map<std::string, DocValue>>::write(i->props);
    }
}

}  // namespace zelto
