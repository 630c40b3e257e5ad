// The text-style preview: the engine previews on a copy and keeps the real document aside; the
// shell keeps asking every frame and only runs the engine again when the request or the document
// changed.
#include "panels/right/design/typography/text_preview.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_tab.hpp"

#include "zelto/base/json.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

void shell_text_preview(WindowFrame wf, std::string_view id, Json params) {
    UiState& ui = wf.app;
    WindowUi& w = wf.win;
    w.typography.text_preview_requested = true;
    const DocTab* tab = wf.tab();
    if (w.typography.text_preview && w.typography.text_preview->id == id && json_strict_eq(w.typography.text_preview->params, params)) {
        const bool unchanged = tab && w.typography.text_preview->revision == tab->revision;
        const bool held_aside = tab && tab->text_preview_base != nullptr;
        if (unchanged || held_aside) return;
    }
    Json args = Json::object();
    args["command"] = std::string(id);
    args["params"] = params;
    if (shell_execute(ui, wf.window, "text.preview", args)) {
        tab = wf.tab();
        w.typography.text_preview = TextPreview{std::string(id), std::move(params),
                                     tab ? std::optional<std::uint64_t>(tab->revision) : std::nullopt};
    } else {
        w.typography.text_preview.reset();
    }
    ui.repaint.now = true;
}

void shell_text_preview_end(WindowFrame wf) {
    UiState& ui = wf.app;
    if (!std::exchange(wf.win.typography.text_preview, std::nullopt)) return;
    (void)shell_execute(ui, wf.window, "text.endPreview", Json::object());
    ui.repaint.now = true;
}

}  // namespace zelto::shell
