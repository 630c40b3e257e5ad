// The Type settings popover: its button, the tabs and the "Basics" and "Details" rows.
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "widgets/common.hpp"
#include "zelto/base/ascii.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/text/font_db.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/fonts.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/right/design/field_edit.hpp"
#include "zelto/ui/panels/right/design/typography.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/num_field.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

namespace {

void gap(float h) { ImGui::Dummy(ImVec2(1, h)); }

// A field without a visible label, named for screen readers.
FieldLabel hidden(std::string_view name) { return FieldLabelHidden{std::string(name)}; }

// A row's label at 11 points, then the cursor on the same line.
void row_label(std::string_view text, UiColor colour, float width) {
    // The label takes 100 points in the rows below and the gap another 6, so the field after it
    // starts at 106. The rows' field widths of `W - 118` count on this.
    const UiRect r = widget::alloc(width, 24);
    widget::text_mid(r, r.x0, text, 11, colour);
    ImGui::SameLine(0, 6);
}

template <class E>
std::optional<std::size_t> setting_index(std::optional<E> e) {
    if (!e) return std::nullopt;
    return static_cast<std::size_t>(*e);
}

// Gives the value all the styles share, or nothing when they differ or there are none. `T` is
// named by the caller, so a getter's result is converted and kept as a copy. A single style agrees
// with itself, unless the value is one like NaN that does not equal itself.
template <class T, class F>
std::optional<T> common_of(std::span<const TextStyle> styles, F get) {
    if (styles.empty()) return std::nullopt;
    const T first = get(styles[0]);
    for (const TextStyle& s : styles)
        if (!(get(s) == first)) return std::nullopt;
    return first;
}

// The tooltips are kept untranslated and looked up by `ty_segmented` on each draw, which is why
// the list can be static. The order must match `kDeco` and the values of `TextDecoration`, since
// one index serves all three.
const std::vector<SegOption>& deco_options() {
    static const std::vector<SegOption> o = {{"\u2014", "None"}, {"U", "Underline"}, {"S", "Strikethrough"}};
    return o;
}
constexpr std::array<std::string_view, 3> kDeco = {"none", "underline", "strikethrough"};
// The order must match `kCase` and the values of `TextCase`: picking the fifth segment sends
// "smallCaps", and a stored fifth value lights that same segment.
const std::vector<SegOption>& case_options() {
    static const std::vector<SegOption> o = {{"\u2014", "As typed"},
                                             {"AG", "Uppercase"},
                                             {"ag", "Lowercase"},
                                             {"Ag", "Title case"},
                                             {"A\u0262", "Small caps"}};
    return o;
}
constexpr std::array<std::string_view, 5> kCase = {"original", "upper", "lower", "title", "smallCaps"};
constexpr std::array<std::string_view, 3> kDecoStyle = {"solid", "dotted", "wavy"};
constexpr std::array<std::string_view, 3> kListKind = {"none", "bulleted", "numbered"};

// A style without a decoration look counts as automatic, so it agrees with a style whose look says
// auto outright and the row does not read "Mixed".
LineHeight thickness_of(const TextStyle& s) {
    return s.decoration_look ? s.decoration_look->thickness : LineHeight{LineHeightAuto{}};
}
LineHeight offset_of(const TextStyle& s) {
    return s.decoration_look ? s.decoration_look->offset : LineHeight{LineHeightAuto{}};
}

// A field's number and placeholder for a decoration metric.
std::pair<std::optional<double>, std::string> metric_shown(const std::optional<LineHeight>& v) {
    // Only pixels fill the number itself. 4 pixels give the number 4 and no placeholder, while 50
    // percent gives an empty number with "50%" as placeholder, so a percentage is seen but not
    // edited as if it were pixels.
    if (!v) return {std::nullopt, std::string(ui_tr_text("Mixed"))};
    if (const auto* px = std::get_if<LineHeightPixels>(&*v)) return {px->value, {}};
    if (const auto* pct = std::get_if<LineHeightPercent>(&*v)) return {std::nullopt, ui_number_text(pct->value) + "%"};
    return {std::nullopt, std::string(ui_tr_text("Auto"))};
}

bool auto_link(UiContext& ctx, std::string_view key) {
    const std::string_view text = ui_tr_text("Auto");
    const Tokens t = widget::tokens(ctx);
    const UiRect r = widget::alloc(widget::text_width(text, 11) + 2, 24);
    // The key is part of the id because thickness and offset can each show such a link in the same
    // popover.
    const UiResult click = widget::interact(ctx, ui_id("ty_deco_auto", key), r, {true, false, true});
    ui_hover_text(click, ui_tr_text("Back to the font's value"));
    ui_a11y_link(ctx, click.id, r, text);
    widget::text_mid(r, r.x0, text, 11, t.accent);
    return click.clicked;
}

void deco_metric_row(UiState& ui, UiContext& ctx, std::string_view label, UiColor colour,
                     const std::optional<LineHeight>& common, std::string_view key, const TypographySetProp& set,
                     float W) {
    ImGui::BeginGroup();
    row_label(label, colour, 100);
    // The link back to automatic is offered for a set value and for a mixed selection; it is left
    // out only when every style is automatic already.
    const bool link = !common || !std::holds_alternative<LineHeightAuto>(*common);
    const auto [number, placeholder] = metric_shown(common);
    // The link's place is taken from the field: at a `W` of 252 the field is 98 wide with the link
    // and 134 without it.
    const NumFieldOut out = ui_numeric_field(ctx, ui_id("ty_deco", key), hidden(label), number, {},
                                             link ? W - 154 : W - 118, 0.5, FieldNotBindable{}, placeholder);
    // The flag tells the conversion whether the number is a thickness or an offset, since the same
    // row serves both.
    if (auto v = ty_final_value(numeric_field_edit(out.edit)))
        set(ui, key, ty_deco_metric_value(key == "textDecorationThickness", *v));
    if (link) {
        ImGui::SameLine(0, 6);
        if (auto_link(ctx, key)) set(ui, key, Json("auto"));
    }
    ImGui::EndGroup();
}

// `deco` is the decoration all the styles share and the caller has ruled out none. Values missing
// because a style has no decoration look are read as solid, automatic and no ink skipping, so such
// styles compare equal to ones that hold these settings.
void deco_rows(UiState& ui, UiContext& ctx, std::span<const TextStyle> styles, TextDecoration deco, UiColor colour,
               const TypographySetProp& set, float W) {
    ty_heading(ctx, ui_tr_text("Decoration style"));
    static const std::vector<SegOption> styles_opts = {{"Solid", "Solid"}, {"Dotted", "Dotted"}, {"Wavy", "Wavy"}};
    const auto style = common_of<DecorationStyle>(styles, [](const TextStyle& s) {
        return s.decoration_look ? s.decoration_look->style : DecorationStyle::solid;
    });
    if (auto i = ty_segmented(ctx, "deco_style", styles_opts, setting_index(style), W); i && *i < kDecoStyle.size())
        set(ui, "textDecorationStyle", Json(kDecoStyle[*i]));
    gap(4);
    deco_metric_row(ui, ctx, ui_tr_text("Thickness"), colour, ty_common_metric(styles, thickness_of),
                    "textDecorationThickness", set, W);
    // Offset and ink skipping are offered for underlines only; a strikethrough shows style,
    // thickness and colour.
    if (deco == TextDecoration::underline) {
        deco_metric_row(ui, ctx, ui_tr_text("Offset"), colour, ty_common_metric(styles, offset_of),
                        "textDecorationOffset", set, W);
        const auto skip = common_of<bool>(styles, [](const TextStyle& s) {
            return s.decoration_look && s.decoration_look->skip_ink;
        });
        // A mixed selection shows an empty box, and a click turns the setting on for all of it.
        // Only an agreed value is flipped, so the first click on a mixed selection does not depend
        // on which style comes first.
        if (ui_checkbox(ctx, skip.value_or(false), ui_tr_text("Skip ink")))
            set(ui, "textDecorationSkipInk", Json(skip ? !*skip : true));
    }
    ImGui::BeginGroup();
    row_label(ui_tr_text("Colour"), colour, 100);
    // Two kinds of emptiness are kept apart: an empty string means that no style has a colour of
    // its own, and no value at all means that the styles differ. Both leave the field blank, and
    // the hint then reads "Auto" or "Mixed".
    const std::optional<std::string> hex = common_of<std::string>(styles, [](const TextStyle& s) {
        return s.decoration_look && s.decoration_look->color ? doc_color_hex6(*s.decoration_look->color)
                                                             : std::string();
    });
    const std::string shown = hex && !hex->empty() ? "#" + *hex : std::string();
    if (auto typed = ui_inline_edit_row_hint(ctx, ui_id("ty_deco_color"), shown, W - 118,
                                             hex ? ui_tr_text("Auto") : ui_tr_text("Mixed"))) {
        // An entry that can't be read changes nothing in the document; its error text goes to the
        // status line.
        auto entry = ty_deco_color_entry(*typed);
        if (entry) set(ui, "textDecorationColor", *entry);
        else set_status(ui, entry.error());
    }
    ImGui::EndGroup();
}

void list_rows(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids, UiColor colour,
               float W) {
    UiState& ui = wf.app;
    static const std::vector<SegOption> opts = {{"\u2014", "No list"}, {"\u2022", "Bulleted list"},
                                                {"1.", "Numbered list"}};
    // The edit range is passed in so that the kind shown can follow the text being edited, not
    // just the layers.
    const std::optional<ListKind> kind = ty_common_list(doc, ids, text_edit_range(ui_engine(ui), wf.tab_id()));
    if (auto i = ty_segmented(ctx, "list", opts, setting_index(kind), W); i && *i < kListKind.size())
        (void)shell_run_command(wf, "text.listStyle", Json{{"ids", node_ids_json(ids)}, {"style", kListKind[*i]}});
    gap(6);
    ImGui::BeginGroup();
    row_label(ui_tr_text("List spacing"), colour, 100);
    const std::optional<double> spacing =
        ty_layer_common<double>(doc, ids, [](const TextData& t) { return t.list_spacing; }, true);
    const NumFieldOut out = ui_numeric_field(ctx, ui_id("ty_list_spacing"), hidden(ui_tr_text("List spacing")),
                                             spacing, {}, W - 118, 1, FieldNotBindable{}, ui_tr_text("Mixed"));
    // Entries are held between 0 and 10000, so -5 is sent as 0 and 20000 as 10000.
    if (auto v = ty_final_value(numeric_field_edit(out.edit)))
        ui_set_node_props(wf, ids, Json{{"listSpacing", ui_json_number(ui_clamp_keep_nan(*v, 0, 10000))}});
    ImGui::EndGroup();
}

void indent_row(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids, UiColor colour,
                float W) {
    // The question asked of each layer is whether an indent applies, not which alignment it has,
    // so a left-aligned and a right-aligned layer agree on yes.
    const std::optional<bool> applies = ty_layer_common<bool>(doc, ids, [](const TextData& t) {
        return t.align_h == TextAlignH::left || t.align_h == TextAlignH::right;
    });
    // Layers that disagree leave the row enabled. It is disabled only when every layer is centred
    // or justified.
    const bool enabled = applies.value_or(true);
    // The group makes the label and the field one item, so that the hover test after `EndGroup`
    // covers the whole row and not only the last widget.
    ImGui::BeginGroup();
    ImGui::BeginDisabled(!enabled);
    row_label(ui_tr_text("Paragraph indent"), colour, 100);
    const std::optional<double> indent =
        ty_layer_common<double>(doc, ids, [](const TextData& t) { return t.paragraph_indent; }, true);
    const NumFieldOut out = ui_numeric_field(ctx, ui_id("ty_indent"), hidden(ui_tr_text("Paragraph indent")), indent,
                                             {}, W - 118, 1, FieldNotBindable{}, ui_tr_text("Mixed"));
    // `enabled` is tested again so that a value reported by the field while the row is disabled is
    // not written.
    if (auto v = ty_final_value(numeric_field_edit(out.edit)); v && enabled)
        ui_set_node_props(wf, ids, Json{{"paragraphIndent", ui_json_number(ui_clamp_keep_nan(*v, 0, 10000))}});
    ImGui::EndDisabled();
    ImGui::EndGroup();
    if (!enabled) {
        UiResult scope;
        // ImGui reports a disabled item as not hovered unless this flag is given, and the disabled
        // row is the very case that needs the explanation.
        scope.hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
        ui_hover_text(scope, ui_tr_text("Paragraph indent applies to left-aligned text"));
    }
}

void max_lines_row(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids, UiColor colour,
                   float W) {
    ImGui::BeginGroup();
    row_label(ui_tr_text("Max lines"), colour, 100);
    const std::optional<std::uint32_t> lines =
        ty_layer_common<std::uint32_t>(doc, ids, [](const TextData& t) { return t.max_lines; });
    // A stored 0 means no limit and is shown as an empty field reading "Auto", while a limit of 3
    // shows 3. Layers that differ are empty too, but read "Mixed".
    const std::optional<double> shown = lines && *lines != 0 ? std::optional<double>(*lines) : std::nullopt;
    const NumFieldOut out = ui_numeric_field(ctx, ui_id("ty_maxlines"), hidden(ui_tr_text("Max lines")), shown, {},
                                             W - 118, 1, FieldNotBindable{}, lines ? ui_tr_text("Auto") : ui_tr_text("Mixed"));
    if (auto v = ty_final_value(numeric_field_edit(out.edit)))
        (void)shell_run_command(wf, "text.maxLines",
                                Json{{"ids", node_ids_json(ids)}, {"lines", ty_max_lines_value(*v)}});
    ImGui::EndGroup();
}

// Two ways of writing are used here. Character settings such as decoration and case go through
// `set`, which follows the text edit range; settings of the whole layer, such as indent, trim and
// hanging marks, are written to `ids` directly. A new row has to pick the one that matches where
// its value is stored.
void basics(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids,
            std::span<const TextStyle> styles, const TypographySetProp& set, float W, const Tokens& t) {
    UiState& ui = wf.app;
    const auto deco = common_of<TextDecoration>(styles, [](const TextStyle& s) { return s.decoration; });
    ty_heading(ctx, ui_tr_text("Decoration"));
    if (auto i = ty_segmented(ctx, "deco", deco_options(), setting_index(deco), W); i && *i < kDeco.size())
        set(ui, "textDecoration", Json(kDeco[*i]));
    // Styles with different decorations hide these rows, as there is no single decoration to
    // adjust. `styles` was gathered before the click above, so the rows follow a new pick from the
    // next draw on.
    if (deco && *deco != TextDecoration::none) deco_rows(ui, ctx, styles, *deco, t.text, set, W);
    ty_heading(ctx, ui_tr_text("Letter case"));
    const auto text_case = common_of<TextCase>(styles, [](const TextStyle& s) { return s.case_; });
    if (auto i = ty_segmented(ctx, "case", case_options(), setting_index(text_case), W); i && *i < kCase.size())
        set(ui, "textCase", Json(kCase[*i]));
    ty_heading(ctx, ui_tr_text("List style"));
    list_rows(wf, ctx, doc, ids, t.text, W);
    gap(4);
    indent_row(wf, ctx, doc, ids, t.text, W);
    gap(4);
    for (const auto& [label, key] : {std::pair{"Hanging punctuation", "hangingPunctuation"},
                                     std::pair{"Hanging list", "hangingList"}}) {
        // The key is a plain character pointer, so it is wrapped in a string view to compare the
        // text and not the address.
        const bool hanging = std::string_view(key) == "hangingList";
        const bool on = ty_all_text_flag(doc, ids, [&](const TextData& d) {
            return hanging ? d.hanging_list : d.hanging_punctuation;
        });
        // A click sends the opposite of the state shown, to all the layers at once, so layers that
        // differed end up alike.
        if (ui_checkbox(ctx, on, ui_tr_text(label))) ui_set_node_props(wf, ids, Json{{key, !on}});
    }
    ty_heading(ctx, ui_tr_text("Vertical trim"));
    // This list can't be static like the ones above: its first glyph is translated text, and a
    // static list would keep the wording of the first call.
    const std::vector<SegOption> trim = {{ui_tr_text("Standard"), "Standard"}, {"Ag", "Cap height to baseline"}};
    const auto lt = ty_layer_common<LeadingTrim>(doc, ids, [](const TextData& d) { return d.leading_trim; });
    // Index 0 is "none" and any other is "capHeight", which holds only while the list has two
    // options.
    if (auto i = ty_segmented(ctx, "trim", trim, setting_index(lt), W))
        ui_set_node_props(wf, ids, Json{{"leadingTrim", *i == 0 ? "none" : "capHeight"}});
    ty_heading(ctx, ui_tr_text("Truncate text"));
    const std::vector<SegOption> trunc = {{ui_tr_text("Off"), "Don't truncate"},
                                          {"\u2026", "Truncate with an ellipsis"}};
    const auto resize = ty_layer_common<AutoResize>(doc, ids, [](const TextData& d) { return d.auto_resize; });
    // The choice is turned into a resize mode with the layers' present mode in view. When no mode
    // comes back, nothing is written.
    if (auto i = ty_segmented(ctx, "trunc", trunc, ty_truncate_current(resize), W))
        if (auto mode = ty_truncate_send(*i, resize)) ui_set_node_props(wf, ids, Json{{"textAutoResize", *mode}});
    // The line limit is shown only when every layer truncates; a mixed selection hides it.
    if (resize == AutoResize::truncate) {
        gap(4);
        max_lines_row(wf, ctx, doc, ids, t.text, W);
    }
}

void feature_row(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids,
                 const TypeFeature& f, const FontFace* face) {
    const Tokens t = widget::tokens(ctx);
    const TriState state = ty_feature_state(doc, ids, f);
    // A feature the font lacks is dimmed and explained on hover, but its row still takes clicks,
    // so it can be switched for text whose font is changed later.
    const bool available = ty_feature_available(face, f.tag);
    const UiRect r = widget::alloc(widget::available_width(), 24);
    const UiResult click = widget::interact(ctx, ui_id("ty_feature", f.tag), r, {true, false, true});
    if (!available) ui_hover_text(click, ui_tr_text("Not in this font"));
    const std::string_view label = ui_tr_text(f.label);
    // Assistive tools are told only checked or unchecked, so a mixed feature is announced as
    // unchecked although the box below draws a dash.
    ui_a11y_checkbox(ctx, click.id, r, label, state == TriState::On);
    if (click.hovered) widget::fill(r, t.hover_bg, 4);
    const float cy = (r.y0 + r.y1) / 2;
    // A square of 14 points, centred on the row's height: in a row from 0 to 24 it spans 5 to 19.
    const UiRect box{r.x0 + 4, cy - 7, r.x0 + 18, cy + 7};
    if (state == TriState::Off) {
        widget::outline(box, t.border, 3);
    } else {
        widget::fill(box, t.accent, 3);
        if (state == TriState::On)
            widget::icon(widget::inset(box, 1.5f), Icon::Check, kWhite);
        else
            widget::painter()->AddLine(ImVec2(box.x0 + 3.5f, cy), ImVec2(box.x1 - 3.5f, cy),
                                       widget::col(kWhite), 1.5f);
    }
    widget::text_mid(r, box.x1 + 8, label, 11, available ? t.text : t.text_tertiary);
    // The tag is measured first because it is set flush right, ending 6 points before the row's
    // edge.
    const float tw = widget::text_width(f.tag, 10);
    widget::text_mid(r, r.x1 - 6 - tw, f.tag, 10, t.text_tertiary);
    // The command carries just the clicked tag, so the layers' other features are not named in it.
    // The new value is worked out from the state that was drawn.
    if (click.clicked)
        (void)shell_run_command(
            wf, "text.setFeatures",
            Json{{"ids", node_ids_json(ids)}, {"features", Json{{std::string(f.tag), ty_feature_value(state, f)}}}});
}

void details(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids,
             std::span<const TextStyle> styles, const Tokens& t) {
    const FontFace* face = nullptr;
    // This owner must stay in the function's outer scope: `face` is a bare pointer into it and is
    // still read by the feature rows further down.
    std::shared_ptr<const FontFace> held;
    // Family and style are compared as one pair, since a face is found by both together. Two
    // styles of one family, say regular and bold, therefore count as mixed and leave `face` null.
    if (auto pair = common_of<std::pair<std::string, std::string>>(
            styles, [](const TextStyle& s) { return std::pair{s.font_family, s.font_style}; })) {
        held = ty_resolve_face(pair->first, pair->second);
        face = held.get();
    }
    const std::string name = face ? face->family + " " + face->style : std::string(ui_tr_text("Mixed fonts"));
    (void)ui_label_small(ctx, name, t.text_secondary);
    // The height follows the 24 points each feature row takes and stops at 320: 13 rows ask for
    // 312, while 14 would need 336 and scroll.
    ImGui::BeginChild("ty_features", ImVec2(0, std::min(320.0f, 24.0f * kTypeFeatures.size())), false);
    for (const TypeFeature& f : kTypeFeatures) feature_row(wf, ctx, doc, ids, f, face);
    ImGui::EndChild();
}

// `selected` is read to draw the tabs and overwritten by a click. The clicked tab has been drawn
// by then, so its highlight moves on the next draw, while the caller already shows the new tab's
// rows in this one.
void tabs(UiContext& ctx, std::span<const std::string_view> labels, std::size_t& selected, const Tokens& t) {
    ImFont* f = ui_font_or_current(ctx, "semibold");
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (i) ImGui::SameLine(0, 12);
        const std::string_view label = ui_tr_text(labels[i]);
        // The width is measured with the font the label is drawn in, as the semibold face is wider
        // than the usual one can suggest. Without that font the general text measure stands in.
        const float w = f ? f->CalcTextSizeA(11.5f, FLT_MAX, 0, label.data(), label.data() + label.size()).x
                          : widget::text_width(label, 11.5f);
        const UiRect r = widget::alloc(w + 2, 24);
        const UiResult click = widget::interact(ctx, ui_id("ty_settings_tabs", i), r, {true, false, true});
        ui_a11y_tab(ctx, click.id, r, label, i == selected);
        const float y = (r.y0 + r.y1) / 2 - 11.5f * 0.6f;
        widget::painter()->AddText(f, 11.5f, ImVec2(r.x0, y), widget::col(i == selected ? t.text : t.text_secondary),
                                   label.data(), label.data() + label.size());
        if (click.clicked) selected = i;
    }
}

}  // namespace

