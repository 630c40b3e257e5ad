/*
 * Offers a property key to each family of handlers in turn and stops at the first one that claims
 * it.
 */
#include "zelto/engine/props/prop_keys.hpp"

#include "prop_families.hpp"

namespace zelto {

std::optional<CmdStatus> apply_more_props(std::string_view cmd, Document& doc, NodeId id, const Json& props,
                                          const std::string& key, const Json& value) {
    using Family = std::optional<CmdStatus> (*)(std::string_view, Document&, NodeId, const Json&, const std::string&,
                                                const Json&);
    static constexpr Family kFamilies[] = {apply_shape_key,  apply_boolean_key, apply_paint_key,
                                           apply_layout_key, apply_text_key,    apply_doc_side_key};
    // A filled result ends the search whether it is success or an error; only an empty one passes
    // the key on. If two families knew the same key, the earlier would win.
    for (Family f : kFamilies)
        if (auto r = f(cmd, doc, id, props, key, value)) return r;
    return std::nullopt;
}

}  // namespace zelto
