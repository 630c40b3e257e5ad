// The library commands' rows, in catalogue order; a row without a handler answers that this build
// does not include it yet.
#include "areas/library/library_commands.hpp"

namespace zelto {

// The name in each row carries meaning beyond lookup: lib_guard_library_copies lets a command
// change library copies when its name starts with "library.". A row such as library.swapAt passes
// for that reason, while a command that writes copies under another prefix would be refused,
// unless it is one of the pastes, imports or undo steps the guard names. Keep the prefix when
// adding or renaming a row.
std::span<const CommandSpec> library_rows() {
    // The fields are filled by position: name, title, argument help, handler, a flag, a nested
    // group of options and a number, so a value left out in the middle shifts those after it. The
    // numbers rise by ten from row to row, 28020 to 28190, in step with the order of the table.
    // Only library.add sets needs_document to false; the other rows keep the defaults of that
    // group. In the help texts a hex escape takes in every hex digit behind it, so the space after
    // \x92 has to stay: with a letter such as e next to it the escape would run on.
    static const CommandSpec kRows[] = {
        {"library.publish", "Publish library",
         "{description?, include? [component/set ids, style ids, variable collection ids or names: exactly these], exclude? [same]}  publishes this file's components, component sets, styles and variable collections (by default all but names starting with . or _, or what the last publish offered; variables hidden from publishing stay out unless something published uses them) as a new library version; save the file so other files see it",
         cmd_library_publish, true, {}, 28020},
        {"library.list", "List libraries",
         "{assets? (also list each library's components, styles, variable collections and variables, and what this file can publish)}  \xE2\x86\x92 enabled libraries (version, updates, errors) and this file's published library",
         nullptr, false, {}, 28030},
        {"library.publishToServer", "Publish library to server",
         "{server? (an edit link of this file on a zelto-server; omit while this file is in a live session on a server, or give the server's address with its key to keep the file there first), key?, description?, include?, exclude? (as library.publish)}  publishes the library as the next version of the one kept on the server under this file (per-asset versions as library.publish); files that enabled it with a link of the file see the update \xE2\x86\x92 {id, version, components, styles, collections, variables, file?, edit?, view? (links when the file was kept there now)}",
         cmd_library_publish_to_server, false, {}, 28040},
        {"library.add", "Add library",
         "{path (.zelto file published as a library, or a share link of a file on a server: a view link is enough)}",
         cmd_library_add, true, {.needs_document = false}, 28050},
        {"library.usage", "Library usage",
         "{library? (an enabled team library: id, name or link; omit for this file's library on its server)}  \xE2\x86\x92 what files report: {id, name, instances, files: [{name, updated, instances}], components: [{id, name, instances, files}]}",
         nullptr, false, {}, 28060},
        {"library.swap", "Swap library",
         "{from (an enabled library: id, name or path), to (another enabled library)}  re-points every component instance, style and variable copied from `from` to the published one of the same name in `to` (instances keep their overrides) \xE2\x86\x92 {components, styles, variables, unmatched: [names still from `from`], removed (nothing of `from` is used any more: it was removed)}",
         nullptr, true, {}, 28070},
        {"library.remove", "Remove library",
         "{id (library id, name or path)}  (copies still in use stay; unused ones are dropped)",
         nullptr, true, {}, 28080},
        {"library.updates", "Library updates",
         "{}  \xE2\x86\x92 the components, styles, variable collections and variables with a newer published version, and variables new to a library collection this file extends (listed without an `id`: no copy yet)",
         nullptr, false, {}, 28090},
        {"library.acceptUpdates", "Accept library updates",
         "{ids? [library ids; all when omitted]}  pulls updated components, styles, variable collections and variables in (instances keep their overrides; bound layers follow)",
         nullptr, true, {}, 28100},
        {"library.place", "Place library component",
         "{library (id, name or path), component (id or name of a published component, set or variant), x?, y? (page point; default the view's centre)}",
         cmd_library_place, true, {}, 28110},
        {"library.swapAt", "Swap instance to library component",
         "{library, component (id or name of a published component, set or variant), x, y (page point)}  copies the component in and swaps the instance there to it (as instance.swapAt)",
         cmd_library_swap_at, true, {}, 28120},
        {"library.import", "Import library component",
         "{library, component}  \xE2\x86\x92 {component (local, read-only main to instantiate with instance.create)}",
         cmd_library_import, true, {}, 28130},
        {"library.applyStyle", "Apply library style",
         "{library, style (id or name of a published style), ids?, target? (fill|stroke)}  copies the style in (linked, read-only) and applies it",
         nullptr, true, {}, 28140},
        {"library.importVariable", "Import library variable",
         "{library, variable (id or name of a published variable)}  \xE2\x86\x92 {variable (local, read-only linked copy to use with variable.bind, or as an alias in variable.set)}",
         nullptr, true, {}, 28150},
        {"library.bindVariable", "Bind library variable",
         "{library, variable (id or name of a published variable), field (as variable.bind), ids?}  copies the variable in (linked, read-only) and binds it",
         nullptr, true, {}, 28160},
        {"library.aliasVariable", "Alias library variable",
         "{library, alias (id or name of a published variable of the same type), variable (a local variable), mode? (default first)}  copies the library variable in (linked, read-only) and makes the local variable's value an alias of it",
         nullptr, true, {}, 28170},
        {"library.setVariableMode", "Set library variable mode",
         "{library, collection (id or name of a published collection), mode (id or name), ids? (frames; the page when omitted)}  copies the collection in (linked, read-only) and sets its mode on the frames",
         nullptr, true, {}, 28180},
        {"library.extendCollection", "Extend library collection",
         "{library, collection (id or name of a published collection), name? (default \"<name> (extended)\")}  \xE2\x86\x92 {id}: a collection of this file with the library collection's modes and variables (they follow its updates); override their values per mode with variable.set (variable.resetOverride goes back to the inherited value) and add variables of its own",
         nullptr, true, {}, 28190},
    };
    // The span only points at the rows, which is why the array is static: it is built on the first
    // call and lives until the program ends, where a local array would leave the caller with
    // dangling rows. The span takes its length from the array, 18 rows now, so adding one needs no
    // count changed elsewhere.
    return kRows;
}

}  // namespace zelto
