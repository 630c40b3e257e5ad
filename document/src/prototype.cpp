/*
 * Evaluates easing curves, supplies device presets and walks prototype actions. doc_easing_eval
 * turns progress from 0 to 1 into an eased value; its spring kinds get their shape from
 * spring_shape, which the settle time functions use too, so a curve and its reported duration
 * agree. The action walks carry a depth into conditional blocks and let doc_action_blocks_entered
 * decide whether to go further.
 */
#include "zelto/document/prototype.hpp"

#include "zelto/document/action_depth.hpp"
#include "zelto/document/spring_time.hpp"

#include <algorithm>
#include <cmath>

#include "record_text.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/document/expr_eval.hpp"

namespace zelto {

namespace {

// The damping ratio, the natural angular frequency, and the time the spring is given to come to
// rest.
struct SpringShape {
    double zeta, omega, settle;
};

SpringShape spring_shape(double m, double k, double c) {
    // Values that are too small or not finite fall back to 1, 100 and 15, while values that are
    // too large are capped. A stiffness of 0 therefore acts as 100, not as 0.01.
    m = std::isfinite(m) && m >= 0.01 ? std::min(m, 10000.0) : 1.0;
    k = std::isfinite(k) && k >= 0.01 ? std::min(k, 1e6) : 100.0;
    c = std::isfinite(c) && c >= 0 ? std::min(c, 1e6) : 15.0;
    const double zeta = c / (2 * std::sqrt(k * m));
    const double omega = std::sqrt(k / m);
    const bool under = zeta < 1;
    // The decay rate of the slowest part of the motion. The division equals omega * (zeta -
    // sqrt(zeta * zeta - 1)) but avoids subtracting two nearly equal numbers when damping is
    // heavy.
    const double a = under ? omega * zeta : omega / (zeta + std::sqrt(zeta * zeta - 1));
    // Mass 1, stiffness 100 and damping 15 give zeta 0.75, omega 10 and rate 7.5, so 6.9 / 7.5 =
    // 0.92. By then the decay factor is about 0.001.
    const double settle = a > 1e-6 ? (under ? 6.9 : 9.2) / a : 10.0;
    const double T = std::isfinite(settle) ? std::clamp(settle, 0.05, 10.0) : 10.0;
    return {zeta, omega, T};
}

// Here t is a fraction of the settle time, and F is the distance still to go, from 1 at the start
// towards 0.
double spring(double m, double k, double c, double t) {
    const SpringShape s = spring_shape(m, k, c);
    const double zeta = s.zeta, omega = s.omega, T = s.settle;
    // The formula would still be slightly off at the end, so the last value is set to exactly 1.
    if (t >= 1) return 1;
    double tau = t * T;
    double F;
    if (zeta < 1) {
        double wd = omega * std::sqrt(1 - zeta * zeta);
        F = std::exp(-omega * zeta * tau) * (std::cos(wd * tau) + (zeta * omega / wd) * std::sin(wd * tau));
    } else if (std::fabs(zeta - 1) < 1e-9) {
        // At critical damping r1 and r2 coincide, and the general formula below would divide by
        // zero.
        F = (1 + omega * tau) * std::exp(-omega * tau);
    } else {
        double g = zeta + std::sqrt(zeta * zeta - 1);
        double r1 = -omega / g, r2 = -omega * g;
        F = (r2 * std::exp(r1 * tau) - r1 * std::exp(r2 * tau)) / (r2 - r1);
    }
    // A spring with zeta below 1 can pass its target, so results above 1 are kept.
    double r = 1 - F;
    return std::isfinite(r) ? r : 1.0;
}

// Keeping x1 and x2 within 0 to 1 stops the x curve from ever turning back, so each t has one
// matching point for the search. The y values may leave that range, which allows overshoot.
double bezier(EasingCustomBezier e, double t) {
    double x1 = std::clamp(std::isfinite(e.x1) ? e.x1 : 0.42, 0.0, 1.0);
    double x2 = std::clamp(std::isfinite(e.x2) ? e.x2 : 0.58, 0.0, 1.0);
    double y1 = std::clamp(std::isfinite(e.y1) ? e.y1 : 0.0, -10.0, 10.0);
    double y2 = std::clamp(std::isfinite(e.y2) ? e.y2 : 1.0, -10.0, 10.0);
    auto curve = [](double s, double p1, double p2) {
        double u = 1 - s;
        return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
    };
    double lo = 0, hi = 1;
    // Each pass halves the interval holding the curve parameter whose x equals t; 48 passes leave
    // a width of 2 to the power -48.
    for (int i = 0; i < 48; ++i) {
        double mid = (lo + hi) / 2;
        if (t > curve(mid, x1, x2)) lo = mid;
        else hi = mid;
    }
    return curve((lo + hi) / 2, y1, y2);
}

// Lists variables in the order met and keeps duplicates. Conditions at this level are read even
// when the depth test stops the walk from entering the blocks' own actions.
void collect_refs(const Action& a, std::uint32_t depth, std::vector<std::string_view>& out) {
    if (const auto* s = std::get_if<ActionSetVariable>(&a.v)) {
        out.push_back(s->variable);
        if (s->expr)
            for (auto r : expr_variable_refs(*s->expr)) out.push_back(r);
    } else if (const auto* c = std::get_if<ActionConditional>(&a.v)) {
        for (const auto& b : c->blocks)
            if (b.condition)
                for (auto r : expr_variable_refs(*b.condition)) out.push_back(r);
        if (doc_action_blocks_entered(depth))
            for (const auto& b : c->blocks)
                for (const auto& inner : b.actions) collect_refs(inner, depth + 1, out);
    }
}

DevicePreset preset(std::string name, double w, double h, bool rotates, std::vector<DeviceColor> colors) {
    return DevicePreset{std::move(name), std::move(colors), w, h, rotates};
}

}  // namespace

// Progress that is not finite counts as finished. The back, spring and custom curves can return
// values outside 0 to 1.
double doc_easing_eval(const Easing& e, double t) {
    t = std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : 1.0;
    constexpr double c1 = 1.70158, c2 = 2.5949095;
    return std::visit(
        [t](const auto& x) -> double {
            using T = std::remove_cvref_t<decltype(x)>;
            if constexpr (std::is_same_v<T, EasingLinear>) return t;
            else if constexpr (std::is_same_v<T, EasingEaseIn>) return t * t * t;
            else if constexpr (std::is_same_v<T, EasingEaseOut>) return 1 - std::pow(1 - t, 3);
            else if constexpr (std::is_same_v<T, EasingEaseInOut>)
                return t < 0.5 ? 4 * t * t * t : 1 - std::pow(2 - 2 * t, 3) / 2;
            else if constexpr (std::is_same_v<T, EasingEaseInBack>) return (c1 + 1) * t * t * t - c1 * t * t;
            else if constexpr (std::is_same_v<T, EasingEaseOutBack>) {
                double u = t - 1;
                return 1 + (c1 + 1) * u * u * u + c1 * u * u;
            } else if constexpr (std::is_same_v<T, EasingEaseInOutBack>) {
                // Both halves give exactly 0.5 at t = 0.5, so the curve has no jump where they
                // meet.
                if (t < 0.5) return (2 * t) * (2 * t) * ((c2 + 1) * 2 * t - c2) / 2;
                double b = 2 * t - 2;
                return (b * b * ((c2 + 1) * b + c2) + 2) / 2;
            } else if constexpr (std::is_same_v<T, EasingGentle>) return spring(1, 100, 15, t);
            else if constexpr (std::is_same_v<T, EasingQuick>) return spring(1, 300, 20, t);
            else if constexpr (std::is_same_v<T, EasingBouncy>) return spring(1, 600, 15, t);
            else if constexpr (std::is_same_v<T, EasingSlow>) return spring(1, 80, 20, t);
            else if constexpr (std::is_same_v<T, EasingCustomBezier>) return bezier(x, t);
            else return spring(x.mass, x.stiffness, x.damping, t);
        },
        e);
}

double spring_settle_time(double mass, double stiffness, double damping) {
    return spring_shape(mass, stiffness, damping).settle;
}

// The constants must match those in doc_easing_eval, or the reported time would no longer fit the
// curve. Easings that are not springs have no settle time and give nullopt.
std::optional<double> spring_settle_time(const Easing& e) {
    if (std::holds_alternative<EasingGentle>(e)) return spring_settle_time(1, 100, 15);
    if (std::holds_alternative<EasingQuick>(e)) return spring_settle_time(1, 300, 20);
    if (std::holds_alternative<EasingBouncy>(e)) return spring_settle_time(1, 600, 15);
    if (std::holds_alternative<EasingSlow>(e)) return spring_settle_time(1, 80, 20);
    if (const auto* c = std::get_if<EasingCustomSpring>(&e)) return spring_settle_time(c->mass, c->stiffness, c->damping);
    return std::nullopt;
}

// Built on first use and kept until the program ends, so the reference stays valid.
// doc_device_preset looks rows up by exact name, so renaming one stops settings with the old name
// from finding it.
const std::vector<DevicePreset>& doc_device_presets() {
    static const std::vector<DevicePreset> kTable = {
        preset("Desktop", 1440, 1024, false, {{"Silver", 184, 185, 189}, {"Black", 44, 44, 46}}),
        preset("MacBook Air", 1280, 832, false,
               {{"Silver", 201, 202, 206}, {"Grey", 123, 124, 128}, {"Dark blue", 46, 51, 61}, {"Cream", 224, 217, 203}}),
        preset("iPad mini", 744, 1133, true,
               {{"Grey", 106, 107, 111}, {"Silver", 224, 225, 227}, {"Blue", 156, 177, 201}, {"Purple", 198, 188, 215}}),
        preset("Android Compact", 412, 917, true,
               {{"Black", 46, 47, 51}, {"Silver", 214, 216, 219}, {"Green", 166, 192, 163}}),
        preset("iPhone 16", 393, 852, true,
               {{"Black", 58, 59, 63},
                {"White", 238, 237, 232},
                {"Pink", 236, 191, 203},
                {"Teal", 163, 207, 198},
                {"Blue", 114, 132, 212}}),
        preset("iPhone 16 Pro Max", 440, 956, true,
               {{"Black", 59, 58, 56}, {"White", 236, 235, 230}, {"Natural", 191, 185, 175}, {"Sand", 198, 172, 143}}),
    };
    return kTable;
}

std::optional<DevicePreset> doc_device_preset(const PrototypeSettings& s) {
    for (const auto& p : doc_device_presets())
        if (p.name == s.device) return p;
    if (s.device != "Custom size") return std::nullopt;
    auto side = [](double v, double fallback) {
        // Caps a side at 10000 and rounds it, so 375.4 becomes 375. NaN, infinity and sides under
        // 1 take the fallback.
        return std::isfinite(v) && v >= 1 ? std::round(std::min(v, 10000.0)) : fallback;
    };
    return preset("Custom size", side(s.custom_size.x, 1280), side(s.custom_size.y, 720), false, {});
}

// Trims and ignores ASCII case, so " Landscape " is accepted; other angles such as 180 give
// nullopt.
std::optional<DeviceRotation> doc_parse_rotation(std::string_view text) {
    std::string s = record_text::ascii_lower(record_text::trim(text));
    if (s == "0" || s == "none" || s == "portrait") return DeviceRotation::portrait;
    if (s == "90" || s == "ccw_90" || s == "landscape") return DeviceRotation::landscape;
    return std::nullopt;
}

// Visits an action before its blocks, so the walk follows whatever the visitor has just put there.
// The visitor must not add to or remove from the list being walked, as that would invalidate the
// loop.
void doc_actions_visit(std::vector<Action>& actions, const std::function<void(Action&)>& visit, std::uint32_t depth) {
    for (auto& a : actions) {
        visit(a);
        if (auto* c = std::get_if<ActionConditional>(&a.v); c && doc_action_blocks_entered(depth))
            for (auto& b : c->blocks) doc_actions_visit(b.actions, visit, depth + 1);
    }
}

// The views for set variables point into the action's own strings, so the action must stay alive
// and unchanged while they are used.
std::vector<std::string_view> doc_action_variable_refs(const Action& a) {
    std::vector<std::string_view> out;
    collect_refs(a, 0, out);
    return out;
}

bool doc_prototype_settings_eq(const PrototypeSettings& a, const PrototypeSettings& b) { return a == b; }

}  // namespace zelto
