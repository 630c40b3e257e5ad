// The variables window: its state from frame to frame, the frame, header and body, the "Edit variable"
// window, the import and export flows, the empty view and the create-variable row.
#include "zelto/ui/variables/window.hpp"

#include <imgui.h>

#include <algorithm>
#include <filesystem>

#include "variables/parts.hpp"
#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/path_text.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/actions/files.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/slots.hpp"
#include "host/toolkit_state.hpp"
#include "host/toolkit_windows.hpp"
#include "zelto/ui/i18n/fonts.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/keyboard/a11y_nav.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/engine/library/library_loaded.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

// Draws the variables window each frame and keeps its state between frames. show_variables_window
// moves the state out of the window's pickers, works on it as a local, and puts it back last, so a
// return before that step closes the window. In between it builds the views, draws the header, the
// two columns and the details window, and lets them change the document through commands. Steps of
// a value drag share one engine gesture, which vars_drag_step begins and vars_drag_end closes
// before the state is dropped.
constexpr float kHeader = 44;
constexpr std::string_view kDragOwner = "variables";

// A document name as a file name: nothing in it may lead into another folder or name a device.
std::string safe_file_stem(std::string_view name) {
    std::string out;
    for (char c : name) {
        // A plain char may be signed, and the bytes of a UTF-8 letter would then be negative and
        // pass for control characters below 0x20. Through unsigned char they stay at 0x80 or above
        // and are kept.
        const auto u = static_cast<unsigned char>(c);
        const bool bad = u < 0x20 || u == 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
        out.push_back(bad ? '_' : c);
    }
    // The two dot names contain no character the loop replaces, yet they mean folders, so they
    // need a test of their own.
    if (out.empty() || out == "." || out == "..") out = "variables";
    return out;
}


// Reads a count out of a command's answer and falls back to 0 for a missing key, an answer that is
// no object, a negative number, a fraction or another type.
std::uint64_t count_of(const Json& r, std::string_view key) {
    if (!r.is_object() || !r.contains(key)) return 0;
    const Json& v = r[std::string(key)];
    if (v.is_number_unsigned()) return v.get<std::uint64_t>();
    // The sign is checked before the cast, as -1 would otherwise turn into a huge count.
    if (v.is_number_integer() && v.get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(v.get<std::int64_t>());
    return 0;
}

void import_flow(WindowFrame wf) {
    // The callback captures nothing and works on the frame it is handed, so it does not depend on
    // this one still being there when a file is chosen.
    shell_choose_open(wf, ui_tr_text("Import variables"), {"json"}, [](WindowFrame now_wf, const std::filesystem::path& path) {
        UiState& now_ui = now_wf.app;
        if (auto text = shell_path_argument(now_ui, "variable.import", path)) {
            if (auto r = shell_run_command(now_wf, "variable.import", Json{{"path", *text}})) {
                const std::uint64_t n = count_of(*r, "variables");
                const std::uint64_t updated = count_of(*r, "updated");
                const std::size_t w =
                    r->is_object() && r->contains("warnings") && (*r)["warnings"].is_array() ? (*r)["warnings"].size() : 0;
                // The number of new variables picks the plural form, while updated is only filled
                // in. With 3 new and 2 updated the English text reads "Imported 3 new variables,
                // updated 2"; the warnings follow only when there are some.
                std::string msg = ui_tr_plural("Imported {n} new variables, updated {updated}", n, {{"updated", updated}});
                if (w > 0) msg += " " + ui_tr_plural("({n} warnings: some entries were skipped)", w);
                set_status(now_ui, std::move(msg));
            }
        }
        status_after_wait(now_ui);
    });
}

void header(WindowFrame wf, UiContext& ctx, const Tokens& t, UiRect r, bool& open) {
    const float cy = (r.y0 + r.y1) / 2;
    const std::string_view title = ui_tr_text("Local variables");
    painter()->AddText(ui_font_or_current(ctx, "semibold"), 13, ImVec2(r.x0 + 16, cy - 13.0f / 2 - 1), col(t.text),
                       title.data(), title.data() + title.size());
    // Right to left from 40 px before the right edge: "Export…", then "Import…".
    const std::string_view export_label = ui_tr_text("Export…");
    const std::string_view import_label = ui_tr_text("Import…");
    const float ew = text_width(export_label, kTextSize) + 24;
    const float iw = text_width(import_label, kTextSize) + 24;
    // With r.x1 at 880 and labels 40 and 42 px wide, the strip ends at 840, "Export…" starts at
    // 776 and "Import…" at 710. The sums count on each button being its label plus 24 px wide.
    const float strip_right = r.x1 - 40;
    const float y = r.y0 + 10;
    ImGui::SetCursorScreenPos(ImVec2(strip_right - ew, y));
    const UiResult ex = ui_text_button(ctx, export_label, false, true);
    if (ui_popup_below(ctx, ex)) {
        export_menu(wf, ctx);
        ui_popup_end(ctx);
    }
    ImGui::SetCursorScreenPos(ImVec2(strip_right - ew - iw, y));
    const UiResult im = ui_text_button(ctx, import_label, false, true);
    ui_hover_text(im, ui_tr_text("Add or update collections from a variables JSON"));
    if (im.clicked) import_flow(wf);
    if (ui_icon_button_at(ctx, ui_id("vars_close"), square_at(r.x1 - 22, cy, 24), Icon::Close, ui_tr_text("Close")))
        open = false;
    fill({r.x0, r.y1 - 1, r.x1, r.y1}, t.border, 0);
}

void details_window(WindowFrame wf, UiContext& ctx, const Tokens& t, VariablesWindowState& st, const Document& doc) {
    if (!st.variable) return;
    // The lookup below searches only the tab's own document, so while a library is selected the
    // request is dropped.
    if (st.library) {
        st.variable.reset();
        return;
    }
    // st.variable may hold an id or a name, and the first variable that matches by either wins. If
    // none does, for instance after a delete, the window closes itself.
    const Variable* found = nullptr;
    for (const Variable& v : doc.variables->variables)
        if (v.id == *st.variable || v.name == *st.variable) {
            found = &v;
            break;
        }
    if (!found) {
        st.variable.reset();
        return;
    }
    const Variable copy = *found;  // a command run inside may replace the document
    ImGui::SetNextWindowSize(ImVec2(280, 0), ImGuiCond_FirstUseEver);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(16, 16));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, col(t.panel_bg));
    bool open = true;
    // Dear ImGui takes the window's identity from the "###" part, so a translated title does not
    // make it a different window.
    const std::string title = std::string(ui_tr_text("Edit variable")) + "###variable_details";
    // End is due even when Begin returns false, so the dialog and layer calls below run in pairs
    // regardless, and only the contents depend on visible.
    const bool visible =
        ImGui::Begin(title.c_str(), &open, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize |
                                               ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize);
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    // In front of the panels now; the popups opened inside it come later and stay in front of it.
    ui_window_to_front();
    ui_a11y_dialog_begin(ctx, ui_toolkit_window_id(), ui_toolkit_window_rect(), ui_tr_text("Edit variable"));
    ui_popup_layer_push(ctx);
    a11y_dialog_drawn(ctx, ui_current_layer(ctx));
    if (visible) variable_details(wf, ctx, t, copy, doc);
    ui_popup_layer_pop(ctx);
    ui_a11y_dialog_end(ctx);
    ImGui::End();
    if (!open) st.variable.reset();
}

}  // namespace

