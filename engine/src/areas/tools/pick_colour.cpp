/*
 * Reads the colour under the pointer by rendering one pixel of the page, then gives it to the
 * selection, remembers it and returns to the Move tool. With nothing selected the colour is only
 * remembered and announced.
 */
#include "zelto/engine/tools/pick_colour.hpp"

#include <algorithm>
#include <cmath>

#include "zelto/base/json.hpp"
#include "zelto/document/color.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/tools/tool_choice.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/render/render.hpp"
#include "zelto/engine/tools/tool_on_tab.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto {

CmdStatus tool_pick_color(Engine& e, DocTab* tab, const PointerEvent& ev) {
    if (!tab) return std::unexpected(CmdError::no_document());
    // A point that is not finite has no pixel under it: nothing is picked.
    if (!std::isfinite(ev.x) || !std::isfinite(ev.y)) return {};
    // Rendering at the pointer's zoom samples what is drawn at that size; the floor of 0.01 keeps
    // a zero, negative or non-finite zoom from reaching the renderer.
    const double scale = std::isfinite(ev.zoom) ? std::max(ev.zoom, 0.01) : 0.01;
    const RenderTarget target{ev.x, ev.y, scale, 1, 1};
    const auto pixel = render_parallel_bands(*tab->document, tab->page, target, RenderOptions{});
    if (!pixel) return {};
    const Bytes rgba = render_pixmap_to_rgba(*pixel);
    if (rgba.size() < 3) return {};
    const Color colour{static_cast<float>(rgba[0]) / 255.0f, static_cast<float>(rgba[1]) / 255.0f,
                       static_cast<float>(rgba[2]) / 255.0f, 1.0f};

    if (!tab->selection.empty()) {
        Json props = Json::object();
        props["fill"] = doc_color_hex(colour);
        Json args = Json::object();
        args["ids"] = node_ids_json(tab->selection);
        args["props"] = std::move(props);
        const TabId on = tab->id;  // the command may move the tab in the engine's list
        if (auto set = e.execute(on, "node.set", args); !set) return std::unexpected(set.error());
        tab = e.tab_by_id(on);
    }

    // A failed `node.set` has already returned, so its colour is not remembered and the tool stays
    // as it was.
    tool_remember_color(engine_tools(e).picked_colors, colour);
    e.notify("Picked #" + doc_color_hex6(colour));
    tool_select(e, tab, tool_kind::Move);
    return {};
}

void tool_remember_color(std::vector<Color>& recent, const Color& colour) {
    // Removing the colour first keeps the list free of repeats: picking C with A, B, C stored
    // gives C, A, B. Pass a colour held outside `recent`, because the erase moves its entries.
    std::erase(recent, colour);
    recent.insert(recent.begin(), colour);
    if (recent.size() > kPickedColorsMax) recent.resize(kPickedColorsMax);
}

}  // namespace zelto
