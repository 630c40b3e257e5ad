#pragma once
// Command-argument readers: the conventions of the whole command API.
// cmd_json_* read one value; cmd_arg_* look a key up first. Null counts as absent everywhere. A key
// that is given but doesn't read as its kind is never taken for absent: the `_opt` readers answer
// none and note the fault, and the executor refuses the command naming the key
// (core/arg_faults.hpp), whatever the handler made of the none.
#include <cstdint>
#include <expected>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/effect.hpp"
#include "zelto/document/paint.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

struct DocTab;

// The key's value when the arguments are an object holding it with a non-null value.
const Json* cmd_arg_value_opt(const Json& args, std::string_view key);
// A handler that takes keys by walking its arguments (a list of properties) says which it took: a key
// of the command's arguments that no reader looked up and its row doesn't declare refuses the command.
void cmd_arg_taken(std::string_view key);

// A number given as a text has one form: an optional minus, decimal digits, and a point with digits
// after it ("12", "-0.5"); no sign, space, exponent or unit. None for any other text.
std::optional<double> cmd_number_text(std::string_view text);
// That form followed by one "%" ("150%"): the number before it, not divided by 100.
std::optional<double> cmd_percent_text(std::string_view text);
// Numbers: JSON numbers, booleans (1/0) and number texts as above.
std::optional<double> cmd_json_number(const Json& v);
// A length in pixels where a unit tells it from a percentage (line height, letter spacing, grid tracks): a
// number as cmd_json_number reads it, or its text followed by "px" ("24px").
std::optional<double> cmd_json_pixels(const Json& v);
std::optional<double> cmd_arg_number_opt(const Json& args, std::string_view key);
double cmd_arg_number_or(const Json& args, std::string_view key, double dflt);
[[nodiscard]] std::expected<double, CmdError> cmd_arg_number(std::string_view cmd, const Json& args, std::string_view key);
// A whole number in 0 .. 999,999,999.
[[nodiscard]] std::expected<std::uint64_t, CmdError> cmd_arg_uint(std::string_view cmd, const Json& args, std::string_view key);

// The refusal of an index past the end of a layer's list (`what`: "fill", "effect"; `count`: the
// longest such list among the targets), naming the argument.
CmdError cmd_index_past_end(std::string_view cmd, std::string_view key, std::uint64_t index, std::size_t count,
                            std::string_view what);

// A key that, when given, must read as its kind: none when absent or null, the error naming the key
// for a value of another kind. Where a wrong value would otherwise fall back to a default or be
// written as its JSON text: a number read as above but never from a boolean, a text only from a text.
[[nodiscard]] std::expected<std::optional<double>, CmdError> cmd_arg_number_given(std::string_view cmd, const Json& args,
                                                                                  std::string_view key);
[[nodiscard]] std::expected<std::optional<bool>, CmdError> cmd_arg_bool_given(std::string_view cmd, const Json& args,
                                                                              std::string_view key);
[[nodiscard]] std::expected<std::optional<std::string>, CmdError> cmd_arg_text_given(std::string_view cmd, const Json& args,
                                                                                    std::string_view key);

// Opacity as a fraction in 0..1: a percent text ("1%" is one percent), a bare number above 1 a
// percentage, up to 1 a fraction. None when unreadable or not finite.
std::optional<double> cmd_json_opacity(const Json& v);
std::optional<double> cmd_arg_opacity_opt(const Json& args, std::string_view key);

// A position, size, gap or transform computed from argument `key`: the error naming that argument
// when a value is not finite, so the command stops before it stores something no file can hold.
[[nodiscard]] CmdStatus cmd_check_finite(std::string_view cmd, std::string_view key, std::span<const double> values);
[[nodiscard]] CmdStatus cmd_check_finite(std::string_view cmd, std::string_view key, std::initializer_list<double> values);

// Booleans: JSON booleans, numbers (non-zero is true) and the words 1/on/yes/true, 0/no/off/false.
std::optional<bool> cmd_json_bool(const Json& v);
std::optional<bool> cmd_arg_bool_opt(const Json& args, std::string_view key);

// Texts: a string only (a number or a flag given for a name or a word is refused naming the key).
std::optional<std::string> cmd_arg_str_opt(const Json& args, std::string_view key);
[[nodiscard]] std::expected<std::string, CmdError> cmd_arg_str(std::string_view cmd, const Json& args, std::string_view key);

// Node ids: a non-negative JSON integer, or a text of its decimal digits ("12").
std::optional<std::uint64_t> cmd_json_node_id(const Json& v);
std::optional<std::uint64_t> cmd_arg_node_id_opt(const Json& args, std::string_view key);
[[nodiscard]] std::expected<std::uint64_t, CmdError> cmd_arg_node_id(std::string_view cmd, const Json& args,
                                                       std::string_view key);

// Target layers: `ids` (an array of node ids, final even when empty; a set in the order of first
// mention), else `id`, else the tab's selection (none: only `ids` or `id`). An `ids` that isn't such an
// array, or an `id` that is no node id, targets nothing and is noted as a fault.
std::vector<std::uint64_t> cmd_arg_target_ids(const DocTab* tab, const Json& args);
// The same, non-empty and every id present in the tab's document (none: only `ids` or `id`).
[[nodiscard]] std::expected<std::vector<std::uint64_t>, CmdError> cmd_target_ids(std::string_view cmd, const DocTab* tab,
                                                                   const Json& args);

// Colours: a colour text, an array of 3 or 4 numbers (0..1), or an object {r, g, b, a}; components
// of arrays and objects are clamped to 0..1, a non-finite one becomes 0.
std::optional<Color> cmd_json_color(const Json& v);
// A colour gives a solid paint whose opacity is the colour's alpha; an object is a paint by its `type`.
std::optional<Paint> cmd_json_paint(const Json& v);
// An array: every element a paint, or none at all. Any other value: a one-paint list.
std::optional<std::vector<Paint>> cmd_json_paints(const Json& v);
// Effects in their document form, radii and opacities clamped into the ranges the effect fields
// offer; the reader's message when the value is not an effect (list).
[[nodiscard]] std::expected<Effect, std::string> cmd_json_effect(const Json& v);
[[nodiscard]] std::expected<std::vector<Effect>, std::string> cmd_json_effects(const Json& v);

}  // namespace zelto
