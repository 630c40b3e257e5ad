// The template area: the starter templates.
#include "core/area_rows.hpp"

#include "zelto/engine/templates_standin.hpp"
#include "zelto/engine/catalogue.hpp"

namespace zelto {

// The static table outlives the call, so the span stays valid. Listing needs no document, as the
// handler ignores its context.
std::span<const CommandSpec> template_rows() {
    static const CommandSpec kRows[] = {
        {"template.list", "List templates", R"~({}  the starter templates: [{id, name, description, kind (app|website|kit|media), size}])~", cmd_template_list, false, {.needs_document = false}, 27060},
    };
    return kRows;
}

}  // namespace zelto
