// The value a menu entry needs before its command can run, asked in a small dialog the way the online
// files' rename asks: a link's address, an offset's distance, or the page to move the layers to.
#include <imgui.h>

#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#include "dialogs/window.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/on_tab.hpp"
#include "actions/menu_ask.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/dialogs/dialogs.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"

namespace zelto::shell {

namespace {

// Asks for the one value that a menu command still needs, then runs that command with the ids kept
// in the question. The question is an optional in the window's state, and the dialog shows for as
// long as that optional is filled. Each frame takes it out, draws the dialog, and puts it back
// unless the frame ended in a command, Cancel or the close button. The body only records what was
// clicked; the commands run after the dialog window has been ended.
constexpr float kAskBodyWidth = 300;

// The command id does double duty: it is run with the answer, and its catalogue title becomes the
// dialog's title.
std::string_view command_of(MenuAsk::Kind kind) {
    switch (kind) {
        case MenuAsk::Kind::link: return "text.link";
        case MenuAsk::Kind::offset: return "vector.offset";
        case MenuAsk::Kind::page: return "object.moveToPage";
    }
    return {};
}

// A distance typed as a number, with "px" after it or not; none for anything else.
std::optional<double> typed_distance(std::string_view text) {
    // Traced: " 4 px " trims to "4 px", loses the unit and the space before it, and parses as 4. A
    // bare "px" is too short to be stripped, so it stays text and fails the parse.
    std::string t(utf8_trim_white_space(text));
    if (t.size() > 2 && t.ends_with("px")) t = std::string(utf8_trim_white_space(std::string_view(t).substr(0, t.size() - 2)));
    // from_chars accepts a leading minus but no plus, so "+4" would be refused without this.
    if (!t.empty() && t.front() == '+') t.erase(0, 1);
    double v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The end check refuses trailing text such as "4cm", whose parse stops after the 4. The finite
    // check is needed because from_chars also reads "inf" and "nan".
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

void menu_ask_show(WindowFrame wf, UiContext& ctx, const Tokens& t) {
    UiState& ui = wf.app;
    // Taking the question out makes closing the default: an early return below leaves it gone, and
    // it stays open only if the last line puts it back.
    std::optional<MenuAsk> ask = std::exchange(wf.win.menus.menu_ask, std::nullopt);
    if (!ask) return;
    const std::string_view command = command_of(ask->kind);
    const CommandSpec* row = engine_command_lookup(command);
    // A command without a catalogue row falls back to its id as the title text.
    const std::string title(ui_tr_cmd_label(false, command, row ? std::string_view(row->title) : command).view());
    // The focus request is good for one frame. Repeated every frame, it would keep pulling the
    // keyboard back from the buttons.
    const bool focus = std::exchange(ask->focus, false);
    bool confirm = false, cancel = false;
    std::optional<NodeId> page;
    const DialogWindow frame{title, "Menu ask", DialogAnchor::Centre, kAskBodyWidth};
    const bool open = dialog_window(ctx, t, frame, [&] {
        // Picking a page is itself the answer, so this kind has no OK button and never sets
        // confirm.
        if (ask->kind == MenuAsk::Kind::page) {
            ui_label_small(ctx, ui_tr_text("Move the selection to:"), t.text_secondary);
            for (const auto& [id, name] : menu_ask_pages(wf))
                if (ui_text_button(ctx, name, false, true).clicked) page = id;
        } else {
            const bool link = ask->kind == MenuAsk::Kind::link;
            const std::string_view hint = link ? ui_tr_text("Link address") : ui_tr_text("Distance (negative shrinks)");
            const UiId box_id = ui_id("menu_ask_box");
            if (focus) ui_focus_request(ctx, box_id);
            const UiResult box = ui_text_box(ctx, box_id, ask->text, kAskBodyWidth, hint);
            if (ui_text_box_entered(ctx, box)) confirm = true;
            ImGui::Dummy(ImVec2(1, 4));
            const bool typed = !utf8_trim_white_space(ask->text).empty();
            // OK counts only when the box holds more than white space.
            confirm |= ui_text_button(ctx, ui_tr_text("OK"), true, typed).clicked && typed;
            ImGui::SameLine();
        }
        cancel = ui_text_button(ctx, ui_tr_text("Cancel"), false, true).clicked;
    });
    if (page) {
        (void)shell_run_command(wf, command, Json{{"ids", node_ids_json(ask->ids)}, {"page", *page}});
        return;
    }
    if (confirm && ask->kind == MenuAsk::Kind::link) {
        (void)shell_run_command(wf, command, Json{{"ids", node_ids_json(ask->ids)}, {"url", std::string(utf8_trim_white_space(ask->text))}});
        return;
    }
    if (confirm && ask->kind == MenuAsk::Kind::offset) {
        // An unreadable distance such as "abc" falls through to the status message and does not
        // return, so the question survives with its text.
        if (const auto d = typed_distance(ask->text)) {
            (void)shell_run_command(wf, command, Json{{"ids", node_ids_json(ask->ids)}, {"offset", *d}});
            return;
        }
        set_status(ui, std::string(ui_tr_text("Type the distance as a number, such as 4 or -2")));
        ask->focus = true;  // Enter let go of the box: typing goes on in it
    }
    // A blank or unreadable value keeps the dialog with what was typed.
    if (open && !cancel) wf.win.menus.menu_ask = std::move(ask);
}

}  // namespace zelto::shell
