#include "zelto/engine/args.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "core/arg_faults.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/node_id.hpp"

namespace zelto {

namespace {

// The one text form a number may take: an optional minus, digits, and an optional point with digits
// ("12", "-3.5"); no unit, sign, exponent or space, which a field's text would only hold by mistake.
std::optional<double> parse_plain_decimal(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        return i - from;
    };
    if (digits() == 0) return std::nullopt;
    if (i < s.size() && s[i] == '.') {
        ++i;
        if (digits() == 0) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    double v = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// A layer id's text: its digits, or the document's "client:counter" form.
std::optional<std::uint64_t> parse_node_id_text(std::string_view s) {
    const auto all_digits = [](std::string_view t) {
        return !t.empty() && std::ranges::all_of(t, [](char c) { return c >= '0' && c <= '9'; });
    };
    const std::size_t colon = s.find(':');
    if (colon == std::string_view::npos ? !all_digits(s) : !all_digits(s.substr(0, colon)) || !all_digits(s.substr(colon + 1)))
        return std::nullopt;
    auto id = doc_parse_node_id(s);
    return id ? std::optional<std::uint64_t>(*id) : std::nullopt;
}

std::string missing(std::string_view key, std::string_view what) { return fmt::format("`{}` {}", key, what); }

constexpr std::string_view kMustBeNumber = "must be a number";
constexpr std::string_view kMustBeNodeId = "must be a node id";

}  // namespace

const Json* cmd_arg_value_opt(const Json& args, std::string_view key) {
    if (!args.is_object()) return nullptr;
    cmd_arg_note_read(key);
    auto it = args.find(key);
    if (it == args.end() || it->is_null()) return nullptr;
    return &*it;
}

void cmd_arg_taken(std::string_view key) { cmd_arg_note_read(key); }

std::optional<double> cmd_json_number(const Json& v) {
    if (v.is_number()) {
        double d = v.get<double>();
        if (!std::isfinite(d)) return std::nullopt;
        return d;
    }
    if (!v.is_string()) return std::nullopt;
    return parse_plain_decimal(v.get_ref<const std::string&>());
}

namespace {

std::optional<double> unit_text(const Json& v, std::string_view unit) {
    if (!v.is_string()) return std::nullopt;
    const std::string_view s = v.get_ref<const std::string&>();
    if (!s.ends_with(unit)) return std::nullopt;
    return parse_plain_decimal(s.substr(0, s.size() - unit.size()));
}

}  // namespace

std::optional<double> cmd_json_px_text(const Json& v) { return unit_text(v, "px"); }

std::optional<double> cmd_json_percent_text(const Json& v) { return unit_text(v, "%"); }

std::optional<double> cmd_json_opacity(const Json& v) {
    const bool percent_text = v.is_string() && v.get_ref<const std::string&>().ends_with('%');
    const auto num = percent_text ? cmd_json_percent_text(v) : cmd_json_number(v);
    if (!num) return std::nullopt;
    const double o = percent_text ? *num / 100.0 : *num > 1 ? *num / 100.0 : *num;
    return std::clamp(o, 0.0, 1.0);
}

std::optional<double> cmd_arg_opacity_opt(const Json& args, std::string_view key) {
    const Json* v = cmd_arg_value_opt(args, key);
    if (!v) return std::nullopt;
    auto o = cmd_json_opacity(*v);
    if (!o) cmd_arg_note_fault(key, "must be a number or a percentage text (\"50%\")");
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
    if (!d) cmd_arg_note_fault(key, kMustBeNumber);
    return d;
}

double cmd_arg_number_or(const Json& args, std::string_view key, double dflt) {
    return cmd_arg_number_opt(args, key).value_or(dflt);
}

std::expected<double, CmdError> cmd_arg_number(std::string_view cmd, const Json& args, std::string_view key) {
    if (const Json* v = cmd_arg_value_opt(args, key))
        if (auto d = cmd_json_number(*v)) return *d;
    return std::unexpected(CmdError::invalid_params(std::string(cmd), missing(key, kMustBeNumber)));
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
    if (auto d = cmd_json_number(*v)) return std::optional<double>(*d);
    return std::unexpected(CmdError::invalid_params(std::string(cmd), missing(key, kMustBeNumber)));
}

std::expected<std::optional<bool>, CmdError> cmd_arg_bool_given(std::string_view cmd, const Json& args,
                                                               std::string_view key) {
    const Json* v = cmd_arg_value_opt(args, key);
    if (!v) return std::optional<bool>{};
    if (v->is_boolean()) return std::optional<bool>(v->get<bool>());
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
    if (v.is_string()) return parse_node_id_text(v.get_ref<const std::string&>());
    return std::nullopt;
}

std::optional<std::uint64_t> cmd_arg_node_id_opt(const Json& args, std::string_view key) {
    const Json* v = cmd_arg_value_opt(args, key);
    if (!v) return std::nullopt;
    auto id = cmd_json_node_id(*v);
    if (!id) cmd_arg_note_fault(key, kMustBeNodeId);
    return id;
}

std::expected<std::uint64_t, CmdError> cmd_arg_node_id(std::string_view cmd, const Json& args,
                                                       std::string_view key) {
    if (const Json* v = cmd_arg_value_opt(args, key))
        if (auto id = cmd_json_node_id(*v)) return *id;
    return std::unexpected(CmdError::invalid_params(std::string(cmd), missing(key, kMustBeNodeId)));
}

}  // namespace zelto
