/*
 * Turns pointer events into region picks. A press starts a drag, moves add the regions they cross,
 * and the release runs the merge or remove command on them, or selects a layer if the click met no
 * region. The drag and the overlay live in the engine's tool state and carry over from one event
 * to the next. The tab's revision goes up only when the highlighted regions or the shown mode
 * differ from before the event.
 */
#include "zelto/engine/tools/builder_pointer.hpp"

#include <algorithm>
#include <cmath>

#include "zelto/base/json.hpp"
#include "zelto/document/hit_test.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/tools/builder_regions.hpp"
#include "zelto/engine/tools/pick.hpp"
#include "zelto/engine/tab_selection.hpp"
#include "zelto/engine/tools/tool_on_tab.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto {
namespace {

// Longest step between two looked-up points of a sweep, in screen pixels, and most lookups per event.
constexpr double kSweepStep = 3;
constexpr std::size_t kSweepLookups = 500;
// A release closer than this (screen pixels) to the press is a click.
constexpr double kClickReach = 3;

std::vector<std::uint64_t> region_under(const std::shared_ptr<const BuilderRegions>& regions, double x, double y) {
    if (!regions) return {};
    if (auto index = tool_builder_region_at(*regions, x, y)) return {*index};
    return {};
}

// Looks up points along the segment from the drag's current point to `p`, adding regions met for the
// first time, in the order met. A segment whose length is not finite is not swept.
void sweep(const BuilderRegions& regions, drag::ShapeBuilderDrag& d, Point p, double z) {
    // Page distance times zoom gives screen pixels.
    const double screen = distance(p, d.current) * z;
    if (!std::isfinite(screen)) return;
    // A move of 10 pixels takes 4 steps of 2.5. A move of 3000 would need 1000 and is held to 500,
    // so its lookups lie 6 pixels apart. No movement still takes one step.
    const auto steps =
        static_cast<std::size_t>(std::clamp(std::ceil(screen / kSweepStep), 1.0, static_cast<double>(kSweepLookups)));
    const Point c = d.current;
    // Starts at 1 because the segment's start was looked up by the event before; the last step
    // lands on `p` itself.
    for (std::size_t k = 1; k <= steps; ++k) {
        const double f = static_cast<double>(k) / static_cast<double>(steps);
        const Point q{c.x + (p.x - c.x) * f, c.y + (p.y - c.y) * f};
        if (auto index = tool_builder_region_at(regions, q.x, q.y);
            index && std::find(d.regions.begin(), d.regions.end(), *index) == d.regions.end())
            d.regions.push_back(*index);
    }
    d.current = p;
}

CmdStatus click_select(Engine& e, DocTab* tab, const PointerEvent& ev, const std::vector<NodeId>& selection,
                       double z) {
    if (!tab) return {};
    const DocPtr doc = tab->document;
    // Two screen pixels of reach turned into page units: 0.5 at a zoom of 4.
    auto hit = tool_pick_layer_at(e, tab, *doc, tab->page, ev.x, ev.y, 2 / z);
    if (!hit) return {};
    const NodeId target = doc_click_target(*doc, *hit, selection, ev.command);
    std::vector<NodeId> next = selection;
    // Shift toggles the target in the selection; without it the target replaces the selection.
    if (ev.shift) {
        if (auto it = std::find(next.begin(), next.end(), target); it != next.end()) next.erase(it);
        else next.push_back(target);
    } else {
        next = {target};
    }
    engine_set_selection(*tab, std::move(next));
    return {};
}

}  // namespace


CmdStatus tool_builder_pointer(Engine& e, DocTab* tab, const PointerEvent& ev) {
    // A copy, because the command run on release sets a new selection on the tab.
    const std::vector<NodeId> selection = tab ? tab->selection : std::vector<NodeId>{};
    std::shared_ptr<const BuilderRegions> regions;
    // A failure to compute regions is not reported: `regions` stays null and a press still begins
    // a drag, so a click can select.
    if (tab)
        if (auto found = tool_builder_regions(e, tab, selection)) regions = *found;
    // Alt flips the stored mode: merge with Alt removes, remove with Alt merges.
    const bool remove = ev.alt != e.tools().builder_remove;
    // Keeps a zero or negative zoom from reaching the division in the click selection.
    const double z = std::max(ev.zoom, 1e-6);
    ToolOverlay& overlay = engine_tools(e).overlay;
    overlay.cursor = cursor_of(CursorKind::crosshair);
    const std::vector<std::uint64_t> shown_before = overlay.builder_regions;
    const bool remove_before = overlay.builder_remove;
    CmdStatus result;

    switch (ev.kind) {
    case PointerKind::Press: {
        drag::ShapeBuilderDrag d;
        d.regions = region_under(regions, ev.x, ev.y);
        d.start = d.current = {ev.x, ev.y};
        // Fixed at the press, so Alt pressed or let go during the drag does not change what the
        // release does.
        d.remove = remove;
        overlay.builder_regions = d.regions;
        overlay.builder_remove = remove;
        engine_tools(e).drag = std::move(d);
        break;
    }
    case PointerKind::Move: {
        auto* d = std::get_if<drag::ShapeBuilderDrag>(&engine_tools(e).drag);
        if (!d) return {};
        if (regions) sweep(*regions, *d, {ev.x, ev.y}, z);
        overlay.builder_regions = d->regions;
        overlay.builder_remove = d->remove;
        break;
    }
    case PointerKind::Hover:
        // During a drag the gathered regions stay highlighted; hovering must not replace them.
        if (const auto* d = std::get_if<drag::ShapeBuilderDrag>(&engine_tools(e).drag)) {
            overlay.builder_remove = d->remove;
        } else {
            overlay.builder_regions = region_under(regions, ev.x, ev.y);
            overlay.builder_remove = remove;
        }
        break;
    case PointerKind::Release:
    case PointerKind::DoubleClick: {
        // Taken out before the command runs, so the drag has ended even if the command fails. A
        // double click that finds no drag does nothing.
        DragState taken = drag_take(engine_tools(e).drag);
        auto* d = std::get_if<drag::ShapeBuilderDrag>(&taken);
        if (!d) return {};
        overlay.builder_regions.clear();
        if (!d->regions.empty()) {
            Json picked = Json::array();
            for (std::uint64_t i : d->regions) picked.push_back(Json(i));
            Json args = Json::object();
            // The indexes have meaning only for the region list of these ids, so both are passed
            // together.
            args["ids"] = node_ids_json(selection);
            args["regions"] = std::move(picked);
            const std::string_view id = d->remove ? "shapeBuilder.remove" : "shapeBuilder.merge";
            const std::optional<TabId> on = tab ? std::optional(tab->id) : std::nullopt;
            // No tab only while none is open: the command has no document to work on.
            CmdResult ran = on ? e.execute(*on, id, args) : CmdResult(std::unexpected(CmdError::no_document()));
            if (!ran) result = std::unexpected(ran.error());
            if (on) tab = e.tab_by_id(*on);  // the command may move the tab in the engine's list
        } else if (distance({ev.x, ev.y}, d->start) * z < kClickReach) {
            result = click_select(e, tab, ev, selection, z);
        }
        // With the drag over, the overlay goes back to the mode that the stored setting and Alt
        // give now.
        overlay.builder_remove = remove;
        break;
    }
    }

    if (overlay.builder_regions != shown_before || overlay.builder_remove != remove_before)
        if (tab) ++tab->revision;
    return result;
}

}  // namespace zelto
