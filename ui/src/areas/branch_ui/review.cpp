// The branch review window: the review cached against the identity of its three documents, the preview
// of the frame shown, the header, body and status bar, and the action of the frame carried out after it.
#include <imgui.h>

#include <algorithm>
#include <utility>

#include "compare/draw.hpp"
#include "keyboard/centred_dialog.hpp"
#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/branches.hpp"
#include "zelto/document/render_bounds.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/branch_ui/branch_ui.hpp"
#include "zelto/ui/compare/compare.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/slots.hpp"
#include "host/toolkit_state.hpp"
#include "host/toolkit_windows.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/keyboard/a11y_nav.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/state/versions.hpp"
#include "zelto/ui/thumbnails/node_thumbnail.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "widgets/form_rows.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

// The body of the window stops 50 above its bottom edge, so a bar of 49 leaves one unit free
// beneath it. The two numbers have to change together.
constexpr float kStatusHeight = 49;
constexpr float kColumnWidth = 330;

// The review holds its tab by id and turns it into an index just before use, since an index stops
// being right once tabs are opened, closed or moved. A closed tab gives nullopt.
std::optional<std::size_t> tab_index_of(const Engine& e, std::uint64_t id) {
    for (std::size_t i = 0; i < e.tabs().size(); ++i)
        if (e.tabs()[i].id == id) return i;
    return std::nullopt;
}

std::optional<std::size_t> record_index_of(const DocTab& tab, std::string_view id) {
    for (std::size_t i = 0; i < tab.branches.size(); ++i)
        if (tab.branches[i].id == id) return i;
    return std::nullopt;
}

// Null when the cache holds the error text of a failed review, so callers have to test the pointer
// before they draw conflicts or layers.
const BranchReview* review_of(const BranchReviewCache& c) { return std::get_if<BranchReview>(&c.review); }

// One side of the preview: the frame must be in the document and have a visual box.
std::optional<SnapshotImage> preview_side(UiContext& ctx, const Document& doc, NodeId frame,
                                          const std::vector<LayerChange>& changes,
                                          const std::vector<BranchConflict>& conflicts) {
    if (!doc_node(doc, frame)) return std::nullopt;
    const std::optional<Rect> box = doc_node_render_bounds(doc, frame);
    if (!box) return std::nullopt;
    SnapshotImage side;
    side.box = *box;
    // A side that can't be rendered is missing.
    std::optional<NodeThumbnail> thumb = ui_node_thumbnail_texture(ctx, doc, frame, 1400);
    if (!thumb) return std::nullopt;
    side.texture = std::move(thumb->texture);
    // The frame itself gets no box, nor does a layer under another top frame, because the picture
    // shows this frame alone. A layer without bounds in this document is passed over too, as when
    // it exists on the other side only.
    const auto mark = [&](NodeId id, ChangeKindByte kind) {
        if (id == frame || branch_top_frame(doc, id) != frame) return;
        if (auto b = doc_node_world_bounds(doc, id)) side.boxes.push_back(ChangeBox{id, kind, *b});
    };
    // Conflicts are added after the changes, so a layer that is in both lists gets two boxes, the
    // conflict's later in the list.
    for (const LayerChange& c : changes) mark(c.id, change_kind_byte(c.change));
    for (const BranchConflict& c : conflicts)
        if (c.id) mark(*c.id, 2);
    return side;
}

