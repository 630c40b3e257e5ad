#pragma once
// The read commands' side of answering as text: the text each keeps for its last document version
// and inputs, handed to a caller that asked for text (zelto/engine/reply_text.hpp).
#include <expected>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/reply_text.hpp"

namespace zelto {

// The last text of each keeping command, with the version it holds (so that version can't be
// written in place and its address can't come back as another document) and its other inputs.
struct ReplyTextCache {
    struct Kept {
        std::string command;
        DocPtr doc;
        std::string key;
        SharedText text;
    };
    std::mutex mu;
    std::vector<Kept> kept;
    // The arguments of the call that wants text, until a command takes it; what it handed over.
    std::string wanted_command;
    const Json* wanted = nullptr;
    SharedText out;
};

// Whether the command running with `args` should hand its answer over as text. Never inside a
// batch, whose steps write their tab's copy in place.
bool reply_text_wanted(Engine& e, std::string_view command, const Json& args);
// The text kept for `command` at (doc, key); null when none is.
SharedText reply_text_find(Engine& e, std::string_view command, const DocPtr& doc, std::string_view key);
// Writes `value` and keeps the text for `command` at (doc, key), when the engine keeps any.
SharedText reply_text_keep(Engine& e, std::string_view command, DocPtr doc, std::string key, const Json& value);
// The same for an answer already written as text.
SharedText reply_text_keep_written(Engine& e, std::string_view command, DocPtr doc, std::string key, std::string text);
// Gives the text to the caller that wants it.
void reply_text_hand_over(Engine& e, SharedText text);

// The text of a read command's answer, which follows from the document version `doc` and `key`
// alone: kept, or made by `build` (a CmdResult) and kept.
template <class Build>
std::expected<SharedText, CmdError> reply_text_of(Engine& e, std::string_view command, const DocPtr& doc,
                                                  std::string key, Build&& build) {
    if (SharedText kept = reply_text_find(e, command, doc, key)) return kept;
    CmdResult r = std::forward<Build>(build)();
    if (!r) return std::unexpected(std::move(r.error()));
    return reply_text_keep(e, command, doc, std::move(key), *r);
}

// A read command's answer, as above: its value, or for a caller wanting text a null value and the
// text handed over.
template <class Build>
CmdResult reply_text_or_build(Engine& e, const Json& args, std::string_view command, const DocPtr& doc,
                              std::string key, Build&& build) {
    if (!reply_text_wanted(e, command, args)) return std::forward<Build>(build)();
    auto text = reply_text_of(e, command, doc, std::move(key), std::forward<Build>(build));
    if (!text) return std::unexpected(std::move(text.error()));
    reply_text_hand_over(e, std::move(*text));
    return Json();
}

}  // namespace zelto
