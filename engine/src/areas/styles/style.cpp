// The style area's rows in catalogue order.
#include "style.hpp"
#include "zelto/engine/catalogue.hpp"

namespace zelto {

// The table is a function-local static, built on the first call, and the returned span only points
// at it. Keep it static: a plain local array would leave every caller with a dangling view.
std::span<const CommandSpec> style_rows() {
    // A row holds the command name, its title, the help text, the handler, a flag, the options and
    // a number that rises by ten from 12020 to 12110. The flag is false for style.list alone,
    // whose handler only reads the document. style.create sets `needs_document` to false, and its
    // handler tests for a missing tab itself, after reading `type` and `name`. cmd_style_apply and
    // cmd_style_list use `ctx.tab` without such a test, so a tab must exist before they run.
    static const CommandSpec kRows[] = {
        {"style.create", "Create style",
         R"~({type: paint|text|effect|grid, name, from? (node id; default first selected), description?, value? (paints/effects/grids/text style JSON)})~",
         cmd_style_create, true, {.needs_document = false}, 12020},
        {"style.apply", "Apply style",
         R"~({ids?, style (id or name), target? (fill|stroke; paint styles), start?, end? (text styles: these chars; while editing text, the selected chars)})~",
         cmd_style_apply, true, {}, 12030},
        {"style.detach", "Detach style",
         R"~({ids?, which: fill|stroke|effect|grid|text, start?, end? (text: these chars; while editing text, the selected chars)})~",
         cmd_style_detach, true, {}, 12040},
        {"style.update", "Edit style", R"~({style, name?, description?, value?, from? (node id: redefine from it)})~",
         cmd_style_update, true, {}, 12050},
        {"style.bind", "Bind variable in style",
         R"~({style, field, variable? (id or name; none: unbind)}  bind a variable to a field of the style's value: a paint style's `fills/<i>/color` (or `fill`: its first paint) and `fills/<i>/stops/<j>/color`, an effect style's `effects/<i>/<color|radius|spread|offsetX|offsetY|startRadius>`, a grid style's `layoutGrids/<i>/<size|count|gutter|offset>`, a text style's `fontSize|lineHeight|letterSpacing` (numbers, px) and `fontFamily|fontStyle` (strings). Every layer using the style shows the field resolved in its own modes; the style keeps it resolved in the default modes)~",
         cmd_style_bind, true, {}, 12060},
        {"style.duplicate", "Duplicate style", R"~({style} → {id} (right below it, named "<name> copy"))~",
         cmd_style_duplicate, true, {}, 12070},
        {"style.move", "Move styles",
         R"~({styles [ids], before? (style id; default: the end), folder? ("Brand/Blog"; "" = no folder: the styles are renamed into it)})~",
         cmd_style_move, true, {}, 12080},
        {"style.renameFolder", "Rename style folder",
         R"~({folder ("Brand/Blog"), name ("Brand/News")} (renames the styles in it))~", cmd_style_rename_folder, true, {}, 12090},
        {"style.delete", "Delete style", R"~({style})~", cmd_style_delete, true, {}, 12100},
        {"style.list", "List styles", R"~({type?})~", cmd_style_list, false, {}, 12110},
    };
    // The array turns into a span with its length, so a new row needs no count kept in step.
    return kRows;
}

}  // namespace zelto