void ty_heading(UiContext& ctx, std::string_view text) {
    gap(6);
    (void)ui_label_small(ctx, text, widget::tokens(ctx).text_secondary);
}

// Returns the segment clicked in this draw and stores nothing: the caller writes the setting, and
// the new choice is lit once it comes back as `current`. With no `current`, as for a mixed
// selection, no segment is lit but all can be clicked.
std::optional<std::size_t> ty_segmented(UiContext& ctx, std::string_view name, std::span<const SegOption> options,
                                        std::optional<std::size_t> current, float width) {
    const Tokens t = widget::tokens(ctx);
    // The track is taken before the test for no options, so an empty control still keeps its 24
    // points of height, and the division below is not reached with a count of 0.
    const UiRect track = widget::alloc(width, 24);
    widget::fill(track, t.hover_bg, 5);
    if (options.empty()) return std::nullopt;
    const float w = width / static_cast<float>(options.size());
    std::optional<std::size_t> picked;
    for (std::size_t i = 0; i < options.size(); ++i) {
        const SegOption& o = options[i];
        // Both edges are computed from the index, so neighbours share an edge and no gap builds
        // up. At a width of 240 with five options, the third segment runs from 96 to 144.
        const UiRect seg{track.x0 + w * static_cast<float>(i), track.y0, track.x0 + w * static_cast<float>(i + 1),
                         track.y1};
        // The control's name joins the index in the id, because several of these controls are
        // drawn in one popover with the same indices.
        const UiResult click = widget::interact(ctx, ui_id("ty_seg", i, name), seg, {true, false, true});
        const std::string_view tip = ui_tr_text(o.tooltip);
        ui_hover_text(click, tip);
        ui_a11y_toggle_button(ctx, click.id, seg, tip, current == i);
        const UiRect card = widget::inset(seg, 2);
        UiColor glyph_colour = t.text_secondary;
        if (current == i) {
            widget::fill(card, t.panel_bg, 4);
            widget::outline(card, t.border_hover, 4);
            glyph_colour = t.text;
        } else if (click.hovered) {
            widget::fill(card, t.hover_bg, 4);
        }
        const float gw = widget::text_width(o.glyph, 11.5f), gh = widget::text_height(11.5f);
        const float gx = (seg.x0 + seg.x1 - gw) / 2, gy = (seg.y0 + seg.y1 - gh) / 2;
        widget::text({gx, gy}, o.glyph, 11.5f, glyph_colour);
        // The comparison uses the untranslated tooltip, so it works in every language. Rewording
        // "Underline" or "Strikethrough" in `deco_options` would drop the line drawn through or
        // under the glyph.
        if (o.tooltip == "Underline")
            widget::painter()->AddLine(ImVec2(gx, gy + gh - 1.5f), ImVec2(gx + gw, gy + gh - 1.5f),
                                       widget::col(glyph_colour), 1);
        if (o.tooltip == "Strikethrough")
            widget::painter()->AddLine(ImVec2(gx - 1, gy + gh / 2 + 0.5f), ImVec2(gx + gw + 1, gy + gh / 2 + 0.5f),
                                       widget::col(glyph_colour), 1);
        if (click.clicked) picked = i;
    }
    return picked;
}

