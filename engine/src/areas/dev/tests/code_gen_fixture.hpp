#pragma once
// Layers for the code generation tests: frames, texts, components, sets and instances placed by
// hand on one page, and the code of any of them.
#include "engine_test_support.hpp"
#include "zelto/engine/code/code_gen.hpp"

namespace zelto::test {

// Every layer starts without the fills new layers get, so each test states the paints it reads.
struct CodeFixture : PageFixture {
    NodeId bare(NodeKind kind, std::string name, double x, double y, double w, double h, NodeId parent) {
        const NodeId id = add_node(doc_mut(tab()), std::move(kind), std::move(name), x, y, w, h, parent);
        edit(id).set_fills({});
        return id;
    }
    NodeId frame(const char* name, double x, double y, double w, double h, NodeId parent = 0) {
        return bare(FrameKind{}, name, x, y, w, h, parent);
    }
    NodeId rect(double x, double y, double w, double h, NodeId parent = 0) {
        return bare(RectangleKind{}, "Rectangle", x, y, w, h, parent);
    }
    NodeId text(const char* name, std::string chars, NodeId parent = 0) {
        TextData t;
        t.characters = std::move(chars);
        return bare(t, name, 0, 0, 40, 16, parent);
    }
    NodeId component(const char* name, NodeId parent = 0, double x = 0, double y = 0) {
        return bare(ComponentKind{}, name, x, y, 100, 40, parent);
    }
    NodeId set(const char* name) { return bare(ComponentSetKind{}, name, 0, 0, 400, 400, 0); }
    NodeId instance(NodeId main, const char* name = "Instance", NodeId parent = 0) {
        InstanceKind ik;
        ik.component = main;
        return bare(ik, name, 0, 0, 100, 40, parent);
    }
    void prop(NodeId comp, const char* name, PropDef def) { edit(comp).as_mut<ComponentKind>()->props[name] = std::move(def); }
    void value(NodeId inst, const char* name, Json v) { edit(inst).as_mut<InstanceKind>()->props[name] = DocValue(std::move(v)); }
    void fill(NodeId id, Color c) { edit(id).set_fills({doc_solid_paint(c)}); }
    std::string code(NodeId id, CodeLanguage l) { return dev_code_for_layer(doc(), id, l); }
    std::string decls(NodeId id) {
        CssVars vars;
        return dev_css_declarations(doc(), node(id), vars, false, false);
    }
};

}  // namespace zelto::test
