#pragma once
// Layers from a widget plugin's render tree: the layer made for each node, its properties, its image,
// and the redraw that replaces everything under the widget's frame.
#include <string_view>

#include "zelto/base/json.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/plugin/widget.hpp"

namespace zelto {

// The render command, which the errors of a render and of its redraw name.
inline constexpr std::string_view kWidgetRender = "widget.render";

// The properties `cmd_apply_props` gets for the node; the root also gets its size and loses strokes
// it doesn't name.
Json widget_layer_props(const WidgetNode& node, bool is_root);

// Makes the node's layer as the last child of `parent`, then its children's, in order, with the services
// of the engine it runs for.
[[nodiscard]] CmdStatus widget_build_layer(Document& doc, NodeId parent, const WidgetNode& node,
                                           const EngineServices& services);

// Replaces the frame's children with the render's layers and applies the root to the frame (its
// position stays). The frame must be this plugin's widget. A failure may leave layers half made.
[[nodiscard]] CmdStatus widget_redraw(Document& doc, NodeId frame, const WidgetRender& render,
                                      const EngineServices& services);

}  // namespace zelto
