/*
 * Checks parameter definitions and fits JSON values to them, for a command's parameters and a
 * panel's controls alike. plugin_param_coerce is the centre: checking a definition, choosing a
 * default, resolving a command's parameters and carrying over panel values all go through it.
 * Definitions should pass plugin_param_check first, since it cleans the options and bounds that
 * coercion compares against. Failures come back as text meant to be read, not as codes.
 */
#include "zelto/plugin/params.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <set>

#include "plugin_records.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/codec/json_write.hpp"
#include "zelto/codec/source_read.hpp"
#include "zelto/document/color.hpp"
#include "zelto/plugin/checks.hpp"

namespace zelto {

namespace {

constexpr std::size_t kMaxOptions = 64;
constexpr std::size_t kMaxControls = 64;
constexpr std::size_t kMaxTextValue = 10'000;

// Buttons and notes get no entry in the panel's values, while coercing a value for one gives null.
bool holds_value(ParamKind k) { return k != ParamKind::button && k != ParamKind::note; }

// A missing bound becomes the largest finite double on its side, so it doesn't limit. It has to be
// lowest() here, as min() is the smallest positive double. With bounds 0 and 10, 12 gives 10 and
// -3 gives 0.
double clamp_to(const Param& p, double v) {
    const double lo = p.min.value_or(std::numeric_limits<double>::lowest());
    const double hi = p.max.value_or(std::numeric_limits<double>::max());
    return std::min(std::max(v, lo), hi);
}

// Text counts as a number only if all of it is used after trimming: "2.5" gives 2.5, but "2.5px"
// gives nothing because parsing stops at the p. from_chars also accepts "inf" and "nan", which the
// finite test turns away.
std::optional<double> number_of(const Json& v) {
    if (v.is_number()) return v.get<double>();
    if (!v.is_string()) return std::nullopt;
    const std::string& s = v.get_ref<const std::string&>();
    const std::string_view t = plugin_trim(s);
    double d = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), d);
    if (t.empty() || r.ec != std::errc{} || r.ptr != t.data() + t.size() || !std::isfinite(d)) return std::nullopt;
    return d;
}

}  // namespace

// Works in place: the label, options and default are replaced by their cleaned forms. After an
// error the parameter may be partly changed, so it shouldn't be used.
std::expected<void, std::string> plugin_param_check(Param& p) {
    // Only a note may go without a name; a note that has one is checked like the rest.
    if (!(p.type == ParamKind::note && p.name.empty())) {
        if (auto r = plugin_check_id("parameter name", p.name, 64); !r) return r;
    }
    auto label = plugin_check_text("parameter label", p.label, p.type == ParamKind::note ? 1000 : 80);
    if (!label) return std::unexpected(std::move(label.error()));
    p.label = std::move(*label);
    if (p.options.size() > kMaxOptions)
        return std::unexpected(fmt::format("parameter `{}` has more than {} options", p.name, kMaxOptions));
    for (std::string& o : p.options) {
        auto t = plugin_check_text("option", o, 80);
        if (!t) return std::unexpected(std::move(t.error()));
        o = std::move(*t);
    }
    // These two kinds accept nothing but one of their options, so without options no value could
    // ever fit.
    if ((p.type == ParamKind::select || p.type == ParamKind::list) && p.options.empty())
        return std::unexpected(fmt::format("parameter `{}` has no options", p.name));
    // Either bound may stand alone, and equal bounds are allowed, which pins the number to one
    // value.
    if ((p.min && !std::isfinite(*p.min)) || (p.max && !std::isfinite(*p.max)) || (p.min && p.max && *p.min > *p.max))
        return std::unexpected(fmt::format("parameter `{}` has bad bounds", p.name));
    // Comes after the options and bounds are checked, because coercion relies on both. A default
    // that doesn't fit is dropped without an error, and one out of range is clamped: 15 with a
    // maximum of 10 is stored as 10.
    if (p.default_value) {
        auto v = plugin_param_coerce(p, p.default_value->get());
        if (v)
            p.default_value = JsonBox(std::move(*v));
        else
            p.default_value.reset();
    }
    return {};
}

