/*
 * Opens, imports and saves files for a window, and converts points between screen and page. Open
 * and import go from the dialog through run_with_path, which may finish after the dialog's
 * callback has returned, and then report the content left out. Saves run on a tab id, and it is
 * the id, not a DocTab pointer, that is kept while a dialog is open, since the tab may close in
 * the meantime. A chosen path passes through shell_path_argument before any command, so one that
 * cannot be text ends in an error report.
 */
#include "zelto/ui/actions/files.hpp"

#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/base/path_text.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tab_name.hpp"
#include "zelto/ui/actions/effects.hpp"
#include "zelto/ui/actions/file_choice.hpp"
#include "zelto/ui/actions/file_read.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {

std::optional<std::string> shell_path_argument(UiState& ui, std::string_view command, const std::filesystem::path& path) {
    auto text = path_to_utf8(path);
    if (!text) {
        // The error is reported here under the command's name, so callers take nullopt as already
        // told and just stop.
        shell_report_error(ui, command, CmdError::message(text.error()));
        return std::nullopt;
    }
    return std::move(*text);
}

namespace {

// The command on the path, its file read beside the frame loop; `then` goes on with its success.
void run_with_path(WindowFrame wf, std::string_view command, const std::filesystem::path& path,
                   std::function<void(WindowFrame, const Json&)> then) {
    auto text = shell_path_argument(wf.app, command, path);
    if (!text) return;
    shell_run_file_command_then(wf, command, Json{{"path", *text}}, std::move(then));
}

// An opened or imported file's warnings name what it could not carry over: the log keeps each, the
// status says how many.
std::size_t log_left_out(UiState& ui, std::string_view command, const Json& result) {
    const Json* warnings = result.is_object() && result.contains("warnings") ? &result["warnings"] : nullptr;
    if (!warnings || !warnings->is_array()) return 0;
    for (const Json& w : *warnings)
        if (w.is_string()) ui.host->log_warning("zelto_ui", fmt::format("{}: {}", command, w.get<std::string>()));
    // Callers take 0 as nothing left out and set no status; a missing `warnings` or one that is
    // not an array gives the same 0.
    return warnings->size();
}

}  // namespace

// Splits a trailing repeat count off a warning: "Blur (×3)" gives {"Blur", 3}, and text without a
// readable count comes back whole with 1. The last " (×" is the one used, so an earlier one stays
// part of the text.
LeftOutKind left_out_kind(std::string_view warning) {
    constexpr std::string_view kOpen = " (\u00d7";
    const std::size_t at = warning.rfind(kOpen);
    if (at == std::string_view::npos || !warning.ends_with(')')) return {std::string(warning), 1};
    // Lengths are in bytes, and × takes two in UTF-8, so kOpen is 4 long. "Blur (×12)" has 11
    // bytes with `at` 4, leaving 11 - 1 - 4 - 4 = 2 digits. The closing bracket is never part of
    // kOpen, so the subtraction cannot go below zero.
    const std::string_view digits = warning.substr(at + kOpen.size(), warning.size() - 1 - at - kOpen.size());
    std::uint64_t n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // from_chars stops quietly at the first character that is no digit, so the `end` test is what
    // refuses "3x". Overflow arrives through `ec`, and zero is refused so that a count is at least
    // 1.
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty() || n == 0)
        return {std::string(warning), 1};
    return {std::string(warning.substr(0, at)), n};
}

void set_status_left_out(UiState& ui, std::string text, std::string file, const Json& result) {
    LeftOutList list{std::move(file), {}};
    if (result.is_object() && result.contains("warnings") && result["warnings"].is_array())
        for (const Json& w : result["warnings"])
            if (w.is_string()) list.kinds.push_back(w.get<std::string>());
    // Read before `list` is moved from. Without any text warnings ui.left_out keeps its earlier
    // list, and the status line is marked as having none to show.
    const bool listed = !list.kinds.empty();
    if (listed) ui.left_out = std::move(list);
    set_status_line(ui, StatusLine{std::move(text), std::nullopt, listed});
}