// Picks the frame to preview from one candidate layer: the layer shown, else the first conflict
// that has a layer, else the first change on the branch, else the first on main. Needs r.cache to
// be filled with its documents. A shown layer found in neither document clears the preview; the
// later candidates are not tried.
void update_preview(UiContext& ctx, BranchReviewUi& r, const BranchReview& review) {
    BranchReviewCache& cache = *r.cache;
    std::optional<NodeId> candidate = r.shown_layer;
    for (const BranchConflict& c : review.conflicts)
        if (!candidate && c.id) candidate = c.id;
    if (!candidate && !review.branch.layers.empty()) candidate = review.branch.layers.front().id;
    if (!candidate && !review.main.layers.empty()) candidate = review.main.layers.front().id;
    std::optional<NodeId> frame;
    // Main is asked first and the branch's document second, so a layer added on the branch, which
    // main doesn't have, still leads to its frame.
    if (candidate) frame = branch_top_frame(*cache.main, *candidate);
    if (candidate && !frame) frame = branch_top_frame(*cache.head, *candidate);
    if (!frame) {
        cache.preview.reset();
        return;
    }
    // The pictures are rendered once for each change of frame, not on every pass. Comparing the
    // frame alone is enough because a change of document replaces the whole cache, and the preview
    // goes with it.
    if (cache.preview && cache.preview->frame == *frame) return;
    BranchPreview p;
    p.frame = *frame;
    // Each side is marked with its own list of changes, while the conflicts are given to both.
    p.main = preview_side(ctx, *cache.main, *frame, review.main.layers, review.conflicts);
    p.branch = preview_side(ctx, *cache.head, *frame, review.branch.layers, review.conflicts);
    cache.preview = std::move(p);
}

// Counts by the review's conflicts, not by the size of the map, so a pick whose key matches no
// conflict doesn't lower the number. With conflicts a, b, c and picks for a and x, the result is
// 2.
std::size_t unpicked(const BranchReview& review, const std::map<std::string, bool>& picks) {
    std::size_t n = 0;
    for (const BranchConflict& c : review.conflicts) n += picks.contains(c.key) ? 0 : 1;
    return n;
}

void body(UiContext& ctx, const Tokens& t, BranchReviewUi& r, UiRect area, std::optional<ReviewAction>& action) {
    // The last 330 units are the column and the one before them is the dividing line. For an area
    // from 0 to 1000 the preview ends at 669, the line fills 669 to 670 and the column starts at
    // 670.
    const UiRect left{area.x0, area.y0, area.x1 - kColumnWidth - 1, area.y1};
    const BranchReviewCache& cache = *r.cache;
    const BranchReview* review = review_of(cache);
    const std::optional<BranchPreview>& p = cache.preview;
    // This test comes first because it covers a failed review and an empty preview. The cases
    // below may then read p, and know that at least one of its sides is there.
    if (!review || !p || (!p->main && !p->branch)) compare_message(ctx, t, left, ui_tr_text("No layer changes to show."));
    else if (!p->main) compare_message(ctx, t, left, ui_tr_text("This frame is new on the branch."));
    else if (!p->branch) compare_message(ctx, t, left, ui_tr_text("This frame isn't on the branch."));
    else
        snapshot_compare_view(ctx, t, left, *p->main, ui_tr_text("Main"), *p->branch, ui_tr_text("Branch"),
                              r.compare_mode == 1, r.split, r.hovered_layer);
    fill(UiRect{left.x1, area.y0, left.x1 + 1, area.y1}, t.border, 0);
    ImGui::SetCursorScreenPos(ImVec2(area.x1 - kColumnWidth, area.y0));
    if (ImGui::BeginChild("branch_review_column", ImVec2(kColumnWidth, std::max(1.0f, area.height())), false,
                          ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollbar)) {
        // A failed review puts its error text in the column. The other branch dereferences the
        // review, which relies on the cache holding either that text or a review.
        if (const auto* e = std::get_if<std::string>(&cache.review)) {
            ui_note_text(ctx, ui_tr_fmt("This branch can't be reviewed: {e}", {{"e", *e}}), t.danger, UiNoteMargins{});
        } else if (auto a = branch_review_list_view(ctx, t, *review, r.picks, r.shown_layer, r.hovered_layer)) {
            action = std::move(a);
        }
    }
    // Outside the if on purpose: the toolkit wants EndChild after each BeginChild, even one that
    // returned false.
    ImGui::EndChild();
}

