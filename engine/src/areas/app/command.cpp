// The command area: several commands run as one undo step.
#include "command.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "zelto/engine/args.hpp"
#include "core/batch_run.hpp"
#include "core/reply_text_kept.hpp"
#include "zelto/codec/json_write.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// The steps after such a command ran in the other document, and the batch left a step in each.
bool opens_or_closes_a_document(std::string_view command) {
    static constexpr std::string_view kTabCommands[] = {"file.new",     "file.open",      "file.openRecent",
                                                        "file.recover", "file.close",     "file.duplicate",
                                                        "file.revert",  "file.newFromTemplate"};
    return std::ranges::find(kTabCommands, command) != std::end(kTabCommands);
}

// Why a step can't be one of a batch's, or none: an undo or redo inside the batch's own undo step undid
// the steps before it and left the history broken, and after a switch the steps edited another document.
std::optional<std::string> step_refusal(std::string_view command) {
    if (opens_or_closes_a_document(command))
        return fmt::format("`{}` opens or closes a document, which one undo step of one document can't hold; run it "
                           "on its own",
                           command);
    if (command == "edit.undo" || command == "edit.redo")
        return fmt::format("`{}` walks the undo history, which a batch's one undo step can't hold; run it on its own",
                           command);
    if (command == "doc.switch" || command == "doc.nextTab" || command == "doc.previousTab")
        return fmt::format("`{}` moves to another document, and the steps after it would edit that one; run it on its own",
                           command);
    return std::nullopt;
}

// The batch's answer as text: each step's own text, else its value written.
SharedText batch_text(const std::vector<Json>& values, const std::vector<SharedText>& texts) {
    const auto has_text = [&](std::size_t i) { return i < texts.size() && texts[i]; };
    // The steps that answered with a value are written first, so the whole is reserved at once: a
    // guess short by a few bytes would copy every step's text again.
    std::string side;
    std::vector<std::size_t> ends;
    std::size_t size = 2 + values.size();
    const bool any_text = std::ranges::any_of(texts, [](const SharedText& t) { return t != nullptr; });
    if (any_text) {
        ends.reserve(values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (has_text(i)) size += texts[i]->size();
            else json_write_to(side, values[i]);
            ends.push_back(side.size());
        }
        size += side.size();
    }
    std::string out;
    out.reserve(size);
    out += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ',';
        if (has_text(i)) out += *texts[i];
        else if (any_text) out.append(side, i ? ends[i - 1] : 0, ends[i] - (i ? ends[i - 1] : 0));
        else json_write_to(out, values[i]);
    }
    out += ']';
    return std::make_shared<const std::string>(std::move(out));
}

}  // namespace

CmdResult cmd_command_batch(const CmdCtx& ctx, const Json& args) {
    // Read before any step runs: the steps record their own history, which a later refusal can't take back.
    auto given = cmd_arg_text_given("command.batch", args, "label");
    if (!given) return std::unexpected(given.error());
    const std::string label = given->value_or("Batch");
    const Json* list = args.is_object() ? cmd_arg_value_opt(args, "commands") : nullptr;
    if (!list || !list->is_array())
        return std::unexpected(CmdError::invalid_params("command.batch", "`commands` must be an array"));
    // Steps of arguments the caller holds are held with them, not copied.
    const SharedJson* held = ctx.held_args(args);
    std::vector<BatchCommand> steps;
    steps.reserve(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& el = (*list)[i];
        const Json* command = el.is_object() && !el.empty() ? cmd_arg_value_opt(el, "command") : nullptr;
        if (!command || !command->is_string())
            return std::unexpected(CmdError::invalid_params("command.batch", fmt::format("step {} has no `command`", i)));
        if (auto refused = step_refusal(command->get_ref<const std::string&>()))
            return std::unexpected(CmdError::invalid_params("command.batch", fmt::format("step {}: {}", i, *refused)));
        const auto it = el.find("params");
        SharedJson params = it == el.end() ? SharedJson(Json::object())
                            : held         ? SharedJson::part_of(*held, *it)
                                           : SharedJson(*it);
        steps.push_back(BatchCommand{command->get<std::string>(), std::move(params)});
    }
    if (!ctx.tab) return std::unexpected(CmdError::no_document());
    // A step that records a change empties its tab's redo list; a batch that fails as a whole
    // must not cost the user that history, so it comes back with the rest of the tab.
    std::vector<std::pair<std::uint64_t, std::vector<UndoEntry>>> redo;
    redo.reserve(ctx.engine.tabs().size());
    for (const DocTab& t : ctx.engine.tabs()) redo.emplace_back(t.id, t.redo);
    // Asked for text, the steps are too, so a step that writes its answer as text is never built as a value.
    const bool as_text = reply_text_wanted(ctx.engine, "command.batch", args);
    std::vector<SharedText> texts;
    if (as_text) reply_text_steps_to(ctx.engine, &texts);
    auto r = engine_batch_run(ctx.engine, ctx.tab->id, label, steps);
    if (!r) {
        for (auto& [id, entries] : redo)
            if (DocTab* t = ctx.engine.tab_by_id(id)) t->redo = std::move(entries);
        return std::unexpected(r.error());
    }
    if (as_text) {
        reply_text_hand_over(ctx.engine, batch_text(*r, texts));
        return Json();
    }
    Json out = Json::array();
    for (Json& v : *r) out.push_back(std::move(v));
    return out;
}


// The command area's rows in catalogue order.
std::span<const CommandSpec> command_rows() {
    static const CommandSpec kRows[] = {
        {"command.batch", "Run several commands", "{label?, commands: [{command, params}]} (one undo step)", cmd_command_batch, false, {.pushes_steps = true}, 2680},
    };
    return kRows;
}

}  // namespace zelto
