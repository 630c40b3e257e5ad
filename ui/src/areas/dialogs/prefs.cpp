// The preferences dialog: one row per preference, every change an engine command.
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <variant>

#include "dialogs/window.hpp"
#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/slot_ids.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/dialogs/dialogs.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/num_field.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/prefs.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

// The body's width: every row is laid out within it.
constexpr float kPrefsBodyWidth = 360;

// Ties a checkbox to the preference it shows and the command that changes it. The member pointer
// is only read through; the write is left to the command.
struct Switch {
    std::string_view label;
    std::string_view command;
    bool Prefs::*value;
};
// Keep the count equal to the rows. A larger count would compile and leave an entry with a null
// member pointer, which the checkbox loop would then read through.
constexpr std::array<Switch, 6> kSwitches{{
    {ui_tr_key("Keep tool selected after use"), "pref.keepTool", &Prefs::keep_tool},
    {ui_tr_key("Highlight layers on hover"), "pref.highlightHover", &Prefs::highlight_on_hover},
    {ui_tr_key("Rename duplicated layers"), "pref.renameDuplicates", &Prefs::rename_duplicates},
    {ui_tr_key("Show dimensions on objects"), "pref.showDimensions", &Prefs::show_dimensions},
    {ui_tr_key("Use number keys for opacity"), "pref.numberKeysOpacity", &Prefs::number_keys_opacity},
    {ui_tr_key("Reduce motion"), "pref.reduceMotion", &Prefs::reduce_motion},
}};

// The label is shown translated, but it is also compared untranslated with the stored theme to
// find the selected choice. Rewording it would lose the mark.
struct ThemeChoice {
    std::string_view label;
    std::string_view command;
};
constexpr std::array<ThemeChoice, 3> kThemes{{
    {ui_tr_key("Light"), "view.themeLight"},
    {ui_tr_key("Dark"), "view.themeDark"},
    {ui_tr_key("System"), "view.themeSystem"},
}};

// A label on a line of its own, for a row whose control and button would not fit beside it.
void row_label_above(std::string_view label, const Tokens& t) {
    // Takes the full body width, so whatever is drawn next starts on the line below.
    const UiRect r = alloc(kPrefsBodyWidth, 20);
    text_mid(r, r.x0, label, kTextSize, t.text);
}

// A row label of fixed width, so the rows' controls line up; one longer than the column (a translation)
// goes above its control rather than being cut.
constexpr float kRowLabelWidth = 140;
void row_label(std::string_view label, const Tokens& t) {
    // The 8 keeps a gap before the control: a label up to 132 wide stays in the column, a wider
    // one goes above. That path returns before SameLine, so the control then starts at the left of
    // the next line.
    if (text_width(label, kTextSize) > kRowLabelWidth - 8) return row_label_above(label, t);
    const UiRect r = alloc(kRowLabelWidth, 24);
    text_mid(r, r.x0, label, kTextSize, t.text);
    ImGui::SameLine();
}

// `row` and `index` keep apart choices of equal labels ("System" is a theme and a language).
bool selectable(UiContext& ctx, std::string_view row, std::size_t index, std::string_view label, bool selected,
                const Tokens& t) {
    // The 12 is 6 of padding on each side, matching the text offset below. The language row adds
    // the same 12 when it tests whether a choice still fits, so change them together.
    const UiRect r = alloc(text_width(label, kTextSize) + 12, 22);
    const UiResult res = interact(ctx, child_id(row, index), r, Sense{true, false, true});
    ui_a11y_option(ctx, res.id, r, label, selected);
    // Selection wins over hover, so the chosen entry looks the same under the pointer.
    if (selected) fill(r, t.selected_bg, 4);
    else if (res.hovered) fill(r, t.hover_bg, 4);
    text_mid(r, r.x0 + 6, label, kTextSize, t.text);
    return res.clicked;
}

