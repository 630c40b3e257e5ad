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

// An engine of its own holding only `doc`, with this engine's plugins: where a click in a document no tab
// holds runs (whole, below, or sliced through plugin_run_begin_command).
[[nodiscard]] Engine widget_click_engine(const Engine& e, Document doc);

// `widget.click` on such an engine: the document
// as the click left it and the command's result. The engine's own tabs are never touched.
[[nodiscard]] std::expected<std::pair<DocPtr, Json>, CmdError> widget_click_in_document(const Engine& e, Document doc,
                                                                                      NodeId widget,
                                                                                      std::string_view target);

}  // namespace zelto
