/*
 * Runs a batch by passing its entries one after another to the engine and collecting their results
 * in the same order.
 */
#include "shared/batch_routines.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <fmt/format.h>
#include <system_error>
#include <variant>

#include "zelto/codec/json_write.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/routines/comment_frame.hpp"
#include "zelto/engine/tabs.hpp"

namespace zelto {

std::expected<std::vector<Json>, CmdError> cmd_batch_step(Engine& e, TabId tab, const std::vector<BatchEntry>& entries) {
    std::vector<Json> out;
    for (const auto& entry : entries) {
        auto r = e.execute(tab, entry.command, entry.params);
        // Steps that ran before the failing one are not undone here; only their collected results
        // are dropped.
        if (!r) return std::unexpected(r.error());
        out.push_back(std::move(*r));
    }
    return out;
}

}  // namespace zelto
