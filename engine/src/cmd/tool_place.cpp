// `tool.place`: what a click with the current shape or frame tool makes, centred on a point.
#include "tool.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/undo.hpp"

namespace zelto {

namespace {

struct ClickSize {
    double width = 0, height = 0;
};

// The size of the layer a click makes with the tool; none for tools that make no layer on a click.
std::optional<ClickSize> click_size(std::uint8_t kind) {
    switch (kind) {
        case 3: return ClickSize{100, 100};   // frame
        case 4: return ClickSize{400, 300};   // section
        case 5: return ClickSize{100, 100};   // slice
        case 6: return ClickSize{100, 100};   // rectangle
        case 7: return ClickSize{100, 0};     // line
        case 8: return ClickSize{100, 0};     // arrow
        case 9: return ClickSize{100, 100};   // ellipse
        case 10: return ClickSize{100, 100};  // polygon
        case 11: return ClickSize{100, 100};  // star
        default: return std::nullopt;
    }
}

[[nodiscard]] CmdStatus place_with_current_tool(Engine& e, Point centre) {
    auto size = click_size(e.tool.active);
    if (!size) return std::unexpected(CmdError::unavailable("tool.place", "choose a shape or frame tool first"));
    if (tool_state_busy(e.tool)) return std::unexpected(CmdError::unavailable("tool.place", "finish the drag first"));
    if (!e.active_tab()) return std::unexpected(CmdError::no_document());
    const CanvasTools* tools = view_canvas_tools();
    if (!tools || !tools->pointer)
        return std::unexpected(
            CmdError::unavailable("tool.place", "the canvas tools are not part of this build"));
    const Point press{centre.x - size->width / 2, centre.y - size->height / 2};
    PointerEvent ev;  // a click by command: no modifiers, no pressure
    ev.x = press.x;
    ev.y = press.y;
    ev.zoom = e.active_tab()->viewport.zoom;
    if (auto r = tools->pointer(e, ev); !r) return r;
    ev.kind = PointerKind::Release;
    if (auto r = tools->pointer(e, ev); !r) {
        e.tool.drag = DragState{};
        (void)engine_gesture_cancel(e);  // only fails without a document, which was checked above
        return r;
    }
    return {};
}

}  // namespace

CmdResult cmd_tool_place(Engine& e, const Json& args) {
    if (auto name = cmd_arg_str_opt(args, "tool")) {
        auto kind = tool_kind_from_name(*name);
        if (!kind) return std::unexpected(CmdError::invalid_params("tool.place", "unknown tool `" + *name + "`"));
        if (auto chosen = tool_choose(e, *kind); !chosen) return chosen;
    }
    auto x = cmd_arg_number_opt(args, "x");
    auto y = cmd_arg_number_opt(args, "y");
    Point centre;
    if (x && y)
        centre = {*x, *y};
    else if (const DocTab* tab = e.active_tab())
        centre = {tab->viewport.cx, tab->viewport.cy};
    if (auto placed = place_with_current_tool(e, centre); !placed) return std::unexpected(placed.error());
    Json ids = Json::array();
    for (NodeId id : engine_selection_ids(e)) ids.push_back(id);
    Json out = Json::object();
    out["ids"] = std::move(ids);
    return out;
}

}  // namespace zelto