Tokens vars_tokens(UiContext& ctx) { return ui_tokens(ctx).value_or(ui_tokens_light()); }

// Keeps the state of a window that is already open; variables_window_open_at starts from a fresh
// one instead.
void variables_window_open(WindowFrame wf) {
    if (!wf.win.pickers.variables) wf.win.pickers.variables = VariablesWindowState{};
}

void variables_window_open_at(WindowFrame wf, std::optional<std::string> library, std::optional<std::string> collection) {
    // Closing first ends a running drag, whose token would be lost if the old state were simply
    // overwritten.
    variables_window_close(wf);
    VariablesWindowState st;
    st.library = std::move(library);
    st.collection = std::move(collection);
    wf.win.pickers.variables = std::move(st);
}

// While show_variables_window runs, the slot is empty and a call from inside the frame does
// nothing; the header's Close button goes through the open flag instead.
void variables_window_close(WindowFrame wf) {
    UiState& ui = wf.app;
    if (!wf.win.pickers.variables) return;
    vars_drag_end(ui, *wf.win.pickers.variables);
    wf.win.pickers.variables.reset();
}

void vars_drag_step(WindowFrame wf, VariablesWindowState& st, const Json& args, bool finished) {
    UiState& ui = wf.app;
    Engine& e = ui.engine;
    // A token whose gesture still stands is kept, so the steps of one drag stay together;
    // otherwise a new gesture is begun. If that is refused, st.drag stays empty and the value is
    // set all the same.
    if (!st.drag || !engine_gesture_holds(e, *st.drag)) {
        auto token = engine_gesture_begin(e, wf.tab_id(), "Edit variable", kDragOwner);
        st.drag = token ? std::optional<GestureToken>(*token) : std::nullopt;
    }
    // Counted before the command, so that the trim after it can cut back to the effects that were
    // already there.
    const std::size_t effects = e.effects().size();
    auto result = shell_execute(ui, wf.window, "variable.set", args);
    e.trim_effects(effects);
    // A refused value is reported but does not stop the drag; the next step tries again, and
    // finished still ends the gesture.
    if (!result) set_status(ui, cmd_error_fmt(result.error()));
    if (finished) vars_drag_end(ui, st);
}

