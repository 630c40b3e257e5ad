/*
 * Gives style tests short calls for setting up and reading a document. Styles are made and applied
 * through run, so they pass the commands' own checks, while text layers are added to the document
 * directly. The readers look at the current document each time they are called.
 */
#pragma once
// A page with collections and variables (VarFixture), text layers, and helpers that make and read
// styles through the style commands.
#include <string>

#include "areas/variables/tests/var_fixture.hpp"
#include "zelto/document/style.hpp"
#include "zelto/engine/routines/text_routines.hpp"

namespace zelto::test {

struct StyleFixture : VarFixture {
    NodeId text(std::string chars, NodeId parent = 0) {
        TextData t = text_data_default();
        t.characters = std::move(chars);
        t.auto_resize = AutoResize::none;
        return add_node(doc_mut(tab()), t, "T", 0, 0, 400, 200, parent);
    }
    // The id must name a text layer, since the result of as is dereferenced directly.
    const TextData& td(NodeId id) { return *node(id).as<TextData>(); }
    // A style made from a value; returns its id.
    std::string make(const char* type, const char* name, Json value) {
        return run("style.create", args_of({{"type", type}, {"name", name}, {"value", std::move(value)}}))["id"]
            .get<std::string>();
    }
    std::string paint_style(const char* name, const char* color) { return make("paint", name, color); }
    // more carries optional arguments such as target, start and end; style and ids are written
    // last and replace equal keys in it.
    void apply(const std::string& style, std::vector<NodeId> targets, Json more = Json::object()) {
        more["style"] = style;
        more["ids"] = ids(targets);
        run("style.apply", more);
    }
    // Matches ids only, not names, and throws when none fits.
    const Style& style(const std::string& id) {
        for (const Style& s : *doc().styles)
            if (s.id == id) return s;
        throw std::runtime_error("missing style " + id);
    }
    const StyleRefs& refs(NodeId id) { return node(id).styles(); }
    static Color rgb(float r, float g, float b) { return Color{r, g, b, 1}; }
    // std::get throws unless the paint is solid.
    static Color solid(const Paint& p) { return std::get<SolidPaint>(p.kind).color; }
    Color stroke0(NodeId id) { return solid(node(id).strokes().at(0)); }
    std::vector<std::string> style_names() {
        std::vector<std::string> out;
        for (const Style& s : *doc().styles) out.push_back(s.name);
        return out;
    }
};

}  // namespace zelto::test
