// Text layers: characters, the base style, the style overrides and the line types.
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "zelto/format/fig/fig_map_parts.hpp"
#include "zelto/format/fig/fig_read.hpp"

namespace zelto {

namespace {

// A field that is missing or not a number writes no key, so an override style holds only what the
// override itself sets.
void copy_number_field(FigOut out, FigLayerStack chain, std::string_view field) {
    if (const auto n = fig_number(fig_layer_field(chain, field))) out.put(field, *n);
}

// The three parts are independent: one that is missing or empty is left out and the others are
// still written.
void font_name(FigOut out, FigLayerStack chain) {
    const KiwiValue* name = fig_layer_field(chain, "fontName");
    if (!name || !name->is(KiwiValue::Kind::Object)) return;
    if (const auto t = fig_text(name->find("family")); t && !t->empty()) out.put("fontFamily", std::string(*t));
    if (const auto t = fig_text(name->find("style")); t && !t->empty()) out.put("fontStyle", fig_style_name(*t));
    if (const auto t = fig_text(name->find("postscript")); t && !t->empty()) out.put("fontPostScriptName", std::string(*t));
}

// Brings the spacing to one unit, that of the font size. At size 20, 5 PERCENT gives 5 / 100 * 20
// = 1, and PIXELS are kept as they are. Other or missing units mean a multiple of the size, so
// 0.05 also gives 1. A spacing without a number is 0.
void letter_spacing(FigOut out, const KiwiValue* spacing, double size) {
    double v = fig_has_fields(spacing) ? fig_number(spacing->find("value")).value_or(0.0) : 0.0;
    const auto units = fig_has_fields(spacing) ? fig_text(spacing->find("units")) : std::nullopt;
    if (units == "PERCENT") {
        v = v / 100 * size;
    } else if (units != "PIXELS") {
        v = v * size;
    }
    out.put("letterSpacing", fig_json_number(out.tree(), v));
}

// Chooses one of three forms. PIXELS writes the height itself; PERCENT at 100, within a small
// tolerance for rounding, becomes INTRINSIC_% with no number beside it; the rest becomes a
// percentage of the font size. There 150 PERCENT stays 150, while a value in another unit is a
// factor, so 1.5 becomes 150. A PERCENT height without a number counts as 100.
void line_height(FigOut out, const KiwiValue* height) {
    const bool record = fig_has_fields(height);
    const double v = record ? fig_number(height->find("value")).value_or(100.0) : 100.0;
    const auto units = record ? fig_text(height->find("units")) : std::nullopt;
    if (units == "PIXELS") {
        out.put("lineHeightUnit", "PIXELS");
        out.put("lineHeightPx", v);
    } else if (units == "PERCENT" && std::abs(v - 100) < 0.000001) {
        out.put("lineHeightUnit", "INTRINSIC_%");
    } else {
        out.put("lineHeightUnit", "FONT_SIZE_%");
        out.put("lineHeightPercentFontSize", units == "PERCENT" ? v : v * 100);
    }
}

// inheritTextStyleID is asked only when styleIdForText gives no id. An id that leads to no node,
// or to a node that is not a TEXT style, ends in null without trying the other field. The record
// returned still belongs to the node table.
const KiwiValue* text_style_node(const FigMapContext& ctx, FigLayerStack stack) {
    auto key = fig_ref_guid_id(fig_layer_field(stack, "styleIdForText"));
    if (!key) key = fig_guid_id(fig_layer_field(stack, "inheritTextStyleID"));
    if (!key) return nullptr;
    const auto it = ctx.index().nodes.find(*key);
    if (it == ctx.index().nodes.end() || !it->second->is(KiwiValue::Kind::Object)) return nullptr;
    return fig_text(it->second->find("styleType")) == "TEXT" ? it->second : nullptr;
}

// Links characters to styles in two steps: a list with a style id for each character, and a table
// from id to style. base_size is the layer's font size, needed for overrides that set a relative
// letter spacing but no size.
void style_overrides(FigMapContext& ctx, FigOut node, const KiwiValue* data, std::optional<double> base_size) {
    RestMappedRecords& records = ctx.import_records;
    const KiwiValue* ids = data->find("characterStyleIDs");
    if (!ids || !ids->is(KiwiValue::Kind::Array)) return;
    FlatJson& t = node.tree();
    const FigOut list = fig_new_array(t);
    bool any = false;
    for (const KiwiValue& e : ids->items()) {
        if (const auto n = fig_number(&e)) {
            list.push(fig_saturate_u64(*n));
            any = any || fig_saturate_u64(*n) != 0;
        }
    }
    // Id 0 stands for the base style, so a list of zeros says nothing and neither key is written.
    if (!any) return;
    FigKeyed table;
    if (const KiwiValue* overrides = data->find("styleOverrideTable"); overrides && overrides->is(KiwiValue::Kind::Array)) {
        for (const KiwiValue& e : overrides->items()) {
            if (!e.is(KiwiValue::Kind::Object)) continue;
            const auto id = fig_number(e.find("styleID"));
            if (!id) continue;
            // The chain is this one record, so the style lists only what the override changes and
            // nothing inherited from the layer.
            const KiwiValue* const one[] = {&e};
            const FigOut style{t, fig_map_text_style(t, one, base_size)};
            if (const KiwiValue* paints = e.find("fillPaints")) {
                // The count must be taken before the paints are added: it marks where this style's
                // paints start in the list that all styles share.
                const std::size_t begin = records.paints.size();
                fig_add_paint_records(records.paints, paints);
                fig_put_place(style, ctx.places.paint_lists, "fills", records.close_paint_list(begin));
            }
            // The id goes through the same conversion as the entries of the list above, so both
            // sides match as numbers: 3 in the list finds the key "3". If a styleID is repeated,
            // the last style wins.
            table.insert_or_assign(std::to_string(fig_saturate_u64(*id)), style.ref());
        }
    }
    node.put("characterStyleOverrides", list);
    node.put("styleOverrideTable", fig_keyed_object(t, table));
}

// Plain lines are kept as NONE so that each entry stays at the index of its line: a plain line
// followed by a numbered one gives NONE, ORDERED. If no line is a list item, the key is left out.
void line_types(FigOut node, const KiwiValue* data) {
    const KiwiValue* lines = data->find("lines");
    if (!lines || !lines->is(KiwiValue::Kind::Array) || lines->items().empty()) return;
    const FigOut out = fig_new_array(node.tree());
    bool any = false;
    for (const KiwiValue& l : lines->items()) {
        const auto t = fig_text(l.find("lineType"));
        const char* type = t == "UNORDERED_LIST" ? "UNORDERED" : t == "ORDERED_LIST" ? "ORDERED" : "NONE";
        // NONE is the only one of the three words that starts with N, so the first letter is
        // enough to tell a list line.
        any = any || *type != 'N';
        out.push(type);
    }
    if (any) node.put("lineTypes", out);
}


void fill_text_style(FigOut out, FigLayerStack chain, std::optional<double> default_size) {
    FlatJson& t = out.tree();
    font_name(out, chain);
    copy_number_field(out, chain, "fontSize");
    copy_number_field(out, chain, "paragraphSpacing");
    copy_number_field(out, chain, "paragraphIndent");
    fig_copy_text_field(out, chain, "textCase", "textCase");
    fig_copy_text_field(out, chain, "textDecoration", "textDecoration");
    // The size is used only to work out the letter spacing: the chain's own, else the caller's,
    // else 12. An override with 10 PERCENT and no size in a layer of size 20 gets a spacing of 2.
    // The fallback is not written out as fontSize.
    const double size = fig_number(fig_layer_field(chain, "fontSize")).value_or(default_size.value_or(12.0));
    if (const KiwiValue* spacing = fig_layer_field(chain, "letterSpacing")) letter_spacing(out, spacing, size);
    if (const KiwiValue* height = fig_layer_field(chain, "lineHeight")) line_height(out, height);
    const KiwiValue* link = fig_layer_field(chain, "hyperlink");
    if (const auto url = link && link->is(KiwiValue::Kind::Object) ? fig_text(link->find("url")) : std::nullopt; url && !url->empty()) {
        out.put("hyperlink", fig_object(t, "type", "URL", "url", *url));
    }
}

}  // namespace

// Builds a style of its own for the caller to attach, where map_fig_text may fill one that already
// sits in the tree.
FlatRef fig_map_text_style(FlatJson& t, FigLayerStack chain, std::optional<double> default_size) {
    const FigOut out = fig_new_object(t);
    fill_text_style(out, chain, default_size);
    return out.ref();
}

void map_fig_text(FigMapContext& ctx, FigOut node, FigLayerStack stack) {
    std::vector<const KiwiValue*> text_records(stack.begin(), stack.end());
    const KiwiValue* style_node = text_style_node(ctx, stack);
    // The style must join the records before text_fields is built from them. A later push would be
    // missing from that index and could move the vector's storage.
    if (style_node) text_records.push_back(style_node);
    // The text style's fields are asked of the layer's records and its style's: tabled as the layer's are.
    const std::optional<FigFieldIndex> text_fields =
        style_node ? std::optional<FigFieldIndex>(std::in_place, text_records) : std::nullopt;
    // This stack is given a pointer to text_fields, so that local has to live as long as the stack
    // is in use. Without a style node the layer's own stack serves and no index is built.
    const FigLayerStack text_stack = style_node ? FigLayerStack(text_records, &*text_fields) : stack;

    // Characters are asked of the layer's own stack, not of text_stack, so a shared text style
    // cannot supply them.
    const KiwiValue* data = fig_layer_field(stack, "textData");
    const auto chars = data && data->is(KiwiValue::Kind::Object) ? fig_text(data->find("characters")) : std::nullopt;
    node.put("characters", chars.value_or(""));

    // The bindings a text layer's style already holds stay in it: the style is filled around them.
    FlatJson& t = node.tree();
    const FlatRef old = node.find("style");
    const bool bound = old != kFlatNone && t.find(old, "boundVariables") != kFlatNone;
    // In the bound case this refers to the object already in the tree, so the writes below land
    // there directly. A new object has to be attached afterwards, which the replace below does.
    const FigOut style = bound ? FigOut{t, old} : fig_new_object(t);
    fill_text_style(style, text_stack, std::nullopt);
    // Alignment, resizing and truncation also come from the layer alone; the shared style has no
    // say in them.
    for (const std::string_view key : {"textAlignHorizontal", "textAlignVertical", "textAutoResize", "textTruncation"}) {
        fig_copy_text_field(style, stack, key, key);
    }
    if (const auto lines = fig_number(fig_layer_field(stack, "maxLines")); lines && *lines >= 1) style.put("maxLines", *lines);
    if (!bound) node.replace("style", style);

    if (!data) return;
    if (!data->is(KiwiValue::Kind::Object)) return;
    // The size is asked of text_stack, so one that comes from the shared style also reaches the
    // overrides. If there is none, fill_text_style falls back to 12.
    style_overrides(ctx, node, data, fig_number(fig_layer_field(text_stack, "fontSize")));
    line_types(node, data);
}

}  // namespace zelto
