// The one path every action edit takes to the engine, and the open action of each interaction.
#include "zelto/document/action_depth.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/panels/right/prototype/actions.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <string>

#include "zelto/base/json.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/host/store.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "menus/menus.hpp"
#include "panels/right/prototype/edits.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

namespace {

// Sends action edits to the engine and remembers, for each layer and interaction index, the path
// of the open action. A path that names an action alternates action and block indices and so has
// an odd length: {2, 1, 0} is the first action in block 1 of the conditional at index 2. Edits
// pass through proto_run_action_command, which turns such a path into parameters, while the open
// path lives in the context's store under open_id. The remaining functions compute on paths and
// action lists, or supply the labels and menu for action types.
UiId open_id(NodeId layer, std::uint64_t index) { return ui_id("proto_open_action", layer, std::to_string(index)); }

// Starts as an array, so an empty path is sent as [] and not as null.
Json path_json(std::span<const std::uint64_t> path) {
    Json out = Json::array();
    for (std::uint64_t i : path) out.push_back(i);
    return out;
}

}  // namespace

// Builds the address of the action (ids, index, path) and then merges the command's own fields
// over it. The merge comes last, so a key in extra named like one of the three replaces it. An
// extra that is not an object is ignored. The runner's result goes back to the caller unchanged.
std::optional<Json> proto_run_action_command(WindowFrame wf, const ProtoActionRef& ref, std::string_view command,
                                             const Json& extra) {
    Json params = Json::object();
    params["ids"] = node_ids_json(proto_edit_targets(wf, ref.layer));
    params["index"] = ref.index;
    params["path"] = path_json(ref.path);
    if (extra.is_object())
        for (auto it = extra.begin(); it != extra.end(); ++it) params[it.key()] = it.value();
    return shell_run_command(wf, command, params);
}

void proto_set_action(WindowFrame wf, const ProtoActionRef& ref, const Action& action) {
    (void)proto_run_action_command(wf, ref, "proto.action.set", Json{{"action", proto_action_json(action)}});
}

// With nothing stored the first action counts as open. A stored empty path is returned as it is,
// and then no row with a path of its own is open.
ProtoActionPath proto_open_action(UiContext& ctx, NodeId layer, std::uint64_t index) {
    const ProtoActionPath* p = ctx.store().find<ProtoActionPath>(open_id(layer, index));
    return p ? *p : ProtoActionPath{0};
}

void proto_set_open_action(UiContext& ctx, NodeId layer, std::uint64_t index, ProtoActionPath path) {
    ctx.store().set<ProtoActionPath>(open_id(layer, index), std::move(path));
}

// A row is open when its path is a prefix of the open one, so the conditionals around an open
// action are open too. With {2, 1, 0} open, rows {2} and {2, 1, 0} are open and {2, 1, 3} is not.
// The size test must come first, as std::equal reads as many elements from the open path as the
// row has.
bool proto_action_row_open(std::span<const std::uint64_t> open, std::span<const std::uint64_t> row) {
    return open.size() >= row.size() && std::equal(row.begin(), row.end(), open.begin());
}

// Keeps the same action open after a move inside the list that prefix names, which is empty for
// the top level. Only the index at that list's depth changes, so an open action nested deeper
// follows its parent. An open path that does not run through the list comes back unchanged.
ProtoActionPath proto_open_path_after_move(ProtoActionPath open, std::span<const std::uint64_t> prefix,
                                           std::uint64_t from, std::uint64_t to) {
    if (open.size() <= prefix.size() || !std::equal(prefix.begin(), prefix.end(), open.begin())) return open;
    std::uint64_t& c = open[prefix.size()];
    if (c == from) {
        c = to;
        return open;
    }
    // First the removal, then the insertion, with `to` counted in the list after removal. Moving 1
    // to 3 with 3 open gives 2, which is below 3 and stays. Moving 3 to 0 with 2 open skips the
    // first step and gives 3.
    if (from < c) --c;
    if (c >= to) ++c;
    return open;
}

// Drops the block index and the action index, so {2, 1, 0} gives {2}. A top-level row has no
// enclosing conditional and gives an empty path.
ProtoActionPath proto_action_enclosing(std::span<const std::uint64_t> row) {
    if (row.size() < 3) return {};
    return ProtoActionPath(row.begin(), row.end() - 2);
}

