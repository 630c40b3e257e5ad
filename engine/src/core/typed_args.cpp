/*
 * Binds each model type to its value decoder through the shared json_get templates, so that a
 * command reads an argument in one call and gets absent, a value or an InvalidParams error. Only
 * the number pair is decoded here by hand; the rest pass a codec function along.
 */
#include "core/typed_args.hpp"

namespace zelto {

std::expected<std::optional<std::pair<double, double>>, CmdError> json_get_number_pair(std::string_view cmd,
                                                                                      const Json& args,
                                                                                      std::string_view key) {
    return json_get<std::pair<double, double>>(
        cmd, args, key, [](const Json& v) -> std::expected<std::pair<double, double>, std::string> {
            // The order of the checks matters: the elements may be read only once the value is
            // known to be an array of two. So [1, 2, 3] fails with "invalid length 3" and [1, "2"]
            // with the type message.
            if (!v.is_array()) return std::unexpected("invalid type: expected a sequence of two numbers");
            if (v.size() != 2) return std::unexpected(fmt::format("invalid length {}, expected 2 numbers", v.size()));
            if (!v[0].is_number() || !v[1].is_number())
                return std::unexpected("invalid type: expected a sequence of two numbers");
            // Whole numbers are accepted and converted, so [3, 4.5] gives 3.0 and 4.5.
            return std::pair{v[0].get<double>(), v[1].get<double>()};
        });
}

}  // namespace zelto

#include "zelto/base/json.hpp"
#include "zelto/codec/effect_codec.hpp"
#include "zelto/codec/expr_codec.hpp"
#include "zelto/codec/layout_codec.hpp"
#include "zelto/codec/paint_codec.hpp"
#include "zelto/codec/proto_codec.hpp"
#include "zelto/document/value_ranges.hpp"

namespace zelto {

// An empty array gives a present, empty list, which differs from a missing key. The first element
// that fails to decode fails the whole list.
TypedArg<std::vector<Action>> json_get_actions(std::string_view cmd, const Json& args, std::string_view key) {
    return json_get_list<Action>(cmd, args, key, json_de_action_e);
}
TypedArg<Action> json_get_action(std::string_view cmd, const Json& args, std::string_view key) {
    return json_get<Action>(cmd, args, key, json_de_action_e);
}
TypedArg<Trigger> json_get_trigger(std::string_view cmd, const Json& args, std::string_view key) {
    return json_get<Trigger>(cmd, args, key, json_de_trigger_e);
}
TypedArg<Transition> json_get_transition(std::string_view cmd, const Json& args, std::string_view key) {
    return json_get<Transition>(cmd, args, key, json_de_transition_e);
}
TypedArg<Easing> json_get_easing(std::string_view cmd, const Json& args, std::string_view key) {
    return json_get<Easing>(cmd, args, key, json_de_easing_e);
}
TypedArg<Interaction> json_get_interaction(std::string_view cmd, const Json& args, std::string_view key) {
    return json_get<Interaction>(cmd, args, key, json_de_interaction_e);
}
TypedArg<Expr> json_get_expr(std::string_view cmd, const Json& args, std::string_view key) {
    return json_get<Expr>(cmd, args, key, json_de_expr_e);
}
// Goes through json_get_object, so a string or number is refused before the decoder sees it; null
// still counts as absent.
TypedArg<Effect> json_get_effect(std::string_view cmd, const Json& args, std::string_view key) {
    return json_get_object<Effect>(cmd, args, key, cmd_json_effect);
}
TypedArg<LayoutGrid> json_get_layout_grid(std::string_view cmd, const Json& args, std::string_view key) {
    return json_get<LayoutGrid>(cmd, args, key, json_de_layout_grid_e);
}
TypedArg<PatternTile> json_get_pattern_tile(std::string_view cmd, const Json& args, std::string_view key) {
    return json_get<PatternTile>(cmd, args, key, json_de_pattern_tile_e);
}
TypedArg<PatternAlign> json_get_pattern_align(std::string_view cmd, const Json& args, std::string_view key) {
    return json_get<PatternAlign>(cmd, args, key, json_de_pattern_align_e);
}

}  // namespace zelto
