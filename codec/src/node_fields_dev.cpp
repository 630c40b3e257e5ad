// The layer's fields from bound to dev_resources: variable bindings, component links, dev mode's
// records, plugin data and annotations. See node_table_fields.hpp.
#include "node_table_fields.hpp"


namespace zelto::node_codec {

namespace {

// Supplies the last stretch of the layer's field table, which the readers and writers of a layer
// walk to match keys and to write them in order. An entry ties a key to a member, or to a getter
// and setter pair, and carries a test that leaves the field out when it holds nothing worth
// writing. The flag macros provide the get_ and set_ functions that the table names for the
// boolean fields.
ZELTO_NODE_FLAG(constrain_proportions)
ZELTO_NODE_FLAG(exposed)
ZELTO_NODE_FLAG(dev_changed)

}  // namespace

// Each skip test must hold only for the value a new Node already has, because a key left out gives
// the reader nothing to set. A test that also matched some other value would lose that value on a
// write and read back. The lambdas capture nothing, and the `+` turns them into plain function
// pointers.
std::vector<FieldDef<Node>> node_dev_fields() {
    using R = Node;
    // The text follows the order of this list. A layer with one annotation and the rest empty,
    // false or `none` writes only `annotations` from this stretch.
    return {
        acc<&R::bound, &R::set_bound>("bound", +[](const R& n) { return n.bound().empty(); }),
        acc<&R::var_modes, &R::set_var_modes>("var_modes", +[](const R& n) { return n.var_modes().empty(); }),
        tree_field<R, &R::bool_op>("bool_op", kDef, {}, +[](const R& n) { return !n.bool_op; }),
        acc<&get_constrain_proportions, &set_constrain_proportions>("constrain_proportions",
                                                                    +[](const R& n) { return !n.constrain_proportions; }),
        tree_field<R, &R::source>("source", kDef, {}, +[](const R& n) { return !n.source; }),
        acc<&get_exposed, &set_exposed>("exposed", +[](const R& n) { return !n.exposed; }),
        tree_field<R, &R::dev_status>("dev_status", kDef, {}, +[](const R& n) { return n.dev_status == DevStatus::none; }),
        acc<&get_dev_changed, &set_dev_changed>("dev_changed", +[](const R& n) { return !n.dev_changed; }),
        acc<&R::dev_note, &R::set_dev_note>("dev_note", +[](const R& n) { return n.dev_note().empty(); }),
        acc<&R::overrides, &R::set_overrides, TextSetCodec>("overrides", +[](const R& n) { return n.overrides().empty(); }),
        acc<&R::prop_refs, &R::set_prop_refs>("prop_refs", +[](const R& n) { return n.prop_refs().empty(); }),
        acc<&R::plugin_data, &R::set_plugin_data>("plugin_data", +[](const R& n) { return n.plugin_data().empty(); }),
        acc<&R::annotations, &R::set_annotations, ListOf<AnnotationCodec>>(
            "annotations", +[](const R& n) { return n.annotations().empty(); }),
        acc<&R::code_links, &R::set_code_links, ListOf<CodeLinkCodec>>("code_links",
                                                                       +[](const R& n) { return n.code_links().empty(); }),
        acc<&R::dev_resources, &R::set_dev_resources, ListOf<DevResourceCodec>>(
            "dev_resources", +[](const R& n) { return n.dev_resources().empty(); }),
    };
}

}  // namespace zelto::node_codec