// The token is cleared after use, so a second call does nothing and each closing path can call
// this without asking whether a drag runs.
void vars_drag_end(UiState& ui, VariablesWindowState& st) {
    if (!st.drag) return;
    // Only the window's own gesture: a join of another editor's gesture closes nothing.
    (void)engine_gesture_end(ui.engine, *st.drag);
    st.drag.reset();
}

void variable_set_value(WindowFrame wf, std::string_view variable, std::string_view mode, Json value) {
    (void)shell_run_command(wf, "variable.set", Json{{"variable", variable}, {"mode", mode}, {"value", std::move(value)}});
}

void export_variables_to_file(WindowFrame wf, std::string_view format) {
    UiState& ui = wf.app;
    const DocTab* tab = wf.tab();
    // A document named "Q1/Q2" exported as json is offered as "Q1_Q2.variables.json"; without a
    // document the offer is "variables.json".
    const std::string stem = tab && tab->document ? safe_file_stem(tab->document->name) + ".variables" : "variables";
    const std::string suggested = stem + "." + std::string(format);
    const auto path = ui.host->pick_save_file(std::string(ui_tr_text("Export variables")),
                                              shell_dialog_suggestion(wf, suggested), {std::string(format)});
    // A cancelled dialog gives no path and skips the export, but status_after_wait below runs on
    // each outcome.
    if (path) {
        if (auto text = shell_path_argument(ui, "variable.export", *path)) {
            if (shell_run_command(wf, "variable.export", Json{{"format", format}, {"path", *text}})) {
                const std::string file = path_to_utf8(path->filename()).value_or(std::string());
                set_status(ui, ui_tr_fmt("Exported {file}", {{"file", file}}));
            }
        }
    }
    status_after_wait(ui);
}

void variables_empty_state(WindowFrame wf, UiContext& ctx, UiColor colour, const std::vector<Collection>& collections,
                           VariablesWindowState& st) {
    ImGui::Dummy(ImVec2(1, 24));
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float w = ImGui::GetContentRegionAvail().x;
    const std::string_view text =
        ui_tr_text("Variables store reusable values (colours, numbers, strings, booleans) with modes such as Light and Dark.");
    // The text is centred when it fits and otherwise wraps between 16 px margins. In a width of
    // 600, a 400 px text starts 100 px in, while a 900 px text is cut to 568 and starts at 16.
    const float tw = std::min(text_width(text, 11), w - 32);
    ImGui::SetCursorScreenPos(ImVec2(p.x + std::max(16.0f, (w - tw) / 2), p.y));
    // The wrap position is measured within the window, not the screen, hence GetCursorPosX here.
    // The extra pixel keeps a text that just fits from wrapping through rounding.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + tw + 1);
    ui_label_small(ctx, text, colour);
    ImGui::PopTextWrapPos();
    ImGui::Dummy(ImVec2(1, 12));
    const std::string_view label = ui_tr_text("Create collection");
    const float bw = text_width(label, kTextSize) + 24;
    ImGui::SetCursorScreenPos(ImVec2(p.x + (w - bw) / 2, ImGui::GetCursorScreenPos().y));
    if (ui_text_button(ctx, label, true, true).clicked) create_collection(wf, ctx, collections, st);
}

void create_variable_row(WindowFrame wf, UiContext& ctx, const VariablesView& view, std::string_view collection,
                         VariablesWindowState& st) {
    ImGui::Dummy(ImVec2(1, 12));
    ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x + 16, ImGui::GetCursorScreenPos().y));
    const UiResult b = ui_text_button(ctx, ui_tr_text("+ Create variable"), false, true);
    if (!ui_popup_below(ctx, b)) return;
    static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
        {ui_tr_key("Color"), "color"}, {ui_tr_key("Number"), "number"},
        {ui_tr_key("String"), "string"}, {ui_tr_key("Boolean"), "boolean"}};
    for (const auto& [label, type] : kTypes) {
        if (!ui_menu_item(ctx, ui_tr_text(label), {})) continue;
        // Built from the untranslated label, so the new variable's name does not depend on the
        // interface language.
        const std::string name = unique_name(label, view, collection);
        const auto r = shell_run_command(wf, "variable.create",
                                         Json{{"collection", collection}, {"name", name}, {"type", type}});
        if (r && r->is_object() && r->contains("id") && (*r)["id"].is_string()) {
            // A search still in force could filter out the new row, and then its rename field
            // would not be drawn.
            st.search.clear();
            variables_start_rename(ctx, st, rename_target::Variable{(*r)["id"].get<std::string>()});
        }
        ui_popup_close(ctx);
    }
    ui_popup_end(ctx);
}

