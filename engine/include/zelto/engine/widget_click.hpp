#pragma once
// A click on a plugin widget in a document that no tab holds (the presentation player's copy).
#include <expected>
#include <string_view>
#include <utility>

#include "zelto/base/json.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

// `widget.click` on an engine of its own holding only `doc`, with this engine's plugins: the document
// as the click left it and the command's result. The engine's own tabs are never touched.
[[nodiscard]] std::expected<std::pair<DocPtr, Json>, CmdError> widget_click_in_document(const Engine& e, Document doc,
                                                                                      NodeId widget,
                                                                                      std::string_view target);

}  // namespace zelto
