// The component area: the playground. Its handler comes with the component module.
#include "area_rows.hpp"

namespace zelto {

std::span<const CommandSpec> component_rows() {
    static const CommandSpec kRows[] = {
        {"component.playground", "Component playground", R"~({id? (an instance, a component or a component set; default the selection), properties? {name: value} (variant, boolean, text and instance-swap properties, as instance.setProperties takes them), language? css|html|react|swiftui|compose (default react), path? (write the preview there as a PNG), scale? (the PNG's, default 2)} → {component, properties: [{name, type, options?, value}], language, code, width, height, path?}  the component with those property values, tried on a copy: its code and its look. Nothing in the document changes)~", nullptr, false},
    };
    return kRows;
}

}  // namespace zelto
