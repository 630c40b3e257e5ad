#pragma once
// Stand-in for the comment commands until their module is built: a minimal, labelled form of the
// commands the canvas's comment pins and popups run, enough for a posted comment to show its pin.
// The rest of the family is listed without a handler, so the executor answers that it is not available.
#include <vector>

#include "zelto/engine/catalogue.hpp"

namespace zelto {

// Page coordinates beyond this are refused, as the drawing tools refuse them.
inline constexpr double kCommentCoordLimit = 1e9;

// comment.add {x, y, text, anchor?} -> {id}; comment.move {id, x, y}; comment.reply {id, text};
// comment.markRead {id, read?}; comment.open {id | link, view?} (queues the interface's `comment.open`);
// comment.delete {id, reply?}; comment.resolve {id, resolved?}. Unbuilt: zoom, next, link, edit, react.
// Meant for an engine's `local_commands`.
std::vector<CommandSpec> comment_commands_standin();

}  // namespace zelto
