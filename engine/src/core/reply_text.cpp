/*
 * Lets a caller receive a command's answer as ready JSON text instead of a value that must then be
 * written out. A ReplyTextScope leaves a wish in the engine's cache, the command takes it with
 * reply_text_wanted and hands text over, and the scope returns that text or writes the value
 * itself. The same cache keeps the last text per command for reuse while the document version and
 * key stay equal. With no cache in the engine the wish is never recorded, and the caller still
 * gets its text through json_write.
 */
#include "zelto/engine/reply_text.hpp"

#include <algorithm>
#include <utility>

#include "core/engine_caches.hpp"
#include "core/reply_text_kept.hpp"
#include "zelto/codec/json_write.hpp"
#include "zelto/engine/engine.hpp"

namespace zelto {

namespace {

ReplyTextCache* cache_of(Engine& e) {
    EngineCaches* caches = engine_caches_of(e);
    return caches ? &caches->reply_text.get() : nullptr;
}

}  // namespace

ReplyTextScope::ReplyTextScope(Engine& e, std::string_view id, const Json& args, ReplyUse use) : engine_(e) {
    // The wish is tied to the address of `args`, not its contents, so `args` must outlive the
    // scope and reach the command uncopied, or be followed with reply_text_move_wish.
    if (ReplyTextCache* c = cache_of(e)) {
        c->wanted_command = id;
        c->wanted = &args;
        c->wanted_use = use;
        c->out.reset();
    }
}

ReplyTextScope::~ReplyTextScope() {
    if (ReplyTextCache* c = cache_of(engine_)) {
        // Cleared even if no command took the wish: the pointer would otherwise outlive the
        // arguments, and a later Json at the same address could match it.
        c->wanted = nullptr;
        c->taken_use = ReplyUse::text;
        c->out.reset();
    }
}

SharedText ReplyTextScope::text(const Json& value) const {
    if (SharedText out = handed()) return out;
    return std::make_shared<const std::string>(json_write(value));
}

SharedText ReplyTextScope::handed() const {
    ReplyTextCache* c = cache_of(engine_);
    return c ? c->out : nullptr;
}

std::expected<SharedText, CmdError> engine_execute_text(Engine& e, std::string_view id, const Json& args) {
    ReplyTextScope scope(e, id, args);
    CmdResult r = e.execute(id, args);
    // On an error, text the command had already handed over is dropped by the scope's destructor.
    if (!r) return std::unexpected(std::move(r.error()));
    return scope.text(*r);
}

bool reply_text_wanted(Engine& e, std::string_view command, const Json& args) {
    ReplyTextCache* c = cache_of(e);
    if (!c) return false;
    if (c->wanted != &args || c->wanted_command != command) return false;
    // Taken once: a command this one runs never answers in its place. A batch's step may answer as
    // text too: what it writes there is handed over, never kept (see below).
    c->wanted = nullptr;
    // Copied because the wish itself is now gone; reply_text_dropped reads this later in the
    // command's run.
    c->taken_use = c->wanted_use;
    return true;
}

void reply_text_move_wish(Engine& e, const Json& from, const Json& to) {
    if (ReplyTextCache* c = cache_of(e); c && c->wanted == &from) c->wanted = &to;
}

std::optional<ReplyUse> reply_text_asked(Engine& e, std::string_view command, const Json& args) {
    ReplyTextCache* c = cache_of(e);
    if (!c || c->wanted != &args || c->wanted_command != command) return std::nullopt;
    return c->wanted_use;
}

bool reply_text_dropped(Engine& e) {
    ReplyTextCache* c = cache_of(e);
    return c && c->taken_use == ReplyUse::dropped;
}

SharedText reply_text_find(Engine& e, std::string_view command, const DocPtr& doc, std::string_view key) {
    ReplyTextCache* c = cache_of(e);
    if (!c || e.in_batch()) return nullptr;
    const auto it = std::ranges::find(c->kept, command, &ReplyTextCache::Kept::command);
    // Each command has one entry, so a different version or key is a miss and the next text kept
    // replaces it.
    if (it == c->kept.end() || it->doc != doc || it->key != key) return nullptr;
    return it->text;
}

SharedText reply_text_keep_written(Engine& e, std::string_view command, DocPtr doc, std::string key,
                                   std::string written) {
    auto text = std::make_shared<const std::string>(std::move(written));
    ReplyTextCache* c = cache_of(e);
    // A batch's steps write their tab's copy in place: a version it holds is no version.
    if (!c || e.in_batch()) return text;
    auto it = std::ranges::find(c->kept, command, &ReplyTextCache::Kept::command);
    if (it == c->kept.end()) {
        c->kept.push_back({std::string(command), std::move(doc), std::move(key), text});
    } else {
        it->doc = std::move(doc);
        it->key = std::move(key);
        // Shared, not moved, since the caller gets the same text back below.
        it->text = text;
    }
    return text;
}

void reply_text_hand_over(Engine& e, SharedText text) {
    if (ReplyTextCache* c = cache_of(e)) {
        c->out = std::move(text);
    }
}

void reply_text_steps_to(Engine& e, std::vector<SharedText>* texts) {
    if (ReplyTextCache* c = cache_of(e)) c->step_texts = texts;
}

std::vector<SharedText>* reply_text_steps_take(Engine& e) {
    // Reading and clearing in one step keeps a batch nested in this one's steps from filling the
    // same vector.
    ReplyTextCache* c = cache_of(e);
    return c ? std::exchange(c->step_texts, nullptr) : nullptr;
}

}  // namespace zelto
