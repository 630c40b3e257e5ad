// The text area: text layers (this build has text.create; the text module adds the rest).
#include "text.hpp"
#include "zelto/engine/node_create.hpp"

namespace zelto {

namespace {

[[nodiscard]] CmdResult cmd_text_create(Engine& e, const Json& args) { return cmd_node_create_as(e, args, "text"); }

}  // namespace

// The text area's rows in catalogue order.
std::span<const CommandSpec> text_rows() {
    static const CommandSpec kRows[] = {
        {"text.create", "Text", "{text, x, y, parent?, width? (fixed width wraps), props? (fontSize, fontFamily, …)}",
         cmd_text_create, true},
    };
    return kRows;
}

}  // namespace zelto
