#pragma once
// Typed argument readers: a key's whole model value decoded by the engine value codec, with one
// error form for every command: "`key`: <decoder message>".
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/engine/args.hpp"

namespace zelto {

// A decoder of the codec: the value or its message (a codec's decoder gives its error instead).
template <class T>
using JsonDecoder = std::expected<T, std::string> (*)(const Json& v);

// The one failure of every typed reader: InvalidParams "`key`: message". The message is a text or a
// codec's error, shown by its formatter.
template <class Message>
std::unexpected<CmdError> typed_arg_error(std::string_view cmd, std::string_view key, const Message& message) {
    return std::unexpected(CmdError::invalid_params(std::string(cmd), fmt::format("`{}`: {}", key, message)));
}

// Absent (missing, null, or arguments not an object), present, or InvalidParams.
template <class T, class Decode = JsonDecoder<T>>
[[nodiscard]] std::expected<std::optional<T>, CmdError> json_get(std::string_view cmd, const Json& args, std::string_view key,
                                                   Decode decode) {
    const Json* v = cmd_arg_value_opt(args, key);
    if (!v) return std::optional<T>{};
    auto r = decode(*v);
    if (!r) return typed_arg_error(cmd, key, r.error());
    return std::optional<T>{std::move(*r)};
}

// A list read element by element; anything but an array is a wrong-type failure.
template <class T, class Decode = JsonDecoder<T>>
[[nodiscard]] std::expected<std::optional<std::vector<T>>, CmdError> json_get_list(std::string_view cmd, const Json& args,
                                                                     std::string_view key, Decode decode) {
    const Json* v = cmd_arg_value_opt(args, key);
    if (!v) return std::optional<std::vector<T>>{};
    if (!v->is_array()) return typed_arg_error(cmd, key, "invalid type: expected a sequence");
    std::vector<T> out;
    out.reserve(v->size());
    for (const Json& el : *v) {
        auto r = decode(el);
        if (!r) return typed_arg_error(cmd, key, r.error());
        out.push_back(std::move(*r));
    }
    return std::optional<std::vector<T>>{std::move(out)};
}

// An object-only value (effects): other values are a wrong-type failure before decoding.
template <class T, class Decode = JsonDecoder<T>>
[[nodiscard]] std::expected<std::optional<T>, CmdError> json_get_object(std::string_view cmd, const Json& args,
                                                          std::string_view key, Decode decode) {
    const Json* v = cmd_arg_value_opt(args, key);
    if (v && !v->is_object()) return typed_arg_error(cmd, key, "invalid type: expected a map");
    return json_get<T>(cmd, args, key, decode);
}

// Exactly two JSON numbers, in order.
[[nodiscard]] std::expected<std::optional<std::pair<double, double>>, CmdError> json_get_number_pair(std::string_view cmd,
                                                                                      const Json& args,
                                                                                      std::string_view key);

}  // namespace zelto

#include "zelto/document/effect.hpp"
#include "zelto/document/expr.hpp"
#include "zelto/document/layout_records.hpp"
#include "zelto/document/paint.hpp"
#include "zelto/document/prototype.hpp"

namespace zelto {

// The readers of whole model values, one per decoded type.
template <class T>
using TypedArg = std::expected<std::optional<T>, CmdError>;

[[nodiscard]] TypedArg<std::vector<Action>> json_get_actions(std::string_view cmd, const Json& args, std::string_view key);
[[nodiscard]] TypedArg<Action> json_get_action(std::string_view cmd, const Json& args, std::string_view key);
[[nodiscard]] TypedArg<Trigger> json_get_trigger(std::string_view cmd, const Json& args, std::string_view key);
[[nodiscard]] TypedArg<Transition> json_get_transition(std::string_view cmd, const Json& args, std::string_view key);
[[nodiscard]] TypedArg<Easing> json_get_easing(std::string_view cmd, const Json& args, std::string_view key);
[[nodiscard]] TypedArg<Interaction> json_get_interaction(std::string_view cmd, const Json& args, std::string_view key);
[[nodiscard]] TypedArg<Expr> json_get_expr(std::string_view cmd, const Json& args, std::string_view key);
[[nodiscard]] TypedArg<Effect> json_get_effect(std::string_view cmd, const Json& args, std::string_view key);
[[nodiscard]] TypedArg<LayoutGrid> json_get_layout_grid(std::string_view cmd, const Json& args, std::string_view key);
[[nodiscard]] TypedArg<PatternTile> json_get_pattern_tile(std::string_view cmd, const Json& args, std::string_view key);
[[nodiscard]] TypedArg<PatternAlign> json_get_pattern_align(std::string_view cmd, const Json& args, std::string_view key);

}  // namespace zelto
