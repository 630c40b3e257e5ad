// Pasting on the canvas. Clipboard contents are outside input: an image must hold every byte its
// size claims, and SVG and text reach the importers, which check them.
#include "actions/paste.hpp"

#include "actions/node_link.hpp"

#include <cmath>
#include <cstring>

#include "zelto/base/base64.hpp"
#include "zelto/engine/comment_link.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/layer_clipboard.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/render/pixmap.hpp"
#include "zelto/render/svg_import.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {

namespace {

std::string_view trim(std::string_view s) {
    const auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && ws(s.front())) s.remove_prefix(1);
    while (!s.empty() && ws(s.back())) s.remove_suffix(1);
    return s;
}

// Where a paste from outside lands: under the pointer while it is over the canvas, else the view's middle.
std::pair<double, double> paste_point(WindowFrame wf) {
    if (wf.win.canvas.last_pointer_page) return *wf.win.canvas.last_pointer_page;
    const DocTab* tab = wf.tab();
    if (!tab) return {0, 0};
    return {tab->viewport.cx, tab->viewport.cy};
}

bool engine_clipboard_has_layers(const UiState& ui) { return ui.engine.clipboard() && !ui.engine.clipboard()->roots.empty(); }

std::optional<PasteCommand> paste_image(std::pair<double, double> at, const std::optional<HostClipboardImage>& image) {
    if (!image) return std::nullopt;
    auto png = clipboard_image_png(*image);
    if (!png) return std::nullopt;
    const auto [cx, cy] = at;
    Json args = Json::object();
    args["data"] = base64_encode(*png);
    args["name"] = "Pasted image.png";
    args["x"] = finite_or_null(std::round(cx - image->width / 2.0));
    args["y"] = finite_or_null(std::round(cy - image->height / 2.0));
    return PasteCommand{"file.import", std::move(args)};
}

const PasteCommand kEnginePaste{"edit.paste", Json::object()};

// The text: the host's clipboard first, else the paste event's.
std::optional<std::string> paste_text(UiState& ui, const std::optional<std::string>& given) {
    if (auto host_text = ui.host->clipboard_text()) {
        if (!host_text->empty()) return std::move(*host_text);
    } else if (given && !given->empty()) {
        return *given;
    }
    return std::nullopt;
}

// The program's own copy: the engine's layers.
bool paste_is_own(const UiState& ui, const std::optional<std::string>& text) {
    return text && ui.clipboard_marker && *ui.clipboard_marker == *text;
}

// What comes after the own copy: an image, then the text.
PasteCommand paste_after_own(WindowFrame wf, std::optional<std::string> text, const std::optional<HostClipboardImage>& image,
                             std::pair<double, double> at) {
    const UiState& ui = wf.app;
    if (auto pasted = paste_image(at, image)) return std::move(*pasted);
    // SVG markup offered only as an image goes the way SVG text does.
    if ((!text || trim(*text).empty()) && image && !image->svg.empty()) text = image->svg;
    // No text, or layers copied in a run whose marker was lost.
    if (!text || (!ui.clipboard_marker && engine_clipboard_has_layers(ui))) return kEnginePaste;
    // A comment link, SVG markup or plain text.
    const std::string_view trimmed = trim(*text);
    if (trimmed.starts_with(kCommentLinkPrefix) && cmd_comment_link_parse(trimmed))
        return {"comment.open", Json{{"link", std::string(trimmed)}}};
    // A link to a layer selects it and brings it into view.
    if (const auto link = node_link_read(trimmed)) {
        // A link into another saved file opens that file: the id would name some other layer here.
        const DocTab* tab = wf.tab();
        if (!link->file.empty() && !(tab && tab->file && same_file_path(*tab->file, link->file)))
            return {"file.open", Json{{"path", link->file}}};
        return {"select.set", Json{{"ids", Json::array({link->id})}}};
    }
    const auto [cx, cy] = at;
    Json args = Json::object();
    args["x"] = finite_or_null(cx);
    args["y"] = finite_or_null(cy);
    if (svg_is_svg_text(*text)) {
        args["data"] = base64_encode(std::span(reinterpret_cast<const std::uint8_t*>(text->data()), text->size()));
        args["name"] = "Pasted SVG.svg";
        args["center"] = true;
        return {"file.import", std::move(args)};
    }
    args["text"] = std::move(*text);
    return {"text.create", std::move(args)};
}

