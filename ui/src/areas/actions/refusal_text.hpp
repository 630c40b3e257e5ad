#pragma once
// A refused command in a person's words: its label and the engine's reason without what speaks to a
// script, for the line the window shows; the log keeps the engine's own text with the id.
#include <string>
#include <string_view>

namespace zelto {
struct CmdError;
}

namespace zelto::shell {

std::string menu_refusal_text(std::string_view id, const CmdError& error);
// The line a person reads for a command that failed with arguments given: the command by its label,
// the engine's reason without what speaks to a script; other kinds of failure as the engine words them.
std::string error_text_for_people(std::string_view id, const CmdError& error);

}  // namespace zelto::shell
