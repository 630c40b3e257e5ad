// The vector area: vector layers from path data or points.
#include "vector.hpp"
#include "vector_ops.hpp"

#include <iterator>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/engine/catalogue.hpp"
#include "core/run_row.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// Holds the layer-level vector commands and joins them with the edit mode rows into one catalogue.
// Creating a vector is a thin wrapper that forwards to the node.create row, while the other
// handlers listed are defined elsewhere. The combined table is built once, on the first call, and
// then handed out as a view.
[[nodiscard]] CmdResult cmd_vector_create(const CmdCtx& ctx, const Json& args) {
    Json typed = args;
    // Overwrites any type the caller passed. Arguments that aren't an object go on unchanged, so
    // node.create is the one to answer for them.
    if (typed.is_object()) typed["type"] = "vector";
    return engine_run_row(ctx, "node.create", typed);
}

}  // namespace

std::span<const CommandSpec> vector_rows() {
    static const CommandSpec kLayerRows[] = {
        {"vector.create", "Vector", "{path (SVG path data) | points [[x,y],..], closed?, x?, y?, parent?, index?, name?, props?, select? (default "
         "true)}",
         cmd_vector_create, true, {}, 1100},
        {"vector.flatten", "Flatten", "{ids?}", cmd_vector_flatten, true, {}, 5160},
        {"vector.outlineStroke", "Outline stroke", "{ids?}", cmd_vector_outline_stroke, true, {}, 5170},
        {"vector.reverse", "Reverse path direction", "{ids?}", cmd_vector_reverse, true, {.needs_document = false}, 5240},
        {"vector.simplify", "Simplify vector", "{ids?, tolerance?}", cmd_vector_simplify, true, {.needs_document = false}, 5250},
        {"vector.offset", "Offset path", "{ids?, offset}", cmd_vector_offset, true, {.needs_document = false}, 5260},
        {"vector.join", "Join selection", "{ids?} (in vector edit mode: joins the selected points)", cmd_vector_join, true, {.needs_document = false}, 5270},
        {"vector.smoothJoin", "Smooth join selection",
         "{ids?} (in vector edit mode: joins the selected points smoothly)", cmd_vector_smooth_join, true, {.needs_document = false}, 5280},
    };
    // The lambda runs only on the first call. It copies both tables, layer rows first, because a
    // span needs them side by side in memory.
    static const std::vector<CommandSpec> kRows = [] {
        std::vector<CommandSpec> rows(std::begin(kLayerRows), std::end(kLayerRows));
        const std::span<const CommandSpec> edit = vector_edit_rows();
        rows.insert(rows.end(), edit.begin(), edit.end());
        return rows;
    }();
    // The span points into the static vector, so it stays valid after the return.
    return kRows;
}

}  // namespace zelto