void run_paste(WindowFrame wf, const PasteCommand& c) { shell_run_command(wf, c.id, c.args); }

// The paste's command for a caller waiting on it: parked when the command parks (its answer then comes
// through the runner), else the result now.
CmdResult run_paste_answering(WindowFrame wf, const PasteCommand& c, const WholeAnswer& answer) {
    return shell_execute_answering_as_given(wf.app, wf.window, c.id, c.args, answer);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> clipboard_image_png(const HostClipboardImage& image) {
    // 32-bit sides: the byte count fits 64 bits without wrapping.
    const std::uint64_t need = std::uint64_t{4} * image.width * image.height;
    if (need == 0 || image.rgba.size() < need) return std::nullopt;
    auto pixmap = Pixmap::create(image.width, image.height);
    if (!pixmap) return std::nullopt;
    for (std::size_t i = 0; i < need; i += 4) {
        const unsigned a = image.rgba[i + 3];
        for (std::size_t c = 0; c < 3; ++c)
            pixmap->data[i + c] = static_cast<std::uint8_t>((image.rgba[i + c] * a + 127) / 255);
        pixmap->data[i + 3] = static_cast<std::uint8_t>(a);
    }
    auto png = render_encode_png(*pixmap);
    if (!png) return std::nullopt;
    return std::move(*png);
}

PasteCommand canvas_paste_command(WindowFrame wf, const std::optional<std::string>& given) {
    UiState& ui = wf.app;
    std::optional<std::string> text = paste_text(ui, given);
    if (paste_is_own(ui, text)) return kEnginePaste;
    return paste_after_own(wf, std::move(text), ui.host->clipboard_image(), paste_point(wf));
}

CmdResult canvas_paste_answering(WindowFrame wf, WholeAnswer answer) {
    UiState& ui = wf.app;
    if (ui.paste)
        return std::unexpected(CmdError::unavailable("edit.paste", "another paste is still reading the clipboard"));
    std::optional<std::string> text = paste_text(ui, std::nullopt);
    if (paste_is_own(ui, text)) return run_paste_answering(wf, kEnginePaste, answer);
    std::optional<std::optional<HostClipboardImage>> image = ui.host->start_clipboard_image();
    if (!image) {
        ui.paste = PendingPaste{wf.window, std::move(text), std::move(answer), paste_point(wf)};
        return std::unexpected(CmdError::waiting_for_server());
    }
    return run_paste_answering(wf, paste_after_own(wf, std::move(text), *image, paste_point(wf)), answer);
}

void canvas_paste(WindowFrame wf, const std::optional<std::string>& given, std::optional<std::pair<double, double>> at) {
    UiState& ui = wf.app;
    // One clipboard read at a time: the paste under way goes on with what the clipboard holds.
    if (ui.paste) return;
    std::optional<std::string> text = paste_text(ui, given);
    if (paste_is_own(ui, text)) return run_paste(wf, kEnginePaste);
    const std::pair<double, double> point = at.value_or(paste_point(wf));
    std::optional<std::optional<HostClipboardImage>> image = ui.host->start_clipboard_image();
    if (!image) {
        ui.paste = PendingPaste{wf.window, std::move(text), nullptr, point};
        return;
    }
    run_paste(wf, paste_after_own(wf, std::move(text), *image, point));
}

void shell_take_paste(WindowFrame wf) {
    UiState& ui = wf.app;
    if (!ui.paste || !ui.host) return;
    const std::uint64_t window = ui.paste->window;
    // A window closed meanwhile pastes nothing: the main window takes the answer and drops it.
    const bool gone = shell_window_gone(ui, window);
    if (!gone && window != wf.window) return;
    std::optional<std::optional<HostClipboardImage>> image = ui.host->take_clipboard_image();
    if (!image) return;
    PendingPaste pending = std::move(*ui.paste);
    ui.paste.reset();
    if (!pending.answer) {
        if (!gone) run_paste(wf, paste_after_own(wf, std::move(pending.text), *image, pending.at));
        return;
    }
    CmdResult result = gone ? CmdResult(std::unexpected(CmdError::message("the window that asked to paste was closed")))
                            : run_paste_answering(wf, paste_after_own(wf, std::move(pending.text), *image, pending.at), pending.answer);
    if (!shell_parked(result)) pending.answer(ui, result, nullptr);
}

}  // namespace zelto::shell
