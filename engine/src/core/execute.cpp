#include "zelto/engine/engine.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/execute.hpp"

#include <algorithm>
#include <exception>
#include <iterator>
#include <new>
#include <optional>
#include <ranges>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "batch_run.hpp"
#include "core/arg_faults.hpp"
#include "core/arg_keys.hpp"
#include "core/batch_component_memo.hpp"
#include "core/batch_page_memo.hpp"
#include "edit_checks.hpp"
#include "layer_finite.hpp"
#include "zelto/base/internal_error.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/doc_compare.hpp"
#include "core/post_edit.hpp"
#include "core/reply_text_kept.hpp"
#include "core/current_tab_guard.hpp"
#include "zelto/engine/on_tab.hpp"
#include "core/command_modules.hpp"
#include "zelto/engine/services.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/command_registry.hpp"
#include "zelto/base/named_logger.hpp"

namespace zelto {

namespace {

[[nodiscard]] CmdResult run_guarded(Engine& e, const CommandSpec& command, const Json& args, DocTab* tab,
                                    const SharedJson* held = nullptr) {
    // The one refusal of a command that needs a document and finds none: its row says so.
    return engine_command_guard(command.id, [&]() -> CmdResult { return command.run(CmdCtx{e, tab, held}, args); });
}

// The handler's successful run, refused when an argument it read was given but didn't read as its kind
// (the handler went on with none for it, and may have done nothing or acted on a default), or when a
// key that the row doesn't declare was never looked up. What it queued for the
// interface is dropped with it; the caller rolls the document back.
[[nodiscard]] CmdResult run_refusing_faults(Engine& e, const CommandSpec& command, const Json& args, DocTab* tab,
                                            const SharedJson* held) {
    const std::size_t effects = e.effects().size();
    std::vector<TabId> tabs;
    tabs.reserve(e.tabs().size());
    for (const DocTab& t : e.tabs()) tabs.push_back(t.id);
    ArgFaultScope faults(&args);
    CmdResult r = run_guarded(e, command, args, tab, held);
    // A handler that refused said why in its own words; one that succeeded may have done so on a default.
    if (!r) return r;
    std::optional<std::string> refusal = faults.fault();
    if (!refusal && engine_command_lookup(command.id)) refusal = cmd_unread_key(command, args, faults);
    if (!refusal) return r;
    e.trim_effects(effects);
    // A document the run opened goes with it (the executor puts back only the tab it ran on).
    const bool only_added = e.tabs().size() > tabs.size() &&
                            std::ranges::equal(tabs, e.tabs() | std::views::take(tabs.size()) |
                                                         std::views::transform([](const DocTab& t) { return t.id; }));
    if (only_added) engine_drop_tabs(e, tabs.size());
    return std::unexpected(CmdError::invalid_params(std::string(command.id), *refusal));
}

// A server address's `key=` value shown as "…": the log is read back and shown, the key is a secret.
std::optional<std::string> masked_key(const Json& v) {
    if (!v.is_string()) return std::nullopt;
    const std::string& text = v.get_ref<const std::string&>();
    std::size_t at = text.find("key=");
    if (at == std::string::npos) return std::nullopt;
    std::string out;
    std::size_t from = 0;
    for (; at != std::string::npos; at = text.find("key=", from)) {
        out.append(text, from, at + 4 - from);
        out += "…";
        from = std::min(text.find_first_of("&# \t\r\n", at + 4), text.size());
    }
    out.append(text, from, std::string::npos);
    return out;
}

void append_log(Engine& e, std::string_view id, const SharedJson& args) {
    if (args->is_object()) {
        std::optional<std::string> server = args->contains("server") ? masked_key(args->at("server")) : std::nullopt;
        const bool secret = args->contains("secret");  // a rejoin's proof: shown as "…" too
        if (server || secret) {
            Json copy = *args;
            if (server) copy["server"] = std::move(*server);
            if (secret) copy["secret"] = "…";
            engine_log_command(e, {std::string(id), SharedJson(std::move(copy))});
            return;
        }
    }
    engine_log_command(e, {std::string(id), args});
}

// The command stepped through the tab's history: the version it started from is now the newest
// entry of the undo or redo stack, and the version it shows has nothing pending.
bool moved_through_history(const DocTab& tab, const DocPtr& before) {
    if (!tab.document->changed.empty()) return false;
    return (!tab.undo.empty() && tab.undo.back().document == before) ||
           (!tab.redo.empty() && tab.redo.back().document == before);
}


// Text editing, when the build has it, settles its session on what the command left.
void settle_text_edit(Engine& e, DocTab& tab, const DocPtr& before) {
    if (const auto settle = e.context().services()->text_edit_settle) settle(e, tab, before);
}

// A change of the tab refused by what it shows: an earlier version the command may not edit, or a
// session that blocks its edits.
std::optional<std::string> tab_edit_block(const Engine& e, const CommandPolicy& policy, const DocTab& tab) {
    if (tab.version_preview && !policy.edits_version_preview) return std::string(kVersionPreviewReason);
    return live_edit_block_reason_for_tab(e.live_state(), tab.id);
}

}  // namespace

CmdResult engine_command_guard(std::string_view id, const std::function<CmdResult()>& run) {
    std::string message;
    try {
        return run();
    } catch (const std::bad_alloc&) {
        // Out of memory for one request (a document grown too large): the request fails, the
        // program goes on with what it had.
        message = "out of memory";
    } catch (const std::exception& ex) {
        message = ex.what();
        if (message.empty()) message = "panic";
    } catch (...) {
        message = "panic";
    }
    named_logger("zelto_engine::guard")->error("command `{}` panicked: {}", id, message);
    return std::unexpected(CmdError::internal(std::string(id), message));
}

std::optional<std::string> engine_check_document_edit(const EngineServices& svc, std::string_view id,
                                                      const Document& before, const Document& after,
                                                      EngineCaches* caches) {
    if (svc.lib_check_protected_edit)
        if (auto r = svc.lib_check_protected_edit(id, before, after)) return r;
    if (!svc.comp_check_instance_structure && !svc.comp_check_instance_overrides) return std::nullopt;
    std::vector<NodeId> ids = after.changed.ids();
    if (caches && svc.comp_unchecked_layers) {
        // A new instance's layers are most of a large placement's ids: both sides ascend.
        const std::vector<NodeId> apart = svc.comp_unchecked_layers(before, after, *caches);
        if (!apart.empty()) {
            std::vector<NodeId> kept;
            kept.reserve(ids.size() - std::min(ids.size(), apart.size()));
            std::ranges::set_difference(ids, apart, std::back_inserter(kept));
            ids = std::move(kept);
        }
    }
    if (svc.comp_check_instance_structure)
        if (auto r = svc.comp_check_instance_structure(before, after, ids, caches)) return r;
    if (svc.comp_check_instance_overrides)
        if (auto r = svc.comp_check_instance_overrides(before, after, ids)) return r;
    return std::nullopt;
}

std::optional<std::string> engine_edit_refusal(const Engine& e, const CommandSpec& command, const DocTab& tab) {
    if (command.policy.refused_in_live_session && live_session_shown_in(e.live_state(), tab.id))
        return std::string(command.policy.live_session_reason);
    return tab_edit_block(e, command.policy, tab);
}

std::optional<std::string> engine_validate_edit(Engine& e, std::string_view id, const TabSnapshot& snap) {
    const DocTab* tab = e.tab_by_id(snap.tab);
    if (!tab || tab->document == snap.document) return std::nullopt;
    std::string_view checked_id = id;
    if (e.last_command())
        if (const CommandSpec* command = engine_command_lookup(id); command && command->policy.repeats_last_command)
            checked_id = e.last_command()->id;
    return engine_check_document_edit(*e.context().services(), checked_id, *snap.document, *tab->document,
                                      e.context().caches());
}

void branch_sync_heads(Engine& e) {
    for (DocTab& t : e.tabs()) {
        if (!t.branch) continue;
        DocPtr real = engine_tab_committed_document(t);
        std::optional<std::vector<VersionEntry>> versions;
        if (t.unsaved_extra) {
            versions = t.version_list;
            t.unsaved_extra = false;
        }
        DocTab* file = e.tab_by_id(t.branch->file_tab);
        if (!file) continue;
        for (BranchRecord& b : file->branches) {
            if (b.id != t.branch->branch) continue;
            if (b.head != real || versions) {
                b.head = real;
                if (versions) b.versions = std::move(*versions);
                file->unsaved_extra = true;
            }
            break;
        }
    }
}

namespace {

// `held`, when given, holds `args` already: the log and the repeat record share it. `target` is the
// tab the command acts on, null when none is open or current.
CmdResult execute_command(Engine& e, const CommandSpec& command, const Json& args, const SharedJson* held,
                          DocTab* target) {
    const std::string_view id = command.id;
    // Every catalogue row has a handler; a caller's own command made without one is refused, never run.
    if (!command.handler) return std::unexpected(CmdError::unavailable(std::string(id), "it has no handler"));
    // A key the row doesn't declare is refused before anything runs (a slip from a declared one with "did you
    // mean"): it would be passed over while the rest ran, and what the run wrote outside the document (a
    // file, a preference) would stay. A caller's own command (no catalogue row) keeps its own rules.
    // A missing document is said first, as the handler would.
    if (engine_command_lookup(id) && (target || !command.policy.needs_document)) {
        if (auto slip = cmd_misspelt_key(command, args))
            return std::unexpected(CmdError::invalid_params(std::string(id), *slip));
        if (auto unknown = cmd_undeclared_key(command, args))
            return std::unexpected(CmdError::invalid_params(std::string(id), *unknown));
    }

    const CommandPolicy& policy = command.policy;
    // Reverting under a live session would fork the file from everyone else's.
    if (policy.refused_in_live_session) {
        if (target && live_session_shown_in(e.live_state(), target->id))
            return std::unexpected(CmdError::unavailable(std::string(id), std::string(policy.live_session_reason)));
    }
    // Branch records follow their open branch tabs before anything reads them.
    branch_sync_heads(e);
    // Text previews run on their own.
    if (policy.runs_during_text_preview) {
        const std::optional<TabId> on = target ? std::optional(target->id) : std::nullopt;
        auto r = run_refusing_faults(e, command, args, target, held);
        if (!r && on)
            if (DocTab* tab = e.tab_by_id(*on)) engine_end_text_preview(*tab);
        return r;
    }
    if (target) {
        engine_end_text_preview(*target);
        if (policy.leaves_version_preview) engine_tab_exit_preview(*target);
    }
    std::optional<TabSnapshot> snap;
    // A batch step holds no reference to its tab's document: it would make every edit copy what it
    // writes (a page's list of children, grown by each creation). The batch records one step and
    // puts every tab back when a step fails.
    bool batch_step = false;
    // A refused or failed command leaves no vector edit session behind on layers it had changed.
    OptionalBox<VectorEditSession> session_before;
    if (target) {
        const DocPtr* base = e.batch_base(target->id);
        batch_step = base != nullptr;
        snap = TabSnapshot{target->selection, base ? *base : target->document, target->page, target->id};
        session_before = target->vector_edit;
    }

    CmdResult result = run_refusing_faults(e, command, args, target, held);

    // The handler is done writing: the count of layers taking part in components settles once here,
    // in the tab's own copy, instead of each check reading again the records it handed out.
    if (result && snap)
        if (DocTab* tab = e.tab_by_id(snap->tab); tab && tab->document != snap->document && tab->document.use_count() == 1)
            (void)doc_settle_component_layers(doc_mut(*tab).nodes);

    if (result && snap) {
        // The edit gates, decided on the evidence of the document.
        std::optional<std::string> refusal = engine_validate_edit(e, id, *snap);
        if (!refusal)
            if (const DocTab* tab = e.tab_by_id(snap->tab); tab && tab->document != snap->document)
                refusal = tab_edit_block(e, policy, *tab);
        if (refusal) result = std::unexpected(CmdError::unavailable(std::string(id), *refusal));
    }

    // Roll back this command's own change, also inside an open gesture: the gesture keeps only
    // what earlier steps did.
    auto roll_back = [&] {
        if (snap)
            if (DocTab* tab = e.tab_by_id(snap->tab)) {
                tab->document = std::move(snap->document);
                tab->selection = std::move(snap->selection);
                tab->page = snap->page;
                tab->vector_edit = std::move(session_before);
            }
    };
    if (!result) {
        roll_back();
        return result;
    }

    if (!snap) {
        // A command that opened the first document.
        if (DocTab* tab = e.active_tab()) ++tab->revision;
    } else if (DocTab* tab = e.tab_by_id(snap->tab)) {
        if (tab->document != snap->document) {
            // Undo and redo bring back versions that were committed already: they stay the very
            // objects they were (the saved version reads as saved again) and need no post-edit pass.
            // Otherwise the pass takes the document for writing only when it has work to do.
            const bool through_history = moved_through_history(*tab, snap->document);
            std::vector<NodeId> written;
            if (!through_history && engine_doc_needs_reconcile(*tab->document, *snap->document)) {
                // Held only when it is the saved version: a second holder would make the pass copy
                // every record it writes (and free the handler's copies afterwards).
                const DocPtr handed = tab->document == tab->saved ? tab->document : DocPtr{};
                // The pass runs under the guard too: a fault in it (an allocation that fails on a
                // huge document) fails this command and leaves the document as it was.
                CmdResult pass = engine_command_guard(id, [&]() -> CmdResult {
                    written = engine_doc_reconcile(doc_mut(*tab), *snap->document, e.context());
                    return Json();
                });
                // Every number a written layer holds is finite, or no file could store the result:
                // one check after the pass for every edit of geometry, whichever command made it.
                if (pass)
                    if (auto why = engine_check_layers_finite(*snap->document, *tab->document, written))
                        pass = std::unexpected(CmdError::invalid_params(std::string(id), *why));
                if (!pass) {
                    roll_back();
                    return pass;
                }
                // A handler that put the saved version in place (a revert) keeps it as that very
                // object when the pass found nothing to bring up to date.
                if (handed && handed == tab->saved && handed->changed.empty() && tab->document != handed &&
                    engine_document_eq(*tab->document, *handed))
                    tab->document = handed;
            }
            // A command that wrote records back as they were changed nothing: no step that undo
            // would seem to skip. The version it started from comes back when nothing else differs.
            const bool same = !batch_step && engine_document_eq(*tab->document, *snap->document);
            if (same && tab->document->next_id == snap->document->next_id &&
                tab->document->client == snap->document->client)
                tab->document = snap->document;
            // A batch step's selection is checked from where the steps before found their layers.
            BatchPageMemo* page_memo = nullptr;
            if (batch_step && e.context().caches()) {
                page_memo = &batch_page_memo(*e.context().caches(), snap->document, tab->id, tab->page);
                if (through_history) page_memo->known.clear();
                else batch_page_memo_note_writes(*page_memo, *tab->document, written);
                if (through_history) batch_component_memo_forget(*e.context().caches());
                else batch_component_memo_step(*e.context().caches(), snap->document, tab->document, written);
            } else if (e.context().caches()) {
                batch_component_memo_forget(*e.context().caches());
            }
            engine_tab_sanitize(*tab, page_memo);
            settle_text_edit(e, *tab, snap->document);
            ++tab->revision;
            if (!tab->gesture && !same && !batch_step) {
                std::optional<std::string> label;
                if (command.mutates) label = std::string(command.title);
                const DocPtr made = tab->document;
                engine_push_undo(e, tab->id, std::move(label), std::move(snap->document), std::move(snap->selection),
                                 snap->page);
                // A live session that couldn't take the edit put its own copy back and said why.
                if (tab->document != made)
                    return std::unexpected(
                        CmdError::unavailable(std::string(id), e.notice().value_or("the live session couldn't take it")));
            }
        } else {
            engine_tab_sanitize(*tab);
            settle_text_edit(e, *tab, snap->document);
            ++tab->revision;
        }
    }
    const SharedJson kept = held ? *held : SharedJson(args);
    if (command.repeatable()) e.set_last_command(LogEntry{std::string(id), kept});
    append_log(e, id, kept);
    return result;
}

}  // namespace

CmdResult engine_execute_command(Engine& e, const CommandSpec& command, const Json& args) {
    e.check_thread();
    return execute_command(e, command, args, nullptr, e.active_tab());
}

namespace {

// Whether the row's handler finds its tab in the context, as every catalogued one does; a caller's own
// command that takes just the engine acts on the current tab. A context's command runs on a tab that is
// not current without making it current.
bool finds_tab_in_context(const Engine& e, const CommandSpec& row) {
    if (!row.handler.takes_context()) return false;
    // A repeat runs the last command's handler: it finds its tab as that one does.
    if (!row.policy.repeats_last_command) return true;
    const CommandSpec* repeated = e.last_command() ? engine_command_lookup(e.last_command()->id) : nullptr;
    return repeated && !repeated->policy.repeats_last_command && finds_tab_in_context(e, *repeated);
}

// Runs the command on the tab at `index` (no tab when not below the tab count). A handler that takes
// just the engine gets the target made current for its run; either way the current tab a failing run
// moved is put back, and a successful run keeps the moves it made itself.
CmdResult execute_row(Engine& e, std::size_t index, const CommandSpec& command, const Json& args,
                      const SharedJson* held) {
    if (index >= e.tabs().size()) return execute_command(e, command, args, held, nullptr);
    CurrentTabGuard guard(e);
    const TabId target = e.tabs()[index].id;
    const bool swap = index != engine_current_index(e) && !finds_tab_in_context(e, command);
    if (swap) engine_show_tab(e, index);
    CmdResult result = execute_command(e, command, args, held, &e.tabs()[index]);
    if (result && !(swap && engine_current_tab_id(e) == target)) guard.keep_moves();
    return result;
}

CmdResult execute_on(Engine& e, std::size_t index, std::string_view id, const Json& args,
                     const SharedJson* held = nullptr) {
    e.check_thread();
    // The handler and the post-edit pass run under the guard, which rolls their change back. The
    // bookkeeping around them (history, log) allocates too: running out of memory there fails the
    // request rather than ending the program with every open document.
    try {
        const CommandSpec* row = e.context().registry() ? e.context().registry()->find(id) : engine_command_lookup(id);
        if (row && !held && row->policy.pushes_steps) {
            // The log keeps a copy of a batch's arguments anyway: made first, its steps share it instead
            // of each copying its own.
            const SharedJson own(args);
            reply_text_move_wish(e, args, *own);
            CmdResult r = execute_row(e, index, *row, *own, &own);
            reply_text_move_wish(e, *own, args);  // a wish the batch didn't take stays the caller's
            return r;
        }
        if (row) return execute_row(e, index, *row, args, held);
        for (const CommandSpec& c : e.local_commands())
            if (c.id == id) {
                const CommandSpec command = c;  // a handler may add local commands while it runs
                return execute_row(e, index, command, args, held);
            }
    } catch (const std::bad_alloc&) {
        named_logger("zelto_engine::guard")->error("command `{}` ran out of memory", id);
        return std::unexpected(CmdError::internal(std::string(id), "out of memory"));
    }
    return std::unexpected(CmdError::unknown_command(std::string(id)));
}

}  // namespace

CmdResult engine_execute_held(Engine& e, std::string_view id, const SharedJson& args) {
    return execute_on(e, engine_current_index(e), id, *args, &args);
}

CmdResult engine_execute_held(Engine& e, TabId tab, std::string_view id, const SharedJson& args) {
    const std::optional<std::size_t> index = engine_tab_index(e, tab);
    if (!index) return std::unexpected(CmdError::no_document());
    return execute_on(e, *index, id, *args, &args);
}

CmdResult Engine::execute(std::string_view id, const Json& args) { return execute_on(*this, engine_current_index(*this), id, args); }

CmdResult Engine::execute(TabId tab, std::string_view id, const Json& args) {
    check_thread();
    const DocTab* target = tab_by_id(tab);
    if (!target)
        return std::unexpected(CmdError::unavailable(std::string(id), fmt::format("no open tab has the id {}", tab)));
    return execute_on(*this, static_cast<std::size_t>(target - tabs_.data()), id, args);
}

CmdResult engine_execute(Engine& e, std::string_view id, const Json& args) { return e.execute(id, args); }

CmdResult engine_execute(Engine& e, std::string_view id, Json&& args) {
    const Json& given = args;
    const SharedJson own(std::move(args));
    // A wish for a text answer follows the arguments to where they are held, and comes back with them.
    reply_text_move_wish(e, given, *own);
    CmdResult r = execute_on(e, engine_current_index(e), id, *own, &own);
    reply_text_move_wish(e, *own, given);
    return r;
}

CmdResult engine_execute(Engine& e, TabId tab, std::string_view id, const Json& args) {
    return e.execute(tab, id, args);
}

std::size_t engine_command_count(const Engine& e) { return engine_command_log(e).size(); }

const std::vector<LogEntry>& engine_command_log(const Engine& e) { return e.command_log_; }

void engine_log_command(Engine& e, LogEntry entry) {
    e.check_thread();
    std::vector<LogEntry>& log = e.command_log_;
    if (log.size() >= kCommandLogMax) log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(kCommandLogDrop));
    log.push_back(std::move(entry));
}

void engine_command_log_trim(Engine& e, std::size_t size) {
    e.check_thread();
    if (size == 0) std::vector<LogEntry>().swap(e.command_log_);
    else if (e.command_log_.size() > size) e.command_log_.resize(size);
}

}  // namespace zelto