// A nudge amount as a numeric field (named, reachable by the keyboard); the new value, kept in range.
std::optional<double> nudge_field(UiContext& ctx, std::string_view key, std::string_view name, double value, double lo,
                                  double hi) {
    // The field reports an edit either as a new number or as an operation on the current one; both
    // are turned into a plain value here. With neither, next stays empty and the caller sees no
    // change.
    const NumFieldOut out = ui_numeric_field(ctx, ui_id("pref_nudge", key), FieldLabelHidden{std::string(name)}, value, {},
                                             60, 1, FieldNotBindable{}, {});
    std::optional<double> next;
    if (const auto* set = std::get_if<NumSet>(&out.edit)) next = set->value;
    // An operation that is neither add nor multiply is treated as a division. With a value of 10,
    // adding 5 gives 15 and dividing by 4 gives 2.5; dividing by zero keeps 10.
    if (const auto* rel = std::get_if<NumRelative>(&out.edit))
        next = rel->op == NumOp::add        ? value + rel->value
               : rel->op == NumOp::multiply ? value * rel->value
               : rel->value != 0            ? value / rel->value
                                            : value;
    // Must come before the clamp: an overflow to infinity is dropped as no edit instead of
    // becoming the upper limit, and a NaN would pass through clamp unchanged.
    if (!next || !std::isfinite(*next)) return std::nullopt;
    // For the small nudge, 1 divided by 20 gives 0.05, which is raised to 0.1.
    return std::clamp(*next, lo, hi);
}

}  // namespace

void pref_user_name_row(UiContext& ctx, WindowFrame wf) {
    UiState& ui = wf.app;
    row_label(ui_tr_text("Your name in comments"), tokens(ctx));
    // The edit yields a name only when there is one to store, so the command does not run on every
    // frame.
    if (auto name = ui_inline_edit(ctx, ui_id("pref_user_name"), engine_prefs(ui.engine).user_name, alloc(160, 24), ui_tr_text("You"),
                                   ui_tr_text("Your name in comments")))
        (void)shell_run_command(wf, "pref.userName", Json{{"name", *name}});
}

void pref_nudge_row(UiContext& ctx, WindowFrame wf) {
    UiState& ui = wf.app;
    row_label(ui_tr_text("Nudge amount"), tokens(ctx));
    // Both amounts are read before either field is drawn, because the command below sends them as
    // a pair.
    const double small = engine_prefs(ui.engine).nudge_small, big = engine_prefs(ui.engine).nudge_big;
    // Opened for the nudge: its first field edits with its number selected, as a click on it does.
    if (std::exchange(wf.win.dialogs.preferences_focus_nudge, false)) {
        // This must be the same id that nudge_field builds from "small", and the edit must begin
        // before that field is drawn below; otherwise the opened edit would belong to no field on
        // screen.
        const UiId id = ui_id("pref_nudge", "small");
        const std::string shown = ui_num_field_format(small);
        ui_numeric_edit_begin(ctx, ui_id_child(id, slot::kEditing), ui_id_child(id, slot::kKept), id, shown, small, false);
        ui_focus_request(ctx, ui_id_child(id, slot::kTextEdit));
    }
    const auto new_small = nudge_field(ctx, "small", ui_tr_text("Small nudge"), small, 0.1, 100);
    ImGui::SameLine();
    const auto new_big = nudge_field(ctx, "big", ui_tr_text("Big nudge"), big, 1, 1000);
    // One edited field is enough to send both. With 1 and 10 stored, changing the big one to 20
    // sends 1 and 20.
    if (new_small || new_big)
        (void)shell_run_command(wf, "pref.nudge", Json{{"small", new_small.value_or(small)}, {"big", new_big.value_or(big)}});
}

void pref_theme_row(UiContext& ctx, WindowFrame wf) {
    UiState& ui = wf.app;
    const Tokens t = tokens(ctx);
    row_label(ui_tr_text("Theme"), t);
    for (std::size_t i = 0; i < kThemes.size(); ++i) {
        const ThemeChoice& c = kThemes[i];
        if (selectable(ctx, "pref_theme", i, ui_tr_text(c.label), prefs_language_selected(engine_prefs(ui.engine).theme, c.label), t))
            (void)shell_run_command(wf, c.command, Json::object());
        // This also follows the last choice, so the NewLine after the loop is what ends the row.
        ImGui::SameLine();
    }
    ImGui::NewLine();
}