std::expected<Json, std::string> plugin_param_coerce(const Param& p, const Json& value) {
    switch (p.type) {
        case ParamKind::text:
            // The limit counts characters, not bytes, so text outside ASCII isn't cut short.
            if (value.is_string()) {
                if (utf8_count(value.get_ref<const std::string&>()) > kMaxTextValue)
                    return std::unexpected(fmt::format("`{}` is longer than {} characters", p.name, kMaxTextValue));
                return value;
            }
            if (value.is_number()) return Json(json_write(value));
            return std::unexpected(fmt::format("`{}` must be text", p.name));
        case ParamKind::number: {
            const auto d = number_of(value);
            if (!d) return std::unexpected(fmt::format("`{}` must be a number", p.name));
            // A number out of bounds is moved to the nearest bound, not refused, and an integer
            // comes out as a double.
            return Json(clamp_to(p, *d));
        }
        case ParamKind::boolean:
            if (value.is_boolean()) return value;
            return std::unexpected(fmt::format("`{}` must be true or false", p.name));
        case ParamKind::color: {
            // Nine bytes hold a # and eight digits; longer text goes to the error without being
            // parsed. A colour that parses is written out anew, so equal colours end up spelled
            // alike.
            if (value.is_string() && value.get_ref<const std::string&>().size() <= 9) {
                if (auto c = doc_parse_color_hex(value.get_ref<const std::string&>())) return Json(doc_color_hex(*c));
            }
            return std::unexpected(fmt::format("`{}` must be a hex colour like #FF5A5F", p.name));
        }
        case ParamKind::select:
        case ParamKind::list: {
            if (value.is_string()) {
                // The match is exact, so "Red" doesn't fit an option "red".
                for (const std::string& o : p.options)
                    if (o == value.get_ref<const std::string&>()) return Json(o);
            }
            return std::unexpected(fmt::format("`{}` must be one of: {}", p.name, fmt::join(p.options, ", ")));
        }
        case ParamKind::button:
        case ParamKind::note: return Json(nullptr);
    }
    return Json(nullptr);
}

// The stored default is coerced again, so this also works for a definition that was never checked;
// if it doesn't fit, the kind's own fallback is used.
Json plugin_param_default(const Param& p) {
    if (p.default_value) {
        if (auto v = plugin_param_coerce(p, p.default_value->get())) return std::move(*v);
    }
    switch (p.type) {
        case ParamKind::text: return Json("");
        // Zero is clamped as well: a minimum of 5 makes the fallback 5.
        case ParamKind::number: return Json(clamp_to(p, 0.0));
        case ParamKind::boolean: return Json(false);
        case ParamKind::color: return Json("#000000");
        case ParamKind::select:
        case ParamKind::list: return p.options.empty() ? Json(nullptr) : Json(p.options.front());
        case ParamKind::button:
        case ParamKind::note: return Json(nullptr);
    }
    return Json(nullptr);
}

// Starts from a copy of the caller's object, so keys that no parameter names are kept. A null
// value counts as missing and gets the default, and the first value that doesn't fit fails the
// whole call.
std::expected<Json, std::string> plugin_resolve_params(const PluginCommand& command, const Json& params) {
    if (!params.is_null() && !params.is_object()) return std::unexpected("`params` must be an object");
    Json out = params.is_null() ? Json::object() : params;
    for (const Param& p : command.params) {
        const auto it = out.find(p.name);
        if (it != out.end() && !it->is_null()) {
            auto v = plugin_param_coerce(p, *it);
            if (!v) return std::unexpected(std::move(v.error()));
            *it = std::move(*v);
        } else {
            out[p.name] = plugin_param_default(p);
        }
    }
    return out;
}

// The control's own default wins over the previous value, which wins over the kind's fallback.
// Only names among the controls are written, so values of controls that are gone drop out.
Json plugin_panel_values(std::span<const Param> controls, const Json& previous) {
    Json out = Json::object();
    for (const Param& c : controls) {
        if (!holds_value(c.type)) continue;
        if (c.default_value) {
            // Taken without coercion, which relies on plugin_param_check having already fitted or
            // dropped it.
            out[c.name] = c.default_value->get();
            continue;
        }
        if (previous.is_object()) {
            const auto it = previous.find(c.name);
            if (it != previous.end()) {
                // A previous value that no longer fits, such as a choice whose option was removed,
                // falls through to the fallback instead of failing.
                if (auto v = plugin_param_coerce(c, *it)) {
                    out[c.name] = std::move(*v);
                    continue;
                }
            }
        }
        out[c.name] = plugin_param_default(c);
    }
    return out;
}

// The size is tested before parsing, so an oversized panel costs no parsing work.
std::expected<Panel, std::string> plugin_panel_from_json(std::string_view bytes) {
    if (bytes.size() > kPanelMaxBytes)
        return std::unexpected(fmt::format("the panel is larger than {} KB", kPanelMaxBytes / 1024));
    auto read = codec_read_text<Panel>(bytes);
    if (!read) return std::unexpected("panel: " + read.error().text);
    Panel panel = std::move(*read);
    auto title = plugin_check_text("title", panel.title, 64);
    if (!title) return std::unexpected("panel: " + title.error());
    panel.title = std::move(*title);
    if (panel.controls.size() > kMaxControls)
        return std::unexpected(fmt::format("panel: more than {} controls", kMaxControls));
    for (Param& c : panel.controls)
        if (auto r = plugin_param_check(c); !r) return std::unexpected("panel: " + r.error());
    // The views point into the panel's controls, which must not change while the set is in use.
    // Nameless controls are skipped, so several nameless notes can share a panel.
    std::set<std::string_view> names;
    for (const Param& c : panel.controls) {
        if (c.name.empty()) continue;
        if (!names.insert(c.name).second) return std::unexpected(fmt::format("panel: two controls are called `{}`", c.name));
    }
    return panel;
}

}  // namespace zelto
