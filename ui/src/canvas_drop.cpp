/*
 * Queues dropped file paths per window and later imports them. canvas_drop_push appends raw path
 * bytes to a list in the context's store; canvas_import_dropped_files empties the current window's
 * list and runs file.import for each usable path.
 */
#include "zelto/ui/canvas_drop.hpp"

#include "zelto/base/path_text.hpp"
#include "zelto/ui/canvas_overlay_map.hpp"
#include "zelto/ui/shell_runner.hpp"
#include "zelto/ui/shell_state.hpp"

namespace zelto::shell {

namespace {
UiId drops_id(std::uint32_t window) { return ui_id("canvas_drops", window); }
}  // namespace

void canvas_drop_push(UiContext& ctx, std::uint32_t window, std::string path_bytes) {
    ctx.store().get_or_create<std::vector<std::string>>(drops_id(window)).push_back(std::move(path_bytes));
}

std::vector<std::string> canvas_drops_take(UiContext& ctx, std::uint32_t window) {
    std::vector<std::string> out;
    // Swapping leaves the stored queue empty, so a path is handed out once.
    if (auto* q = ctx.store().find<std::vector<std::string>>(drops_id(window))) out.swap(*q);
    return out;
}

void canvas_import_dropped_files(UiState& ui, UiContext& ctx, UiRect canvas) {
    const std::vector<std::string> drops = canvas_drops_take(ctx, ctx.current_window());
    if (drops.empty()) return;
    const auto map = canvas_map_of(ui);
    const std::optional<UiVec2> pointer = ctx.current().pointer;
    // With no pointer the files land at the canvas centre: (400, 300) for one spanning 0 to 800 by
    // 0 to 600.
    const UiVec2 at = pointer.value_or(UiVec2{(canvas.x0 + canvas.x1) / 2, (canvas.y0 + canvas.y1) / 2});
    for (const std::string& bytes : drops) {
        auto path = path_bytes_to_utf8(bytes);
        if (!path) {
            // A path that cannot be converted is reported and skipped; the rest still go ahead.
            set_status(ui, path.error());
            continue;
        }
        Json args = Json::object();
        args["path"] = *path;
        if (map) {  // without a document the import itself says what is missing
            const Point page = map->to_page(at.x, at.y);
            args["x"] = page.x;
            args["y"] = page.y;
        }
        (void)shell_run_command(ui, "file.import", args);
    }
}

}  // namespace zelto::shell