void pref_language_row(UiContext& ctx, WindowFrame wf) {
    UiState& ui = wf.app;
    const Tokens t = tokens(ctx);
    row_label(ui_tr_text("Language"), t);
    // The group makes its own left edge the start of a line, so languages that wrap line up under
    // "System" and not under the row's label.
    ImGui::BeginGroup();
    // The choice is only noted while the list is drawn and is sent after the group is closed, so
    // the command does not run partway through the list.
    std::optional<std::string> chosen;
    const std::string stored = engine_prefs(ui.engine).language;
    // Index 0 belongs to "System", so the languages below use i + 1 to keep their ids distinct.
    if (selectable(ctx, "pref_language", 0, ui_tr_text("System"), prefs_language_selected(stored, "system"), t))
        chosen = "system";
    const auto langs = ui_languages();
    for (std::size_t i = 0; i < langs.size(); ++i) {
        ui_same_line_if_fits(text_width(langs[i].native_name, kTextSize) + 12);
        if (selectable(ctx, "pref_language", i + 1, langs[i].native_name, prefs_language_selected(stored, langs[i].code), t))
            chosen = std::string(langs[i].code);
    }
    ImGui::EndGroup();
    if (chosen) {
        (void)shell_run_command(wf, "pref.language", Json{{"language", *chosen}});
        ui.repaint.now = true;  // the new language shows in the next frame
    }
    // The current language is an index into the same list. It is checked against the size before
    // use, and the note appears only for a language marked as a draft.
    const std::uint8_t current = ui_current_language();
    if (current < langs.size() && langs[current].draft)
        ui_wrapped_label(ui_tr_fmt("{language}: draft translation, waiting for a native speaker's review.",
                                   {{"language", langs[current].native_name}}),
                         t.text_secondary)(ctx);
}

void pref_publish_server_row(UiContext& ctx, WindowFrame wf) {
    UiState& ui = wf.app;
    const Tokens t = tokens(ctx);
    const std::string label(ui_tr_text("Server for online sharing"));
    // The 140 of a label beside it, the 220 of the field and the button would not fit the body's 360.
    row_label_above(label, t);
    // A copy, so the Reset button and the note below still go by the value from before an edit
    // made in this frame.
    const std::string server = engine_prefs(ui.engine).publish_server;
    if (auto url = ui_inline_edit_row(ctx, ui_id("pref_publish_server"), server, 220, label))
        (void)shell_run_command(wf, "pref.publishServer", Json{{"url", *url}});
    // Beside the field when it fits the body, else under it ("Zurücksetzen" ran past the edge).
    const std::string_view reset_label = ui_tr_text("Reset");
    // The 24 allows for the button's padding around its text.
    ui_same_line_if_fits(text_width(reset_label, kTextSize) + 24);
    // A default-constructed Prefs supplies the built-in address, so it is not repeated here. Reset
    // is disabled while the stored server equals it.
    const bool builtin = server == Prefs{}.publish_server;
    const UiResult reset = ui_text_button(ctx, reset_label, false, !builtin);
    ui_hover_text(reset, ui_tr_text("Back to the Zelto server"));
    // Reset uses the same command as the edit but sends no url at all, which differs from sending
    // an empty one.
    if (reset.clicked && !builtin) (void)shell_run_command(wf, "pref.publishServer", Json::object());
    // An empty server is a valid setting that turns online sharing off, and it still leaves Reset
    // enabled whenever the built-in address is not empty.
    if (server.empty())
        ui_label_small(ctx, ui_tr_text("Online sharing is off: files are shared on the local network only."), t.text_secondary);
}

void prefs_dialog_show(WindowFrame wf, UiContext& ctx, const Tokens& t) {
    UiState& ui = wf.app;
    // There is no OK or Cancel: changes are sent as they are made, so closing the dialog undoes
    // nothing.
    const bool open = dialog_window(ctx, t, {std::string(ui_tr_text("Preferences")), "preferences", DialogAnchor::Centre, kPrefsBodyWidth},
                                    [&] {
        // The switches show the values before this frame's clicks.
        const Prefs p = engine_prefs(ui.engine);
        // Commands are collected first and run after the loop, so the whole set of switches is
        // drawn before a preference changes.
        std::vector<std::string_view> switched;
        for (const Switch& s : kSwitches)
            if (ui_checkbox(ctx, p.*s.value, ui_tr_text(s.label))) switched.push_back(s.command);
        // No new value is passed along; the command alone identifies the switch that was clicked.
        for (std::string_view c : switched) (void)shell_run_command(wf, c, Json::object());
        // Shown whatever the "Reduce motion" switch says, since the system's request applies even
        // with that switch off.
        if (ui.host->system_reduce_motion())
            ui_label_small(ctx, ui_tr_text("Your system asks for reduced motion: animations stay off."), t.text_secondary);
        ImGui::Dummy(ImVec2(0, 6));
        pref_user_name_row(ctx, wf);
        pref_publish_server_row(ctx, wf);
        pref_nudge_row(ctx, wf);
        pref_theme_row(ctx, wf);
        pref_language_row(ctx, wf);
    });
    // Only the flag is cleared here; show_dialogs tests it and stops calling this function from
    // the next frame.
    if (!open) wf.win.dialogs.preferences_open = false;
}

}  // namespace zelto::shell
