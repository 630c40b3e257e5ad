// Stand-ins for the pointer tools' neighbours that are not built yet (see the header).
#include "zelto/engine/tools/pointer_standins.hpp"

#include <algorithm>
#include <cctype>

#include "zelto/doc/text_data.hpp"
#include "zelto/engine/undo.hpp"

namespace zelto {

CmdStatus tool_text_edit_begin(Engine& e, NodeId layer, std::size_t caret, bool created) {
    DocTab* tab = e.active_tab();
    if (!tab) return std::unexpected(CmdError::no_document());
    if (auto r = engine_gesture_begin(e, "Edit text"); !r) return r;
    tab->text_edit = TextEditState{layer, caret, caret, created, std::nullopt};
    ++tab->revision;
    return {};
}

CmdStatus tool_text_edit_set_caret(Engine& e, std::size_t caret, bool extend) {
    DocTab* tab = e.active_tab();
    if (!tab) return std::unexpected(CmdError::no_document());
    if (!tab->text_edit) return std::unexpected(CmdError::message("no text is being edited"));
    tab->text_edit->caret = caret;
    if (!extend) tab->text_edit->anchor = caret;
    ++tab->revision;
    return {};
}

CmdStatus tool_text_edit_end(Engine& e) {
    DocTab* tab = e.active_tab();
    if (!tab) return std::unexpected(CmdError::no_document());
    if (!tab->text_edit) return {};
    const TextEditState edit = *tab->text_edit;
    tab->text_edit.reset();
    bool empty = false;
    if (const Node* n = doc_node(*tab->document, edit.node))
        if (const TextData* t = n->as<TextData>())
            empty = std::ranges::all_of(t->characters, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
    return edit.created && empty ? engine_gesture_cancel(e) : engine_gesture_end(e);
}

std::expected<bool, CmdError> tool_vec_pointer_standin(Engine&, const PointerEvent&) { return false; }

CmdStatus tool_vec_edit_begin_standin(Engine&, std::span<const NodeId>) {
    return std::unexpected(CmdError::unavailable("vector.edit", "vector editing is not available in this build"));
}

CmdStatus tool_vec_edit_escape_standin(Engine& e) {
    if (DocTab* tab = e.active_tab()) {
        tab->vector_edit.reset();
        ++tab->revision;
    }
    return {};
}


bool tool_follow_stop_standin(Engine&) { return false; }

}  // namespace zelto
