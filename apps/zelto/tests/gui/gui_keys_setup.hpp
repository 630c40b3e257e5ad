#pragma once
// Documents the keyboard tests start from, made through the control channel before the keys begin.
#include <string>

#include "gui_program.hpp"

namespace zelto::gui_test {

// A component set with the variants Type=primary and Type=secondary, and an instance of primary.
struct TypeVariants {
    Json primary, secondary, instance;
};
inline TypeVariants make_type_variants(GuiProgram& app) {
    const Json frame = app.execute("node.create", Json{{"type", "frame"}, {"x", 0}, {"y", 200}, {"width", 120},
                                                       {"height", 60}, {"select", false}})["id"];
    TypeVariants out;
    out.primary = app.execute("component.create", Json{{"ids", {frame}}})["id"];
    const Json set = app.execute("component.addProperty", Json{{"id", out.primary}, {"name", "Type"}, {"type", "variant"},
                                                               {"default", "primary"}})["id"];
    out.secondary =
        app.execute("component.addVariant", Json{{"id", set}, {"property", "Type"}, {"value", "secondary"}})["id"];
    out.instance = app.execute("instance.create", Json{{"component", out.primary}, {"x", 600}, {"y", 300}})["id"];
    return out;
}

// Two colour variables, Brand and Accent, in a collection "Theme": the id of Accent (empty if missing).
inline std::string make_brand_and_accent(GuiProgram& app) {
    app.execute("variable.createCollection", Json{{"name", "Theme"}, {"modes", {"Light"}}});
    for (const char* name : {"Brand", "Accent"})
        app.execute("variable.create", Json{{"collection", "Theme"}, {"name", name}, {"type", "color"},
                                            {"values", {{"Light", "#00FF00"}}}});
    const Json listed = app.execute("variable.list");
    for (const Json& v : listed["variables"])
        if (v["name"] == "Accent") return v["id"].get<std::string>();
    return {};
}

}  // namespace zelto::gui_test