void text_settings_popover(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids,
                           std::span<const TextStyle> styles, const TypographySetProp& set) {
    const Tokens t = widget::tokens(ctx);
    // The shared pointer keeps the face alive while the variable tab draws from it. The tab exists
    // only while there is such a face.
    std::shared_ptr<const FontFace> variable = ty_variable_face(styles);
    std::vector<std::string_view> labels = {"Basics", "Details"};
    if (variable) labels.push_back("Variable");
    const UiId tab_id = ui_id("ty_settings_tab");
    // The stored index can outlive its tab: after the third tab was open, a change of font may
    // leave two. The present number of tabs is passed along so the index can be fitted to it.
    std::size_t tab = ty_settings_tab_index(ui_slot_get<std::uint64_t>(ctx, tab_id), labels.size());
    tabs(ctx, labels, tab, t);
    // Stored after the tabs are drawn, so that a click made in this draw is kept for the next one.
    ui_slot_set<std::uint64_t>(ctx, tab_id, tab);
    gap(4);
    const float W = widget::available_width();
    if (tab == 0) basics(wf, ctx, doc, ids, styles, set, W, t);
    else if (tab == 1) details(wf, ctx, doc, ids, styles, t);
    else ty_variable_tab(wf, ctx, ids, styles, *variable, t);
}

