// The menu action runner shared by the menus, the keyboard, the palette and the control channel.
#include "zelto/ui/actions/menu_actions.hpp"
#include "zelto/ui/actions/plugin_start.hpp"

#include <fmt/format.h>

#include "zelto/base/utf8.hpp"
#include "zelto/engine/app_actions.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/code/code_gen.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/file_read_ahead.hpp"
#include "zelto/engine/file_selection_raster.hpp"
#include "zelto/engine/reply_text.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/render/render.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "actions/export.hpp"
#include "actions/node_link.hpp"
#include "actions/refusal_text.hpp"
#include "actions/paste.hpp"
#include "zelto/ui/actions/file_read.hpp"
#include "zelto/ui/actions/files.hpp"
#include "zelto/ui/actions/effects.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "actions/branch_form.hpp"
#include "zelto/ui/state/live.hpp"
#include "actions/menu_ask.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/engine/on_tab.hpp"

namespace zelto::shell {

namespace {

// The pointer is borrowed from the tab, so it is for use within the current action only. Null
// covers both no tab and a tab without a document, which lets callers test once.
const Document* open_document(WindowFrame wf) {
    const DocTab* tab = wf.tab();
    return tab && tab->document ? tab->document.get() : nullptr;
}

// Replaces the clipboard's text only; the marker that recognises the program's own copy is kept by
// copy_or_cut.
void to_clipboard(UiState& ui, const std::string& text) { ui.host->set_clipboard_text(text); }

// Serves both commands: the layers are read and exported up front, the command itself then runs
// under its own id, and the clipboard text is written last.
void copy_or_cut(WindowFrame wf, std::string_view id) {
    UiState& ui = wf.app;
    const std::vector<NodeId> ids = engine_selection_ids(ui.engine, wf.tab_id());
    std::optional<std::string> svg;
    // The export comes first so that a cut still has the layers it removes.
    if (const Document* doc = open_document(wf); doc && !ids.empty()) svg = layers_svg_text(*doc, ids);
    shell_run_command(wf, id, Json::object());
    std::string text = svg ? std::move(*svg) : clipboard_copy_marker(ids.size());
    to_clipboard(ui, text);
    // Paste compares the clipboard's text with this string and, when they are equal, pastes the
    // engine's layers instead of importing the text. It must therefore be exactly what was written
    // above, and it is moved only after that write.
    ui.clipboard_marker = std::move(text);
    ui.layers_copied_unshared = false;
}

void copy_as_png(WindowFrame wf) {
    UiState& ui = wf.app;
    const Document* doc = open_document(wf);
    if (!doc) return;
    auto image = file_render_layers_2x(*doc, engine_selection_ids(ui.engine, wf.tab_id()));
    if (!image) {
        // These two errors have a message; any other error ends the copy silently. In each case
        // the clipboard keeps what it had.
        if (image.error() == LayersRasterError::too_large)
            set_status(ui, std::string(ui_tr_text("Selection too large to copy as PNG")));
        else if (image.error() == LayersRasterError::failed)
            set_status(ui, std::string(ui_tr_text("Could not draw the selection")));
        return;
    }
    // Converts the pixels in place, so it has to come before they are packed as RGBA below. A
    // document already in sRGB needs no conversion.
    if (doc->color_profile != ColorProfile::srgb) render_pixmap_to_srgb(*image, doc->color_profile);
    ui.host->set_clipboard_image(image->width, image->height, render_pixmap_to_rgba(*image));
    set_status(ui, std::string(ui_tr_text("Copied as PNG")));
}

void copy_as_text(WindowFrame wf) {
    UiState& ui = wf.app;
    std::string out;
    if (const Document* doc = open_document(wf)) {
        bool first = true;
        for (NodeId id : engine_selection_ids(ui.engine, wf.tab_id())) {
            const Node* n = doc_node(*doc, id);
            const TextData* t = n ? n->as<TextData>() : nullptr;
            // Selected layers that hold no text, and ids without a node, are passed over and add
            // no blank line.
            if (!t) continue;
            // A flag rather than a test for empty output: when the first text is empty and the
            // second is "b", the result is "\nb", so each text layer keeps its own line.
            if (!first) out += '\n';
            out += t->characters;
            first = false;
        }
    }
    to_clipboard(ui, out);
    set_status(ui, std::string(ui_tr_text("Copied as text")));
}

// The first selected layer's CSS; nothing without a document or a selection.
void copy_as_css(WindowFrame wf) {
    UiState& ui = wf.app;
    const Document* doc = open_document(wf);
    const std::vector<NodeId> ids = engine_selection_ids(ui.engine, wf.tab_id());
    if (!doc || ids.empty()) return;
    EngineCaches* caches = ui.engine.context().caches();
    to_clipboard(ui, dev_code_for_layer(*doc, ids.front(), CodeLanguage::css, caches));
    set_status(ui, std::string(ui_tr_text("Copied as CSS")));
}

// Either sign is enough: the extra flag, or a document that differs from the saved one.
bool tab_unsaved(const DocTab& tab) { return tab.unsaved_extra || tab.document != tab.saved; }


// The common path for entries that need no dialog or clipboard work here: execute, apply the
// effects, then report a refusal both through the runner and on the status line.
void run_from_menu(WindowFrame wf, std::string_view id, const Json& args = Json::object()) {
    UiState& ui = wf.app;
    // A large rasterize draws beside the loop, as a file is read, and lands in a later frame.
    if (file_reads_ahead(ui.engine, id, args, wf.tab())) return shell_run_file_command_then(wf, id, args, nullptr);
    // Menus, shortcuts and the palette show no answer: a read command builds none.
    const ReplyTextScope dropped(ui.engine, id, args, ReplyUse::dropped);
    CmdResult result = shell_execute_parking(ui, wf.window, id, args);
    // Effects are applied before the result is looked at, so a refused or parked command still has
    // the ones it left behind carried out.
    shell_apply_effects(wf);
    // A parked command comes back as an error value although it was not refused, so it must be
    // told apart here or the user would see a false refusal.
    if (result || shell_parked(result)) return;
    shell_report_error(ui, id, result.error());
    set_status(ui, menu_refusal_text(id, result.error()));
}

}  // namespace

// Holds only the number of layers, not their ids; the layers themselves stay on the engine's
// clipboard.
std::string clipboard_copy_marker(std::size_t selected) { return fmt::format("zelto://clipboard/{}", selected); }

// Exports at scale 1. None means the export failed or its bytes are not valid UTF-8; copy_or_cut
// then falls back to the marker, and Copy as SVG leaves the clipboard alone.
std::optional<std::string> layers_svg_text(const Document& doc, const std::vector<NodeId>& ids) {
    auto bytes = file_export_bytes_default(doc, ids, ExportFormat::svg, 1.0);
    if (!bytes) return std::nullopt;
    std::string text(bytes->begin(), bytes->end());
    if (!utf8_valid(text)) return std::nullopt;
    return text;
}

// Entries that need a dialog, the clipboard or extra arguments are caught one by one, each
// returning at once. An id that matches none of them is run as a command under that same id.
void canvas_menu_action(WindowFrame wf, std::string_view id) {
    UiState& ui = wf.app;
    if (id == "edit.cut" || id == "edit.copy") return copy_or_cut(wf, id);
    // There is no paste event behind a menu entry, so the text can come from the host's clipboard
    // only.
    if (id == "edit.paste") return canvas_paste(wf, std::nullopt);
    if (id == "file.open") return shell_open_dialog(wf);
    if (id == "file.save") return shell_save(wf);
    if (id == "file.saveAs") return shell_save_as(wf);
    if (id == "file.import") return shell_import_dialog(wf, false);
    if (id == "file.placeImage") return shell_import_dialog(wf, true);
    if (id == "file.close") {
        const DocTab* tab = wf.tab();
        // A tab with a branch set is closed without the question, as is one with nothing unsaved.
        if (tab && tab->document && tab_unsaved(*tab) && !tab->branch) {
            // Asked as closing the window asks: Save, Close without saving, or Cancel.
            wf.win.dialogs.unsaved_prompt_open = true;
            // The prompt records which tab it asks about.
            wf.win.dialogs.unsaved_prompt_tab = tab->id;
            return;
        }
        shell_run_command(wf, "file.close", Json::object());
        return;
    }
    if (id == "file.export" || id == "file.exportSvg") {
        wf.win.dialogs.export_open = true;
        return;
    }
    if (id == "file.exportFramesPdf") return ui_export_frames_pdf(wf);
    if (id == "text.link" || id == "vector.offset" || id == "object.moveToPage") {
        // False means nothing is selected. The command then runs anyway so that its own refusal
        // reaches the status line; true means the entry is already dealt with.
        if (!menu_ask_open(wf, id)) run_from_menu(wf, id);
        return;
    }
    // Without a tab this does not match, and the id goes on to the plain command run at the end.
    if (id == "file.rename" && wf.tab()) {
        wf.win.layers->tab = LeftTab::File;
        // The field must be visible to take the focus, so the panel is switched to File and
        // unfolded along with the request.
        wf.win.layers->collapsed = false;
        wf.win.layers->file_name_focus = true;
        return;
    }
    if (id == "pref.nudge") {
        wf.win.dialogs.preferences_open = true;
        wf.win.dialogs.preferences_focus_nudge = true;
        return;
    }
    if (id == "file.showLeftOut") {
        if (ui.left_out && !ui.left_out->kinds.empty()) wf.win.dialogs.left_out_open = true;
        else set_status(ui, std::string(ui_tr_text("No file opened, imported or exported has left anything out yet")));
        return;
    }
    if (id == "collab.join") return live_join_dialog_open(ui, std::string());
    if (id == "collab.publish") {
        if (!live_publish_form_open(wf))
            set_status(ui, std::string(ui_tr_text("Publishing to a server needs the desktop app; in the browser you can join a server's files")));
        return;
    }
    if (id == "plugin.import") return ui_plugins_import(wf);
    if (id == "plugins.runLast") return plugin_ui_run_command(wf, "plugins.runLast", Json::object());
    if (id == "branch.create") return ui_open_branch_form(wf);
    if (id == "file.saveVersion") return ui_open_save_version_form(wf);
    if (id == "edit.findReplace") {
        wf.win.dialogs.find_replace = std::pair<std::string, std::string>{};
        return;
    }
    if (id == "edit.copyLink") {
        const auto ids = engine_selection_ids(ui.engine, wf.tab_id());
        // A link to no layer would lead nowhere: the clipboard keeps what it had.
        if (!open_document(wf) || ids.empty()) {
            set_status(ui, std::string(ui_tr_text("Select a layer to copy a link to it")));
            return;
        }
        // With the saved file's path, the link opens the file at the layer from outside the program.
        const DocTab* tab = wf.tab();
        const bool saved = tab && tab->file;
        to_clipboard(ui, node_link(ids.front(), saved ? absolute_file_path(*tab->file) : std::string()));
        // A link without a file selects the layer here only: given to the program, it has nothing to open.
        set_status(ui, std::string(saved ? ui_tr_text("Link copied")
                                         : ui_tr_text("Link copied: save the file, and the link opens it from anywhere")));
        return;
    }
    if (id == "edit.copyAsSvg") {
        const Document* doc = open_document(wf);
        if (!doc) return;
        auto svg = layers_svg_text(*doc, engine_selection_ids(ui.engine, wf.tab_id()));
        if (!svg) return;
        ui.host->set_clipboard_svg(*svg);
        set_status(ui, std::string(ui_tr_text("Copied as SVG")));
        return;
    }
    // Without a pointer to say which component and where: the one selected, in the middle of the view.
    if (id == "instance.create" || id == "instance.place") {
        Json args = Json::object();
        const auto ids = engine_selection_ids(ui.engine, wf.tab_id());
        // With none or several selected, no component is named, as there is no single one to
        // choose.
        if (ids.size() == 1) args["component"] = ids.front();
        // Only placing gets a position; creating is run without x and y.
        if (const DocTab* tab = wf.tab(); tab && id == "instance.place") {
            args["x"] = tab->viewport.cx;
            args["y"] = tab->viewport.cy;
        }
        return run_from_menu(wf, id, args);
    }
    if (id == "edit.copyAsPng") return copy_as_png(wf);
    if (id == "edit.copyAsText") return copy_as_text(wf);
    if (id == "edit.copyAsCss") return copy_as_css(wf);
    run_from_menu(wf, id);
}

std::optional<LayerLinkTarget> layer_link_target(std::string_view text) {
    const auto link = node_link_read(text);
    if (!link) return std::nullopt;
    return LayerLinkTarget{link->id, link->file};
}

}  // namespace zelto::shell