// Draws the status at the left and the buttons from the right edge inwards. A click is reported
// through action and carried out by the caller once the dialog is done.
void status_bar(UiContext& ctx, const Tokens& t, const BranchReview& review, const BranchReviewUi& r, UiRect bar,
                std::optional<ReviewAction>& action) {
    painter()->AddLine(ImVec2(bar.x0, bar.y0 + 0.5f), ImVec2(bar.x1, bar.y0 + 0.5f), col(t.border), 1);
    const auto [status, danger] = branch_review_status(review, r.picks);
    const float cy = (bar.y0 + bar.y1) / 2;
    family_text_lc(ctx, "proportional", bar.x0 + 16, cy, status, 11, danger ? t.danger : t.text_secondary);
    // A reader hears what is left to choose before it merges.
    const float sw = dev_text_width(ctx, "proportional", status, 11);
    ui_a11y_status(ctx, ui_id("branch_review_status"), UiRect{bar.x0 + 16, cy - 8, bar.x0 + 16 + sw, cy + 8}, status,
                   {});
    const bool active = review.state == BranchState::active;
    // Merge and update both send the picks as resolutions, so both wait until each conflict has
    // one. Update also needs a change on main, in its layers or in the document itself, or there
    // would be nothing to bring over.
    const bool none_open = unpicked(review, r.picks) == 0;
    const bool main_changed = !review.main.layers.empty() || !review.main.document.empty();
    struct Button {
        std::string_view label;
        bool primary;
        bool enabled;
        std::string_view tip;
        ReviewAction::Kind kind;
    };
    // Listed from right to left, so the first entry stands at the window's right edge.
    const Button buttons[] = {
        {ui_tr_text("Merge into main"), true, active && none_open,
         ui_tr_text("Merge the branch into the main file (one undo step) and archive it"), ReviewAction::Kind::Merge},
        {ui_tr_text("Update from main"), false, active && none_open && main_changed,
         ui_tr_text("Bring the main file's changes into the branch"), ReviewAction::Kind::UpdateFromMain},
        {ui_tr_text("Close"), false, true, {}, ReviewAction::Kind::Close},
    };
    // The right edge of the next button. A label 76 wide makes a button of 100, and right then
    // moves by 108, which leaves a gap of 8.
    float right = bar.x1 - 16;
    for (const Button& b : buttons) {
        const float w = text_width(b.label, kTextSize) + 24;
        ImGui::SetCursorScreenPos(ImVec2(right - w, cy - 12));
        const UiResult res = ui_text_button(ctx, b.label, b.primary, b.enabled);
        if (!b.tip.empty()) ui_hover_text(res, b.tip);
        if (res.clicked && b.enabled) action = ReviewAction{b.kind, 0, {}, false};
        right -= w + 8;
    }
}

// Update and merge act on the file whose branch this is: its tab becomes the active one first.
bool main_tab_active(WindowFrame wf, std::uint64_t main_tab) {
    // False stops the caller before its command runs, either because the main file's tab is
    // closed, which is told in the status, or because the switch failed.
    UiState& ui = wf.app;
    const std::optional<std::size_t> index = tab_index_of(ui_engine(ui), main_tab);
    if (!index) {
        set_status(ui, std::string(ui_tr_text("The branch's main file isn't open")));
        return false;
    }
    if (wf.tab_id() == main_tab) return true;
    return shell_run_command(wf, "doc.switch", Json{{"index", *index}}).has_value();
}

}  // namespace

// Returns true when the window is to close. A command that fails returns false and leaves the
// picks as they were, so the user can try again without choosing anew.
bool branch_review_perform(WindowFrame wf, BranchReviewUi& r, const ReviewAction& action) {
    UiState& ui = wf.app;
    switch (action.kind) {
    case ReviewAction::Kind::ShowLayer: r.shown_layer = action.layer; return false;
    case ReviewAction::Kind::Pick: r.picks[action.key] = action.main; return false;
    case ReviewAction::Kind::UpdateFromMain:
        // The order matters: the && runs the update only after the main file's tab is the active
        // one.
        if (main_tab_active(wf, r.main_tab) &&
            shell_run_command(wf, "branch.updateFromMain", branch_review_args(r.branch_id, r.picks))) {
            set_status(ui, std::string(ui_tr_text("Branch updated from main")));
            // These picks went into the update that has just succeeded; the window stays open and
            // conflicts found from now on need fresh choices.
            r.picks.clear();
        }
        return false;
    case ReviewAction::Kind::Merge:
        if (!main_tab_active(wf, r.main_tab) ||
            !shell_run_command(wf, "branch.merge", branch_review_args(r.branch_id, r.picks)))
            return false;
        set_status(ui, std::string(ui_tr_text("Branch merged")));
        return true;
    case ReviewAction::Kind::Close: return true;
    }
    return false;
}

