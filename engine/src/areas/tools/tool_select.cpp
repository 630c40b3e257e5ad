// Choosing the active canvas tool; the tool state's door for the tools' own code, and the engine's named
// writes of it for the rest.
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tools/tool_choice.hpp"

#include "areas/tools/edit_modes.hpp"
#include "areas/tools/pointer/pointer_common.hpp"
#include "zelto/engine/text_edit.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/engine/tools/pick_colour.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/tools/tool_on_tab.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto {

namespace {

void reset_overlay(ToolState& t, Cursor cursor, bool builder_remove) {
    t.overlay = ToolOverlay{};
    t.overlay.cursor = cursor;
    t.overlay.builder_remove = builder_remove;
}

}  // namespace

ToolKind tool_active(const Engine& e) { return e.tools().active; }

void tool_select(Engine& e, DocTab* tab, ToolKind tool) {
    using namespace tool_kind;
    ToolState& t = engine_tools(e);
    if (const EditMode* m = tool_edit_mode_of_tool(t.active); m && tool != t.active && m->tool_finish)
        (void)m->tool_finish(e, tab);

    if (const EditMode* m = tab ? tool_edit_mode_on(*tab) : nullptr; tool > Hand && m && m->leave) {
        m->leave(e, *tab);  // its drag's gesture is cancelled with it
        reset_overlay(t, cursor_of(CursorKind::default_), false);
    }
    t.active = tool;

    // A drag that opened a gesture leaves it open on its tab; abandoning the drag without closing
    // it would merge the next edit into the abandoned step, so it is cancelled as Escape does.
    pointer_detail::drag_end_closing(e, tab, false);
    t.last_move.reset();

    reset_overlay(t, tool == Pen ? cursor_pen(false) : tool_cursor(tool), tool == ShapeBuilder && t.builder_remove);
    t.region_cache.reset();
    if (tool == ShapeBuilder && tab) {
        if (auto regions = tool_builder_regions(e, tab, tab->selection)) t.region_cache = *regions;
    }
    if (tab) {
        // Through the editing's own end, so its gesture closes with it.
        if (tool != Move && tool != Text) (void)text_edit_end(e, tab);
        ++tab->revision;
    }
}

ToolState& engine_tools(Engine& e) { return e.tools(ToolWiringKey{}); }

void Engine::set_label_areas(std::vector<LabelArea> areas) {
    ToolState& t = engine_tools(*this);
    t.label_areas = std::move(areas);
    ++t.label_areas_stamp;
}

void Engine::clear_vector_hover() {
    ToolOverlay& o = engine_tools(*this).overlay;
    o.vector_hover.reset();
    o.vector_hover_on.reset();
}

void Engine::clear_tool_guides() { engine_tools(*this).overlay.guides.clear(); }

void Engine::set_drop_preview(std::optional<NodeId> drop_target, std::optional<std::array<double, 4>> insert_line,
                              std::optional<NodeId> swap_target) {
    ToolOverlay& o = engine_tools(*this).overlay;
    o.drop_target = drop_target;
    o.insert_line = insert_line;
    o.swap_target = swap_target;
}

void Engine::remember_picked_color(const Color& colour) { tool_remember_color(engine_tools(*this).picked_colors, colour); }

void Engine::set_inspect(bool shown) { engine_tools(*this).inspect = shown; }

void engine_set_drop_preview(Engine& e, std::optional<NodeId> drop_target,
                             std::optional<std::array<double, 4>> insert_line, std::optional<NodeId> swap_target) {
    e.set_drop_preview(drop_target, insert_line, swap_target);
}
void engine_remember_picked_color(Engine& e, const Color& colour) { e.remember_picked_color(colour); }
void engine_set_inspect(Engine& e, bool shown) { e.set_inspect(shown); }

}  // namespace zelto
