/*
 * Turns the JSON of a control request into pointer events and feeds them to a tab's tools. The
 * injecting function finds the start point, in page units or converted from screen units with the
 * tab's viewport, then has the whole list of events built before the first is delivered. A
 * malformed request therefore fails without touching the engine. The events then run in order, and
 * the reply tells the selection and active tool they left behind.
 */
#include "zelto/engine/control_pointer.hpp"
#include "zelto/engine/engine.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/tools/pointer.hpp"
#include "zelto/engine/tools/tool_state.hpp"

namespace zelto {

namespace {

// The pointer leads into `params`, so it is good only while that value lives unchanged. Params
// that aren't an object read as having no members.
const Json* member(const Json& params, const char* key) {
    if (!params.is_object()) return nullptr;
    auto it = params.find(key);
    return it == params.end() ? nullptr : &*it;
}

std::optional<double> number(const Json& params, const char* key) {
    const Json* v = member(params, key);
    if (!v || !v->is_number()) return std::nullopt;
    return v->get<double>();
}

// Only a JSON `true` sets a flag; 1 or "true" count as false.
bool flag(const Json& params, const char* key) {
    const Json* v = member(params, key);
    return v && v->is_boolean() && v->get<bool>();
}

// A finite pressure clamped to 0..1; anything else is absent.
std::optional<float> pressure(const Json& params, const char* key) {
    auto v = number(params, key);
    // NaN and infinity are ruled out before the clamp, which then turns 1.7 into 1 and -0.2 into
    // 0.
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return static_cast<float>(std::min(std::max(*v, 0.0), 1.0));
}

}  // namespace

PointerEvent control_pointer_event(PointerKind kind, double x, double y, const Json& params, double zoom) {
    PointerEvent ev;
    ev.pressure = pressure(params, "pressure");
    ev.x = x;
    ev.y = y;
    // Screen positions here are page positions times the zoom, without the viewport's offset: x 10
    // at zoom 2 gives 20.
    ev.screen_x = x * zoom;
    ev.screen_y = y * zoom;
    ev.zoom = zoom;
    ev.shift = flag(params, "shift");
    ev.alt = flag(params, "alt");
    ev.command = flag(params, "cmd");
    ev.ctrl = flag(params, "ctrl");
    ev.kind = kind;
    return ev;
}

std::expected<std::vector<PointerEvent>, std::string> control_pointer_events(const Json& params, Point at, double zoom) {
    const Json* kind_value = member(params, "kind");
    // A missing `kind`, or one that isn't text, means a click; unknown text is refused at the end
    // of the chain.
    const std::string kind = kind_value && kind_value->is_string() ? kind_value->get<std::string>() : "click";
    std::vector<PointerEvent> events;
    auto add = [&](PointerKind k, Point p) { events.push_back(control_pointer_event(k, p.x, p.y, params, zoom)); };
    if (kind == "down") add(PointerKind::Press, at);
    else if (kind == "up") add(PointerKind::Release, at);
    else if (kind == "move") add(PointerKind::Move, at);
    else if (kind == "hover") add(PointerKind::Hover, at);
    else if (kind == "double") add(PointerKind::DoubleClick, at);
    else if (kind == "click") {
        add(PointerKind::Press, at);
        add(PointerKind::Release, at);
    } else if (kind == "drag") {
        const Json* to = member(params, "to");
        if (!to || !to->is_array()) return std::unexpected("drag needs `to: [x, y]`");
        // Elements after the first two are ignored.
        if (to->size() < 2 || !(*to)[0].is_number() || !(*to)[1].is_number()) return std::unexpected("bad `to`");
        const Point end{(*to)[0].get<double>(), (*to)[1].get<double>()};
        // Eight moves unless `steps` is a whole number at or above 0, held to 1..200: 0 gives 1
        // and 500 gives 200, while -3 or 2.5 leaves 8. The lower bound also keeps the division by
        // `steps` below from dividing by zero.
        std::uint64_t steps = 8;
        if (const Json* s = member(params, "steps")) {
            if (s->is_number_unsigned())
                steps = std::clamp<std::uint64_t>(s->get<std::uint64_t>(), 1, 200);
            else if (s->is_number_integer() && s->get<std::int64_t>() >= 0)
                steps = std::clamp<std::uint64_t>(static_cast<std::uint64_t>(s->get<std::int64_t>()), 1, 200);
        }
        const std::optional<float> p0 = pressure(params, "pressure");
        // Without a usable `pressureTo` the pressure stays at its starting value for the whole
        // drag.
        const std::optional<float> p1 = pressure(params, "pressureTo") ? pressure(params, "pressureTo") : p0;
        add(PointerKind::Press, at);
        for (std::uint64_t i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(static_cast<double>(i) / static_cast<double>(steps));
            // The last move takes `end` itself, so rounding in `t` can't leave it short of the
            // target. From x 0 to 100 in 4 steps the moves land on 25, 50, 75 and 100; a pressure
            // from 0.2 to 0.6 goes 0.3, 0.4, 0.5, 0.6.
            const Point p = i == steps ? end : at + (end - at) * static_cast<double>(t);
            add(PointerKind::Move, p);
            if (p0) events.back().pressure = *p0 + (p1.value_or(*p0) - *p0) * t;
            else events.back().pressure.reset();
        }
        add(PointerKind::Release, end);
        // `add` gave the release the starting pressure; it has to carry the final one.
        events.back().pressure = p1;
    } else {
        return std::unexpected(fmt::format("unknown pointer kind `{}`", kind));
    }
    return events;
}

std::expected<Json, std::string> control_pointer_inject(Engine& e, const Json& params, Point canvas_origin) {
    const DocTab* tab = e.active_tab();
    return control_pointer_inject(e, tab ? tab->id : 0, params, canvas_origin);
}

std::expected<Json, std::string> control_pointer_inject(Engine& e, TabId tab_id, const Json& params, Point canvas_origin) {
    const DocTab* tab = engine_tab_by_id(e, tab_id);
    const double zoom = tab ? tab->viewport.zoom : 1;
    Point at;
    // Page coordinates win when both pairs are complete; half a pair counts as none.
    if (auto x = number(params, "x"), y = number(params, "y"); x && y) {
        at = {*x, *y};
    } else if (auto sx = number(params, "sx"), sy = number(params, "sy"); sx && sy) {
        if (tab) {
            const Viewport& v = tab->viewport;
            // Keeps a zoom of 0 from dividing by zero below.
            const double z = std::max(zoom, 1e-9);
            const double dx = static_cast<double>(static_cast<float>(*sx) - static_cast<float>(canvas_origin.x));
            const double dy = static_cast<double>(static_cast<float>(*sy) - static_cast<float>(canvas_origin.y));
            // The viewport's centre less half its width in page units is its left edge. With cx
            // 100, vw 800 and zoom 2 that edge is -100, and a dx of 400 adds 200, which gives 100,
            // the centre again.
            at = {v.cx - 0.5 * v.vw / z + dx / z, v.cy - 0.5 * v.vh / z + dy / z};
        }
    } else {
        return std::unexpected("pass x, y (page) or sx, sy (screen)");
    }
    auto events = control_pointer_events(params, at, zoom);
    if (!events) return std::unexpected(events.error());
    // The first event a tool refuses ends the run; those before it have already taken effect and
    // are not taken back here.
    for (const PointerEvent& ev : *events)
        if (auto r = tool_pointer(e, tab_id, ev); !r) return std::unexpected(cmd_error_fmt(r.error()));
    // Looked up again rather than reusing `tab`, since the events ran in between; if the tab is
    // gone the selection is empty.
    const DocTab* t = engine_tab_by_id(e, tab_id);
    Json out = Json::object();
    out["selection"] = t ? node_ids_json(t->selection) : Json::array();
    out["tool"] = std::string(tool_name(e.tools().active));
    return out;
}

}  // namespace zelto
