// The variable area: exporting and importing local variables. Their handlers come with the variables
// module.
#include "area_rows.hpp"

namespace zelto {

// Both rows have a null handler, so code that runs commands from this table must test the pointer
// before calling it. Only the import row is marked as changing the document.
std::span<const CommandSpec> variable_rows() {
    // Static because the returned span only points at the rows; a plain local array would be gone
    // once the function returned. The raw strings let the help text hold unescaped quotes.
    static const CommandSpec kRows[] = {
        {"variable.export", "Export variables", R"~({collections? [ids or names; default every collection of this file, not library copies], format? (json (default): the local variables JSON that variable.import reads | css: custom properties, the default mode on :root and each other mode on [data-<collection>="<mode>"]), path? (write it there)}  → {text}, or {path} when written)~", nullptr, false},
        {"variable.import", "Import variables", R"~({variables (the local variables JSON, as variable.export writes it: an object, JSON text or a path)}  collections join this file's collection of the same name (values by mode name; new modes and variables are added, a variable of another type is skipped), others are added  → {collections (added), variables (added), updated, warnings})~", nullptr, true},
    };
    return kRows;
}

}  // namespace zelto