UiVec2 branch_review_window_size(UiVec2 screen) { return compare_window_size(screen); }

// Climbs from the layer until the parent is a page and returns the node just below it. For page P,
// frame F, group G and shape S, starting at S goes S, G, F and returns F; starting at F returns F
// itself. A missing node or a chain that ends without a page gives nullopt.
std::optional<NodeId> branch_top_frame(const Document& doc, NodeId id) {
    NodeId at = id;
    // The limit ends the climb should the parent links form a loop.
    for (int step = 0; step < 10000; ++step) {
        const Node* n = doc_node(doc, at);
        if (!n || !n->parent) return std::nullopt;
        const Node* parent = doc_node(doc, *n->parent);
        if (!parent) return std::nullopt;
        if (doc_is_page(*parent)) return at;
        at = *n->parent;
    }
    return std::nullopt;
}

std::pair<std::string, bool> branch_review_status(const BranchReview& review, const std::map<std::string, bool>& picks) {
    const std::size_t n = unpicked(review, picks);
    std::string text;
    // The state is tested before the conflicts, so a merged or archived branch is not described by
    // choices that can no longer be made.
    if (review.state != BranchState::active) text = ui_tr_text("This branch was merged or archived.");
    else if (n > 0) text = ui_tr_plural("{n} conflicts to resolve", n);
    else if (!review.conflicts.empty()) text = ui_tr_text("Every conflict has a choice.");
    else text = ui_tr_text("No conflicts.");
    return {std::move(text), n > 0};
}

// Builds the arguments shared by merge and update. Picks of k1 true and k2 false become
// resolutions {"k1": "main", "k2": "branch"}; no picks give an empty object.
Json branch_review_args(const std::string& branch_id, const std::map<std::string, bool>& picks) {
    Json resolutions = Json::object();
    for (const auto& [key, main] : picks) resolutions[key] = main ? "main" : "branch";
    return Json{{"id", branch_id}, {"resolutions", std::move(resolutions)}};
}

// Replaces a review that is already open, along with its picks. The new one has no cache, so the
// first show computes the review.
void branch_review_open_for(WindowFrame wf, std::string branch_id, std::uint64_t main_tab) {
    BranchReviewUi r;
    r.branch_id = std::move(branch_id);
    r.main_tab = main_tab;
    wf.win.versions->branch_review = std::move(r);
}

bool branch_review_open(WindowFrame wf, std::optional<std::string_view> branch) {
    UiState& ui = wf.app;
    std::optional<std::string> id;
    if (branch) id = std::string(*branch);
    auto found = file_find_branch(ui_engine(ui), wf.tab(), "branch.review", id);
    if (!found) return false;
    // The branch may belong to a tab other than the window's own, so the review is tied to the tab
    // that was found. Its id is kept rather than found->tab, which is a position.
    const DocTab& main = ui_engine(ui).tabs().at(found->tab);
    branch_review_open_for(wf, main.branches.at(found->record).id, main.id);
    return true;
}

void branch_review_close(WindowFrame wf) { wf.win.versions->branch_review.reset(); }

bool branch_review_is_open(WindowFrame wf) { return wf.win.versions->branch_review.has_value(); }

// Does nothing when no review is open. A second pick for the same key replaces the first.
void branch_review_pick(WindowFrame wf, std::string key, bool main) {
    if (auto& r = wf.win.versions->branch_review) r->picks[std::move(key)] = main;
}

// Null stands for no open review. Mode 1 is the overlay and any other value is reported as side by
// side.
Json branch_review_snapshot(const WindowUi& w) {
    const auto& r = w.versions->branch_review;
    if (!r) return Json(nullptr);
    return Json{{"id", r->branch_id},
                {"picks", branch_review_picks_json(r->picks)},
                {"mode", r->compare_mode == 1 ? "overlay" : "sideBySide"}};
}

Json branch_review_picks_json(const std::map<std::string, bool>& picks) {
    Json out = Json::object();
    for (const auto& [key, main] : picks) out[key] = main ? "main" : "branch";
    return out;
}

