/*
 * Builds a JSON object of the interface's state by filling in the keys one after another from
 * ui.window, ui itself and the engine. The local helpers turn enumerators, rectangles and render
 * stats into JSON, and home_snapshot_keys adds its own keys to the same object at the end.
 */
#include "zelto/ui/shell_snapshot.hpp"

#include <cmath>

#include "zelto/engine/tools/tool_choice.hpp"
#include "zelto/ui/home.hpp"

namespace zelto::shell {
namespace {

// Matched against a single byte of the cursor code, so it must fit in one.
constexpr std::uint64_t kNoCursor = 254;

const char* right_tab_name(RightTab t) {
    switch (t) {
        case RightTab::Prototype: return "Prototype";
        case RightTab::Inspect: return "Inspect";
        case RightTab::Design: break;
    }
    return "Design";
}

// Total over the byte: whatever is not 1, 2 or 3 counts as the toolbar.
const char* region_name(std::uint8_t region) {
    switch (region) {
        case 1: return "layers";
        case 2: return "canvas";
        case 3: return "properties";
        default: return "toolbar";
    }
}

// The last render the worker answered with: full, partial (with the pixels drawn again) or reused.
Json render_work_json(const std::optional<RenderStats>& stats) {
    // No stats is written as null, so a reader must allow for that before looking at "kind".
    if (!stats) return nullptr;
    switch (stats->work.kind) {
        case RenderWorkKind::reused: return Json{{"kind", "reused"}};
        case RenderWorkKind::partial: return Json{{"kind", "partial"}, {"pixels", stats->work.redrawn}};
        case RenderWorkKind::full: break;
    }
    // Reached for full and for a kind the switch does not know.
    return Json{{"kind", "full"}};
}

Json rect_json(const UiRect& r) {
    return Json::array({snapshot_number(r.x0), snapshot_number(r.y0), snapshot_number(r.x1), snapshot_number(r.y1)});
}

}  // namespace

// NaN and infinities cannot be written as JSON numbers, so they turn into null.
Json snapshot_number(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

Json ui_state_snapshot(const UiState& ui) {
    const WindowUi& w = ui.window;
    Json out = Json::object();
    out["rightTab"] = right_tab_name(w.right_tab);
    out["dark"] = ui.dark;
    out["focus"] = Json{{"region", region_name(w.focused_region)}, {"keyboard", w.keyboard_focus}};
    out["frameMs"] = snapshot_number(w.frame_ms);
    out["renderMs"] = snapshot_number(w.render_ms);
    out["framesDrawn"] = ui.frames_drawn;
    out["canvas"] = Json{{"rect", rect_json(w.canvas_rect)}, {"renderWork", render_work_json(w.canvas.stats)}};
    out["tool"] = tool_snapshot(ui.engine);
    const std::uint64_t cursor = w.canvas.cursor_code;
    // Masking drops the higher bits for the test only; the name is looked up from the full code.
    out["cursor"] = (cursor & 0xFF) == kNoCursor ? Json(nullptr) : Json(canvas_cursor_name(cursor));
    out["panels"] = Json{{"left", snapshot_number(w.panel_widths[0])},
                         {"right", snapshot_number(w.panel_widths[1])},
                         {"leftCollapsed", w.left_collapsed}};
    out["status"] = engine_status_json(ui.engine);
    // The error and the toast are both read from the window here, and each is null when unset.
    out["lastError"] = w.last_error ? Json(*w.last_error) : Json(nullptr);
    out["toast"] = w.status ? Json(w.status->text) : Json(nullptr);
    home_snapshot_keys(ui, out);
    return out;
}

}  // namespace zelto::shell
