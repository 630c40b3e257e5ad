// The dev resource area: links for developers on layers. Their handlers come with the dev-mode inspection
// module.
#include "area_rows.hpp"

namespace zelto {

// All four rows have null handlers, so they carry ids, titles, help and flags alone. The flag is
// true for add, edit and remove, which change a layer's links, and false for list, which only
// reads them.
std::span<const CommandSpec> dev_resource_rows() {
    static const CommandSpec kRows[] = {
        {"devResource.add", "Add dev resource", R"~({id? (default the first selected layer), url (http or https), name? (default the URL without its scheme)}  a link for developers on the layer; an instance also shows its main component's → {id, index})~", nullptr, true},
        {"devResource.edit", "Edit dev resource", R"~({id?, index (of the layer's own), url?, name?}  → {id, index})~", nullptr, true},
        {"devResource.remove", "Remove dev resource", R"~({id?, index? (omit: every dev resource of the layer's own)}  → {removed})~", nullptr, true},
        {"devResource.list", "List dev resources", R"~({id? (default the first selected layer)}  the layer's links, its own first, then inherited from its main component and that component's set → [{name, url, index? (own), from? (the layer it comes from)}])~", nullptr, false},
    };
    // Returned as a view of the static table, so callers may keep the span but do not own the
    // rows.
    return kRows;
}

}  // namespace zelto
