// The question a window asks before it closes with unsaved documents.
#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

#include "a11y/role.hpp"
#include "dialogs/window.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/dialogs/dialogs.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tab_name.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/ui/actions/files.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/base/json.hpp"
#include "zelto/ui/windows/windows.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_platform.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"

namespace zelto::shell {

namespace {

constexpr float kPromptWidth = 340;

// What tells a document apart from another of the same name: its first frame's name, else its page's.
std::string distinguishing_part(const DocTab& t) {
    if (!t.document) return {};
    const Document& doc = *t.document;
    for (NodeId frame : doc_page_frames_sorted(doc, t.page))
        if (const Node* n = doc_node(doc, frame); n && !n->name.empty()) return n->name;
    const Node* page = doc_node(doc, t.page);
    return page ? page->name : std::string();
}

}  // namespace

std::vector<std::string> unsaved_prompt_names(const UiState& ui, std::optional<std::uint64_t> window) {
    std::vector<const DocTab*> tabs;
    std::vector<std::string> names;
    for (const DocTab& t : ui.engine.tabs())
        if ((!window || window_of_tab(ui, t.id) == *window) && !t.branch && shell_tab_unsaved(ui, t)) {
            tabs.push_back(&t);
            names.push_back(engine_tab_name(t));
        }
    const auto count = [&](const std::string& n) { return std::count(names.begin(), names.end(), n); };
    std::vector<std::string> out = names;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (count(names[i]) > 1)
            if (const std::string part = distinguishing_part(*tabs[i]); !part.empty()) out[i] = names[i] + " (" + part + ")";
    // Still alike (two untitled files with the same first frame): the later ones numbered in tab order.
    const std::vector<std::string> alike = out;
    for (std::size_t i = 0; i < alike.size(); ++i) {
        const auto before = std::count(alike.begin(), alike.begin() + static_cast<std::ptrdiff_t>(i), alike[i]);
        if (before > 0) out[i] = alike[i] + " " + std::to_string(before + 1);
    }
    return out;
}

void shell_unsaved_prompt(WindowFrame wf, UiContext& ctx) {
    UiState& ui = wf.app;
    WindowUi& win = wf.win;
    if (!win.dialogs.unsaved_prompt_open) return;
    const std::uint64_t w = wf.window;
    const bool quitting = win.dialogs.unsaved_prompt_quits;
    // Closing one tab asks about that tab alone; a tab gone meanwhile leaves nothing to ask.
    const std::optional<std::uint64_t> one_tab = quitting ? std::nullopt : win.dialogs.unsaved_prompt_tab;
    const DocTab* asked_tab = nullptr;
    if (one_tab)
        for (const DocTab& t : ui.engine.tabs())
            if (t.id == *one_tab) asked_tab = &t;
    const std::optional<std::uint64_t> scope = quitting ? std::nullopt : std::optional(w);
    const bool tab_unsaved = asked_tab && !asked_tab->branch && shell_tab_unsaved(ui, *asked_tab);
    const std::vector<std::string> names =
        one_tab ? (tab_unsaved ? std::vector<std::string>{engine_tab_name(*asked_tab)} : std::vector<std::string>{})
                : unsaved_prompt_names(ui, scope);
    const std::vector<HostedAtClose> hosted = one_tab ? std::vector<HostedAtClose>{} : window_hosted_sessions(ui, scope);
    const auto close_now = [&] {
        win.dialogs.unsaved_prompt_open = false;
        win.dialogs.unsaved_prompt_quits = false;
        win.dialogs.unsaved_close_after_save = false;
        win.dialogs.unsaved_prompt_tab.reset();
        if (one_tab) {
            const auto& tabs = ui.engine.tabs();
            for (std::size_t i = 0; i < tabs.size(); ++i)
                if (tabs[i].id == *one_tab) (void)shell_run_command(wf, "file.close", Json{{"index", i}, {"force", true}});
            return;
        }
        if (quitting) {
            shell_queue_quit(ui);
            return;
        }
        ui.pending_window_closes.push_back(w);
        if (ui.windows_platform) ui.windows_platform->repaint(0);
    };
    // Saved or closed meanwhile: the question is moot and the window stays, unless its Save did it
    // through a file dialog, when the close goes on.
    if (names.empty() && hosted.empty()) {
        // A tab with nothing left to lose (saved meanwhile, or a joined file whose work is the host's) closes as asked.
        if (win.dialogs.unsaved_close_after_save || (asked_tab && !asked_tab->branch)) return close_now();
        win.dialogs.unsaved_prompt_open = false;
        win.dialogs.unsaved_prompt_quits = false;
        win.dialogs.unsaved_prompt_tab.reset();
        return;
    }
    const Tokens tokens = ui_tokens(ctx).value_or(ui_tokens_light());
    std::string joined;
    for (const std::string& n : names) joined += (joined.empty() ? "" : ", ") + n;
    // Enter keeps the work: Cancel is the question's default, and the destructive button never is,
    // even when the keyboard rests on it.
    // Only a new press: the repeats of an Enter held since the question opened would close it at once.
    const bool fresh_enter = ui_key_pressed_fresh(ctx, "Enter");
    bool discard = false, save = false, cancel = ui_consume_enter(ctx, ctx.current_window()) && fresh_enter;
    const bool open = dialog_window(
        ctx, tokens,
        // Nothing unsaved: the question is only about the people in a hosted session.
        DialogWindow{std::string(names.empty() ? ui_tr_text("Live session") : ui_tr_text("Unsaved changes")), "unsaved_changes",
                     DialogAnchor::Centre, kPromptWidth},
        [&] {
            if (!names.empty()) {
                const std::string question =
                    quitting  ? ui_tr_fmt("Unsaved changes in {names}. Quit and lose them?", {{"names", joined}})
                    : one_tab ? ui_tr_fmt("Unsaved changes in {names}. Close the tab and lose them?", {{"names", joined}})
                              : ui_tr_fmt("Unsaved changes in {names}. Close the window and lose them?", {{"names", joined}});
                const UiResult shown = ui_wrapped_label(question, tokens.text)(ctx);
                // A reader hears the question and what it would lose, not only the buttons.
                ui_a11y_node(ctx, ui_id("unsaved_question"), shown.rect, A11yRole::Label, question);
            }
            for (const HostedAtClose& h : hosted) {
                if (!names.empty()) ImGui::Dummy(ImVec2(0, 6));
                ui_wrapped_label(ui_tr_plural("{n} people are in the live session of {file}: it ends for them.", h.people,
                                              {{"file", h.name}}),
                                 tokens.text)(ctx);
            }
            ImGui::Dummy(ImVec2(0, 12));
            if (!names.empty()) {
                // Drawn plain: Cancel is the one default button.
                save = ui_text_button(ctx, ui_tr_text("Save"), false, true).clicked;
                ImGui::SameLine();
            }
            const std::string_view leave = !names.empty() ? (quitting ? ui_tr_text("Quit without saving")
                                                                      : ui_tr_text("Close without saving"))
                                                          : (quitting ? ui_tr_text("End the session and quit")
                                                                      : ui_tr_text("End the session and close"));
            discard = ui_text_button(ctx, leave, false, true).clicked;
            ImGui::SameLine();
            cancel = ui_text_button(ctx, ui_tr_text("Cancel"), true, true).clicked || cancel;
        });
    if (save) {
        // Each unsaved document in turn, through the usual save (a document without a file asks where).
        std::vector<std::uint64_t> ids;
        if (one_tab) ids.push_back(*one_tab);
        else
            for (const DocTab& t : ui.engine.tabs())
                if ((!scope || window_of_tab(ui, t.id) == *scope) && !t.branch && shell_tab_unsaved(ui, t)) ids.push_back(t.id);
        for (const std::uint64_t id : ids) shell_save_tab(wf, id);
        // Everything saved: the close goes on; a save given up keeps the question open. A save that asks
        // where keeps it open until its dialog answers.
        const auto saved = [&] {
            if (!one_tab) return window_unsaved_names(ui, scope).empty();
            for (const DocTab& t : ui.engine.tabs())
                if (t.id == *one_tab) return !shell_tab_unsaved(ui, t);
            return true;
        };
        discard = saved();
        if (!discard && shell_file_choice_open(ui)) win.dialogs.unsaved_close_after_save = true;
    }
    if (discard) return close_now();
    win.dialogs.unsaved_prompt_open = !cancel && open;
    if (!win.dialogs.unsaved_prompt_open) {
        win.dialogs.unsaved_prompt_quits = false;
        win.dialogs.unsaved_close_after_save = false;
        win.dialogs.unsaved_prompt_tab.reset();
    }
}

}  // namespace zelto::shell
