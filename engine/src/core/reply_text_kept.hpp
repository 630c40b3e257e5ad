#pragma once
// The read commands' side of answering as text: the text each keeps for its last document version
// and inputs, handed to a caller that asked for text (zelto/engine/reply_text.hpp).
#include <optional>
#include <string>
#include <string_view>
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
    std::vector<Kept> kept;
    // The arguments of the call that wants text, until a command takes it; what it handed over.
    std::string wanted_command;
    const Json* wanted = nullptr;
    ReplyUse wanted_use = ReplyUse::text;
    // What the caller whose text was last taken does with it.
    ReplyUse taken_use = ReplyUse::text;
    SharedText out;
    // Where the batch about to run puts its steps' texts, until it takes it.
    std::vector<SharedText>* step_texts = nullptr;
};

// Whether the command running with `args` should hand its answer over as text. Inside a batch,
// whose steps write their tab's copy in place, the text is written afresh and never kept.
bool reply_text_wanted(Engine& e, std::string_view command, const Json& args);
// The caller's wish for text, if it is for `from`, now for `to`: the same arguments held elsewhere.
void reply_text_move_wish(Engine& e, const Json& from, const Json& to);
// How the caller waiting for the command running with `args` takes the answer, if one waits; not taken.
std::optional<ReplyUse> reply_text_asked(Engine& e, std::string_view command, const Json& args);
// Whether the caller that reply_text_wanted last said yes to drops the answer: then nothing need be
// written, and the command answers with null.
bool reply_text_dropped(Engine& e);
// The text kept for `command` at (doc, key); null when none is.
SharedText reply_text_find(Engine& e, std::string_view command, const DocPtr& doc, std::string_view key);
// Keeps the text written for `command` at (doc, key), when the engine keeps any.
SharedText reply_text_keep_written(Engine& e, std::string_view command, DocPtr doc, std::string key, std::string text);
// Gives the text to the caller that wants it.
void reply_text_hand_over(Engine& e, SharedText text);
// A batch asked for text asks its steps for theirs: `texts` gets each step's text at its place, null
// for a step that answered with its value. Taken once, by the next batch to start (batch_run.hpp).
void reply_text_steps_to(Engine& e, std::vector<SharedText>* texts);
std::vector<SharedText>* reply_text_steps_take(Engine& e);

}  // namespace zelto
