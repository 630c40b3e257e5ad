// Reading interactions and actions from command arguments: compiling expression texts, durations
// and delays, normalising, resolving names, checking destinations and reading one action.
#include <cmath>

#include <fmt/format.h>

#include "proto.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/codec/expr_codec.hpp"
#include "zelto/document/action_depth.hpp"
#include "zelto/document/expr_parse.hpp"
#include "zelto/document/expr_type.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "areas/proto/prototype.hpp"
#include "core/typed_args.hpp"

namespace zelto {

namespace {

// Turns command arguments into checked prototype values. For an action, proto_arg_action compiles
// expression texts in a copy of the arguments, reads the action from that copy, replaces names
// with ids, cleans overlay offsets and then checks variables, conditions and destinations. The
// order matters, as the reader gets compiled expressions and the checks see resolved names.
// Helpers that change or check actions go through the nested ones too, by doc_actions_visit or
// proto_walk_actions, while the number readers each have their own way with missing and
// out-of-range input.
constexpr int kArgLevels = 64;
constexpr double kMaxDuration = 60'000;
constexpr double kOffsetLimit = 100'000;

// Fails in two ways: the expression has no valid type, or it has one other than boolean.
CmdStatus condition_type_ok(std::string_view cmd, const Expr& expr, const Variables& vars) {
    auto type = expr_type_of(expr, vars);
    if (!type) return std::unexpected(cmd_error_owned(cmd, type.error()));
    if (*type != VariableType::boolean)
        return std::unexpected(
            cmd_error_owned(cmd, fmt::format("A condition must be true or false, not {}", expr_type_phrase(*type))));
    return {};
}

// The object's `expression` text compiled into `expr` (setVariable) or `condition`.
CmdStatus compile_expression(std::string_view cmd, const Variables& vars, Json& object) {
    // The caller must have seen that `expression` is a string, as get throws for another type. The
    // text is copied out because the object is changed below.
    const std::string text = object.at("expression").get<std::string>();
    auto expr = expr_parse(text, vars);
    if (!expr) return std::unexpected(cmd_error_owned(cmd, fmt::format("`{}`: {}", text, expr.error().message)));
    const auto type = object.find("type");
    // A missing `type`, or one that isn't a string, counts as not setVariable, so the text becomes
    // a condition.
    if (type != object.end() && type->is_string() && type->get_ref<const std::string&>() == "setVariable") {
        const auto name = object.find("variable");
        const Variable* v = name != object.end() && name->is_string()
                                ? doc_variable_find(vars, name->get_ref<const std::string&>())
                                : nullptr;
        if (!v) return std::unexpected(cmd_error(cmd, "setVariable: no such `variable`"));
        // The expression is checked against the type of the variable it will be assigned to, so
        // the variable has to be found first.
        if (auto ok = expr_check_for_variable(*expr, vars, v->resolvedType); !ok)
            return std::unexpected(cmd_error_owned(cmd, ok.error()));
        object["expr"] = json_ser_expr_e(*expr);
        // A `value` the caller gave is kept; otherwise the key is added as null.
        if (!object.contains("value")) object["value"] = nullptr;
    } else {
        if (auto ok = condition_type_ok(cmd, *expr, vars); !ok) return ok;
        object["condition"] = json_ser_expr_e(*expr);
    }
    object.erase("expression");
    return {};
}

// The arguments object is level 0 and each array element or object member is one deeper, so level
// 64 is still accepted and 65 fails. The limit also bounds the recursion.
CmdStatus prepare_walk(std::string_view cmd, const Variables& vars, Json& v, int level) {
    if (level > kArgLevels) return std::unexpected(cmd_error(cmd, "actions are nested too deeply"));
    if (v.is_array()) {
        for (Json& el : v)
            if (auto ok = prepare_walk(cmd, vars, el, level + 1); !ok) return ok;
    } else if (v.is_object()) {
        // An `expression` that isn't a string is left as it is and walked like any other member.
        if (const auto e = v.find("expression"); e != v.end() && e->is_string())
            if (auto ok = compile_expression(cmd, vars, v); !ok) return ok;
        // Members are walked only after the compile, which adds and erases keys and would upset a
        // running iteration. The compiled expression is therefore walked too and counts towards
        // the depth.
        for (auto& [key, value] : v.items())
            if (auto ok = prepare_walk(cmd, vars, value, level + 1); !ok) return ok;
    }
    return {};
}

// Picks out, at compile time, the action kinds that have a `dest` member, so a new kind with one
// is covered without a change here. `dest` is left alone when the result is false.
bool has_dest(const Action& a, NodeId& dest) {
    return std::visit(
        [&](const auto& x) {
            if constexpr (requires { x.dest; }) {
                dest = x.dest;
                return true;
            }
            return false;
        },
        a.v);
}

}  // namespace

// Works on a copy, so the caller's arguments stay unchanged even when a text fails to compile.
std::expected<Json, CmdError> proto_args_prepare(std::string_view cmd, const Variables& variables, const Json& args) {
    Json copy = args;
    if (auto ok = prepare_walk(cmd, variables, copy, 0); !ok) return std::unexpected(ok.error());
    return copy;
}

std::optional<std::uint32_t> proto_arg_duration(const Json& args) {
    std::optional<double> ms;
    // The first key that gives a number wins, so an unreadable `durationMs` still lets
    // `duration_ms` count.
    for (std::string_view key : {"durationMs", "duration_ms"}) {
        if ((ms = cmd_arg_number_opt(args, key))) break;
    }
    if (!ms) return std::nullopt;
    // Out-of-range values are clamped, not refused: -5 gives 0 and 70,000 gives 60,000.
    return saturating_cast<std::uint32_t>(std::clamp(*ms, 0.0, kMaxDuration));
}

std::expected<std::optional<std::uint32_t>, CmdError> proto_arg_delay(std::string_view cmd, const Json& args) {
    const Json* v = cmd_arg_value_opt(args, "delayMs");
    // The second spelling is tried only when the first is absent. A bad `delayMs` fails even
    // beside a good `delay_ms`, unlike with durations.
    if (!v) v = cmd_arg_value_opt(args, "delay_ms");
    if (!v) return std::optional<std::uint32_t>{};
    const auto ms = cmd_json_number(*v);
    if (!ms || !std::isfinite(*ms) || *ms < 0) return std::unexpected(cmd_error(cmd, "delayMs: milliseconds, 0 or more"));
    // The limit is applied before rounding, so a huge number ends at the maximum instead of
    // failing; 2.7 becomes 3.
    return std::optional<std::uint32_t>{saturating_round<std::uint32_t>(std::min(*ms, static_cast<double>(kMaxInteractionDelayMs)))};
}

void proto_overlay_offset_normalize(Action& action) {
    auto* o = std::get_if<ActionOpenOverlay>(&action.v);
    if (!o || !o->offset) return;
    const Point p = *o->offset;
    // Non-finite coordinates drop the whole offset, since clamping can't bring a NaN into range.
    if (o->position != OverlayPosition::manual || !std::isfinite(p.x) || !std::isfinite(p.y)) {
        o->offset.reset();
        return;
    }
    // Each coordinate is clamped by itself: (250,000, -3) becomes (100,000, -3).
    o->offset = Point{std::clamp(p.x, -kOffsetLimit, kOffsetLimit), std::clamp(p.y, -kOffsetLimit, kOffsetLimit)};
}

void proto_interaction_normalize(Interaction& interaction) {
    const bool gesture = std::holds_alternative<TriggerMouseEnter>(interaction.trigger) ||
                         std::holds_alternative<TriggerMouseLeave>(interaction.trigger) ||
                         std::holds_alternative<TriggerMouseDown>(interaction.trigger) ||
                         std::holds_alternative<TriggerMouseUp>(interaction.trigger);
    // The four mouse triggers keep their delay up to the limit, so 700,000 becomes 600,000; with
    // another trigger it is set to 0.
    interaction.delay_ms = gesture ? std::min<std::uint32_t>(interaction.delay_ms, 600'000) : 0;
    doc_actions_visit(interaction.actions, proto_overlay_offset_normalize, 0);
}

// A name that isn't found is left as it stands and isn't an error here; proto_arg_action reports
// an unknown variable later.
void proto_action_resolve_names(const Variables& variables, Action& action) {
    if (auto* s = std::get_if<ActionSetVariable>(&action.v)) {
        if (const Variable* v = proto_variable_named(variables, s->variable)) s->variable = v->id;
        if (s->expr) expr_resolve_names(variables, *s->expr, 0);
    } else if (auto* m = std::get_if<ActionSetVariableMode>(&action.v)) {
        const Collection* c = proto_collection_named(variables, m->collection);
        if (!c) return;
        // The mode is looked up within the collection found, as modes are named per collection. An
        // unknown collection leaves both fields alone, while an unknown mode still lets the
        // collection become an id.
        if (const Mode* mode = proto_mode_named(*c, m->mode)) m->mode = mode->id;
        m->collection = c->id;
    } else if (auto* c = std::get_if<ActionConditional>(&action.v)) {
        for (ConditionalBlock& b : c->blocks)
            if (b.condition) expr_resolve_names(variables, *b.condition, 0);
    }
}

void proto_actions_resolve_names(const Variables& variables, std::vector<Action>& actions) {
    doc_actions_visit(actions, [&](Action& a) { proto_action_resolve_names(variables, a); }, 0);
}

// Walks depth first with its own stack instead of recursion, each action before the contents of
// its blocks. A conditional with blocks [X] and [Y], followed by Z, is visited as conditional, X,
// Y, Z.
CmdStatus proto_walk_actions(const std::vector<Action>& actions, const std::function<CmdStatus(const Action&)>& visit) {
    struct Frame {
        const std::vector<Action>* list;
        std::size_t next;
        std::uint32_t level;
    };
    std::vector<Frame> stack{{&actions, 0, 0}};
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next >= f.list->size()) {
            stack.pop_back();
            continue;
        }
        const Action& a = (*f.list)[f.next++];
        // Copied because pushing frames below can move the stack's storage and leave `f` dangling.
        // `a` stays valid, as it lies in the action list.
        const std::uint32_t level = f.level;
        if (auto ok = visit(a); !ok) return ok;
        if (const auto* c = std::get_if<ActionConditional>(&a.v); c && doc_action_blocks_entered(level))
            // Blocks go on in reverse so the first is walked first.
            for (auto b = c->blocks.rbegin(); b != c->blocks.rend(); ++b) stack.push_back({&b->actions, 0, level + 1});
    }
    return {};
}

