// The design system starter: variables in Light and Dark, specimens bound to them, the Button, Input
// and Card components and a sign-in example in each mode.
#include "areas/templates/template_design_system.hpp"

#include <fmt/format.h>

#include "areas/templates/template_builders.hpp"
#include "areas/templates/template_components.hpp"
#include "areas/templates/template_numbers.hpp"
#include "areas/templates/template_try.hpp"

namespace zelto {

namespace {

// Builds a two-page starter kit whose colours, radii and spacing sizes come from variables, so
// that the same nodes can appear in Light and in Dark. Nodes are mostly created with literal
// values and then bound to variables by name; the mode set on a panel picks the kTheme column its
// content shows. tpl_build_design_system registers styles and variables, draws the specimens on
// the first page, then builds the component sets on the second, before the card and sign-in
// examples that make instances of them. The names in kTheme and kSizes tie this together, so
// renaming a row means renaming its bindings.
constexpr ColorVariableRow kTheme[] = {
    {"Surface", "#FFFFFF", "#121816"},       {"Surface raised", "#F5F7F6", "#1C2421"},
    {"Text", "#14201C", "#F2F5F4"},          {"Text muted", "#5C6B66", "#9FADA8"},
    {"Primary", "#1F6F5C", "#58C2A6"},       {"Primary hover", "#185848", "#7AD3BA"},
    {"On primary", "#FFFFFF", "#0C1A16"},    {"Border", "#D8DFDC", "#34403B"},
    {"Danger", "#B4472E", "#F08A72"},
};

// The start of the name picks the specimen: Radius rows become squares with that corner, and the
// other rows become bars as wide as the value.
constexpr NumberVariableRow kSizes[] = {
    {"Radius/S", 6}, {"Radius/M", 12}, {"Radius/L", 24}, {"Space/S", 8}, {"Space/M", 16}, {"Space/L", 24}, {"Space/XL", 40},
};

// The starting colour of every bound text, equal to the Light value of Text. The binding that
// follows decides the colour shown.
constexpr std::string_view kInk = "#14201C";
constexpr std::string_view kSample = "maya@ridgeline.example.org";

// A text in a literal colour, its fill then bound to the variable.
KitId bound_text(TemplateKit& kit, NodeId parent, std::string_view text, std::string_view style, std::string_view variable,
                 Json props) {
    // The bind call's result serves as the text's id, which callers keep in order to tie the layer
    // to a component property.
    TPL_LET(t, tpl_text_node(kit, parent, text, style, kInk, std::move(props)));
    const VariableBindRow bind[] = {{"fill", variable}};
    return tpl_bind_variable(kit, t, bind);
}

// Lets a text take its parent's width and grow in height, so a long line wraps.
Json grow_props() { return Json{{"sizingH", "fill"}, {"textAutoResize", "height"}}; }

}  // namespace

std::span<const ColorVariableRow> tpl_ds_theme_rows() { return kTheme; }
std::span<const NumberVariableRow> tpl_ds_size_rows() { return kSizes; }

// A case-sensitive prefix test: "Radius/S" passes, while "Space/S" and any name under six
// characters do not.
bool tpl_ds_is_radius(std::string_view name) { return name.size() >= 6 && name.starts_with("Radius"); }

// A row named "Body/M" with style "Regular", size 16 and line height 24 would read "Body/M ·
// Regular 16 / 24".
std::string tpl_ds_type_label(const TextStyleRow& row) {
    return fmt::format("{} · {} {} / {}", row.name, row.font_style, tpl_svg_number(row.font_size),
                       tpl_svg_number(row.line_height));
}

// The shared base of the panels, the sign-in examples and the Card; type decides whether a frame
// or a component is made. The fill and stroke literals are replaced by bindings at once, while the
// corner has no literal here and gets its 24 from Radius/L. The returned id is that of the bound
// surface.
KitId tpl_ds_surface(TemplateKit& kit, std::string_view type, NodeId parent, std::string_view name, double gap,
                     double padding, std::string_view fill_variable, Json props) {
    Json base = {{"fill", "#FFFFFF"}, {"stroke", "#D8DFDC"}, {"strokeWeight", 1}};
    TPL_LET(surface, tpl_auto_layout_frame(kit, type, parent, name, "vertical", gap, tpl_num(padding),
                                           tpl_merge_props(std::move(base), std::move(props))));
    const VariableBindRow binds[] = {{"fill", fill_variable}, {"stroke", "Border"}, {"cornerRadius", "Radius/L"}};
    return tpl_bind_variable(kit, surface, binds);
}

// Returns the surface and not the heading, so callers add their specimens below the heading.
// Panels stand in slots 600 apart: 0 and 600 for colours, 1200 for type and 1800 for sizes. A
// width of 520 leaves 80 between neighbours.
KitId tpl_ds_panel(TemplateKit& kit, NodeId page, std::string_view title, std::string_view description, double x,
                   double width) {
    TPL_LET(surface, tpl_ds_surface(kit, "frame", page, title, 24, 32, "Surface",
                                    Json{{"sizingH", "fixed"}, {"width", tpl_num(width)}, {"x", tpl_num(x)}}));
    TPL_LET(heading, tpl_auto_layout_frame(kit, "frame", surface, "Heading", "vertical", 4, 0, Json{{"sizingH", "fill"}}));
    TPL_DO(bound_text(kit, heading, title, "Heading/M", "Text", Json::object()));
    TPL_DO(bound_text(kit, heading, description, "Body/S", "Text muted", Json::object()));
    return surface;
}

// Called once per mode with the same rows and bindings; only the mode set on the panel makes the
// two differ. The index i is just the horizontal slot, so it has to differ between calls.
CmdStatus tpl_ds_colour_panel(TemplateKit& kit, NodeId page, std::size_t i, std::string_view mode) {
    TPL_LET(panel, tpl_ds_panel(kit, page, fmt::format("Colours · {}", mode), "The Theme collection's colour variables in this mode",
                                600.0 * static_cast<double>(i), 520));
    TPL_DO(tpl_set_theme_mode(kit, panel, mode));
    // The panel's inner width is 520 − 2 × 32 = 456, which is exactly four chips and three gaps: 4
    // × 102 + 3 × 16. The nine swatches therefore wrap as 4, 4 and 1, as long as no caption is
    // wider than its chip. A wider chip or gap would drop a row to three.
    TPL_LET(swatches, tpl_auto_layout_frame(kit, "frame", panel, "Swatches", "horizontal", 16, 0,
                                            Json{{"sizingH", "fill"}, {"wrap", true}, {"crossGap", 20}}));
    for (const ColorVariableRow& row : kTheme) {
        TPL_LET(swatch, tpl_auto_layout_frame(kit, "frame", swatches, row.name, "vertical", 8, 0, Json::object()));
        TPL_LET(chip, tpl_sized_node(kit, "rectangle", swatch, "Colour", TplRect{0, 0, 102, 64},
                                     Json{{"fill", "#FFFFFF"}, {"stroke", "#D8DFDC"}, {"strokeWeight", 1}, {"cornerRadius", 12}}));
        // row.name is both the caption and the variable, so a swatch shows the colour it names.
        const VariableBindRow binds[] = {{"fill", row.name}, {"stroke", "Border"}, {"cornerRadius", "Radius/M"}};
        TPL_DO(tpl_bind_variable(kit, chip, binds));
        TPL_DO(bound_text(kit, swatch, row.name, "Label/S", "Text", Json::object()));
    }
    return {};
}

CmdStatus tpl_ds_type_panel(TemplateKit& kit, NodeId page) {
    TPL_LET(panel, tpl_ds_panel(kit, page, "Type", "The text styles, largest first", 1200, 520));
    // The panel keeps the order of the style table, so "largest first" in its description holds
    // only while that table is sorted that way.
    for (const TextStyleRow& row : tpl_standard_text_styles()) {
        TPL_LET(line, tpl_auto_layout_frame(kit, "frame", panel, row.name, "vertical", 2, 0, Json{{"sizingH", "fill"}}));
        TPL_DO(bound_text(kit, line, tpl_ds_type_label(row), "Label/S", "Text muted", Json::object()));
        // row.name is used as the style here, so the sample is set in the style its caption
        // describes.
        TPL_DO(bound_text(kit, line, "Ridgeline at first light", row.name, "Text", grow_props()));
    }
    return {};
}

CmdStatus tpl_ds_sizes_panel(TemplateKit& kit, NodeId page) {
    TPL_LET(panel, tpl_ds_panel(kit, page, "Sizes", "Number variables for corner radius and spacing", 1800, 400));
    // Both holders exist before the loop, so radius and space rows may be mixed in kSizes and
    // still land in their own group.
    TPL_LET(radius, tpl_auto_layout_frame(kit, "frame", panel, "Radius", "horizontal", 16, 0, Json{{"sizingH", "fill"}}));
    TPL_LET(space, tpl_auto_layout_frame(kit, "frame", panel, "Space", "vertical", 12, 0, Json{{"sizingH", "fill"}}));
    for (const NumberVariableRow& row : kSizes) {
        const std::string label = fmt::format("{} · {}", row.name, tpl_svg_number(row.value));
        if (tpl_ds_is_radius(row.name)) {
            TPL_LET(column, tpl_auto_layout_frame(kit, "frame", radius, row.name, "vertical", 8, 0, Json::object()));
            TPL_LET(corner, tpl_sized_node(kit, "rectangle", column, "Corner", TplRect{0, 0, 72, 72},
                                           Json{{"fill", "#F5F7F6"}, {"stroke", "#D8DFDC"}, {"strokeWeight", 1}}));
            // The square is created without a corner radius, so the binding alone gives it the
            // rounding on show.
            const VariableBindRow binds[] = {{"fill", "Surface raised"}, {"stroke", "Border"}, {"cornerRadius", row.name}};
            TPL_DO(tpl_bind_variable(kit, corner, binds));
            TPL_DO(bound_text(kit, column, label, "Label/S", "Text", Json::object()));
        } else {
            TPL_LET(line, tpl_auto_layout_frame(kit, "frame", space, row.name, "horizontal", 12, 0, Json{{"crossAlign", "center"}}));
            // The bar starts at the row's value and is then bound to the same variable: Space/XL
            // is 40 wide either way, and later follows the variable.
            TPL_LET(bar, tpl_sized_node(kit, "rectangle", line, "Space", TplRect{0, 0, row.value, 16},
                                        Json{{"fill", "#1F6F5C"}, {"cornerRadius", 3}}));
            const VariableBindRow binds[] = {{"fill", "Primary"}, {"width", row.name}};
            TPL_DO(tpl_bind_variable(kit, bar, binds));
            TPL_DO(bound_text(kit, line, label, "Label/S", "Text", Json::object()));
        }
    }
    return {};
}

// Makes nine variants, three types by three states, and joins them into one set. They are laid out
// by type down and state across, so Ghost Disabled sits at x = 300, y = 136.
KitId tpl_ds_button_set(TemplateKit& kit, NodeId page) {
    struct Type {
        std::string_view name, fill, hover_fill, label;
        bool stroke;
    };
    static constexpr Type kTypes[] = {{"Primary", "Primary", "Primary hover", "On primary", false},
                                      {"Secondary", "Surface", "Surface raised", "Text", true},
                                      {"Ghost", "", "Surface raised", "Primary", false}};
    static constexpr std::string_view kStates[] = {"Default", "Hover", "Disabled"};
    std::vector<NodeId> variants, labels;
    for (std::size_t t = 0; t < 3; ++t)
        for (std::size_t s = 0; s < 3; ++s) {
            const Type& type = kTypes[t];
            // Disabled keeps the type's normal fill and differs only by its opacity of 0.4. Ghost
            // has an empty fill, so its Default and Disabled variants get neither the literal nor
            // the binding below, while its Hover gets Surface raised.
            const std::string_view fill = kStates[s] == "Hover" ? type.hover_fill : type.fill;
            Json props = {{"mainAlign", "center"}, {"crossAlign", "center"}, {"x", 150.0 * static_cast<double>(s)},
                          {"y", 68.0 * static_cast<double>(t)}};
            // One literal serves every filled variant, whatever its type, because the binding
            // further down supplies the real colour.
            if (!fill.empty()) props = tpl_merge_props(std::move(props), Json{{"fill", "#1F6F5C"}});
            if (type.stroke) props = tpl_merge_props(std::move(props), Json{{"stroke", "#D8DFDC"}, {"strokeWeight", 1}});
            if (kStates[s] == "Disabled") props = tpl_merge_props(std::move(props), Json{{"opacity", 0.4}});
            // The "Type=…, State=…" name carries the variant's values. Instances pick a variant
            // with the same words, as the sign-in example does with Type set to Ghost.
            TPL_LET(variant, tpl_auto_layout_frame(kit, "component", page,
                                                   fmt::format("Type={}, State={}", type.name, kStates[s]), "horizontal", 8,
                                                   Json::array({11, 20, 11, 20}), std::move(props)));
            std::vector<VariableBindRow> binds = {{"cornerRadius", "Radius/M"}};
            if (!fill.empty()) binds.push_back({"fill", fill});
            if (type.stroke) binds.push_back({"stroke", "Border"});
            TPL_DO(tpl_bind_variable(kit, variant, binds));
            TPL_LET(label, bound_text(kit, variant, "Button", "Label/M", type.label, Json::object()));
            variants.push_back(variant);
            labels.push_back(label);
        }
    TPL_LET(set, tpl_combine_variants(kit, "Button", variants, Json::object()));
    // Passes the label of every variant, so a single Label property changes the text whichever
    // variant an instance shows.
    TPL_DO(tpl_component_text_props(kit, set, "Label", "Button", labels));
    return set;
}

// Three states side by side, 340 apart and 300 wide. At y = 300 they stand below the button set,
// whose last row starts at 136.
KitId tpl_ds_input_set(TemplateKit& kit, NodeId page) {
    struct State {
        std::string_view name, stroke;
        double weight;
        std::string_view helper, helper_fill;
    };
    static constexpr State kStates[] = {{"Default", "Border", 1, "Helper text", "Text muted"},
                                        {"Focus", "Primary", 2, "Helper text", "Text muted"},
                                        {"Error", "Danger", 1, "This field is required", "Danger"}};
    std::vector<NodeId> variants, labels, values;
    for (std::size_t i = 0; i < 3; ++i) {
        const State& st = kStates[i];
        TPL_LET(variant, tpl_auto_layout_frame(kit, "component", page, fmt::format("State={}", st.name), "vertical", 6, 0,
                                               Json{{"sizingH", "fixed"}, {"width", 300},
                                                    {"x", 340.0 * static_cast<double>(i)}, {"y", 300}}));
        TPL_LET(label, bound_text(kit, variant, "Label", "Label/S", "Text", Json::object()));
        // The stroke weight stays a literal, 2 for Focus and 1 otherwise, since only fill, stroke
        // colour and corner are bound.
        TPL_LET(field, tpl_auto_layout_frame(kit, "frame", variant, "Field", "horizontal", 8, Json::array({11, 14, 11, 14}),
                                             Json{{"fill", "#FFFFFF"}, {"stroke", "#D8DFDC"}, {"strokeWeight", tpl_num(st.weight)},
                                                  {"sizingH", "fill"}, {"crossAlign", "center"}}));
        const VariableBindRow binds[] = {{"fill", "Surface"}, {"stroke", st.stroke}, {"cornerRadius", "Radius/M"}};
        TPL_DO(tpl_bind_variable(kit, field, binds));
        TPL_LET(value, bound_text(kit, field, "Value", "Body/M", "Text", Json{{"sizingH", "fill"}}));
        TPL_DO(bound_text(kit, variant, st.helper, "Body/S", st.helper_fill, Json::object()));
        variants.push_back(variant);
        labels.push_back(label);
        values.push_back(value);
    }
    TPL_LET(set, tpl_combine_variants(kit, "Input", variants, Json::object()));
    // Label and Value are separate properties, each with its own list holding one layer per
    // variant. The helper text gets no property and changes only with the state.
    TPL_DO(tpl_component_text_props(kit, set, "Label", "Label", labels));
    TPL_DO(tpl_component_text_props(kit, set, "Value", "Value", values));
    return set;
}

// Needs the finished button set, because the card contains an instance of it and not a button of
// its own.
KitId tpl_ds_card(TemplateKit& kit, NodeId page, NodeId button_set) {
    static constexpr std::string_view kBody = "A short line that says what this card is about.";
    TPL_LET(card, tpl_ds_surface(kit, "component", page, "Card", 16, 24, "Surface raised",
                                 Json{{"sizingH", "fixed"}, {"width", 320}, {"y", 480}}));
    TPL_LET(words, tpl_auto_layout_frame(kit, "frame", card, "Words", "vertical", 6, 0, Json{{"sizingH", "fill"}}));
    TPL_LET(title, bound_text(kit, words, "Card title", "Heading/S", "Text", grow_props()));
    TPL_LET(body, bound_text(kit, words, kBody, "Body/M", "Text muted", grow_props()));
    // Only Label is given, so Type and State stay at the set's defaults.
    TPL_DO(tpl_instance(kit, button_set, card, Json{{"Label", "Open"}}, Json::object()));
    TPL_DO(tpl_component_text_prop(kit, card, "Title", "Card title", title));
    // kBody is both the layer's text and the property's fallback, so the two agree.
    TPL_DO(tpl_component_text_prop(kit, card, "Body", kBody, body));
    return card;
}

// The components bind their colours to variables, so one mode set on the panel is enough to switch
// its texts, fields and buttons together.
CmdStatus tpl_ds_example_screen(TemplateKit& kit, NodeId page, std::string_view mode, double x, NodeId button_set,
                                NodeId input_set) {
    TPL_LET(panel, tpl_ds_surface(kit, "frame", page, fmt::format("Example · {}", mode), 20, 40, "Surface",
                                  Json{{"sizingH", "fixed"}, {"width", 400}, {"x", tpl_num(x)}}));
    TPL_DO(tpl_set_theme_mode(kit, panel, mode));
    TPL_LET(words, tpl_auto_layout_frame(kit, "frame", panel, "Words", "vertical", 6, 0, Json{{"sizingH", "fill"}}));
    TPL_DO(bound_text(kit, words, "Welcome back", "Heading/M", "Text", Json::object()));
    TPL_DO(bound_text(kit, words, "Sign in to plan your next walk.", "Body/M", "Text muted", Json::object()));
    const Json fill = {{"sizingH", "fill"}};
    TPL_DO(tpl_instance(kit, input_set, panel, Json{{"Label", "Email"}, {"Value", kSample}}, fill));
    // Variant choices and text values share one object: State picks the Focus variant, while Label
    // and Value replace texts.
    TPL_DO(tpl_instance(kit, input_set, panel,
                        Json{{"State", "Focus"}, {"Label", "Password"}, {"Value", "••••••••••"}}, fill));
    TPL_LET(actions, tpl_auto_layout_frame(kit, "frame", panel, "Actions", "vertical", 8, Json::array({8, 0, 0, 0}), fill));
    TPL_DO(tpl_instance(kit, button_set, actions, Json{{"Label", "Sign in"}}, fill));
    TPL_DO(tpl_instance(kit, button_set, actions, Json{{"Type", "Ghost"}, {"Label", "Create an account"}}, fill));
    return {};
}

// Variables must exist before anything is bound to them, and both sets before the card and the
// examples. The specimens go on the page that is already current, the components on an added one.
CmdStatus tpl_build_design_system(TemplateKit& kit) {
    TPL_DO(tpl_standard_styles(kit));
    const std::string_view theme_modes[] = {"Light", "Dark"};
    // The two mode names stand in the same order as the two colours in each kTheme row; swapping
    // them would exchange Light and Dark.
    TPL_DO(kit_variables(kit, "Theme", theme_modes, tpl_color_variable_rows(kTheme)));
    const std::string_view size_modes[] = {"Default"};
    TPL_DO(kit_variables(kit, "Sizes", size_modes, tpl_number_variable_rows(kSizes)));
    TPL_DO(tpl_rename_page(kit, "Foundations"));
    TPL_LET(foundations, kit_current_page(kit));
    for (std::size_t i = 0; i < 2; ++i) TPL_DO(tpl_ds_colour_panel(kit, foundations, i, theme_modes[i]));
    TPL_DO(tpl_ds_type_panel(kit, foundations));
    TPL_DO(tpl_ds_sizes_panel(kit, foundations));
    TPL_LET(components, tpl_add_page(kit, "Components"));
    TPL_LET(buttons, tpl_ds_button_set(kit, components));
    TPL_LET(inputs, tpl_ds_input_set(kit, components));
    TPL_DO(tpl_ds_card(kit, components, buttons));
    // The examples start at x = 1120 and 1600. With a width of 400 they are 80 apart, and they
    // clear the inputs, which end at 2 × 340 + 300 = 980.
    for (std::size_t i = 0; i < 2; ++i)
        TPL_DO(tpl_ds_example_screen(kit, components, theme_modes[i], 1120 + 480.0 * static_cast<double>(i), buttons, inputs));
    return {};
}

}  // namespace zelto
