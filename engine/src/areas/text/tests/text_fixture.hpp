/*
 * Puts text layers straight into the open tab's document and then drives the editor by running
 * commands, so tests pass through the same argument handling as other callers. Results are read
 * back from the node's data or from the tab's single text_edit session. Call begin before type,
 * key, caret or sel, which all work on that session.
 */
#pragma once
// Text layers on a page, edited through the text commands.
#include <string>
#include <vector>

#include "current_tab_tools.hpp"
#include "engine_test_support.hpp"
#include "zelto/engine/routines/text_routines.hpp"
#include "zelto/engine/text_edit.hpp"
#include "zelto/engine/undo.hpp"

namespace zelto::test {

struct TextFixture : PageFixture {
    // A fixed-size text layer holding `chars`.
    NodeId text(std::string chars, double x = 0, double y = 0, NodeId parent = 0) {
        TextData t = text_data_default();
        t.characters = std::move(chars);
        t.auto_resize = AutoResize::none;
        // With auto-resize off, the 400 by 200 box is meant to stay put whatever is typed.
        return add_node(doc_mut(tab()), t, "T", x, y, 400, 200, parent);
    }
    const TextData& td(NodeId id) { return *node(id).as<TextData>(); }
    TextData& td_mut(NodeId id) { return *edit(id).as_mut<TextData>(); }
    std::string chars(NodeId id) { return td(id).characters; }
    // Begins editing with the caret at `caret` (everything selected when negative).
    void begin(NodeId id, long long caret = -1) {
        Json a = args_of({{"id", Json(static_cast<std::uint64_t>(id))}});
        if (caret >= 0) a["caret"] = caret;
        run("text.edit.begin", a);
    }
    void type(const std::string& s) { run("text.edit.insert", args_of({{"text", s}})); }
    void key(const std::string& k, bool shift = false, bool alt = false, bool cmd = false) {
        run("text.edit.key", args_of({{"key", k}, {"shift", shift}, {"alt", alt}, {"cmd", cmd}}));
    }
    void caret(std::uint64_t at, bool extend = false) {
        run("text.edit.caret", args_of({{"index", at}, {"extend", extend}}));
    }
    // (anchor, caret) of the session.
    std::pair<std::size_t, std::size_t> sel() {
        const auto& s = tab().text_edit;
        // Fails the test with a clear message instead of dereferencing an empty session.
        if (!s) throw std::runtime_error("not editing");
        return {s->anchor, s->caret};
    }
    std::vector<std::string> undo_labels() { return engine_undo_labels(e, 100); }
};

}  // namespace zelto::test