void text_settings_button(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids,
                          std::span<const TextStyle> styles, const TypographySetProp& set) {
    const UiId open_id = ui_id("ty_settings_open");
    // The open state comes from the previous draw, as the button has to be drawn before the
    // popover that decides it.
    const bool was_open = ui_slot_get<bool>(ctx, open_id).value_or(false);
    const UiResponse b = ui_icon_button(ctx, Icon::Dots, 24, was_open, ui_tr_text("Type settings"));
    // A tall popover kept on the screen can cover its own button: a click inside it is not the button's.
    const UiId area_id = ui_id("ty_settings_area");
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    // The popover's rectangle is likewise the one saved at the end of the previous draw, and it is
    // looked up only if the popover was open then.
    const std::optional<UiRect> area = was_open ? ui_slot_get<UiRect>(ctx, area_id) : std::nullopt;
    UiResult anchor;
    anchor.id = open_id;
    anchor.rect = b.rect;
    // Without this test, a click on a row lying over the button would also count as a press of the
    // button.
    anchor.clicked = b.clicked && !(area && widget::contains(*area, {mouse.x, mouse.y}));
    anchor.hovered = b.hovered;
    const bool open = ui_popup_below(ctx, anchor, 264);
    ui_slot_set<bool>(ctx, open_id, open);
    if (!open) {
        // The saved rectangle is dropped on closing, so it can't swallow a click on the button at
        // the next opening.
        ui_slot_remove<UiRect>(ctx, area_id);
        return;
    }
    // An item without height that holds the content at 252 points wide, whatever the rows below
    // would need.
    ImGui::Dummy(ImVec2(252, 0));
    text_settings_popover(wf, ctx, doc, ids, styles, set);
    // The position and size are those of ImGui's current window, so they must be read before
    // `ui_popup_end`, while the popover is still that window.
    const ImVec2 p = ImGui::GetWindowPos(), s = ImGui::GetWindowSize();
    ui_slot_set<UiRect>(ctx, area_id, UiRect{p.x, p.y, p.x + s.x, p.y + s.y});
    ui_popup_end(ctx);
}

}  // namespace zelto::shell
