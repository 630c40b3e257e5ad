// The compare changes window: the comparison cached against the document version it was made from,
// the header, the images or a message beside the change list, the footer, and the frame's one action
// carried out after the window is drawn.
#include "panels/right/inspect/compare_window.hpp"

#include <imgui.h>

#include <utility>

#include "keyboard/centred_dialog.hpp"
#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/comment_pins.hpp"
#include "zelto/document/render_bounds.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/dev_compare.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/compare/compare.hpp"
#include "zelto/ui/host/slots.hpp"
#include "host/toolkit_state.hpp"
#include "host/toolkit_windows.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/keyboard/a11y_nav.hpp"
#include "zelto/ui/state/dev.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/thumbnails/node_thumbnail.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/ui/state/ui_engine.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

constexpr float kCompareHeaderHeight = 48;
// The dialog is split into header, body and footer by these heights. With a height of 600 the body
// runs from 48 to 550 and the footer from 550 to 599, leaving one point free at the bottom.
constexpr float kCompareFooterHeight = 49;
constexpr float kCompareListWidth = 330;

// What the frame asks for. Header, body and footer write to the same step in that order, so a
// later part replaces the wish of an earlier one.
enum class CompareActionKind { none, select, resolve, close };

// The layer has a meaning only for a selection; the other kinds leave it at 0. Resolving takes its
// layer from the window itself.
struct CompareStep {
    CompareActionKind kind = CompareActionKind::none;
    NodeId layer = 0;
};

// One side: the layer's visual box in `doc`, rendered at 1400 px, with the marked layers that have a
// box there.
std::optional<SnapshotImage> compare_side_of(UiContext& ctx, const Document& doc, NodeId id, const CompareResult& result,
                                     bool removed_side) {
    const std::optional<Rect> box = doc_node_render_bounds(doc, id);
    if (!box) return std::nullopt;
    std::optional<NodeThumbnail> thumb = ui_node_thumbnail_texture(ctx, doc, id, 1400);
    if (!thumb) return std::nullopt;
    SnapshotImage side;
    side.texture = std::move(thumb->texture);
    side.box = *box;
    for (const LayerChange& c : result.changes) {
        // Sorts the changes between the two sides: removed layers are marked only on the side
        // asked for with removed_side, all other changes only on the opposite one. Entries at
        // depth 0 get no box on either.
        if (c.depth == 0 || (c.change == ChangeKind::removed) != removed_side) continue;
        if (std::optional<Rect> b = doc_node_world_bounds(doc, c.id))
            side.boxes.push_back(ChangeBox{c.id, change_kind_byte(c.change), *b});
    }
    return side;
}

void compare_header(UiContext& ctx, const Tokens& t, CompareWindow& w, const CompareCache& cache, CompareStep& action) {
    // The switch works on a number, the window keeps a flag: 0 is side by side and 1 is overlay,
    // converted here and back after the call.
    std::uint8_t mode = w.overlay ? 1 : 0;
    bool open = true;
    compare_mode_view(ctx, t, ui_tr_text("Compare changes"), cache.result.name, mode, open);
    w.overlay = mode == 1;
    if (!open) action = {CompareActionKind::close, 0};
}

void compare_body(UiContext& ctx, const Tokens& t, CompareWindow& w, const CompareCache& cache, UiRect area, CompareStep& action) {
    // The images get what the list and its one-point divider leave over: an area 1000 wide gives
    // images from 0 to 669, the divider up to 670 and the list from there to 1000.
    const UiRect left{area.x0, area.y0, area.x1 - kCompareListWidth - 1, area.y1};
    const CompareResult& r = cache.result;
    // Without a kept copy there is nothing to set side by side, so a message takes the place of
    // the images. Its text depends on whether the layer counts as changed. The change list is
    // drawn in either case.
    if (!r.snapshot) {
        compare_message(ctx, t, left,
                        r.changed ? ui_tr_text("What this changed from isn't known: it changed before Zelto kept a copy "
                                               "of ready-for-dev frames. Resolve the change (or mark it ready again) "
                                               "to compare from now on.")
                                  : ui_tr_text("Nothing changed since this was marked ready for dev."));
    } else if (cache.before && cache.now) {
        snapshot_compare_view(ctx, t, left, *cache.before, ui_tr_text("Before"), *cache.now, ui_tr_text("Now"),
                              w.overlay, w.split, w.hovered);
    }
    fill(UiRect{left.x1, area.y0, left.x1 + 1, area.y1}, t.border, 0);
    ImGui::SetCursorScreenPos(ImVec2(area.x1 - kCompareListWidth, area.y0));
    if (ImGui::BeginChild("compare_column", ImVec2(kCompareListWidth, std::max(1.0f, area.height())), false,
                          ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollbar)) {
        // The images and this list are given the same hovered layer. A click only records the
        // selection; the command runs once the dialog is finished.
        if (std::optional<NodeId> clicked = compare_change_list(ctx, t, r, w.hovered))
            action = {CompareActionKind::select, *clicked};
    }
    // Dear ImGui wants this call after every BeginChild, even when that returned false, so it
    // stands outside the condition.
    ImGui::EndChild();
}

