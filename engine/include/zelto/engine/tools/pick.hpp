#pragma once
// What the pointer tools ask the document: the layer under the pointer, what a marquee started at a
// point is confined to, which layers a marquee rectangle selects, and clicks on plugin widgets.
// They honour the tab's outline view settings and its dev-mode focus frame.
#include <expected>
#include <optional>
#include <span>
#include <vector>

#include "zelto/curves/rect.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/hit_test.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/routines/outline_fn.hpp"
#include "zelto/engine/tab_id.hpp"

namespace zelto {

class Engine;
struct DocTab;

// The layer under a page point within the tolerance (page units), as the named tab shows the page:
// outline mode with its two options, the focus frame, the selection giving no boolean outline.
// Non-finite coordinates hit nothing.
std::optional<NodeId> tool_pick_layer_at(Engine& e, TabId tab, const Document& doc, NodeId page, double x, double y,
                                         double tolerance);
std::optional<NodeId> tool_pick_layer_at(Engine& e, const DocTab* tab, const Document& doc, NodeId page, double x,
                                         double y, double tolerance);

struct MarqueeScope {
    bool inside = false;  // the marquee only looks at the children of `id`
    NodeId id = 0;
    friend bool operator==(const MarqueeScope&, const MarqueeScope&) = default;
};

// What a marquee started at the page point is confined to: a top-level container it starts in, or
// the counting focus frame, on the tab given.
[[nodiscard]] std::expected<MarqueeScope, CmdError> tool_marquee_scope(const DocTab* tab, double x, double y);

// The selection a marquee rectangle (page units) makes with the given ids: their union with the hits,
// or with `toggle` their symmetric difference; given ids first, in their order, then new hits.
[[nodiscard]] std::expected<std::vector<NodeId>, CmdError> tool_marquee_select(const Engine& e, const DocTab* tab,
                                                                               const Rect& rect, MarqueeScope scope,
                                                                               bool deep, std::span<const NodeId> given,
                                                                               bool toggle);

}  // namespace zelto
