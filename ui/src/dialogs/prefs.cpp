// The preferences dialog: one row per preference, every change an engine command.
#include <imgui.h>

#include <array>

#include "dialogs/window.hpp"
#include "widgets/common.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/dialogs/dialogs.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"
#include "zelto/ui/shell/state.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

// Ties a checkbox to the preference it shows and the command that changes it. The member pointer
// is used for reading only; the dialog does not write the value itself.
struct Switch {
    std::string_view label;
    std::string_view command;
    bool Prefs::*value;
};
// The size has to match the number of rows: a larger one compiles, but leaves rows with a null
// member pointer, which the dialog would then read through.
constexpr std::array<Switch, 6> kSwitches{{
    {ui_tr_key("Keep tool selected after use"), "pref.keepTool", &Prefs::keep_tool},
    {ui_tr_key("Highlight layers on hover"), "pref.highlightHover", &Prefs::highlight_on_hover},
    {ui_tr_key("Rename duplicated layers"), "pref.renameDuplicates", &Prefs::rename_duplicates},
    {ui_tr_key("Show dimensions on objects"), "pref.showDimensions", &Prefs::show_dimensions},
    {ui_tr_key("Use number keys for opacity"), "pref.numberKeysOpacity", &Prefs::number_keys_opacity},
    {ui_tr_key("Reduce motion"), "pref.reduceMotion", &Prefs::reduce_motion},
}};

struct ThemeChoice {
    std::string_view label;
    std::string_view command;
};
// The label does double duty: it is translated for display and, untranslated, compared with the
// stored theme to find the selected choice. Rewording one can therefore change which choice is
// highlighted.
constexpr std::array<ThemeChoice, 3> kThemes{{
    {ui_tr_key("Light"), "view.themeLight"},
    {ui_tr_key("Dark"), "view.themeDark"},
    {ui_tr_key("System"), "view.themeSystem"},
}};

// A row label of fixed width, so the rows' controls line up.
void row_label(std::string_view label, const Tokens& t) {
    // The width is the same whatever the label's length, and the cursor is left on the same line
    // for the control that follows.
    const UiRect r = alloc(140, 24);
    text_mid(r, r.x0, label, kTextSize, t.text);
    ImGui::SameLine();
}

// `row` and `index` keep apart choices of equal labels ("System" is a theme and a language).
bool selectable(UiContext& ctx, std::string_view row, std::size_t index, std::string_view label, bool selected,
                const Tokens& t) {
    const UiRect r = alloc(text_width(label, kTextSize) + 12, 22);
    const UiResult res = interact(ctx, child_id(row, index), r, Sense{true, false, true});
    ui_a11y_option(ctx, res.id, r, label, selected);
    if (selected) fill(r, t.selected_bg, 4);
    else if (res.hovered) fill(r, t.hover_bg, 4);
    text_mid(r, r.x0 + 6, label, kTextSize, t.text);
    return res.clicked;
}

}  // namespace

