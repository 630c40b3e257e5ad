// The edit area's rows, and the colour picker. Handlers by verb group: edit_history.cpp (undo,
// redo, repeat), edit_clipboard_*.cpp, edit_props.cpp (properties copy and paste), edit_find.cpp,
// edit_tree.cpp (delete, duplicate).
#include "edit.hpp"
#include "areas/tools/tool.hpp"

#include "zelto/base/json.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/doc_tab.hpp"

namespace zelto {

// The eyedropper is a canvas tool without a tool-area command of its own.
CmdResult cmd_edit_pick_color(const CmdCtx& ctx, const Json&) { return tool_choose(ctx, 16); }

// The edit area's rows in catalogue order.
std::span<const CommandSpec> edit_rows() {
    static const CommandSpec kRows[] = {
        {"edit.undo", "Undo", "{}", cmd_edit_undo, false, {}, 2010},
        {"edit.redo", "Redo", "{}", cmd_edit_redo, false, {}, 2020},
        {"edit.delete", "Delete", "{ids?}", cmd_edit_delete, true, {}, 2030},
        {"edit.duplicate", "Duplicate", "{ids?, dx?, dy?} (the offset, 0 by default; top-level frames go to the right of the layers they copy)", cmd_edit_duplicate, true, {.needs_document = false}, 2040},
        {"edit.copy", "Copy", "{ids?}", cmd_edit_copy, false, {.needs_document = false}, 2050},
        {"edit.cut", "Cut", "{ids?}", cmd_edit_cut, true, {}, 2060},
        {"edit.paste", "Paste", "{parent?, x?, y? (page coordinates of the pasted top-left)}", cmd_edit_paste, true, {}, 2070},
        {"edit.pasteOver", "Paste over selection", "{}", cmd_edit_paste_over, true, {}, 2080},
        {"edit.pasteReplace", "Paste to replace", "{ids?}", cmd_edit_paste_replace, true, {.needs_document = false}, 2090},
        {"edit.copyProperties", "Copy properties", "{id?}", cmd_edit_copy_properties, false, {}, 2100},
        {"edit.pasteProperties", "Paste properties", "{ids?}", cmd_edit_paste_properties, true, {.needs_document = false}, 2110},
        {"edit.findReplace", "Find and replace", "{find, replace? (text layers), layerNames? (bool), select? (default true)}", cmd_edit_find_replace, true, {}, 2120},
        {"edit.setDefaultProperties", "Set default properties", "{id?}", cmd_edit_set_default_properties, false, {}, 2130},
        {"edit.repeat", "Repeat last command", "{}", cmd_edit_repeat, true, {.needs_document = false, .repeats_last_command = true}, 2690},
        {"edit.pickColor", "Pick color", "{}", cmd_edit_pick_color, false, {.needs_document = false}, 10910},
    };
    return kRows;
}

}  // namespace zelto
