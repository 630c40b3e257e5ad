// The vector area: vector layers from path data or points.
#include "vector.hpp"
#include "zelto/engine/node_create.hpp"

namespace zelto {

namespace {

[[nodiscard]] CmdResult cmd_vector_create(Engine& e, const Json& args) { return cmd_node_create_as(e, args, "vector"); }

}  // namespace

// The vector area's rows in catalogue order.
std::span<const CommandSpec> vector_rows() {
    static const CommandSpec kRows[] = {
        {"vector.create", "Vector", "{path (SVG path data) | points [[x,y],..], closed?, x?, y?, parent?, props?}",
         cmd_vector_create, true},
    };
    return kRows;
}

}  // namespace zelto
