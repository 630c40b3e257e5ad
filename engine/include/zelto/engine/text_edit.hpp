#pragma once
// The text-editing session of a tab: one text layer open for typing, its caret and selection, the
// input method's composition, and the one "Edit text" gesture that collects every change until the
// session ends. Positions count Unicode scalar values of the layer's characters.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/tab_id.hpp"

namespace zelto {

// The owner name of the session's gesture.
inline constexpr std::string_view kTextEditOwner = "text";

// The edited layer and its selected range [start, end): none without a tab or a session.
struct TextEditRange {
    NodeId node = 0;
    std::uint64_t start = 0;
    std::uint64_t end = 0;
};

// Opens the session on a text layer: caret and anchor at `caret` (clamped), or everything selected
// without one. Opens the "Edit text" gesture, or keeps the one the session already holds.
// Each of these acts on the tab given; NoDocument without one.
[[nodiscard]] CmdStatus text_edit_begin(Engine& e, DocTab* tab, NodeId layer, std::optional<std::uint64_t> caret,
                                        bool created);
// Closes the session: an empty layer (white space only) is removed, the gesture becomes one step.
[[nodiscard]] CmdStatus text_edit_end(Engine& e, DocTab* tab);
[[nodiscard]] CmdStatus text_edit_set_caret(Engine& e, DocTab* tab, std::uint64_t index, bool extend);
[[nodiscard]] CmdStatus text_edit_set_selection(Engine& e, DocTab* tab, std::uint64_t anchor, std::uint64_t caret);
[[nodiscard]] CmdStatus text_edit_select_word(Engine& e, DocTab* tab, std::uint64_t index);
[[nodiscard]] CmdStatus text_edit_select_line(Engine& e, DocTab* tab, std::uint64_t index);
// The session's range on the named tab.
std::optional<TextEditRange> text_edit_range(const Engine& e, TabId tab);
// The selected characters; none without a session or when the layer is not a text layer.
std::optional<std::string> text_edit_selected_text(const Engine& e, TabId tab);

// Typing and keys, on the tab their command runs on (none: "no open document").
[[nodiscard]] CmdStatus text_edit_insert(Engine& e, DocTab* tab, std::string_view text);
[[nodiscard]] CmdStatus text_edit_delete(Engine& e, DocTab* tab, std::string_view key, bool alt, bool cmd);
[[nodiscard]] CmdStatus text_edit_key(Engine& e, DocTab* tab, std::string_view key, bool shift, bool alt, bool cmd);
// Tab, Enter and Backspace inside lists: whether the key was taken.
[[nodiscard]] std::expected<bool, CmdError> text_edit_list_key(Engine& e, DocTab* tab, std::string_view key,
                                                               bool outdent);
// The input method's composition: shown at the caret, committed by text_edit_insert.
[[nodiscard]] CmdStatus text_edit_preedit(Engine& e, DocTab* tab, std::string_view text,
                                          std::optional<std::uint64_t> cursor);

// A copy of the document with the composition typed in at the caret, the composed range and its
// cursor: what the canvas draws while composing.
struct PreeditDocument {
    std::shared_ptr<const Document> document;
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::uint64_t cursor = 0;
};
std::optional<PreeditDocument> text_edit_preedit_document(const Engine& e, TabId tab);

// The tab's session state dropped from outside the session (its layer deleted, the page left):
// closes the gesture it held, leaving what was typed as one step. Called by the executor.
void text_edit_settle(Engine& e, DocTab& tab, const DocPtr& before_command);

}  // namespace zelto
