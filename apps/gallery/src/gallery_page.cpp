/*
 * Draws one frame of the widget gallery with Dear ImGui and turns what the user does to the
 * widgets into lines of text for the report sink. draw() opens one window over the whole viewport,
 * fills three child columns and then lets keyboard_focus() handle Tab and the focus ring. The
 * column methods share a pattern: read the cursor, call the widget with a value, write the result
 * back, say() what changed, then place the widget's rectangle. As the values live between frames
 * and a widget returns its change instead of calling back, a change shows in full from the next
 * frame. Rectangles go out on one early frame, counted by frame_, with "ready" behind them.
 */
#include "gallery_page.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include "zelto/document/paint.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/keyboard/focus_ring.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/drag_list.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/num_field.hpp"
#include "zelto/ui/widgets/paint_swatch.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"

namespace zelto::gallery {
namespace {

// The three columns: left edge and width.
constexpr float kColWidth = 280, kColTop = 48;
// Each left edge is the one before plus the width of 280 and a gap of 32: 24 + 312 = 336 and 336 +
// 312 = 648. The last column ends at 928, inside the page's 960.
constexpr std::array<float, 3> kColX{24, 336, 648};
// The frame by which the toolkit has measured every window: places are reported then.
constexpr int kSettledFrame = 3;

// One line per value: newlines in texts are written as "\n".
std::string one_line(std::string_view s) {
    // The sink takes one report per line, so a raw newline from the text area would break a report
    // in two. Other characters pass through unchanged.
    std::string out;
    for (char c : s) out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

Paint gradient_paint() {
    // Two stops, at 0 and 1, run from orange to blue along a horizontal line at half height, from
    // (0, 0.5) to (1, 0.5).
    Gradient g;
    g.stops = {{0, Color{1, 0.4f, 0, 1}}, {1, Color{0.2f, 0.3f, 1, 1}}};
    g.from = {0, 0.5};
    g.to = {1, 0.5};
    g.width = {0, 1};
    return Paint{g};
}

// Hands back what BeginChild() returned, which is false when the child is clipped or collapsed;
// the caller owes an EndChild() in both cases. With scrolling off, a column's widgets stay at the
// places that were reported for them. The height is 640 - 48 - 16 = 576.
bool begin_column(std::size_t index, const char* name) {
    ImGui::SetCursorScreenPos(ImVec2(kColX[index], kColTop));
    return ImGui::BeginChild(name, ImVec2(kColWidth, kPageHeight - kColTop - 16), false,
                             ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                                 ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoNav);
}

void heading(std::string_view text) {
    // The colour is pushed and popped around this one text, so the widgets after it keep theirs.
    // The end pointer is passed because a string_view need not end in a null character.
    ImGui::PushStyleColor(ImGuiCol_Text, ui_color_to_toolkit(ui_tokens_light().text_secondary));
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopStyleColor();
}

ImVec2 cursor() { return ImGui::GetCursorScreenPos(); }

}  // namespace

// Called on every frame but speaks on the third alone. A widget that moves later, as those below
// the disclosure do when it opens, is not reported again.
void GalleryPage::place(std::string_view name, float x0, float y0, float x1, float y1) {
    if (frame_ == kSettledFrame) say(fmt::format("rect {} {:.0f} {:.0f} {:.0f} {:.0f}", name, x0, y0, x1, y1));
}

// Takes the far corner from ImGui's internal layout state: where the last item ended on its line,
// and the height of that line. It must therefore follow its widget before another item is laid
// out. On a line shared through SameLine() the height is that of the tallest item so far.
void GalleryPage::place_last(std::string_view name, float x0, float y0) {
    const ImGuiWindow* w = ImGui::GetCurrentWindow();
    place(name, x0, y0, w->DC.CursorPosPrevLine.x, y0 + w->DC.PrevLineSize.y);
}

void GalleryPage::report_popup(UiContext& ctx, const std::string& name, const UiResult& widget) {
    const bool open = ui_popup_is_open(ctx, widget);
    // The first lookup of a name inserts false, so a popup that starts closed says nothing. The
    // reference lets the new state be stored in the same entry for the next frame's comparison.
    bool& was = popups_open_[name];
    if (open != was) say(fmt::format("value {} {}", name, open ? "open" : "closed"));
    was = open;
}

void GalleryPage::draw(UiContext& ctx) {
    // Counted before anything is drawn, so the first frame is number 1 and all of a frame's
    // place() calls see the same number.
    ++frame_;
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(vp->Pos);
    ImGui::SetNextWindowSize(vp->Size);
    // The window can't be moved and takes no place from saved settings, so the reported rectangles
    // hold from run to run. NoNav keeps ImGui's own keyboard navigation out of the way of
    // keyboard_focus().
    ImGui::Begin("##gallery", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav |
                     ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoMove);
    ImGui::SetCursorScreenPos(ImVec2(kColX[0], 16));
    heading("Widget gallery");
    // A press anywhere hands the ring back to the pointer.
    if (ui_primary_pressed(ctx)) keyboard_moved_ = false;
    // EndChild() stands outside the test because ImGui wants it after every BeginChild(), even one
    // that returned false.
    if (begin_column(0, "##buttons")) column_buttons(ctx);
    ImGui::EndChild();
    if (begin_column(1, "##fields")) column_fields(ctx);
    ImGui::EndChild();
    if (begin_column(2, "##lists")) column_lists(ctx);
    ImGui::EndChild();
    // Runs after the columns, when this frame's widgets have been submitted, and before End(),
    // while the gallery window is still the current one.
    keyboard_focus(ctx);
    ImGui::End();
    // Comes after the frame's "rect" lines, so a reader that waits for "ready" already has all of
    // them.
    if (frame_ == kSettledFrame) say("ready");
}

void GalleryPage::column_buttons(UiContext& ctx) {
    heading("Buttons");
    // Read before each widget, as drawing one moves the cursor on; this is the near corner, and
    // place_last() finds the far one.
    ImVec2 p = cursor();
    if (UiResult r = ui_text_button(ctx, "Primary", true, true); r.clicked)
        say(fmt::format("value primary {}", ++v_.primary_clicks));
    place_last("primary", p.x, p.y);
    ImGui::SameLine();
    p = cursor();
    if (ui_text_button(ctx, "Secondary", false, true).clicked) say("value secondary clicked");
    place_last("secondary", p.x, p.y);
    ImGui::SameLine();
    p = cursor();
    // Drawn with its last argument false, unlike the two buttons before it. The line it would
    // report makes a click that got through visible.
    if (ui_text_button(ctx, "Disabled", false, false).clicked) say("value disabled clicked");
    place_last("disabled", p.x, p.y);
    ImGui::SameLine();
    p = cursor();
    if (ui_flat_icon_button(ctx, Icon::Plus, "Add")) say("value icon Add");
    place_last("icon", p.x, p.y);

    heading("Toggles");
    p = cursor();
    // The widget is given the value and tells of a click; the flip happens here. The first click,
    // from false, says "value check on".
    if (ui_checkbox(ctx, v_.checked, "Clip content")) {
        v_.checked = !v_.checked;
        say(fmt::format("value check {}", v_.checked ? "on" : "off"));
    }
    place_last("check", p.x, p.y);
    static constexpr std::array<std::string_view, 3> kRadios{"Fill", "Fit", "Crop"};
    for (std::size_t i = 0; i < kRadios.size(); ++i) {
        p = cursor();
        // The second test keeps a click on the chosen radio silent: with 0 chosen, Fill says
        // nothing, while Fit stores 1 and says "value radio Fit". The radios after it in the loop
        // are already drawn against the new value.
        if (ui_radio(ctx, v_.radio == static_cast<int>(i), kRadios[i]) && v_.radio != static_cast<int>(i)) {
            v_.radio = static_cast<int>(i);
            say(fmt::format("value radio {}", kRadios[i]));
        }
        place_last(fmt::format("radio_{}", kRadios[i]), p.x, p.y);
    }
    p = cursor();
    if (ui_disclosure_button(ctx, "Advanced", v_.expanded)) {
        v_.expanded = !v_.expanded;
        say(fmt::format("value disclosure {}", v_.expanded ? "open" : "closed"));
    }
    place_last("disclosure", p.x, p.y);
    // Tested after the flip above, so the rows appear in the same frame as the click and push down
    // everything below them.
    if (v_.expanded) {
        ui_prop_row(ctx, "Type", std::string_view("Frame"));
        ui_prop_row(ctx, "A very long property name that does not fit", std::string_view("and a long value beside it"));
    }
    ui_divider(ctx);
    p = cursor();
    static constexpr std::array<std::pair<Icon, std::string_view>, 2> kHeaderButtons{
        std::pair{Icon::Dots, std::string_view("More")}, std::pair{Icon::Plus, std::string_view("Add layer")}};
    // The result is an optional index into kHeaderButtons, so 1 is reported as "value header Add
    // layer".
    if (auto b = ui_section_header(ctx, "Layers", kHeaderButtons, false)) say(fmt::format("value header {}", kHeaderButtons[*b].second));
    place_last("header", p.x, p.y);
    ui_section_header(ctx, "Muted section", {}, true);
    // The first call builds the label and the second, with ctx, draws it; without the second
    // nothing would appear.
    ui_wrapped_label("A wrapped label: the text breaks at the column's edge rather than running past it.",
                     ui_tokens_light().text_secondary)(ctx);

    heading("Reorder");
    // The list is used in a fixed order: begin, one grip for each row, then finish, which takes
    // the list over by move and gives the finished drag, if there is one.
    DragList list = ui_drag_list_begin(ctx, "gallery.order");
    for (std::size_t i = 0; i < v_.order.size(); ++i) {
        p = cursor();
        // The row's text goes straight to the draw list, which takes no room in the layout. The
        // Dummy takes the 200 by 28 of the row, so the next cursor() is the next row's corner.
        ImGui::Dummy(ImVec2(200, 28));
        const UiRect row{p.x, p.y, p.x + 200, p.y + 28};
        ImGui::GetWindowDrawList()->AddText(ImVec2(p.x + 28, p.y + 7), IM_COL32(30, 30, 30, 255), v_.order[i].c_str());
        ui_drag_row_grip(list, ctx, i, row, [&] { return v_.order[i]; });
        place(fmt::format("row_{}", i), row.x0, row.y0, row.x1, row.y1);
    }
    if (auto move = ui_drag_list_finish(std::move(list), ctx)) {
        // A source index outside the list is ignored, as the erase below would be undefined for
        // it.
        if (move->from < v_.order.size()) {
            std::string moved = v_.order[move->from];
            v_.order.erase(v_.order.begin() + static_cast<std::ptrdiff_t>(move->from));
            // The target is the row's index once it has left its place.
            const std::size_t to = std::min(move->to, v_.order.size());
            v_.order.insert(v_.order.begin() + static_cast<std::ptrdiff_t>(to), moved);
            say(fmt::format("value order {}", fmt::join(v_.order, ",")));
        }
    }
}

void GalleryPage::column_fields(UiContext& ctx) {
    heading("Text");
    ImVec2 p = cursor();
    // This box edits the string it is given and sets changed, where the fields below return the
    // new text for the caller to store.
    if (ui_text_box(ctx, ui_id("gallery.text"), v_.text_box, 200, "Type here").changed)
        say(fmt::format("value text {}", one_line(v_.text_box)));
    place_last("text", p.x, p.y);
    p = cursor();
    // The inline field is told its rectangle instead of using the cursor. The Dummy after it takes
    // the same 200 by 24 in the layout, and the rectangle is reported with place(), as
    // place_last() would measure the Dummy.
    const UiRect inline_rect{p.x, p.y, p.x + 200, p.y + 24};
    if (auto t = ui_inline_edit(ctx, ui_id("gallery.inline"), v_.inline_text, inline_rect, "Name", "Name")) {
        v_.inline_text = *t;
        say(fmt::format("value inline {}", one_line(*t)));
    }
    ImGui::Dummy(ImVec2(200, 24));
    place("inline", inline_rect.x0, inline_rect.y0, inline_rect.x1, inline_rect.y1);
    // Static, so the strings are built on the first frame and not again on each one.
    static const std::vector<std::string> kPresets{"50%", "100%", "200%"};
    p = cursor();
    if (auto t = ui_inline_edit_presets(ctx, ui_id("gallery.preset"), v_.preset, 200, kPresets)) {
        v_.preset = *t;
        say(fmt::format("value preset {}", one_line(*t)));
    }
    place_last("preset", p.x, p.y);
    p = cursor();
    if (auto t = ui_text_area(ctx, ui_id("gallery.area"), v_.area, "Description", 3)) {
        v_.area = *t;
        say(fmt::format("value area {}", one_line(*t)));
    }
    place_last("area", p.x, p.y);
    p = cursor();
    const UiRect name_rect{p.x, p.y, p.x + 200, p.y + 24};
    if (auto t = ui_text_field(ctx, ui_id("gallery.name"), v_.field_name, name_rect)) {
        v_.field_name = *t;
        say(fmt::format("value name {}", one_line(*t)));
    }
    ImGui::Dummy(ImVec2(200, 24));
    place("name", name_rect.x0, name_rect.y0, name_rect.x1, name_rect.y1);

    heading("Numbers");
    // Applies a field's edit to its value and reports it.
    auto apply = [&](std::string_view name, const NumFieldOut& out, std::optional<double>& value) {
        // A set replaces the value, while a relative edit works on the present one, with an empty
        // value counting as 0. From 10, adding 5 gives 15 and multiplying by 2 gives 20; an
        // operation that is neither add nor multiply divides.
        double next = 0;
        if (const auto* set = std::get_if<NumSet>(&out.edit)) next = set->value;
        else if (const auto* rel = std::get_if<NumRelative>(&out.edit)) {
            const double base = value.value_or(0);
            next = rel->op == NumOp::add ? base + rel->value : rel->op == NumOp::multiply ? base * rel->value
                                                                                           : base / rel->value;
        } else {
            // Neither kind of edit was made, which is the case on a frame where the field is left
            // alone.
            return;
        }
        // An edit to the number already held is silent. An empty value never counts as equal, so a
        // mixed field given 0 still reports it.
        if (value && *value == next) return;
        value = next;
        say(fmt::format("value {} {}", name, ui_num_field_format(next)));
    };
    p = cursor();
    // The field is drawn from the value and returns the edit; apply() then writes to that same
    // value, so the new number shows on the next frame.
    apply("scrub", ui_numeric_field(ctx, ui_id("gallery.scrub"), FieldLabelText{"X"}, v_.scrub, "", 120, 1,
                                    FieldNotBindable{}, ""),
          v_.scrub);
    place_last("scrub", p.x, p.y);
    p = cursor();
    apply("expr", ui_numeric_field(ctx, ui_id("gallery.expr"), FieldLabelText{"W"}, v_.expr, "", 120, 1,
                                   FieldNotBindable{}, ""),
          v_.expr);
    place_last("expr", p.x, p.y);
    p = cursor();
    // Local and empty on each frame, so the field is back to "Mixed" after an edit: the edit is
    // reported but not kept.
    std::optional<double> mixed;
    apply("mixed", ui_numeric_field(ctx, ui_id("gallery.mixed"), FieldLabelIcon{Icon::CornerRadius, "Radius"}, mixed,
                                    "", 120, 1, FieldNotBindable{}, "Mixed"),
          mixed);
    place_last("mixed", p.x, p.y);
    p = cursor();
    // Also made anew on each frame. Entering 60 is reported and the field returns to 50, while
    // entering 50 is silent because apply() finds it equal.
    std::optional<double> percent = 50;
    apply("opacity", ui_numeric_field(ctx, ui_id("gallery.opacity"), FieldLabelHidden{"Opacity"}, percent, "%", 120, 1,
                                      FieldBindable{}, ""),
          percent);
    place_last("opacity", p.x, p.y);
    p = cursor();
    std::optional<double> bound = v_.bound;
    const NumFieldOut b = ui_numeric_field(ctx, ui_id("gallery.bound"), FieldLabelText{"Gap"}, bound, "", 120, 1,
                                           FieldBound{"spacing/sm"}, "");
    // The two outcomes of a bound field are reported and stored nowhere, so on the next frame the
    // field is again bound to spacing/sm.
    if (std::holds_alternative<BindDetach>(b.bind)) say("value bind detach");
    else if (std::holds_alternative<BindOpenPicker>(b.bind)) say("value bind picker");
    place_last("bound", p.x, p.y);

    heading("Labels");
    ui_prop_row(ctx, "Width", std::string_view("120"));
    // The elided string is a temporary that lives to the end of this statement, long enough for
    // its c_str() to be drawn.
    ImGui::TextUnformatted(ui_elide("An elided text that is far too long for its place", 160, 11).c_str());
}

void GalleryPage::column_lists(UiContext& ctx) {
    heading("Choices");
    ImVec2 p = cursor();
    const UiResult align = ui_dropdown(ctx, v_.align, 160, DropdownDot{ui_tokens_light().accent});
    place_last("align", p.x, p.y);
    // The dropdown's result ties the popup to its button, both here and in report_popup().
    // ui_popup_end() belongs inside the branch, to be called when the popup was begun.
    if (ui_popup_below(ctx, align)) {
        for (std::string_view a : {"Left", "Center", "Right"}) {
            // The comparison draws the check mark. Choosing the value that is already set still
            // closes the popup and reports it, unlike the radios and segments.
            if (ui_menu_item_check(ctx, v_.align == a, a, "")) {
                v_.align = a;
                ui_popup_close(ctx);
                say(fmt::format("value align {}", a));
            }
        }
        ui_popup_end(ctx);
    }
    // Stands after the popup's block, so the line for the chosen item comes before the popup's
    // "closed".
    report_popup(ctx, "align_popup", align);
    p = cursor();
    const UiResult edit = ui_dropdown(ctx, "Edit", 160, Icon::Menu);
    place_last("menu", p.x, p.y);
    if (ui_popup_below(ctx, edit)) {
        // The key names are text shown in the row. These three rows change no value; choosing one
        // closes the popup and is reported.
        static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kRows{
            std::pair{std::string_view("Cut"), std::string_view("Ctrl+X")}, std::pair{std::string_view("Copy"), std::string_view("Ctrl+C")},
            std::pair{std::string_view("Paste"), std::string_view("Ctrl+V")}};
        for (const auto& [label, keys] : kRows)
            if (ui_menu_item(ctx, label, keys)) {
                ui_popup_close(ctx);
                say(fmt::format("value menu {}", label));
            }
        if (ui_menu_item_check(ctx, v_.snap, "Snap to pixel", "")) {
            v_.snap = !v_.snap;
            ui_popup_close(ctx);
            say(fmt::format("value snap {}", v_.snap ? "on" : "off"));
        }
        ui_popup_end(ctx);
    }
    report_popup(ctx, "edit_popup", edit);
    static constexpr std::array<std::string_view, 3> kSegments{"Auto", "Fixed", "Hug"};
    p = cursor();
    // An empty result means no click, and a click on the present segment is silent. From 0,
    // choosing Hug stores 2 and says "value segment Hug".
    if (auto s = ui_segmented_text(ctx, kSegments, v_.segment); s && *s != v_.segment) {
        v_.segment = *s;
        say(fmt::format("value segment {}", kSegments[*s]));
    }
    place_last("segment", p.x, p.y);
    static constexpr std::array<std::pair<Icon, std::string_view>, 3> kIcons{
        std::pair{Icon::AlignLeft, std::string_view("Align left")}, std::pair{Icon::AlignHCenter, std::string_view("Align centre")},
        std::pair{Icon::AlignRight, std::string_view("Align right")}};
    p = cursor();
    // The test of s has to come first: an empty result also differs from a set icon_segment, and
    // *s would then read a value that isn't there.
    if (auto s = ui_segmented_icons(ctx, kIcons, v_.icon_segment, 32); s && s != v_.icon_segment) {
        v_.icon_segment = *s;
        say(fmt::format("value icons {}", kIcons[*s].second));
    }
    place_last("icons", p.x, p.y);

    heading("Menu rows");
    p = cursor();
    // A left click on this button is not read; its result serves as the anchor of the context
    // popup below.
    const UiResult context_row = ui_text_button(ctx, "Right-click for options", false, true);
    place_last("context", p.x, p.y);
    if (ui_context_popup(ctx, context_row)) {
        for (std::string_view label : {"Rename", "Duplicate", "Delete"})
            if (ui_menu_item(ctx, label, label == "Delete" ? "Del" : "")) {
                ui_popup_close(ctx);
                say(fmt::format("value context {}", label));
            }
        ui_popup_end(ctx);
    }

    report_popup(ctx, "context_popup", context_row);
    heading("Swatches");
    // One paint for each case a swatch has to show: an opaque colour, a red at 0.4 alpha, a
    // gradient and an image paint with default fields.
    const std::array<Paint, 4> paints{doc_solid_paint(Color{0.05f, 0.6f, 1, 1}), doc_solid_paint(Color{1, 0, 0, 0.4f}),
                                      gradient_paint(), Paint{ImagePaint{}}};
    p = cursor();
    for (std::size_t i = 0; i < paints.size(); ++i) {
        // All swatches are counted from the one p, 24 wide in steps of 32, so number 2 spans p.x +
        // 64 to p.x + 88. The Dummy after the loop takes the whole row's 128 by 24 in the layout.
        const UiRect r{p.x + static_cast<float>(i) * 32, p.y, p.x + static_cast<float>(i) * 32 + 24, p.y + 24};
        ui_paint_swatch(ctx, r, paints[i]);
        ImGui::GetWindowDrawList()->AddRect(ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y1), IM_COL32(0, 0, 0, 40));
        place(fmt::format("swatch_{}", i), r.x0, r.y0, r.x1, r.y1);
    }
    ImGui::Dummy(ImVec2(32 * 4, 24));
    p = cursor();
    if (ui_color_well(ctx, paints[0], 24).clicked) say("value well clicked");
    place_last("well", p.x, p.y);
    for (const Paint& paint : paints) ui_label_small(ctx, ui_paint_description(paint), ui_tokens_light().text_secondary);
}

// Tab and Shift+Tab walk the focusable widgets in layout order; the ring shows while the keyboard moved
// focus last.
void GalleryPage::keyboard_focus(UiContext& ctx) {
    // 0 is a step forward and 1 a step back; with other values the focus stays where it is and the
    // ring alone is dealt with below.
    const int dir = ui_consume_tab_dir(ctx);
    if (dir == 0 || dir == 1) {
        // Disabled widgets are left out of the walk, so the index in "value focus" counts the
        // enabled ones alone.
        const auto widgets = ui_region_widgets(ctx, [](const UiWidget& w) { return w.focusable && w.enabled; });
        if (!widgets.empty()) {
            const UiId focused = ui_focused_widget(ctx);
            auto at = std::find_if(widgets.begin(), widgets.end(), [&](const auto& w) { return w.first == focused; });
            std::size_t i = 0;
            // With nothing in the list focused, a step forward starts at the first widget and a
            // step back at the last.
            if (at == widgets.end()) i = dir == 0 ? 0 : widgets.size() - 1;
            else {
                const auto here = static_cast<std::size_t>(at - widgets.begin());
                // Wraps at both ends. The size is added before 1 is taken off, so the unsigned
                // index can't fall below zero: with 5 widgets, going back from 0 gives (0 + 5 - 1)
                // % 5 = 4.
                i = dir == 0 ? (here + 1) % widgets.size() : (here + widgets.size() - 1) % widgets.size();
            }
            ui_focus_request(ctx, widgets[i].first);
            keyboard_moved_ = true;
            say(fmt::format("value focus {}", i));
        }
    }
    // Read afresh, as the request above may have moved the focus since the walk began.
    const UiId focused = ui_focused_widget(ctx);
    // Leaves last_ring_ as it is, so a ring that comes back at the same place is painted but not
    // reported a second time.
    if (!keyboard_moved_ || focused == 0) return;
    const A11yFocusMatch match = ui_a11y_focus_match(ctx, focused);
    std::optional<UiRect> rect;
    // A match that names a ring brings its own rectangle; otherwise the widget's present one is
    // used. With neither, no ring is painted.
    if (match.ring_id != 0) rect = match.ring_rect;
    else rect = ui_widget_rect_now(ctx, focused);
    if (!rect) return;
    UiFocusRing ring;
    // One unit larger on each side, so the ring goes around the widget and not over its edge.
    ring.rect = {rect->x0 - 1, rect->y0 - 1, rect->x1 + 1, rect->y1 + 1};
    ring.color = ui_tokens(ctx).value_or(ui_tokens_light()).focus_ring;
    // The foreground list is drawn above all windows, so neither a column's clipping nor a popup
    // hides the ring.
    ui_paint_focus_ring(*ImGui::GetForegroundDrawList(), ring);
    std::string where = fmt::format("ring {:.1f} {:.1f} {:.1f} {:.1f}", ring.rect.x0, ring.rect.y0, ring.rect.x1, ring.rect.y1);
    // Compared as text with one decimal, so a ring that stands still is reported once and not on
    // every frame.
    if (where != last_ring_) say(where);
    last_ring_ = std::move(where);
}

}  // namespace zelto::gallery
