// The code connection area: linking components to code and moving the links in and out. Their handlers
// come with the plugin module.
#include "area_rows.hpp"

namespace zelto {

// Lists the four commands with null handlers, so the rows carry only id, title, help and flag. The
// last field is true for set, remove and import, which change links, and false for export, which
// reads them.
std::span<const CommandSpec> code_connect_rows() {
    // Built once, on the first call. The raw strings use ~ as their delimiter, so quotes and
    // parentheses can stand unescaped in the help; only a closing parenthesis followed by ~ and a
    // quote ends the text.
    static const CommandSpec kRows[] = {
        {"codeConnect.set", "Connect to code", R"~({id? (component, set or instance; default the selection), language?: react|leptos|swiftui|compose (default react), importPath?, name? (default the generated name), template? (default a call passing every property)}  links the component (its set, for a variant) to its code component; fields left out keep their current value. Placeholders: {property} (its name or parameter name) and {property ? "a" : "b"}; other {…} stay as written  → {component, language, code (the snippet for the layer), unknown (placeholder names that aren't properties)})~", nullptr, true},
        {"codeConnect.remove", "Disconnect from code", R"~({id? (component, set or instance; default the selection), language? (omit: every language)}  → {component, removed})~", nullptr, true},
        {"codeConnect.export", "Export duzi vuvurazions", R"~({path? (write it there, e.g. zelto.connect.json in the code repository)}  every component's links as {version: 1, links: [{component (its name), language, importPath, name, template}]}, sorted  → {text, links} or {path, links})~", nullptr, false},
        {"codeConnect.import", "Import duzi vuvurazions", R"~({json (the connect JSON as codeConnect.export writes it: an object or JSON text) | path (a zelto.connect.json)}  links each entry to every component or set of that name (replacing its link for the language); invalid entries and unknown components are skipped with a warning  → {linked, warnings})~", nullptr, true},
    };
    // The span points into the static table and so stays valid after the return; a plain local
    // array would leave it dangling.
    return kRows;
}

}  // namespace zelto
