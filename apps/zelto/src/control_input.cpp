// ui.input: events of a request become the window's synthetic input, or controller buttons for a
// playing prototype. A request that fails queues nothing at all.
#include <fmt/format.h>

#include <array>
#include <cmath>

#include "control_methods.hpp"
#include "zelto/base/ascii.hpp"
#include "zelto/codec/json_write.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/player/present.hpp"

namespace zelto {
namespace {

// Entries past this count are neither checked nor queued: a list of 300 is answered with 256.
constexpr std::size_t kMaxEvents = 256;

// The position is the button's number in a request, so the order matters. Each name starts with
// the eight characters "Gamepad ", which control_gamepad_button cuts off to match the short form.
constexpr std::array<std::string_view, 17> kButtons = {
    "Gamepad A",    "Gamepad B",    "Gamepad X",  "Gamepad Y",  "Gamepad LB",   "Gamepad RB",
    "Gamepad LT",   "Gamepad RT",   "Gamepad View", "Gamepad Menu", "Gamepad LS", "Gamepad RS",
    "Gamepad Up",   "Gamepad Down", "Gamepad Left", "Gamepad Right", "Gamepad Home"};

// "cmd" and "ctrl" set the same flag. Anything but an object means no modifiers, so {"hold":
// false} lets go of them all.
SyntheticMods mods_of(const Json& o) {
    if (!o.is_object()) return {};
    return SyntheticMods{control_flag(o, "alt"), control_flag(o, "shift"),
                         control_flag(o, "cmd") || control_flag(o, "ctrl")};
}

// [x, y]: an array whose first two elements are numbers.
std::optional<std::pair<float, float>> point_of(const Json& o, const char* k) {
    if (!o.contains(k)) return std::nullopt;
    const Json& a = o[k];
    if (!a.is_array() || a.size() < 2 || !a[0].is_number() || !a[1].is_number()) return std::nullopt;
    return std::pair{static_cast<float>(a[0].get<double>()), static_cast<float>(a[1].get<double>())};
}

std::string json_text(const Json& v) { return json_write(v); }

}  // namespace

// Takes an index or a name, in any letter case and with or without the prefix: 0, "gamepad a" and
// "A" all give "Gamepad A".
std::optional<std::string> control_gamepad_button(const Json& v) {
    if (auto i = control_param_unsigned(v); i && *i < kButtons.size()) return std::string(kButtons[*i]);
    if (!v.is_string()) return std::nullopt;
    const std::string_view t = ascii_trim(v.get_ref<const std::string&>());
    for (std::string_view name : kButtons)
        if (ascii_iequal(t, name) || ascii_iequal(t, name.substr(8))) return std::string(name);
    return std::nullopt;
}

// Works in two passes: the first turns the list into local events and buttons and may fail at any
// entry, the second moves them to the player and the window. New checks belong before the first
// push into shared state.
ControlResult control_ui_input(ControlScope scope, const Json& params) {
    if (!params.is_object() || !params.contains("events") || !params["events"].is_array())
        return std::unexpected("`events` required: [{move|down|up: [x, y]} | {key, shift?, alt?, cmd?} | {text} | {leave: true}]");
    const Json& list = params["events"];
    const std::size_t n = std::min(list.size(), kMaxEvents);
    std::vector<SyntheticEvent> events;
    std::vector<std::string> buttons;
    for (std::size_t i = 0; i < n; ++i) {
        const Json& o = list[i];
        const auto unknown = [&] { return std::unexpected(fmt::format("unknown input event {}", json_text(o))); };
        if (!o.is_object()) return unknown();
        const SyntheticMods mods = mods_of(o);
        const bool secondary = o.contains("button") && o["button"] == "secondary";
        using K = SyntheticEvent::Kind;
        // The first form that fits decides, so an entry with both "move" and "text" is only a
        // move. A malformed point does not fail here but falls through to the later forms, and at
        // the end to the unknown event error.
        if (auto p = point_of(o, "move")) {
            events.push_back({K::move, p->first, p->second, false, {}, {}, mods});
        } else if (auto d = point_of(o, "down")) {
            events.push_back({K::press, d->first, d->second, secondary, {}, {}, mods});
        } else if (auto u = point_of(o, "up")) {
            events.push_back({K::release, u->first, u->second, secondary, {}, {}, mods});
        } else if (o.contains("key") && o["key"].is_string()) {
            const std::string key = o["key"].get<std::string>();
            if (!control_key_name_known(key)) return std::unexpected(fmt::format("unknown key `{}`", key));
            events.push_back({K::key, 0, 0, false, key, {}, mods});
        } else if (o.contains("text") && o["text"].is_string()) {
            events.push_back({K::text, 0, 0, false, {}, o["text"].get<std::string>(), mods});
        } else if (auto s = point_of(o, "scroll")) {
            events.push_back({K::wheel, s->first, s->second, false, {}, {}, mods});
        } else if (o.contains("gamepad")) {
            auto b = control_gamepad_button(o["gamepad"]);
            if (!b) {
                std::string names;
                for (std::string_view name : kButtons) names += (names.empty() ? "" : ", ") + std::string(name);
                return std::unexpected(fmt::format("unknown controller button {} (an index 0-16 or one of {})",
                                                   json_text(o["gamepad"]), names));
            }
            buttons.push_back(std::move(*b));
        } else if (o.contains("leave") && o["leave"] == true) {
            events.push_back({K::leave, 0, 0, false, {}, {}, mods});
        } else if (o.contains("hold")) {
            events.push_back({K::mods, 0, 0, false, {}, {}, mods_of(o["hold"])});
        } else {
            return unknown();
        }
    }
    shell::WindowUi& w = control_frame(scope).win;
    if (!buttons.empty()) {
        // Tested before the pointer and key events are handed over, so a request that mixes both
        // kinds leaves nothing behind when no prototype is playing.
        if (!w.present.presentation && !w.present.preview)
            return std::unexpected("controller buttons go to a prototype that is playing: run proto.present or proto.preview");
        shell::PresentState& p = w.present.presentation ? *w.present.presentation : w.present.preview->player;
        for (std::string& b : buttons) p.queued_key_names.push_back(std::move(b));
    }
    if (scope.input) {
        // Each pointer button, key and wheel event carries its own modifiers; between and after them
        // the modifiers a "hold" left are held.
        SyntheticInput& q = *scope.input;
        // `now` follows the modifiers last emitted in this call, while q.held keeps what the last
        // "hold" set and outlives the request.
        SyntheticMods now = q.held;
        // Emits a modifier change only when there is one. With nothing held, a shift click
        // becomes: shift on, press, release, shift off. The press and the release share one
        // change, and the last comes from the closing hold(q.held).
        const auto hold = [&](const SyntheticMods& m) {
            if (m == now) return;
            q.events.push_back({SyntheticEvent::Kind::mods, 0, 0, false, {}, {}, m});
            now = m;
        };
        for (SyntheticEvent& e : events) {
            switch (e.kind) {
            case SyntheticEvent::Kind::press:
            case SyntheticEvent::Kind::release:
            case SyntheticEvent::Kind::key:
            case SyntheticEvent::Kind::wheel: hold(e.mods); break;
            // A "hold" is pushed even if it changes nothing, and becomes the state to return to.
            // The `continue` goes on with the outer loop, so the event is not pushed a second time
            // below the switch.
            case SyntheticEvent::Kind::mods:
                q.events.push_back(e);
                now = q.held = e.mods;
                continue;
            default: break;
            }
            q.events.push_back(std::move(e));
        }
        // Puts back the held modifiers, so those of the last key or click do not leak into the
        // next request.
        hold(q.held);
    }
    // Counts the entries taken from the list, controller buttons included, but not the modifier
    // changes added above.
    return Json{{"queued", n}};
}

}  // namespace zelto
