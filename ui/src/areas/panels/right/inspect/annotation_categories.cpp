// The annotation categories section: the canvas filter and one editable row per category. It sends at
// most one command a frame, after the list is drawn, so a row never edits a list that just changed.
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fmt/format.h>

#include "panels/right/inspect/rows.hpp"
#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/canvas/overlays/annotations.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "panels/right/inspect/annotations.hpp"
#include "zelto/ui/state/dev.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/theme/icons.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/response.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"

namespace zelto::shell {

namespace {

using Pending = std::optional<std::pair<std::string, Json>>;

// Shared mark: annotation_category_menu_label puts it in front of a checked name, and
// ui_menu_item_dot finds it, strips it and draws an icon instead. Both must use this constant.
constexpr std::string_view kTick = "\u2713 ";

// Draws swatch, name field and delete button, and leaves a wanted edit in `pending` instead of
// running it. A later write replaces an earlier one, so the last action of the frame wins.
void category_row(UiContext& ctx, const Tokens& t, const AnnotationCategory& c, Pending& pending) {
    const float w = widget::available_width();
    const UiRect row = widget::alloc(w, 30);
    const float mid = (row.y0 + row.y1) / 2;
    const UiRect swatch{row.x0 + 16, mid - 8, row.x0 + 32, mid + 8};
    const UiResult sw = widget::interact(ctx, ui_id("cat_color", c.id), swatch, {true, false, true});
    // A category without a name is announced as "Colour", so the swatch has some label for
    // assistive tools.
    const std::string_view label = c.name.empty() ? ui_tr_text("Colour") : std::string_view(c.name);
    ui_a11y_color_well(ctx, sw.id, swatch, label, doc_color_hex(c.color));
    if (sw.has_focus && !c.name.empty()) ui_a11y_focus_label(ctx, c.name);
    ui_hover_text(sw, ui_tr_text("Colour"));
    widget::fill(swatch, annotation_screen_color(c.color), 4);
    if (sw.hovered) widget::outline(widget::inset(swatch, -2), t.border, 5);
    if (ui_popup_below(ctx, sw, 0)) {
        // Only a real pick is moved in; assigning the empty result would wipe out a command left
        // by an earlier row.
        if (auto picked = annotation_category_palette(ctx, c)) pending = std::move(picked);
        ui_popup_end(ctx);
    }
    const UiRect field{swatch.x1 + 8, row.y0 + 3, row.x1 - 44, row.y1 - 3};
    if (auto typed = ui_text_field(ctx, ui_id("cat_name", c.id), c.name, field, UiFieldFont{11}, ui_tr_text("Name"))) {
        // The trimmed view points into `typed`, so the name is copied into a string of its own
        // before it goes into the command.
        const std::string_view name = utf8_trim_white_space(*typed);
        // A blank name or one that is the same after trimming sends nothing: "  Bug " typed over
        // "Bug" makes no command.
        if (!name.empty() && name != c.name)
            pending.emplace("annotation.editCategory", Json{{"id", c.id}, {"name", std::string(name)}});
    }
    const UiRect del = widget::square_at(row.x1 - 24, mid, 22);
    // Comes last in the row, so a delete replaces a rename that the name field reported in the
    // same frame.
    if (ui_icon_button_at(ctx, ui_id("cat_del", c.id), del, Icon::Minus,
                          ui_tr_text("Delete category (its annotations stay)")))
        pending.emplace("annotation.removeCategory", Json{{"id", c.id}});
}

}  // namespace

// Returns the lowest free number: with "Category 1" and "Category 3" present it gives "Category
// 2". For n categories it tries n + 1 names, so one is left over as long as no category takes up
// two of them.
std::string annotation_new_category_name(std::span<const AnnotationCategory> categories) {
    for (std::size_t n = 1; n <= categories.size() + 1; ++n) {
        std::string name = fmt::format("Category {}", n);
        if (!cmd_annotation_category_find(categories, name)) return name;
    }
    return {};
}

// An unchecked name starts with spaces, which ui_menu_item_dot draws as they are, so it is
// indented much like a name beside the tick.
std::string annotation_category_menu_label(std::string_view name, bool checked) {
    return std::string(checked ? kTick : std::string_view("    ")) + std::string(name);
}

// Reports the click but leaves the popup open; the callers here close it themselves once they have
// stored the choice.
bool ui_menu_item_dot(UiContext& ctx, std::string_view label, std::optional<std::string_view> shortcut,
                      float min_trailing, UiColor dot) {
    // The row spans the popup, which is at least as wide as its drop-down: the trailing room for the
    // dot is kept by the label's cut, not by widening.
    (void)min_trailing;
    const Tokens t = widget::tokens(ctx);
    UiMenuRowItem item;
    item.key = label;
    item.label = label;
    item.shortcut = shortcut.value_or(std::string_view());
    const UiMenuRow row = ui_menu_row(ctx, item);
    const UiRect r = row.rect;
    const float mid = (r.y0 + r.y1) / 2;
    if (row.lit) widget::fill(r, kAccent, 5);
    const UiColor text_c = row.lit ? kWhite : t.text;
    // The interface face has no tick glyph: the mark is an icon, in the place the text would take.
    std::string_view shown = label;
    float x = r.x0 + 8;
    if (shown.starts_with(kTick)) {
        widget::icon({x - 2, mid - 6, x + 10, mid + 6}, Icon::Check, text_c);
        // size() counts bytes, not characters, so this removes the whole multi-byte mark together
        // with its space.
        shown.remove_prefix(kTick.size());
        // Advances by at least 12, the width of the icon, so the name clears it even where the
        // font measures the mark narrower.
        x += widget::text_width(kTick, kMenuLabelSize) > 12 ? widget::text_width(kTick, kMenuLabelSize) : 12;
    }
    widget::text({x, mid - kMenuLabelSize / 2}, shown, kMenuLabelSize, text_c);
    if (shortcut && !shortcut->empty()) {
        const float sw = widget::text_width(*shortcut, 11);
        widget::text({r.x1 - 8 - sw, mid - 11.0f / 2}, *shortcut, 11, row.lit ? kWhite : t.text_secondary);
    }
    // The dot sits at a fixed 7 pixels from the right edge, so the dots of all rows line up
    // whatever the length of the names.
    widget::painter()->AddCircleFilled(ImVec2(r.x1 - 7, mid), 4.5f, widget::col(dot));
    return row.clicked;
}

bool annotation_category_menu_row(UiContext& ctx, const AnnotationCategory& category, bool checked) {
    return ui_menu_item_dot(ctx, annotation_category_menu_label(category.name, checked), std::nullopt, 14,
                            annotation_screen_color(category.color));
}

// Hands the edit back instead of running it, so category_row can add it to the single command of
// the frame. Nothing comes back while no swatch is clicked.
std::optional<std::pair<std::string, Json>> annotation_category_palette(UiContext& ctx,
                                                                        const AnnotationCategory& category) {
    std::optional<std::pair<std::string, Json>> out;
    const std::string current = doc_color_hex6(category.color);
    bool first = true;
    // The qualifier is needed: inside zelto::shell the plain name finds this very function, which
    // hides the one in the outer namespace.
    for (const Color& colour : zelto::annotation_category_palette()) {
        // Called before each swatch but the first, which keeps them on one line: five swatches of
        // 18 with gaps of 6 take 114 pixels.
        if (!first) ImGui::SameLine(0, 6);
        first = false;
        const std::string hex = doc_color_hex(colour);
        const UiRect r = widget::alloc(18, 18);
        // The id combines category and colour, so the same colour offered for two categories does
        // not share an id.
        const UiResult b = widget::interact(ctx, ui_id("cat_palette", ui_id("cat_color", category.id), hex), r, {true, false, true});
        ui_a11y_button(ctx, b.id, r, hex);
        widget::fill(r, annotation_screen_color(colour), 4);
        if (doc_color_hex6(colour) == current) widget::outline(widget::inset(r, -2), kAccent, 5, 1.5f);
        if (b.clicked) {
            out.emplace("annotation.editCategory", Json{{"id", category.id}, {"color", hex}});
            ui_popup_close(ctx);
        }
    }
    return out;
}

// `filter` is the value to show and `stored` the string a pick writes to. The words "all" and
// "none" are reserved; other values are taken as a category id.
void annotation_filter_row(UiContext& ctx, float row_height, std::string_view filter, const Document& doc,
                           float width, std::string& stored) {
    const std::vector<AnnotationCategory> categories = cmd_annotation_categories(doc);
    // Points into the local `categories`, so it must not outlive this call.
    const AnnotationCategory* found = nullptr;
    for (const AnnotationCategory& c : categories)
        if (filter != "all" && filter != "none" && c.id == filter) found = &c;
    std::string text;
    DropdownLead lead;
    if (found) {
        text = found->name;
        lead = DropdownDot{annotation_screen_color(found->color)};
    } else if (filter == "none") {
        text = ui_tr_text("No category");
        lead = Icon::Comment;
    } else {
        // An id that matches no category, for example after a delete, also reads "All categories",
        // but it gets no icon here and no row in the popup is ticked.
        text = ui_tr_text("All categories");
        if (filter == "all") lead = Icon::Comment;
    }
    // Checks compare with the filter as the frame began, whatever a row stores.
    const std::string at_start(filter);
    // The last argument centres a control 24 high in the row: a row of 32 leaves 4 above it.
    inspect_rows::ControlRow row(row_height, 16, (row_height - 24) / 2);
    const UiResult dd = ui_dropdown(ctx, text, std::max(1.0f, width), lead, ui_tr_text("Annotations shown on the canvas"));
    ui_hover_text(dd, ui_tr_text("Annotations shown on the canvas"));
    // ui_popup_end belongs to an open popup, so a closed one returns before reaching it.
    if (!ui_popup_below(ctx, dd, 48)) return;
    if (ui_menu_item_check(ctx, at_start == "all", ui_tr_text("All categories"), {})) {
        stored = "all";
        ui_popup_close(ctx);
    }
    if (ui_menu_item_check(ctx, at_start == "none", ui_tr_text("No category"), {})) {
        stored = "none";
        ui_popup_close(ctx);
    }
    for (const AnnotationCategory& c : categories)
        if (annotation_category_menu_row(ctx, c, at_start == c.id)) {
            stored = c.id;
            ui_popup_close(ctx);
        }
    ui_popup_end(ctx);
}

// The result has three meanings: nullopt for no choice this frame, a JSON null for "No category",
// and a string for a category id. Callers must test the optional first, because the null is a real
// choice.
std::optional<Json> annotation_category_picker(UiContext& ctx, float row_height, float inset,
                                               const AnnotationCategory* current, UiId id, float width,
                                               const Document& doc) {
    inspect_rows::ControlRow row(row_height, 16, inset);
    // Several pickers can show the same text, so the caller's id keeps their widgets apart. The
    // matching PopID is at the end, so nothing in between may return.
    ImGui::PushID(widget::im_id(id));
    const UiResult dd = current ? ui_dropdown(ctx, current->name, std::max(1.0f, width),
                                              DropdownDot{annotation_screen_color(current->color)},
                                              ui_tr_text("Category"))
                                : ui_dropdown(ctx, ui_tr_text("No category"), std::max(1.0f, width), {},
                                              ui_tr_text("Category"));
    std::optional<Json> out;
    if (ui_popup_below(ctx, dd, 48)) {
        if (ui_menu_item_check(ctx, current == nullptr, ui_tr_text("No category"), {})) {
            out = Json(nullptr);
            ui_popup_close(ctx);
        }
        for (const AnnotationCategory& c : cmd_annotation_categories(doc))
            if (annotation_category_menu_row(ctx, c, current && current->id == c.id)) {
                out = Json(c.id);
                ui_popup_close(ctx);
            }
        ui_popup_end(ctx);
    }
    ImGui::PopID();
    return out;
}

// Without an open document nothing is drawn, not even the divider.
void annotation_categories(WindowFrame wf, UiContext& ctx) {
    const DocTab* tab = wf.tab();
    if (!tab || !tab->document) return;
    const DocPtr doc = tab->document;
    const Tokens t = widget::tokens(ctx);
    ui_divider(ctx);
    const std::array<std::pair<Icon, std::string_view>, 1> buttons{{{Icon::Plus, ui_tr_text("Add a category")}}};
    // The press is only noted here. The command is built after the rows, once the list needed for
    // a free name has been read.
    const bool add = ui_section_header(ctx, ui_tr_text("Annotations"), buttons, false).has_value();
    // A reference into the window's own state: a pick in the filter row writes straight to it and
    // does not go through `pending`.
    std::string& filter = wf.win.dev->annotation_filter;
    // Copied because the row takes the filter as a view, and writing the new choice to `filter`
    // could invalidate a view into that same string.
    const std::string at_start = filter;
    annotation_filter_row(ctx, 32, at_start, *doc, widget::available_width() - 32, filter);
    ui_prop_row(ctx, ui_tr_text("Categories"), std::nullopt);
    // Read once, before any command runs, so the rows and the new name work from the same list.
    const std::vector<AnnotationCategory> categories = cmd_annotation_categories(*doc);
    Pending pending;
    for (const AnnotationCategory& c : categories) category_row(ctx, t, c, pending);
    // Comes after the rows, so adding a category replaces an edit that a row left in the same
    // frame.
    if (add) pending.emplace("annotation.addCategory", Json{{"name", annotation_new_category_name(categories)}});
    if (pending) (void)shell_run_command(wf, pending->first, pending->second);
    ImGui::Dummy(ImVec2(1, 4));
}

}  // namespace zelto::shell
