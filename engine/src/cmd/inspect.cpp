// The inspect area: code, handoff status, assets and properties of layers for developers. Their handlers
// come with the dev-mode inspection module.
#include "area_rows.hpp"

namespace zelto {

// Every row has a null handler, so code that dispatches from this list must test the handler
// before calling it. The ids, titles and argument texts can be listed all the same.
std::span<const CommandSpec> inspect_rows() {
    // Defaults such as css, or 16 pixels per rem, stand only in the text; no field of the row
    // carries them, so a handler has to apply them itself. The raw strings may hold quotes and
    // brackets freely, except for the sequence that closes them.
    static const CommandSpec kRows[] = {
        {"inspect.code", "Code for layer", R"~({id?, language?: css|html|react|leptos|swiftui|compose (default css; html, react and leptos are the whole layer tree; components take their properties as parameters, instances pass their values; a component connected to code (codeConnect.set) gives its import and snippet instead), unit?: px|rem (CSS, HTML, React and Leptos; default px), rootFontSize? (rem: pixels per rem, default 16)} → {code, language, connected})~", nullptr, false},
        {"inspect.readyForDev", "Ready for dev", R"~({status?: readyForDev|completed|any (default readyForDev), page? (page id; default every page)} → {items: [{id, name, page, status}]}  frames and sections by handoff status (set it with `node.set {devStatus}`))~", nullptr, false},
        {"inspect.assets", "Inspect assets", R"~({ids? (default the selection)} → {assets: [{id, name, kind: export|icon|image, exports}]}  the layers in and under them to hand over as files: those with export settings, icons (small, vector shapes only; SVG) and images (PNG). Export them with `file.exportLayers {assets: true}`)~", nullptr, false},
        {"inspect.properties", "Inspect properties", R"~({id?, colorFormat?: hex|rgb|css|hsl|hsb (default hex)} → {sections: [{title, rows: [{label, value, color?, token?}]}]}  layout (positions from the frame around the layer), auto layout, typography, fills, strokes and effects, with style and variable names)~", nullptr, false},
        {"inspect.componentCode", "Component code", R"~({id? (component, set or instance; default the selection), language?: react|leptos|swiftui|compose (default react)} → {component, name, set, properties: [{name, param, type, default, value? (instances)}], definition, usage? (instances; the connected snippet when the component is connected to code), connected: {importPath, name, template, import, code} | null})~", nullptr, false},
    };
    // The span takes its length from the array, so a new row needs no count changed, and it stays
    // valid after the return because the array is static.
    return kRows;
}

}  // namespace zelto
