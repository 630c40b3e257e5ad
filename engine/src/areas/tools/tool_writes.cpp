// The tool state's door for the tools' own code, and the engine's named writes of it for the rest.
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tools/pick_colour.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto {

// The functions below reach the tool state through this one call, which supplies the key that
// Engine::tools takes.
ToolState& engine_tools(Engine& e) { return e.tools(ToolWiringKey{}); }

void Engine::set_label_areas(std::vector<LabelArea> areas) {
    ToolState& t = engine_tools(*this);
    t.label_areas = std::move(areas);
    // The stamp rises on every call, even when the new areas equal the old ones or the list is
    // empty.
    ++t.label_areas_stamp;
}

void Engine::clear_vector_hover() {
    ToolOverlay& o = engine_tools(*this).overlay;
    // Both hover fields are emptied together, so neither is left set without the other.
    o.vector_hover.reset();
    o.vector_hover_on.reset();
}

void Engine::clear_tool_guides() { engine_tools(*this).overlay.guides.clear(); }

void Engine::set_drop_preview(std::optional<NodeId> drop_target, std::optional<std::array<double, 4>> insert_line,
                              std::optional<NodeId> swap_target) {
    // All three parts are overwritten on each call: an empty argument clears its part, so three
    // empty arguments clear the whole preview.
    ToolOverlay& o = engine_tools(*this).overlay;
    o.drop_target = drop_target;
    o.insert_line = insert_line;
    o.swap_target = swap_target;
}

void Engine::remember_picked_color(const Color& colour) { tool_remember_color(engine_tools(*this).picked_colors, colour); }

void Engine::set_inspect(bool shown) { engine_tools(*this).inspect = shown; }

}  // namespace zelto
