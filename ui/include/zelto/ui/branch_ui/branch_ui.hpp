#pragma once
// The branch review window (its cache of the three documents, the preview of the frame shown, the lists
// of changes and conflicts and the update and merge buttons) and the banner over a branch tab's canvas.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "zelto/base/json_fwd.hpp"
#include "zelto/codec/branch_review_codec.hpp"
#include "zelto/document/document.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/theme/tokens.hpp"

namespace zelto::shell {

struct WindowUi;
struct WindowFrame;
struct BranchReviewUi;

// Opens the review of a branch of the active file, found by its id (none: the active branch tab's);
// false, with nothing changed, when there is no such branch.
bool branch_review_open(WindowFrame wf, std::optional<std::string_view> branch);
// The same for a known branch and main tab (the banner knows both).
void branch_review_open_for(WindowFrame wf, std::string branch_id, std::uint64_t main_tab);
void branch_review_close(WindowFrame wf);
bool branch_review_is_open(WindowFrame wf);
// Records the side that wins a conflict: true main, false branch. Nothing while the window is closed.
void branch_review_pick(WindowFrame wf, std::string key, bool main);
// The picks as JSON: each conflict key with "main" or "branch".
Json branch_review_picks_json(const std::map<std::string, bool>& picks);
// {id, picks, mode} while the window's review is open, else null.
Json branch_review_snapshot(const WindowUi& w);

// One frame of the window (nothing while it is closed); called by the dialogs pass.
void show_branch_review(WindowFrame wf, UiContext& ctx);
// Escape without modifiers closes an open review; true when it did.
bool branch_review_close_on_escape(WindowFrame wf, UiContext& ctx);

// The window's size on a screen: 64 and 96 less, at most 1120 × 700 and at least 560 × 320.
UiVec2 branch_review_window_size(UiVec2 screen);
// The layer's top-level frame: the ancestor whose parent is a page (a page child is its own frame).
std::optional<NodeId> branch_top_frame(const Document& doc, NodeId id);

// What one frame of the window asks for.
struct ReviewAction {
    enum class Kind : std::uint8_t { ShowLayer, Pick, UpdateFromMain, Merge, Close };
    Kind kind = Kind::Close;
    NodeId layer = 0;
    std::string key;
    bool main = false;
    friend bool operator==(const ReviewAction&, const ReviewAction&) = default;
};

// Carries out a frame's action on the window's state: update and merge first make the branch's main tab
// the active one (refused in words when it is gone), so that no other file is ever merged. True when
// the window closes.
bool branch_review_perform(WindowFrame wf, BranchReviewUi& r, const ReviewAction& action);

// The lists of the review's right column: conflicts with their choices, then each side's changes.
// Writes the hovered layer (absent when no row is hovered) and gives the action chosen.
std::optional<ReviewAction> branch_review_list_view(UiContext& ctx, const Tokens& t, const BranchReview& review,
                                                    const std::map<std::string, bool>& picks,
                                                    std::optional<NodeId> shown, std::optional<NodeId>& hovered);
// The status line over the buttons: its text and whether it shows in the danger colour.
std::pair<std::string, bool> branch_review_status(const BranchReview& review, const std::map<std::string, bool>& picks);
// The arguments of update and merge: the branch id and every pick in key order.
Json branch_review_args(const std::string& branch_id, const std::map<std::string, bool>& picks);

// The banner over a branch tab's canvas; opens the review when its button is clicked.
void show_branch_banner(WindowFrame wf, UiContext& ctx, UiRect canvas);
// The banner's row: the name in quotes, whose file it is, and "Review and merge" (enabled while active).
bool branch_banner_body(UiContext& ctx, std::string_view name, UiColor text, UiColor secondary, bool active,
                        std::string_view file);

}  // namespace zelto::shell
