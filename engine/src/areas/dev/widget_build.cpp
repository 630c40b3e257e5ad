/*
 * Turns a plugin's render tree into layers under its widget's frame. A redraw removes the frame's
 * old children, applies the root's properties to the frame itself, then builds the rest of the
 * tree, each parent before its children. A layer is made on its own, given its picture if it has
 * one, inserted, and only then given its properties, since those are applied by id to a node in
 * the document. The first failure ends the work and is returned; changes made up to then are not
 * undone here.
 */
#include "areas/dev/widget_build.hpp"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/cmd_error_doc.hpp"
#include "zelto/base/ascii.hpp"
#include "zelto/document/text_plain.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/image_store.hpp"
#include "zelto/engine/props/apply_props.hpp"
#include "zelto/engine/routines/widget_keys.hpp"

namespace zelto {

namespace {

constexpr std::size_t kImageMaxBytes = 1'048'576;
constexpr std::uint32_t kImageMaxSide = 4096;

CmdError bad(std::string text) { return CmdError::invalid_params(std::string(kWidgetRender), std::move(text)); }

// JSON has no way to write infinity or NaN, so such a value is passed on as null.
Json number(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

const char* align_word(WidgetAlign a) {
    switch (a) {
        case WidgetAlign::min: return "min";
        case WidgetAlign::center: return "center";
        case WidgetAlign::max: return "max";
    }
    return "min";
}

// No colour gives an empty list, not null; as `fills` it means a layer without a fill.
Json paints(const std::optional<std::string>& colour) {
    Json out = Json::array();
    if (colour) out.push_back(*colour);
    return out;
}

struct Made {
    NodeKind kind;
    const char* default_name;
};

// An image becomes a plain rectangle whose picture arrives later as a fill, so later steps have to
// look at the node's type, not the layer's kind, to tell the two apart.
Made kind_of(const WidgetNode& node) {
    switch (node.type) {
        case WidgetKind::frame: return {FrameKind{}, "Frame"};
        case WidgetKind::text: return {doc_text_data_plain(node.text), "Text"};
        case WidgetKind::rectangle: return {RectangleKind{}, "Rectangle"};
        case WidgetKind::ellipse: return {EllipseKind{}, "Ellipse"};
        case WidgetKind::image: return {RectangleKind{}, "Image"};
    }
    return {FrameKind{}, "Frame"};
}

// Decodes, checks and stores an image node's bytes; the layer then takes its size where the node
// gives none, and the image as its only fill.
CmdStatus place_image(Document& doc, Node& layer, const WidgetNode& node) {
    auto bytes = image_base64_decode(ascii_trim(node.data));
    if (!bytes) return std::unexpected(bad(fmt::format("an image's `data`: {}", bytes.error())));
    // Before any decoder sees them.
    if (bytes->size() > kImageMaxBytes) return std::unexpected(bad(fmt::format("an image is larger than {} KB", 1024)));
    // The pixel size is known only once this has read the image, so the limit on the sides comes
    // after it and the one on bytes before.
    auto stored = file_store_image(doc, std::move(*bytes));
    if (!stored) return std::unexpected(bad(format_error_display(stored.error())));
    if (stored->width > kImageMaxSide || stored->height > kImageMaxSide)
        return std::unexpected(bad(fmt::format("an image is larger than {} pixels on a side", kImageMaxSide)));
    // The sides are filled in separately and nothing is scaled to keep the ratio: a 2 by 3 picture
    // with only a width of 50 gives a layer of 50 by 3.
    if (!node.width) layer.width = stored->width;
    if (!node.height) layer.height = stored->height;
    ImagePaint image;
    image.image = stored->key;
    Paint paint;
    paint.kind = std::move(image);
    layer.fills_mut() = {std::move(paint)};
    return {};
}

}  // namespace

Json widget_layer_props(const WidgetNode& node, bool is_root) {
    Json p = Json::object();
    const bool text = node.type == WidgetKind::text;
    const bool frame = node.type == WidgetKind::frame;
    if (text) {
        // Without a colour the key is left out altogether, so the text keeps the fill it was made
        // with.
        if (node.color) p["fills"] = paints(node.color);
        p["fontSize"] = number(node.size.value_or(14));
        if (node.bold) p["fontStyle"] = "Bold";
        // A given width is kept and only the height follows the text; without one, both sides do.
        p["textAutoResize"] = node.width ? "height" : "widthAndHeight";
    }
    if (frame || node.type == WidgetKind::rectangle || node.type == WidgetKind::ellipse) p["fills"] = paints(node.fill);
    if (node.stroke) {
        // The weight is read in this branch alone, so a weight without a stroke has no effect.
        p["strokes"] = paints(node.stroke);
        p["strokeWeight"] = number(node.stroke_weight.value_or(1));
    } else if (is_root) {
        // The widget's frame outlives its redraws, so a stroke from an earlier one has to be
        // cleared outright. Other layers are made new each time.
        p["strokes"] = Json::array();
    }
    if (frame || node.type == WidgetKind::rectangle || node.type == WidgetKind::image)
        p["cornerRadius"] = number(node.radius.value_or(0));
    p["opacity"] = number(node.opacity.value_or(1));
    if (frame) {
        if (!node.layout) {
            p["layout"] = nullptr;
        } else {
            p["layout"] = *node.layout == WidgetLayout::horizontal ? "horizontal" : "vertical";
            p["gap"] = number(node.gap.value_or(0));
            p["padding"] = number(node.padding.value_or(0));
            p["crossAlign"] = align_word(node.align.value_or(WidgetAlign::center));
            p["mainAlign"] = align_word(node.justify.value_or(WidgetAlign::min));
            // Each axis is judged by itself: a node with height 30 and no width hugs its content
            // across and stays fixed down.
            p["sizingH"] = node.width ? "fixed" : "hug";
            p["sizingV"] = node.height ? "fixed" : "hug";
        }
    }
    // Other nodes get their size when their layer is made, but the root's frame exists already and
    // has to be given it here.
    if (is_root) {
        if (node.width) p["width"] = number(*node.width);
        if (node.height) p["height"] = number(*node.height);
    }
    return p;
}

CmdStatus widget_build_layer(Document& doc, NodeId parent, const WidgetNode& node, const EngineServices& services) {
    Made made = kind_of(node);
    std::string name = node.name.empty() ? std::string(made.default_name) : node.name;
    auto id = doc_alloc_node_id(doc);
    if (!id) return std::unexpected(cmd_error_from_doc(id.error()));
    Node layer = doc_node_new_owned(*id, std::move(made.kind), std::move(name), node.width.value_or(100),
                                    node.height.value_or(100));
    layer.transform = Affine::translate(node.x.value_or(0), node.y.value_or(0));
    // An empty target isn't stored, so `widget_targets` won't offer the layer for a click.
    if (!node.target.empty()) layer.plugin_data_mut()[kWidgetTargetKey] = node.target;
    // Done before the insert, so a refused picture leaves no layer of its own behind.
    if (node.type == WidgetKind::image)
        if (auto placed = place_image(doc, layer, node); !placed) return placed;
    auto inserted = doc_insert_node(doc, std::move(layer), parent);
    if (!inserted) return std::unexpected(cmd_error_from_doc(inserted.error()));
    if (auto applied = cmd_apply_props(kWidgetRender, doc, *id, widget_layer_props(node, false), services); !applied) return applied;
    for (const WidgetNode& child : node.children)
        if (auto built = widget_build_layer(doc, *id, child, services); !built) return built;
    return {};
}

CmdStatus widget_redraw(Document& doc, NodeId frame, const WidgetRender& render, const EngineServices& services) {
    const Node* current = doc_node(doc, frame);
    if (!current) return std::unexpected(CmdError::no_such_node(frame));
    // A copy, because each removal changes the frame's own list of children while the loop is
    // walking it.
    const std::vector<NodeId> old = current->children;
    for (NodeId child : old)
        if (auto removed = doc_remove_node(doc, child); !removed) return std::unexpected(cmd_error_from_doc(removed.error()));
    if (auto applied = cmd_apply_props(kWidgetRender, doc, frame, widget_layer_props(render.root, true), services); !applied)
        return applied;
    // Looked up again: `current` dates from before the removals and the property changes and may
    // no longer be valid.
    Node* n = doc_node_mut_opt(doc, frame);
    if (!n) return std::unexpected(CmdError::no_such_node(frame));
    n->locked = false;
    if (!render.root.name.empty()) n->name = render.root.name;
    // A render without state leaves the stored text alone, so a plugin that wants its state
    // emptied has to send an empty object.
    if (render.state) n->plugin_data_mut()[kWidgetStateKey] = render.state->get().dump();
    for (const WidgetNode& child : render.root.children)
        if (auto built = widget_build_layer(doc, frame, child, services); !built) return built;
    return {};
}

}  // namespace zelto