// Reads the path a command reports back. An empty array is a valid, empty path, while a missing
// one gives nullopt.
std::optional<ProtoActionPath> proto_action_path_of(const Json& result) {
    if (!result.is_object() || !result.contains("path") || !result["path"].is_array()) return std::nullopt;
    ProtoActionPath out;
    for (const Json& e : result["path"]) {
        // One negative, fractional or non-numeric element rejects the whole path, because a
        // partial one would name a different action.
        if (!e.is_number_unsigned()) return std::nullopt;
        out.push_back(e.get<std::uint64_t>());
    }
    return out;
}

namespace {

bool proto_kind_animates(const Action& a) {
    return std::holds_alternative<ActionNavigate>(a.v) || std::holds_alternative<ActionBack>(a.v) ||
           std::holds_alternative<ActionScrollTo>(a.v) || std::holds_alternative<ActionOpenOverlay>(a.v) ||
           std::holds_alternative<ActionSwapOverlay>(a.v) || std::holds_alternative<ActionChangeTo>(a.v);
}

// Depth first, as deep as every walk over actions goes, so a hostile file's nesting costs no more.
bool proto_list_animates(const std::vector<Action>& actions, std::uint32_t depth) {
    // Stops at the first action that animates. All blocks of a conditional are searched, whichever
    // would run, and blocks past the depth limit count as not animating.
    for (const Action& a : actions) {
        if (const auto* c = std::get_if<ActionConditional>(&a.v); c && doc_action_blocks_entered(depth))
            for (const ConditionalBlock& b : c->blocks)
                if (proto_list_animates(b.actions, depth + 1)) return true;
        if (proto_kind_animates(a)) return true;
    }
    return false;
}

}  // namespace

bool proto_actions_animate(const std::vector<Action>& actions) { return proto_list_animates(actions, 0); }

std::string_view proto_actions_caption(std::size_t count) {
    return count < 2 ? ui_tr_key("Action") : ui_tr_key("Actions");
}

// Walks down two elements at a time: an action index into the current list, then a block index
// that picks the next list. For {2, 1, 0} it takes action 2, requires a conditional, enters block
// 1 and returns its action 0. The pointer is into the given list and lasts only as long as that is
// unchanged.
const Action* proto_action_at(const std::vector<Action>& actions, std::span<const std::uint64_t> path) {
    // An even length would end on a block and not on an action. The loop has no end condition of
    // its own and relies on the odd length to reach the last element exactly.
    if (path.empty() || path.size() % 2 == 0) return nullptr;
    const std::vector<Action>* list = &actions;
    for (std::size_t i = 0;; i += 2) {
        // Compared at full 64-bit width before the cast, so a huge index is refused and not
        // shortened into a valid one.
        if (path[i] >= list->size()) return nullptr;
        const Action& a = (*list)[static_cast<std::size_t>(path[i])];
        if (i + 1 == path.size()) return &a;
        const auto* c = std::get_if<ActionConditional>(&a.v);
        if (!c || path[i + 1] >= c->blocks.size()) return nullptr;
        list = &c->blocks[static_cast<std::size_t>(path[i + 1])].actions;
    }
}

// Matches the untranslated labels of proto_action_type_labels, so a translated label would fall
// through to the last, general reason.
std::string_view proto_action_unavailable_reason(std::string_view label) {
    if (label == "Set variable mode") return ui_tr_text("Create a variable collection first");
    if (label == "Set variable") return ui_tr_text("Create a variable first");
    if (label == "Change to") return ui_tr_text("Change to needs a layer inside a variant");
    return ui_tr_text("There's no destination for that action");
}

// An empty string marks a separator. The array is static, so the returned span stays valid after
// the call.
std::span<const std::string_view> proto_action_type_labels() {
    static constexpr std::array<std::string_view, 16> kLabels{
        ui_tr_key("Navigate to"),  ui_tr_key("Change to"),     "",
        ui_tr_key("Back"),         ui_tr_key("Scroll to"),     "",
        ui_tr_key("Open link"),    "",
        ui_tr_key("Open overlay"), ui_tr_key("Swap overlay"),  ui_tr_key("Close overlay"), "",
        ui_tr_key("Set variable"), ui_tr_key("Set variable mode"), "",
        ui_tr_key("Conditional")};
    return kLabels;
}

std::optional<std::string_view> proto_action_type_menu(UiContext& ctx) {
    std::optional<std::string_view> chosen;
    for (std::string_view label : proto_action_type_labels()) {
        if (label.empty()) {
            menu_separator(ui_tokens(ctx).value_or(ui_tokens_light()));
            continue;
        }
        // The item is drawn before `chosen` is tested, so the rest of the menu still appears after
        // a choice; the first one wins.
        if (ui_menu_item(ctx, ui_tr_text(label), {}) && !chosen) chosen = label;
    }
    return chosen;
}

}  // namespace zelto::shell