namespace {

std::string file_name_text(const std::filesystem::path& path) {
    return path_to_utf8(path.filename()).value_or(std::string());
}

// The file that a save of `tab` writes: for a branch whose file is open in another tab, that file's path.
std::optional<std::string> save_path_of(UiState& ui, const DocTab* tab) {
    if (!tab) return std::nullopt;
    if (tab->branch) {
        // When the file's tab is not open the lookup gives null, and the branch tab's own path is
        // used.
        if (const DocTab* file = ui.engine.tab_by_id(tab->branch->file_tab)) return file->file;
    }
    return tab->file;
}

std::optional<std::string> save_path(WindowFrame wf) { return save_path_of(wf.app, wf.tab()); }

// Puts the name in the folder of the file that the tab saves to: "/work/a.zelto" and "Card.png"
// give "/work/Card.png". A tab without a file, a path without a folder or a result that is not
// UTF-8 gives the bare name.
std::string dialog_suggestion_for(UiState& ui, const DocTab* tab, std::string_view file_name) {
    const std::optional<std::string> file = save_path_of(ui, tab);
    if (!file || file->empty()) return std::string(file_name);
    const std::filesystem::path folder = std::filesystem::path(*file).parent_path();
    if (folder.empty()) return std::string(file_name);
    return path_to_utf8(folder / std::filesystem::path(std::string(file_name))).value_or(std::string(file_name));
}

// A save command on the tab named, as the window's own commands run; where the engine stands for none.
std::optional<Json> run_save_on(WindowFrame wf, std::optional<TabId> tab, std::string_view command, const Json& params) {
    UiState& ui = wf.app;
    if (!tab) return shell_run_command(wf, command, params);
    // Runs on the tab with this id, whichever tab the window shows by now.
    CmdResult result = ui.engine.execute(*tab, command, params);
    // A refusal is reported before its effects run: a dialog it asks for says why in words of its own.
    if (!result) shell_report_error(ui, command, result.error());
    shell_apply_effects(wf);
    if (!result) return std::nullopt;
    return std::move(*result);
}

void save_as_tab(WindowFrame wf, std::optional<TabId> id) {
    UiState& ui = wf.app;
    const DocTab* tab = id ? ui.engine.tab_by_id(*id) : nullptr;
    // With no tab the dialog offers "Untitled.zelto".
    std::string name = tab ? engine_tab_name(*tab) : std::string("Untitled");
    FileChoice choice{FileChoice::Kind::save, std::string(ui_tr_text("Save as")),
                      dialog_suggestion_for(ui, tab, fmt::format("{}.zelto", name)), {"zelto"}, std::nullopt};
    shell_choose_file(wf, std::move(choice), [id](WindowFrame now_wf, const std::filesystem::path& path) {
        UiState& now_ui = now_wf.app;
        // A document closed while the dialog was open is not saved in another's place.
        if (id && !now_ui.engine.tab_by_id(*id)) return;
        auto text = shell_path_argument(now_ui, "file.saveAs", path);
        if (text && run_save_on(now_wf, id, "file.saveAs", Json{{"path", *text}})) {
            std::string file = path_to_utf8(path.filename()).value_or(std::string());
            set_status(now_ui, ui_tr_fmt("Saved {name}", {{"name", file}}));
        }
        status_after_wait(now_ui);
    });
}

void save_tab(WindowFrame wf, std::optional<TabId> id) {
    UiState& ui = wf.app;
    // No path yet means the first save has to ask for one. A missing tab takes the same way, since
    // save_path_of gives nullopt for null.
    if (!save_path_of(ui, id ? ui.engine.tab_by_id(*id) : nullptr)) {
        save_as_tab(wf, id);
        return;
    }
    if (run_save_on(wf, id, "file.save", Json::object())) set_status(ui, std::string(ui_tr_text("Saved")));
}

std::optional<TabId> window_tab_opt(WindowFrame wf) {
    const DocTab* tab = wf.tab();
    return tab ? std::optional<TabId>(tab->id) : std::nullopt;
}

// The viewport and the canvas corner copied out as doubles for both conversions. `z` is the zoom
// as stored, `zp` the same held at 1e-9 or above so that it can be a divisor, and `ox`, `oy` the
// canvas rectangle's x0 and y0.
struct ViewNumbers {
    double cx, cy, z, zp, vw, vh, ox, oy;
};

std::optional<ViewNumbers> view_numbers(WindowFrame f) {
    const DocTab* tab = f.tab();
    if (!tab) return std::nullopt;
    const Viewport& v = tab->viewport;
    return ViewNumbers{v.cx, v.cy, v.zoom, std::max(v.zoom, 1e-9), v.vw, v.vh,
                       double{f.win.canvas.canvas_rect.x0}, double{f.win.canvas.canvas_rect.y0}};
}

}  // namespace

std::string shell_dialog_suggestion(WindowFrame wf, std::string_view file_name) {
    return dialog_suggestion_for(wf.app, wf.tab(), file_name);
}

void shell_choose_open(WindowFrame wf, std::string_view title, const std::vector<std::string>& extensions,
                       FileChoiceThen then) {
    FileChoice choice{FileChoice::Kind::open, std::string(title), {}, extensions, std::nullopt};
    const std::optional<std::string> file = save_path(wf);
    if (file && !file->empty()) {
        const std::filesystem::path folder = std::filesystem::path(*file).parent_path();
        // "/work/a.zelto" starts the dialog in "/work"; a bare file name has no parent and leaves
        // the folder unset.
        if (!folder.empty()) choice.folder = folder;
    }
    shell_choose_file(wf, std::move(choice), std::move(then));
}

const std::vector<std::string>& shell_image_extensions() {
    // Static, so the returned reference stays valid for callers that keep it.
    static const std::vector<std::string> kImages{"png", "jpg", "jpeg", "webp", "gif", "tif", "tiff"};
    return kImages;
}

