#pragma once
// The undo steps of a live session: for every key a local edit changed its value before and after,
// for every layer it created or deleted the Create that makes it again on each side, and the keys
// other people touched since (passed over by undo and redo). Steps follow the server's order.
#include <array>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/codec/change_codec.hpp"
#include "zelto/collab/collab_doc.hpp"
#include "zelto/collab/collab_error.hpp"
#include "zelto/collab/entry_key.hpp"

namespace zelto {

// What made a pending batch of a replica.
enum class BatchOrigin : std::uint8_t { edit = 0, undo = 1, redo = 2, follow_up = 3 };

using EntryKeySet = std::set<EntryKey, EntryKeyLess>;

// What one batch of another client touched. List kinds: style 0, comment 1, collection 2, variable 3.
struct TouchSummary {
    std::set<std::pair<NodeId, NodeProp>> props;
    std::set<NodeId> created;
    std::set<DocKey> doc_keys;
    EntryKeySet entries;
    std::set<std::uint8_t> lists_replaced;
    std::set<std::uint8_t> lists_touched;
};

struct StepInflight {
    EntryKeySet keys;       // what the undo or redo batch in flight writes
    TouchSummary touched;   // what others touched meanwhile
};

using ValueSlots = std::array<std::optional<Json>, 2>;  // before, after
using CreateSlots = std::array<std::optional<ChangeCreate>, 2>;
using StepValues = std::map<EntryKey, ValueSlots, EntryKeyLess>;
using StepNodes = std::map<NodeId, CreateSlots>;
// The record each Create of a step's `nodes` was made from, side by side with its slots.
using CreateSources = std::map<NodeId, std::array<NodeRef, 2>>;

struct HistoryStep {
    std::optional<StepInflight> inflight;
    std::string label;
    std::uint64_t id = 0;
    std::uint64_t batch_id = 0;  // the pending batch that last moved the step
    StepValues values;
    StepNodes nodes;
    // Kept by edits' rebases: a pending edit is rebased on every batch others send, and a layer it
    // created is the same or an equal record each time, so its Create moves over, not encoded again.
    CreateSources encoded_from;
    EntryKeySet conflict_keys;
    std::set<NodeId> conflict_nodes;
    bool confirmed = false;
    std::uint8_t side = 1;  // 1 while done, 0 while undone
};

struct StepEffect {
    StepValues values;
    StepNodes nodes;
    CreateSources encoded_from;
};

// Both absent, or both present and equal as JSON.
[[nodiscard]] bool collab_same_value(const std::optional<Json>& a, const std::optional<Json>& b);
// Set gives its layer key, SetDoc its document key, Put and Remove their entry; Create and Delete none.
[[nodiscard]] std::optional<EntryKey> collab_change_entry_key(const ChangeOp& change);
[[nodiscard]] TouchSummary collab_touch_summary(const std::vector<ChangeOp>& changes);
void collab_touch_merge(TouchSummary& into, const TouchSummary& more);

// `reuse`: a step whose Creates may be moved out when made from the same or an equal record under
// the same key (its `nodes` are to be replaced by the effect's).
[[nodiscard]] std::expected<StepEffect, CollabError> history_step_effect(const CollabDoc& before,
                                                                        const CollabDoc& after,
                                                                        const std::vector<ChangeOp>& changes,
                                                                        bool keep_equal,
                                                                        HistoryStep* reuse = nullptr);
[[nodiscard]] std::expected<HistoryStep, CollabError> history_step_new(std::uint64_t id, std::string label,
                                                                      std::uint64_t batch_id, const CollabDoc& before,
                                                                      const CollabDoc& after,
                                                                      const std::vector<ChangeOp>& changes);
// Another client's batch was sequenced: its keys become conflicts of a confirmed step at once, of a
// step with an undo or redo in flight except for the keys that batch writes, of an unconfirmed
// edit's step not at all (its rebase at confirmation takes the batch in).
void history_step_note_touches(HistoryStep& step, const TouchSummary& touched);
void history_step_mark_conflicts(HistoryStep& step, const TouchSummary& touched, const EntryKeySet& pass_over);
// The undo or redo batch in flight was lost with the connection.
void history_step_reset_inflight(HistoryStep& step);
// After a catch-up by snapshot: every key whose server value is not the step's current side conflicts.
[[nodiscard]] std::expected<void, CollabError> history_step_check_server(HistoryStep& step, const CollabDoc& server);
// The step now holds what the batch really replaced and wrote between `before` and `after`.
[[nodiscard]] std::expected<void, CollabError> history_step_rebase(HistoryStep& step, const CollabDoc& before,
                                                                  const CollabDoc& after,
                                                                  const std::vector<ChangeOp>& changes,
                                                                  BatchOrigin origin);

// ---- undo and redo changes
// The changes that bring the step's keys and layers to `side` in `store`, passing over conflicts;
// reads both, changes neither.
[[nodiscard]] std::expected<std::vector<ChangeOp>, CollabError> history_step_side_changes(const HistoryStep& step,
                                                                                         std::uint8_t side,
                                                                                         const CollabDoc& store);
// Applies one change at a time, again and again while a pass makes progress; returns the changes
// that applied, in the order they applied.
std::vector<ChangeOp> collab_apply_in_passes(CollabDoc& store, const std::vector<ChangeOp>& changes);
// The change applied strictly to a copy that replaces `store` only on success.
bool collab_try_apply(CollabDoc& store, const ChangeOp& change);

}  // namespace zelto