// Places the buttons from the right edge inwards, so that labels of any length in a translation
// keep the margin of 16 and the gap of 8.
void compare_footer(UiContext& ctx, const Tokens& t, const CompareCache& cache, UiRect bar, CompareStep& action) {
    painter()->AddLine(ImVec2(bar.x0, bar.y0 + 0.5f), ImVec2(bar.x1, bar.y0 + 0.5f), col(t.border), 1);
    const float cy = (bar.y0 + 1 + bar.y1) / 2;
    float right = bar.x1 - 16;
    const std::string_view resolve = ui_tr_text("Resolve change");
    const float rw = text_width(resolve, kTextSize) + 24;
    ImGui::SetCursorScreenPos(ImVec2(right - rw, cy - 12));
    // The button is enabled only while there is a change to resolve, and the click is tested
    // against the same flag below.
    const UiResult r = ui_text_button(ctx, resolve, true, cache.result.changed);
    ui_hover_text(r, ui_tr_text("Back to Ready for dev: the next change compares with how it is now"));
    if (r.clicked && cache.result.changed) action = {CompareActionKind::resolve, 0};
    right -= rw + 8;
    const std::string_view close = ui_tr_text("Close");
    const float cw = text_width(close, kTextSize) + 24;
    ImGui::SetCursorScreenPos(ImVec2(right - cw, cy - 12));
    if (ui_text_button(ctx, close, false, true).clicked) action = {CompareActionKind::close, 0};
}

// Whether the window stays open after the action.
bool compare_perform(WindowFrame wf, const CompareWindow& w, const CompareStep& a) {
    UiState& ui = wf.app;
    switch (a.kind) {
    case CompareActionKind::none: return true;
    case CompareActionKind::select:
        (void)shell_run_command(wf, "select.set", Json{{"ids", Json::array({a.layer})}});
        return true;
    case CompareActionKind::resolve:
        // A command that gives no result keeps the window open and leaves out the status text, so
        // the comparison stays on screen.
        if (!shell_run_command(wf, "dev.resolveChange", Json{{"ids", Json::array({w.id})}})) return true;
        set_status(ui, std::string(ui_tr_text("Change resolved")));
        return false;
    case CompareActionKind::close: return false;
    }
    return true;
}

}  // namespace

// Does the costly part, comparing and rendering both sides, in one go. The result keeps the
// document it was made from, which is how the view notices that a newer one has taken its place.
CompareCache compare_cache_build(UiContext& ctx, const DocPtr& doc, NodeId id, const EngineServices& services) {
    CompareCache cache;
    cache.document = doc;
    cache.result = dev_compare_changes(*doc, id, services);
    const Node* n = doc_node(*doc, id);
    // The earlier side exists only for a layer that is marked ready for dev, has changed since and
    // has a kept copy. It is rendered from a document with that copy put in, so both sides go
    // through the same rendering code.
    if (n && n->dev_status == DevStatus::readyForDev && n->dev_changed)
        if (std::optional<Document> then = doc_with_dev_snapshot(*doc, id))
            cache.before = compare_side_of(ctx, *then, id, cache.result, true);
    cache.now = compare_side_of(ctx, *doc, id, cache.result, false);
    return cache;
}

void compare_changes_view(WindowFrame wf, UiContext& ctx) {
    // Takes the state out of the window for the length of the frame. Each early return below
    // leaves it out, so the window closes by itself when the tab, its document or the compared
    // layer is gone.
    std::optional<CompareWindow> taken = std::exchange(wf.win.dev->dev_compare, std::nullopt);
    if (!taken) return;
    CompareWindow& w = *taken;
    const DocTab* tab = wf.tab();
    if (!tab || !tab->document || !doc_node(*tab->document, w.id)) return;
    // Every edit, undo or redo makes a new version: the two renders run once per version.
    if (!w.cache || w.cache->document != tab->document)
        w.cache = std::make_shared<CompareCache>(
            compare_cache_build(ctx, tab->document, w.id, *engine_context(ui_engine(wf.app)).services()));
    const std::shared_ptr<CompareCache> cache = w.cache;

    const Tokens t = ui_tokens(ctx).value_or(ui_tokens_light());
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const UiVec2 size = compare_window_size({display.x, display.y});
    // Stays at "none" if the dialog doesn't draw this frame, and "none" keeps the window open, so
    // a skipped frame doesn't lose the comparison.
    CompareStep action;
    // The dialog object lives until the end of this block, so it is finished before the step below
    // runs a command that may change the document.
    if (CentredDialog dialog(ctx, "dev_compare_window", size, t.panel_bg, ui_tr_text("Compare changes")); dialog) {
        // The parts are placed by exact coordinates and shouldn't get spacing added between them.
        // The style is popped before the dialog ends, as Dear ImGui expects of a push made inside
        // a window.
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
        const ImVec2 p = ImGui::GetWindowPos();
        compare_header(ctx, t, w, *cache, action);
        const UiRect area{p.x, p.y + kCompareHeaderHeight, p.x + size.x, p.y + size.y - kCompareFooterHeight - 1};
        compare_body(ctx, t, w, *cache, area, action);
        compare_footer(ctx, t, *cache, UiRect{p.x, area.y1, p.x + size.x, area.y1 + kCompareFooterHeight}, action);
        ImGui::PopStyleVar();
    }
    if (compare_perform(wf, w, action)) {
        // A command run above may have opened another comparison: that one wins.
        if (!wf.win.dev->dev_compare) wf.win.dev->dev_compare = std::move(w);
    }
}

}  // namespace zelto::shell
