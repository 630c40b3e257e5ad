#pragma once
// Undo and redo of whole document versions, gestures (a drag or typing as one step) and command
// batches (one step per changed tab, or everything rolled back).
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zelto/engine/engine.hpp"

namespace zelto {

// Records one change of the tab: an undo step when labelled, a session batch in a live session.
void engine_push_undo(Engine& e, std::uint64_t tab_id, std::optional<std::string> label, DocPtr before,
                      std::vector<NodeId> selection, NodeId page);
// True when a step was applied, false when there was nothing to apply.
[[nodiscard]] std::expected<bool, CmdError> engine_undo(Engine& e);
[[nodiscard]] std::expected<bool, CmdError> engine_redo(Engine& e);

[[nodiscard]] CmdStatus engine_gesture_begin(Engine& e, std::string name);
[[nodiscard]] CmdStatus engine_gesture_cancel(Engine& e);
[[nodiscard]] CmdStatus engine_gesture_end(Engine& e);

// (undo, redo) depths of the active tab; the session's own lists in a live session.
std::pair<std::size_t, std::size_t> engine_undo_depths(const Engine& e);
// Labels of the newest n undo steps, newest first.
std::vector<std::string> engine_undo_labels(const Engine& e, std::size_t n);

struct BatchCommand {
    std::string command;
    Json params = Json::object();
};

// Runs the commands in order; all succeed and each changed tab gets one step labelled `label`,
// or the first error is returned with every tab, the active index and the log as they were.
[[nodiscard]] std::expected<std::vector<Json>, CmdError> engine_batch_run(Engine& e, const std::string& label,
                                                            const std::vector<BatchCommand>& commands);

}  // namespace zelto
