#pragma once
// `file.import`, and the merge of an opened document into the open one that it does for documents.
#include <expected>
#include <string_view>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

// Appends the imported document's pages after the target's, with its images, styles, variable
// collections, variables and library data; the new page ids in the imported order.
[[nodiscard]] std::expected<std::vector<NodeId>, CmdError> file_import_merge_document(Document& target,
                                                                                      const Document& imported,
                                                                                      const EngineServices& services);
// The same for an imported document the caller gives up: its layers' records move into the target
// instead of being copied.
[[nodiscard]] std::expected<std::vector<NodeId>, CmdError> file_import_merge_document(Document& target,
                                                                                      Document&& imported,
                                                                                      const EngineServices& services);
// "SVG import failed: {}".
CmdError cmd_error_svg_import(std::string_view error);

[[nodiscard]] CmdResult cmd_file_import(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
