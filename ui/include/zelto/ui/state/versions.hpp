#pragma once
// What the version history panel and the branch review window keep between frames, per window (held by
// `WindowUi`, read and written only by those two and the actions that open them).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>

#include "zelto/codec/branch_review_codec.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/compare/compare.hpp"

namespace zelto::shell {

// The one inline form of the version history: a new version (no version id, not a branch), a new
// branch, or the rename of a saved version.
struct VersionForm {
    std::string name;
    std::string description;  // not used by a branch form
    std::optional<std::string> version_id;
    bool is_branch = false;
    bool focus_pending = true;  // the name field takes the keyboard on the next frame that draws it
    friend bool operator==(const VersionForm&, const VersionForm&) = default;
};

VersionForm version_form_new(std::optional<std::string> version_id, std::string name, std::string description);
VersionForm version_form_branch();

// Opens the panel on the left panel's File tab (shown if collapsed); with `form`, that form replaces any
// other and a pending deletion is dropped.
void version_history_show(WindowFrame wf, std::optional<VersionForm> form);

// The frame the review shows, as each side has it (missing: the frame is not in that version), with
// the side's changed layers marked.
struct BranchPreview {
    std::optional<SnapshotImage> main;
    std::optional<SnapshotImage> branch;
    NodeId frame = 0;
};

// What the review window computed for three document states (compared by identity).
struct BranchReviewCache {
    std::optional<BranchPreview> preview;
    std::variant<BranchReview, std::string> review;  // the review, or why it failed
    std::shared_ptr<const Document> base, head, main;
};

struct BranchReviewUi {
    std::optional<NodeId> shown_layer;
    std::optional<NodeId> hovered_layer;
    std::optional<BranchReviewCache> cache;
    std::string branch_id;
    std::uint64_t main_tab = 0;
    std::map<std::string, bool> picks;  // conflict key -> main (true) or branch (false)
    float split = 0.5f;
    std::uint8_t compare_mode = 0;  // 0 side by side, 1 overlay
};

struct VersionsUi {
    bool version_history_open = false;  // the left panel shows the version history
    std::optional<VersionForm> version_form;
    std::optional<std::string> version_delete_pending;
    std::set<std::string> version_unfolded_runs;
    std::optional<BranchReviewUi> branch_review;
};

}  // namespace zelto::shell