bool branch_review_close_on_escape(WindowFrame wf, UiContext& ctx) {
    // The order keeps Escape for others: the key is consumed only if a review is open to be closed
    // by it.
    if (!wf.win.versions->branch_review || !ui_consume_escape(ctx, ctx.current_window())) return false;
    wf.win.versions->branch_review.reset();
    return true;
}

// Draws one frame of the window. The state is moved out of its slot first and put back at the end,
// so each early return below closes the review, and branch_review_is_open answers false while this
// runs.
void show_branch_review(WindowFrame wf, UiContext& ctx) {
    UiState& ui = wf.app;
    std::optional<BranchReviewUi> taken = std::exchange(wf.win.versions->branch_review, std::nullopt);
    if (!taken) return;
    BranchReviewUi& r = *taken;
    // The branch and its main tab must still be there.
    const std::optional<std::size_t> ti = tab_index_of(ui_engine(ui), r.main_tab);
    if (!ti) return;
    const std::optional<std::size_t> bi = record_index_of(ui_engine(ui).tabs()[*ti], r.branch_id);
    if (!bi) return;
    auto docs = file_branch_review_docs(ui_engine(ui), *ti, *bi);
    if (!docs) return;
    // The review is computed again only when one of the three documents is another value.
    if (!r.cache || r.cache->base != docs->base || r.cache->head != docs->head || r.cache->main != docs->main) {
        // Built from nothing rather than updated, so that the old preview is dropped with the old
        // documents.
        BranchReviewCache cache;
        cache.base = docs->base;
        cache.head = docs->head;
        cache.main = docs->main;
        // A failure is cached like a result. The same three documents are therefore not reviewed
        // again in each frame just to fail again.
        auto review = file_branch_review(ui_engine(ui), *ti, *bi);
        if (review) cache.review = std::move(*review);
        else cache.review = cmd_error_fmt(review.error());
        // Picks outlive a change of document only where their conflict does: with picks a and b
        // and new conflicts b and c, b stays. A failed review drops them all. This has to come
        // before the move below, since kept points into the local cache.
        const BranchReview* kept = review_of(cache);
        std::erase_if(r.picks, [&](const auto& pick) {
            if (!kept) return true;
            return std::none_of(kept->conflicts.begin(), kept->conflicts.end(),
                                [&](const BranchConflict& c) { return c.key == pick.first; });
        });
        r.cache = std::move(cache);
    }
    if (const BranchReview* review = review_of(*r.cache)) update_preview(ctx, r, *review);

    const Tokens t = ui_tokens(ctx).value_or(ui_tokens_light());
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const UiVec2 size = branch_review_window_size({display.x, display.y});
    std::optional<ReviewAction> action;
    if (CentredDialog dialog(ctx, "branch_review_window", size, t.panel_bg, ui_tr_text("Review and merge")); dialog) {
        // Without vertical spacing the header, body and bar meet at the positions worked out
        // below. The matching pop must stay inside the dialog's scope.
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0));
        const ImVec2 p = ImGui::GetWindowPos();
        const BranchReview* review = review_of(*r.cache);
        bool open = true;
        compare_mode_view(ctx, t, ui_tr_text("Review and merge"), review ? std::string_view(review->name) : "",
                          r.compare_mode, open);
        // One action is kept for each frame and a later one overwrites it: first the header's
        // close, then the body, then the status bar.
        if (!open) action = ReviewAction{ReviewAction::Kind::Close, 0, {}, false};
        // The header takes 48 and the bottom 50. In a window 800 high the body runs from 48 to 750
        // and the status bar from 750 to 799.
        const UiRect area{p.x, p.y + 48, p.x + size.x, p.y + size.y - 50};
        body(ctx, t, r, area, action);
        if (review) status_bar(ctx, t, *review, r, UiRect{p.x, area.y1, p.x + size.x, area.y1 + kStatusHeight}, action);
        ImGui::PopStyleVar();
    }

    // Carried out after the dialog has ended, because a merge or update can change the documents
    // and tabs that the drawing above still reads.
    const bool closed = action && branch_review_perform(wf, r, *action);
    if (!closed) wf.win.versions->branch_review = std::move(r);
}

}  // namespace zelto::shell