CmdStatus proto_check_destinations(std::string_view cmd, const Document& doc, const std::vector<Action>& actions) {
    return proto_walk_actions(actions, [&](const Action& a) -> CmdStatus {
        NodeId dest = 0;
        // Kinds without a destination pass; the first one that names a missing layer ends the
        // walk.
        if (has_dest(a, dest) && !doc_node(doc, dest))
            return std::unexpected(cmd_error_owned(cmd, fmt::format("destination {} doesn't exist", dest)));
        return {};
    });
}

std::expected<Action, CmdError> proto_arg_action(std::string_view cmd, const DocTab* tab, const Json& args) {
    if (!tab) return std::unexpected(CmdError::no_document());
    const Document& doc = *tab->document;
    const Variables& vars = *doc.variables;
    auto prepared = proto_args_prepare(cmd, vars, args);
    if (!prepared) return std::unexpected(prepared.error());
    auto read = json_get_action(cmd, *prepared, "action");
    if (!read) return std::unexpected(read.error());
    if (!*read) return std::unexpected(cmd_error(cmd, "`action` required"));
    // A list of one lets the helpers for whole action trees work on the single action.
    std::vector<Action> one{std::move(**read)};
    proto_actions_resolve_names(vars, one);
    // The same offsets as an interaction stores.
    doc_actions_visit(one, proto_overlay_offset_normalize, 0);
    auto checked = proto_walk_actions(one, [&](const Action& a) -> CmdStatus {
        if (const auto* s = std::get_if<ActionSetVariable>(&a.v)) {
            // Looked up again because name resolution keeps quiet about a variable it can't find;
            // this is where that becomes an error.
            const Variable* v = proto_variable_named(vars, s->variable);
            if (!v) return std::unexpected(cmd_error_owned(cmd, fmt::format("no variable `{}`", s->variable)));
            if (s->expr)
                if (auto ok = expr_check_for_variable(*s->expr, vars, v->resolvedType); !ok)
                    return std::unexpected(cmd_error_owned(cmd, ok.error()));
        } else if (const auto* c = std::get_if<ActionConditional>(&a.v)) {
            if (c->blocks.size() > kMaxBlocks)
                return std::unexpected(cmd_error_owned(cmd, fmt::format("at most {} blocks", kMaxBlocks)));
            // Blocks without a condition are passed over. Conditions given as JSON get their type
            // check here, as prepare_walk checks only those compiled from text.
            for (const ConditionalBlock& b : c->blocks)
                if (b.condition)
                    if (auto ok = condition_type_ok(cmd, *b.condition, vars); !ok) return ok;
        }
        return {};
    });
    if (!checked) return std::unexpected(checked.error());
    if (auto ok = proto_check_destinations(cmd, doc, one); !ok) return std::unexpected(ok.error());
    return std::move(one.front());
}

std::expected<std::uint64_t, CmdError> proto_arg_index(std::string_view cmd, const Json& args) {
    auto v = cmd_arg_number(cmd, args, "index");
    if (!v) return std::unexpected(v.error());
    // Tested before the fraction is dropped, so -0.5 fails instead of becoming 0, while 2.9 gives
    // 2.
    if (*v < 0) return std::unexpected(cmd_error(cmd, "`index` must be ≥ 0"));
    return saturating_cast<std::uint64_t>(std::trunc(*v));
}

CmdError proto_no_interaction(std::string_view cmd, std::uint64_t index) {
    return cmd_error_owned(cmd, fmt::format("no interaction {}", index));
}

}  // namespace zelto
