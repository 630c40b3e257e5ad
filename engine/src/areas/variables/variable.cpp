// The variable area's rows: collections and modes (variable_collections.cpp), variables and values
// (variable_values.cpp), bindings and modes on layers (variable_bind.cpp), details
// (variable_details.cpp), and the variables JSON and CSS exchange (variable_io.cpp).
#include "variable.hpp"
#include "zelto/engine/catalogue.hpp"

namespace zelto {

// Publishes the variable commands as one fixed table that ties each command id to the function
// that carries it out. A row joins the id, a title, a help text for the arguments, the handler, a
// flag and a number. The flag is false for variable.list and variable.export and true for the
// other rows. The handlers share one signature, taking a CmdCtx and the Json arguments and
// returning a CmdResult, and reading the arguments is left to them. The help text takes no part in
// that, so an argument that changes has to be changed in both places.
std::span<const CommandSpec> variable_rows() {
    // The array is static because the span returned below only points at it: a plain local would
    // be gone by the time the caller reads the rows. The fields are filled by position, so their
    // order must follow CommandSpec. Some help texts hold quotes of their own, hence the raw
    // strings; with `~` in the delimiter, only `)~"` ends a text, so a bracket followed by a quote
    // may stand inside one. The last numbers rise down the table, from 12120 to 15020, and none is
    // used twice.
    static const CommandSpec kRows[] = {
        {"variable.createCollection", "Create variable collection", R"~({name, modes? [names]})~",
         cmd_variable_create_collection, true, {}, 12120},
        {"variable.addMode", "Add mode",
         R"~({collection, name, from? (mode id or name to duplicate; default: the default mode)})~",
         cmd_variable_add_mode, true, {}, 12130},
        {"variable.create", "Create variable",
         R"~({collection, name, type: color|number|string|boolean, value (default mode) | values {modeName: value}})~",
         cmd_variable_create, true, {}, 12140},
        {"variable.set", "Set variable value",
         R"~({variable, mode? (name or id; default first), value | {alias: variable} (same type, no loops)})~",
         cmd_variable_set, true, {}, 12150},
        {"variable.delete", "Delete variable",
         R"~({variable} (bound layers keep their values; variables aliasing it take its values))~", cmd_variable_delete, true, {}, 12160},
        {"variable.bind", "Bind variable",
         R"~({ids?, field (fill|stroke (first paint)|fills/<i>/color|strokes/<i>/color|fills/<i>/stops/<j>/color (gradient stops)|effects/<i>/<offsetX|offsetY|radius|startRadius|spread|color>|layoutGrids/<i>/<size|count|gutter|offset>|componentProperties/<name> (instances: boolean/text properties; variant properties take string variables naming a value)|width|height|opacity (percent)|cornerRadius|gap|paddingHorizontal|characters|visible|fontSize…; list indices bottom first), variable (null unbinds)})~",
         cmd_variable_bind, true, {}, 12170},
        {"variable.setMode", "Set variable mode",
         R"~({ids? (frames/page), collection, mode (id or name; null: Auto, inherited from the parent)})~",
         cmd_variable_set_mode, true, {}, 12180},
        {"variable.list", "List variables", R"~({})~", cmd_variable_list, false, {}, 12190},
        {"variable.update", "Edit variable",
         R"~({variable, name?, description?, scopes? ([scope ids]; null or ["ALL_SCOPES"] = every supported property, [] = hidden from pickers), hiddenFromPublishing? (left out when the file is published as a library), codeSyntax? {WEB?, iOS?, ANDROID?: name code uses ("" clears)}})~",
         cmd_variable_update, true, {}, 14010},
        {"variable.duplicate", "Duplicate variable", R"~({variable} → {id})~", cmd_variable_duplicate, true, {}, 14020},
        {"variable.renameMode", "Rename mode", R"~({collection, mode, name})~", cmd_variable_rename_mode, true, {}, 14030},
        {"variable.removeMode", "Delete mode", R"~({collection, mode} (a collection keeps at least one mode))~",
         cmd_variable_remove_mode, true, {}, 14040},
        {"variable.moveMode", "Move mode",
         R"~({collection, mode, to (index; 0 = the default mode, layers on Auto follow it)})~",
         cmd_variable_move_mode, true, {}, 14050},
        {"variable.renameCollection", "Rename collection", R"~({collection, name})~", cmd_variable_rename_collection, true, {}, 14060},
        {"variable.deleteCollection", "Delete collection",
         R"~({collection} (with its variables; bound layers keep their values))~", cmd_variable_delete_collection, true, {}, 14070},
        {"variable.resetOverride", "Reset variable override",
         R"~({variable (a variable of an extended collection inherited from the collection it extends), mode? (id or name; every overridden mode when omitted)}  the value follows the inherited one again)~",
         cmd_variable_reset_override, true, {}, 14080},
        {"variable.export", "Export variables", R"~({collections? [ids or names; default every collection of this file, not library copies], format? (json (default): the local variables JSON that variable.import reads | css: custom properties, the default mode on :root and each other mode on [data-<collection>="<mode>"]), path? (write it there)}  → {text}, or {path} when written)~", cmd_variable_export, false, {}, 15010},
        {"variable.import", "Import variables", R"~({variables (the local variables JSON, as variable.export writes it: an object, JSON text or a path to a file of it, at most 256 MiB) | path (always a file, the same limit)}  collections join this file's collection of the same name (values by mode name; new modes and variables are added, a variable of another type is skipped), others are added  → {collections (added), variables (added), updated, warnings})~", cmd_variable_import, true, {}, 15020},
    };
    // The span takes its length from the array, so a row added above is published with no count to
    // update. Callers may hold on to the span after the call, and a second call gives the same
    // rows.
    return kRows;
}

}  // namespace zelto