void prefs_dialog_show(UiState& ui, UiContext& ctx, const Tokens& t) {
    // What every row shows: the values before this frame's clicks.
    const Prefs p = ui.engine.prefs;
    // Clicks and edits are queued while the dialog is drawn and run after it is finished, in the
    // order they were added, so no preference changes halfway through a frame.
    std::vector<std::pair<std::string, Json>> commands;
    const bool open = dialog_window(ctx, t, {std::string(ui_tr_text("Preferences")), "preferences", DialogAnchor::Centre, 360},
                                    [&] {
        std::vector<std::string_view> switched;
        for (const Switch& s : kSwitches)
            if (ui_checkbox(ctx, p.*s.value, ui_tr_text(s.label))) switched.push_back(s.command);
        // The switch commands carry no arguments, so the new value of the checkbox is not part of
        // what is sent.
        for (std::string_view c : switched) commands.emplace_back(std::string(c), Json::object());
        if (ui.host->system_reduce_motion())
            ui_label_small(ctx, ui_tr_text("Your system asks for reduced motion: animations stay off."), t.text_secondary);
        ImGui::Dummy(ImVec2(0, 6));

        row_label(ui_tr_text("Your name in comments"), t);
        // The edit yields a value only when there is something to apply; in other frames no
        // command is queued.
        if (auto name = ui_inline_edit(ctx, ui_id("pref_user_name"), p.user_name, alloc(160, 24), ui_tr_text("You"),
                                       ui_tr_text("Your name in comments")))
            commands.emplace_back("pref.userName", Json{{"name", *name}});

        row_label(ui_tr_text("Server for online sharing"), t);
        if (auto url = ui_inline_edit(ctx, ui_id("pref_publish_server"), p.publish_server, alloc(150, 24), {},
                                      ui_tr_text("Server for online sharing")))
            commands.emplace_back("pref.publishServer", Json{{"url", *url}});
        ImGui::SameLine();
        // The default comes from a fresh `Prefs`, so the built-in server is defined in one place
        // and this test follows it.
        const bool builtin = p.publish_server == Prefs{}.publish_server;
        const UiResult reset = ui_text_button(ctx, ui_tr_text("Reset"), false, !builtin);
        ui_hover_text(reset, ui_tr_text("Back to the Zelto server"));
        // Reset is the same command without a "url". The second test keeps a click from queuing it
        // when the default is already set.
        if (reset.clicked && !builtin) commands.emplace_back("pref.publishServer", Json::object());
        if (p.publish_server.empty())
            ui_label_small(ctx, ui_tr_text("Online sharing is off: files are shared on the local network only."),
                           t.text_secondary);

        row_label(ui_tr_text("Nudge amount"), t);
        float small = static_cast<float>(p.nudge_small), big = static_cast<float>(p.nudge_big);
        ImGui::SetNextItemWidth(60);
        // `AlwaysClamp` holds typed numbers to the range as well as dragged ones; without it,
        // typing 0 would get past the minimum of 0.1.
        bool nudged = ImGui::DragFloat("##nudge_small", &small, 0.1f, 0.1f, 100.0f, "%g", ImGuiSliderFlags_AlwaysClamp);
        ImGui::SameLine();
        ImGui::SetNextItemWidth(60);
        // The call stands to the left of `||` on purpose: the other way round, a change in the
        // first field would skip the call and the second field would not be drawn in that frame.
        nudged = ImGui::DragFloat("##nudge_big", &big, 1.0f, 1.0f, 1000.0f, "%g", ImGuiSliderFlags_AlwaysClamp) || nudged;
        // Both amounts go into one command, even if just one changed. A drag queues a command in
        // each frame that changes the value.
        if (nudged) commands.emplace_back("pref.nudge", Json{{"small", small}, {"big", big}});

        row_label(ui_tr_text("Theme"), t);
        for (std::size_t i = 0; i < kThemes.size(); ++i) {
            const ThemeChoice& c = kThemes[i];
            if (selectable(ctx, "pref_theme", i, ui_tr_text(c.label), prefs_language_selected(p.theme, c.label), t))
                commands.emplace_back(std::string(c.command), Json::object());
            ImGui::SameLine();
        }
        // Each theme choice ends with `SameLine`, the last one included, so this is needed to end
        // the row.
        ImGui::NewLine();

        row_label(ui_tr_text("Language"), t);
        // The group makes wrapped lines start under the first language instead of under the row
        // label.
        ImGui::BeginGroup();
        if (selectable(ctx, "pref_language", 0, ui_tr_text("System"), prefs_language_selected(p.language, "system"), t))
            commands.emplace_back("pref.language", Json{{"language", "system"}});
        const auto langs = ui_languages();
        for (std::size_t i = 0; i < langs.size(); ++i) {
            // The width must be the one `selectable` reserves, text plus 12, or the wrapping would
            // not match what is drawn.
            ui_same_line_if_fits(text_width(langs[i].native_name, kTextSize) + 12);
            // Index 0 belongs to "System", so the languages are shifted by one to keep their ids
            // apart from it.
            if (selectable(ctx, "pref_language", i + 1, langs[i].native_name,
                           prefs_language_selected(p.language, langs[i].code), t))
                commands.emplace_back("pref.language", Json{{"language", std::string(langs[i].code)}});
        }
        ImGui::EndGroup();
        const std::uint8_t current = ui_current_language();
        // The note follows the language in use, not the stored preference. The bounds test must
        // come first, as it guards the indexing.
        if (current < langs.size() && langs[current].draft)
            ui_wrapped_label(ui_tr_fmt("{language}: draft translation, waiting for a native speaker's review.",
                                       {{"language", langs[current].native_name}}),
                             t.text_secondary)(ctx);
    });
    if (!open) ui.window.preferences_open = false;
    // Runs even if the dialog was closed in this frame, so a last edit still counts. The results
    // are dropped, so a command that fails is not reported here.
    for (auto& [id, args] : commands) (void)shell_run_command(ui, id, args);
}

}  // namespace zelto::shell