void shell_open_dialog(WindowFrame wf) {
    static const std::vector<std::string> kExt{"zelto", "fig", "json", "svg", "png", "jpg",
                                               "jpeg",  "webp", "gif", "tif", "tiff"};
    shell_choose_open(wf, ui_tr_text("Open"), kExt, [](WindowFrame now_wf, const std::filesystem::path& path) {
        UiState& now_ui = now_wf.app;
        // `path` is captured by value because the read may end after this callback has returned.
        run_with_path(now_wf, "file.open", path, [path](WindowFrame opened_wf, const Json& opened) {
            UiState& opened_ui = opened_wf.app;
            // The home view is left only once the file has opened; a failed open stays where it
            // was.
            opened_wf.win.home_view.home = false;
            if (const std::size_t n = log_left_out(opened_ui, "file.open", opened))
                set_status_left_out(opened_ui, ui_tr_plural("Opened {name}; {n} kinds of content were left out", n,
                                                        {{"name", file_name_text(path)}}),
                                    file_name_text(path), opened);
        });
        // Reached as soon as the read is handed over, which can be before the file has opened.
        status_after_wait(now_ui);
    });
}

void shell_import_dialog(WindowFrame wf, bool place_image) {
    static const std::vector<std::string> kImport{"svg", "png", "jpg",  "jpeg",  "webp",
                                                  "gif", "tif", "tiff", "zelto", "fig"};
    // Both dialogs share this callback: `place_image` changes only the title and the extensions
    // offered, and the command is `file.import` either way.
    const auto then = [](WindowFrame now_wf, const std::filesystem::path& path) {
        UiState& now_ui = now_wf.app;
        run_with_path(now_wf, "file.import", path, [path](WindowFrame imported_wf, const Json& imported) {
            UiState& imported_ui = imported_wf.app;
            if (const std::size_t n = log_left_out(imported_ui, "file.import", imported))
                set_status_left_out(imported_ui, ui_tr_plural("Imported {name}; {n} kinds of content were left out",
                                                          n, {{"name", file_name_text(path)}}),
                                    file_name_text(path), imported);
        });
        status_after_wait(now_ui);
    };
    if (place_image) shell_choose_open(wf, ui_tr_text("Place image"), shell_image_extensions(), then);
    else shell_choose_open(wf, ui_tr_text("Import"), kImport, then);
}

void shell_save(WindowFrame wf) { save_tab(wf, window_tab_opt(wf)); }

void shell_save_tab(WindowFrame wf, TabId tab) {
    UiState& ui = wf.app;
    // An unknown id stops here. In save_tab it would have no path and would bring up a Save as
    // dialog for "Untitled".
    if (ui.engine.tab_by_id(tab)) save_tab(wf, tab);
}

void shell_save_as(WindowFrame wf) { save_as_tab(wf, window_tab_opt(wf)); }

void shell_save_as_asked(WindowFrame wf, const Json& args) {
    // Arguments that are no object, a missing key and a value that is no string all read as empty
    // text, so the tests below need no checks of their own.
    const auto text_of = [&](const char* key) -> std::string {
        const auto it = args.is_object() ? args.find(key) : args.end();
        return it != args.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    const std::string reason = text_of("reason");
    const std::string name = file_name_text(std::filesystem::path(text_of("path")));
    // The message needs both a file name and a known reason. Without them no status is set, but
    // the Save as dialog is still asked for.
    if (!name.empty() && reason == "changedOnDisk")
        set_status(wf.app, ui_tr_fmt("{name} changed on disk since it was opened or saved here: save your version as "
                                     "another file, so neither is lost",
                                     {{"name", name}}));
    else if (!name.empty() && reason == "changedAfterRecovery")
        set_status(wf.app, ui_tr_fmt("{name} changed on disk after the recovery copy was made: save the recovered "
                                     "version as another file, so neither is lost",
                                     {{"name", name}}));
    shell_save_as(wf);
}

std::pair<double, double> screen_to_page(WindowFrame f, double x, double y) {
    auto v = view_numbers(f);
    if (!v) return {0, 0};
    double sx = double{static_cast<float>(x)}, sy = double{static_cast<float>(y)};
    // The page's left edge is the centre less half the view width in page units. With centre 500,
    // width 800 and zoom 2 it is 500 - 800 / 4 = 300; with the canvas at 100, screen x 300 gives
    // (300 - 100) / 2 + 300 = 400. Without a tab the result is {0, 0}.
    return {(sx - v->ox) / v->zp + v->cx - v->vw / (2 * v->zp), (sy - v->oy) / v->zp + v->cy - v->vh / (2 * v->zp)};
}

std::pair<double, double> page_to_screen(WindowFrame f, double x, double y) {
    auto v = view_numbers(f);
    if (!v) return {0, 0};
    // The inverse of screen_to_page: with the same numbers page x 400 gives 2 * (400 - 300) + 100
    // = 300. The stored zoom multiplies here, as only the divisions need the floor. The offset is
    // rounded to float before the canvas corner is added, so a round trip can differ by that
    // rounding.
    float sx = static_cast<float>(v->z * (x - (v->cx - v->vw / (2 * v->zp))));
    float sy = static_cast<float>(v->z * (y - (v->cy - v->vh / (2 * v->zp))));
    return {double{sx} + v->ox, double{sy} + v->oy};
}

}  // namespace zelto::shell
