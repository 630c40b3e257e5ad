#include "zelto/engine/args.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "zelto/base/ascii.hpp"
#include "core/arg_faults.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/node_id.hpp"

namespace zelto {

namespace {

std::string missing(std::string_view key, std::string_view what) { return fmt::format("`{}` {}", key, what); }

}  // namespace

const Json* cmd_arg_value_opt(const Json& args, std::string_view key) {
    if (!args.is_object()) return nullptr;
    cmd_arg_note_read(key);
    auto it = args.find(key);
    if (it == args.end() || it->is_null()) return nullptr;
    return &*it;
}

void cmd_arg_taken(std::string_view key) { cmd_arg_note_read(key); }

std::optional<double> cmd_number_text(std::string_view s) {
    std::size_t i = s.starts_with('-') ? 1 : 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        return i > from;
    };
    if (!digits()) return std::nullopt;
    if (i < s.size() && s[i] == '.' && (++i, !digits())) return std::nullopt;
    if (i != s.size()) return std::nullopt;
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Digits past what a double holds, either way, are no number of any use.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<double> cmd_percent_text(std::string_view s) {
    if (!s.ends_with('%')) return std::nullopt;
    return cmd_number_text(s.substr(0, s.size() - 1));
}

std::optional<double> cmd_json_number(const Json& v) {
    if (v.is_number()) {
        double d = v.get<double>();
        if (!std::isfinite(d)) return std::nullopt;
        return d;
    }
    if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
    if (!v.is_string()) return std::nullopt;
    return cmd_number_text(v.get_ref<const std::string&>());
}

std::optional<double> cmd_json_pixels(const Json& v) {
    if (v.is_string()) {
        std::string_view s = v.get_ref<const std::string&>();
        if (s.ends_with("px")) s.remove_suffix(2);
        return cmd_number_text(s);
    }
    return cmd_json_number(v);
}

std::optional<double> cmd_json_opacity(const Json& v) {
    const auto percent = v.is_string() ? cmd_percent_text(v.get_ref<const std::string&>()) : std::nullopt;
    const auto num = percent ? percent : cmd_json_number(v);
    if (!num) return std::nullopt;
    const double o = percent ? *num / 100.0 : *num > 1 ? *num / 100.0 : *num;
    return std::clamp(o, 0.0, 1.0);
}

std::optional<double> cmd_arg_opacity_opt(const Json& args, std::string_view key) {
    const Json* v = cmd_arg_value_opt(args, key);
    if (!v) return std::nullopt;
    auto o = cmd_json_opacity(*v);
    if (!o) cmd_arg_note_fault(key, "must be a number or a percentage");
    return o;
}

CmdStatus cmd_check_finite(std::string_view cmd, std::string_view key, std::span<const double> values) {
    for (double v : values)
        if (!std::isfinite(v))
            return std::unexpected(
                CmdError::invalid_params(std::string(cmd), missing(key, "is too large: the result is not a finite number")));
    return {};
}

CmdStatus cmd_check_finite(std::string_view cmd, std::string_view key, std::initializer_list<double> values) {
    return cmd_check_finite(cmd, key, std::span<const double>(values.begin(), values.size()));
}

std::optional<double> cmd_arg_number_opt(const Json& args, std::string_view key) {
    const Json* v = cmd_arg_value_opt(args, key);
    if (!v) return std::nullopt;
    auto d = cmd_json_number(*v);
    if (!d) cmd_arg_note_fault(key, "must be a number");
    return d;
}

double cmd_arg_number_or(const Json& args, std::string_view key, double dflt) {
    return cmd_arg_number_opt(args, key).value_or(dflt);
}

std::expected<double, CmdError> cmd_arg_number(std::string_view cmd, const Json& args, std::string_view key) {
    if (const Json* v = cmd_arg_value_opt(args, key))
        if (auto d = cmd_json_number(*v)) return *d;
    return std::unexpected(CmdError::invalid_params(std::string(cmd), missing(key, "must be a number")));
}

std::expected<std::uint64_t, CmdError> cmd_arg_uint(std::string_view cmd, const Json& args, std::string_view key) {
    auto v = cmd_arg_number(cmd, args, key);
    if (!v) return std::unexpected(v.error());
    double d = *v;
    if (!(d >= 0) || !(d < 1e9) || d != std::trunc(d))
        return std::unexpected(CmdError::invalid_params(std::string(cmd), missing(key, "out of range")));
    return static_cast<std::uint64_t>(d);  // whole and in 0..1e9: exact
}

CmdError cmd_index_past_end(std::string_view cmd, std::string_view key, std::uint64_t index, std::size_t count,
                            std::string_view what) {
    return CmdError::invalid_params(
        std::string(cmd), fmt::format("`{}` is past the end: no {} {} (the layer has {})", key, what, index, count));
}

std::expected<std::optional<double>, CmdError> cmd_arg_number_given(std::string_view cmd, const Json& args,
                                                                   std::string_view key) {
    const Json* v = cmd_arg_value_opt(args, key);
    if (!v) return std::optional<double>{};
    if (!v->is_boolean())
        if (auto d = cmd_json_number(*v)) return std::optional<double>(*d);
    return std::unexpected(CmdError::invalid_params(std::string(cmd), missing(key, "must be a number")));
}

std::expected<std::optional<bool>, CmdError> cmd_arg_bool_given(std::string_view cmd, const Json& args,
                                                               std::string_view key) {
    const Json* v = cmd_arg_value_opt(args, key);
    if (!v) return std::optional<bool>{};
    if (auto b = cmd_json_bool(*v)) return std::optional<bool>(*b);
    return std::unexpected(CmdError::invalid_params(std::string(cmd), missing(key, "must be true or false")));
}

std::expected<std::optional<std::string>, CmdError> cmd_arg_text_given(std::string_view cmd, const Json& args,
                                                                      std::string_view key) {
    const Json* v = cmd_arg_value_opt(args, key);
    if (!v) return std::optional<std::string>{};
    if (v->is_string()) return std::optional<std::string>(v->get<std::string>());
    return std::unexpected(CmdError::invalid_params(std::string(cmd), missing(key, "must be a string")));
}

std::optional<bool> cmd_json_bool(const Json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0.0;
    if (!v.is_string()) return std::nullopt;
    const std::string s = ascii_lower(v.get_ref<const std::string&>());
    if (s == "1" || s == "on" || s == "yes" || s == "true") return true;
    if (s == "0" || s == "no" || s == "off" || s == "false") return false;
    return std::nullopt;
}

std::optional<bool> cmd_arg_bool_opt(const Json& args, std::string_view key) {
    const Json* v = cmd_arg_value_opt(args, key);
    if (!v) return std::nullopt;
    auto b = cmd_json_bool(*v);
    if (!b) cmd_arg_note_fault(key, "must be true or false");
    return b;
}

std::optional<std::string> cmd_arg_str_opt(const Json& args, std::string_view key) {
    const Json* v = cmd_arg_value_opt(args, key);
    if (!v) return std::nullopt;
    // A number or a flag is no text: taken as its JSON text it became a name like "1e+308".
    if (v->is_string()) return v->get<std::string>();
    cmd_arg_note_fault(key, "must be a string");
    return std::nullopt;
}

std::expected<std::string, CmdError> cmd_arg_str(std::string_view cmd, const Json& args, std::string_view key) {
    if (const Json* v = cmd_arg_value_opt(args, key); v && v->is_string()) return v->get<std::string>();
    return std::unexpected(CmdError::invalid_params(std::string(cmd), missing(key, "must be a string")));
}

std::optional<std::uint64_t> cmd_json_node_id(const Json& v) {
    if (v.is_number_unsigned()) return v.get<std::uint64_t>();
    if (v.is_number_integer()) {
        auto i = v.get<std::int64_t>();
        if (i < 0) return std::nullopt;
        return static_cast<std::uint64_t>(i);
    }
    if (v.is_string()) {
        // An id given as a text has one form: its decimal digits ("12").
        const std::string& s = v.get_ref<const std::string&>();
        if (s.empty() || !std::ranges::all_of(s, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
        auto id = doc_parse_node_id(s);
        return id ? std::optional<std::uint64_t>(*id) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> cmd_arg_node_id_opt(const Json& args, std::string_view key) {
    const Json* v = cmd_arg_value_opt(args, key);
    if (!v) return std::nullopt;
    auto id = cmd_json_node_id(*v);
    if (!id) cmd_arg_note_fault(key, "must be a node id");
    return id;
}

std::expected<std::uint64_t, CmdError> cmd_arg_node_id(std::string_view cmd, const Json& args,
                                                       std::string_view key) {
    if (const Json* v = cmd_arg_value_opt(args, key))
        if (auto id = cmd_json_node_id(*v)) return *id;
    return std::unexpected(CmdError::invalid_params(std::string(cmd), missing(key, "must be a node id")));
}

}  // namespace zelto
