#pragma once
// Defaults for new text: the fill of a text layer made directly on a page, and two optional text
// arguments of commands.
#include <optional>
#include <string>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/paint.hpp"

namespace zelto {

// White fills for a new text layer whose parent is a page with a dark background (white contrasts
// more than black); absent when the default fills stay, and for any parent that is not a page.
std::optional<std::vector<Paint>> tool_default_text_fills(const Document& doc, NodeId parent);

// The text trimmed of white space at both ends when given (a blank text becomes empty), else the
// default.
std::string cmd_trimmed_or_default(const std::optional<std::string>& text, std::string fallback);

// The text when given, else the `characters` argument read as text.
std::optional<std::string> cmd_text_or_characters(std::optional<std::string> text, const Json& args);

}  // namespace zelto
