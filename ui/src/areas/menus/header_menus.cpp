// The play, zoom, help, page and preset menus: fixed rows, each running one command.
#include "menus/header_menus.hpp"
#include "zelto/ui/state/layers.hpp"

#include <imgui.h>

#include "zelto/engine/app_actions.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {

namespace {

std::string shortcut_of(std::string_view action) {
    // An action without a shortcut gives empty text, which a row takes as none.
    return std::string(engine_action_shortcut(action, ui_shortcut_style() == ShortcutStyle::word).value_or(""));
}

// The row views the label and command without copying them, so their text must outlive it. The
// label stays untranslated until the row is drawn.
SmallMenuRow plain(std::string_view label, std::string_view command, bool with_shortcut = true) {
    SmallMenuRow r;
    r.label = label;
    r.command = command;
    if (with_shortcut) r.shortcut = shortcut_of(command);
    return r;
}

// Draws the rows; the first one clicked runs and closes the popup.
void run_rows(WindowFrame wf, UiContext& ctx, std::vector<SmallMenuRow> rows) {
    // Points into `rows`, which must not grow or shrink before the command has run.
    const SmallMenuRow* picked = nullptr;
    for (const SmallMenuRow& r : rows) {
        if (r.separator_before) ImGui::Separator();
        const std::string_view label = ui_tr_text(r.label);
        // A row is a check row as soon as `checked` holds a value, even false; only an unset one
        // is drawn plain.
        const bool clicked = r.checked ? ui_menu_item_check(ctx, *r.checked, label, r.shortcut)
                                       : ui_menu_item(ctx, label, r.shortcut);
        if (clicked && !picked) picked = &r;
    }
    // The command waits until the whole list is drawn, so it can't change state in the middle of
    // the menu, and at most one runs per frame.
    if (!picked) return;
    (void)shell_run_command(wf, picked->command, picked->args);
    ui_popup_close(ctx);
}

}  // namespace

std::vector<SmallMenuRow> play_menu_rows(WindowFrame wf) {
    std::vector<SmallMenuRow> rows;
    rows.push_back(plain(ui_tr_key("Present"), "proto.present"));
    // One of the two rows is shown, by whether this window's preview is open.
    if (wf.win.present.preview)
        rows.push_back(plain(ui_tr_key("Close preview"), "proto.closePreview", false));
    else
        rows.push_back(plain(ui_tr_key("Preview"), "proto.preview", false));
    return rows;
}

std::vector<SmallMenuRow> zoom_menu_rows(WindowFrame wf) {
    std::vector<SmallMenuRow> rows = {
        plain(ui_tr_key("Zoom in"), "view.zoomIn"),         plain(ui_tr_key("Zoom out"), "view.zoomOut"),
        plain(ui_tr_key("Zoom to fit"), "view.zoomFit"),    plain(ui_tr_key("Zoom to 50%"), "view.zoom50"),
        plain(ui_tr_key("Zoom to 100%"), "view.zoom100"),   plain(ui_tr_key("Zoom to 200%"), "view.zoom200"),
        plain(ui_tr_key("Zoom to selection"), "view.zoomSelection"),
    };
    const DocTab* tab = wf.tab();
    // Without a document the menu ends after the seven zoom rows; zoom_menu recognises this case
    // by that count.
    if (!tab) return rows;
    const Viewport& v = tab->viewport;
    // The checked pixel-preview row turns it off; the other turns it on at its own scale.
    for (std::uint8_t n : {std::uint8_t{1}, std::uint8_t{2}}) {
        // With the preview on at 2x, the 2x row is ticked and sends on = false, while the 1x row
        // sends on = true with scale 1.
        const bool checked = v.pixel_preview && v.pixel_scale == n;
        SmallMenuRow r = plain(n == 1 ? ui_tr_key("Pixel preview 1x") : ui_tr_key("Pixel preview 2x"),
                               "view.pixelPreview", false);
        r.args = Json::object();
        r.args["on"] = !checked;
        r.args["scale"] = static_cast<unsigned>(n);
        r.checked = checked;
        rows.push_back(std::move(r));
    }
    // Index 7 is the first pixel preview row, right after the seven zoom rows. Adding or removing
    // a zoom row means changing this index and the count in zoom_menu.
    rows[7].separator_before = true;
    struct Toggle {
        std::string_view label;
        std::string_view command;
        bool on;
    };
    // These rows send no arguments, unlike the pixel preview ones; the tick shows the tab's state
    // when the rows were built.
    for (const Toggle& t : {Toggle{ui_tr_key("Pixel grid"), "view.pixelGrid", v.pixel_grid},
                            Toggle{ui_tr_key("Snap to pixel grid"), "view.snapPixel", v.snap_pixel},
                            Toggle{ui_tr_key("Layout grids"), "view.layoutGrids", v.layout_grids},
                            Toggle{ui_tr_key("Rulers"), "view.rulers", v.rulers},
                            Toggle{ui_tr_key("Outlines"), "view.outlines", v.outlines}}) {
        SmallMenuRow r = plain(t.label, t.command);
        r.checked = t.on;
        rows.push_back(std::move(r));
    }
    return rows;
}

std::vector<SmallMenuRow> help_menu_rows() {
    return {plain(ui_tr_key("Getting started"), "help.gettingStarted"),
            plain(ui_tr_key("Keyboard shortcuts"), "help.shortcuts"), plain(ui_tr_key("Help page"), "help.page"),
            plain(ui_tr_key("About Zelto"), "help.about")};
}

void play_menu(WindowFrame wf, UiContext& ctx) { run_rows(wf, ctx, play_menu_rows(wf)); }

void zoom_menu(WindowFrame wf, UiContext& ctx) {
    std::vector<SmallMenuRow> rows = zoom_menu_rows(wf);
    // Read before the rows are moved away. Seven rows mean no document is open, and the list then
    // closes with a separator.
    const bool end_separator = rows.size() == 7;
    run_rows(wf, ctx, std::move(rows));
    if (end_separator) ImGui::Separator();
}

void help_menu(WindowFrame wf, UiContext& ctx) { run_rows(wf, ctx, help_menu_rows()); }

void page_context_menu(WindowFrame wf, UiContext& ctx, NodeId page, std::string_view name) {
    if (ui_menu_item(ctx, ui_tr_text("Rename page"), {})) {
        // Nothing is renamed here: the page and a copy of its name are stored as the draft, since
        // `name` is just a view, and the focus flag is set beside it.
        wf.win.layers->page_rename = {page, std::string(name)};
        wf.win.layers->page_rename_focus = true;
        ui_popup_close(ctx);
    }
    // Both commands take the id of the page whose row was opened, which needn't be the current
    // page.
    for (auto [label, command] : {std::pair{ui_tr_key("Duplicate page"), "page.duplicate"},
                                  std::pair{ui_tr_key("Delete page"), "page.delete"}})
        if (ui_menu_item(ctx, ui_tr_text(label), {})) {
            (void)shell_run_command(wf, command, Json{{"id", page}});
            ui_popup_close(ctx);
        }
}

}  // namespace zelto::shell