void show_variables_window(WindowFrame wf, UiContext& ctx) {
    UiState& ui = wf.app;
    std::optional<VariablesWindowState> taken = std::move(wf.win.pickers.variables);
    // A moved-from optional still counts as holding a value, so only this reset makes the slot
    // read as closed during the frame.
    wf.win.pickers.variables.reset();
    if (!taken) return;
    VariablesWindowState& st = *taken;
    const DocTab* tab = wf.tab();
    if (!tab || !tab->document) {
        vars_drag_end(ui, st);
        return;
    }
    // The frame's document: commands run below replace the tab's, the views keep pointing into this one.
    const DocPtr doc = tab->document;
    // Held for the frame: the library views point into these documents.
    const std::vector<LoadedLibrary> loaded = lib_loaded_libraries(ui.engine, *doc);
    const std::vector<VariablesView> views = vars_build_views(*doc, loaded);
    // An index into views, used further down for the right column, so views must not be rebuilt or
    // reordered in between.
    const std::size_t chosen = vars_settle_selection(views, st);
    const Tokens t = vars_tokens(ctx);
    // Escape is a field's or a menu's while one is being used, and the details window's or a colour
    // popup's (opened from a swatch here, drawn later in the frame) while it shows.
    const bool escape_taken = ui_toolkit_active_id(ctx.imgui()) != 0 || ui_toolkit_popup_open(ctx.imgui()) ||
                              ctx.current().open_popup.has_value() || st.variable.has_value() ||
                              wf.win.pickers.color_popup.has_value();
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // A 1280 by 720 display gives the largest size, 880 by 480; one of 800 by 500 gives 720 by
    // 380. On very small displays the lower bounds win and the window may reach past the edges.
    const float w = std::clamp(display.x - 80, 480.0f, 880.0f);
    const float h = std::clamp(display.y - 120, 240.0f, 480.0f);
    // The position is set only at first use, so the window stays where the user moves it, while
    // the size is set each frame to follow the display.
    ImGui::SetNextWindowPos(ImVec2(display.x / 2, display.y / 2), ImGuiCond_FirstUseEver, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(w, h), ImGuiCond_Always);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, col(t.panel_bg));
    bool open = true;
    const std::string title = std::string(ui_tr_text("Local variables")) + "###variables_window";
    const bool visible = ImGui::Begin(title.c_str(), nullptr,
                                      ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoCollapse |
                                          ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings |
                                          ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    ImGui::PopStyleColor();
    ui_window_to_front();
    ui_a11y_dialog_begin(ctx, ui_toolkit_window_id(), ui_toolkit_window_rect(), ui_tr_text("Local variables"));
    ui_popup_layer_push(ctx);
    a11y_dialog_drawn(ctx, ui_current_layer(ctx));
    if (visible) {
        const ImVec2 o = ImGui::GetWindowPos();
        header(wf, ctx, t, {o.x, o.y, o.x + w, o.y + kHeader}, open);
        const float body = std::max(160.0f, h - kHeader);
        ImGui::SetCursorScreenPos(ImVec2(o.x, o.y + kHeader));
        ImGui::BeginChild("vars_left", ImVec2(200, body), false, ImGuiWindowFlags_NoScrollbar);
        collections_column(wf, ctx, views, doc->variables->collections, st, body);
        ImGui::EndChild();
        fill({o.x + 200, o.y + kHeader, o.x + 201, o.y + kHeader + body}, t.border, 0);
        ImGui::SetCursorScreenPos(ImVec2(o.x + 201, o.y + kHeader));
        // The left column and the divider take 201 px, so a window 880 px wide leaves 679 for the
        // table's side.
        ImGui::BeginChild("vars_right", ImVec2(w - 201, body), false,
                          ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
        collection_header(wf, ctx, views[chosen], *doc, st, w - 201, body);
        ImGui::EndChild();
    }
    ui_popup_layer_pop(ctx);
    ui_a11y_dialog_end(ctx);
    ImGui::End();
    // The zero padding and spacing must hold for all the contents, so they are popped only here,
    // yet before the details window, which would otherwise inherit the zero spacing.
    ImGui::PopStyleVar(2);
    details_window(wf, ctx, t, st, *doc);
    // A release the number field never saw (the pointer left the window) still ends its drag.
    if (st.drag && !ImGui::IsAnyMouseDown()) vars_drag_end(ui, st);
    // escape_taken was read before anything was drawn, so an Escape that closes a menu or ends a
    // field in this frame does not close the window as well.
    if (!escape_taken && ui_consume_escape(ctx, ctx.current_window())) open = false;
    if (!open) {
        vars_drag_end(ui, st);
        return;
    }
    // Overwrites whatever was put in the slot during the frame: the local state wins.
    wf.win.pickers.variables = std::move(st);
}

}  // namespace zelto::shell
