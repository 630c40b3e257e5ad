#pragma once
// Helpers shared by the session, typing and key files of the text editor.
#include <cstdint>
#include <string>
#include <string_view>

#include "zelto/document/text_data.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto::text_edit_detail {

// The session's tab, or "no open document"; `state` is null when nothing is edited.
struct Session {
    DocTab* tab = nullptr;
    TextEditState* state = nullptr;
};
[[nodiscard]] std::expected<Session, CmdError> session(DocTab* tab);
// A copy of the layer's text on the tab, with `text_edit_node_text`'s refusals.
[[nodiscard]] std::expected<TextData, CmdError> node_text_in(const DocTab* tab, NodeId layer);

// Byte offset of character `index` (the byte length past the end).
std::size_t char_offset(std::string_view s, std::uint64_t index);
// The characters [a, b) of s.
std::string char_slice(std::string_view s, std::uint64_t a, std::uint64_t b);

// Start of the paragraph holding p (just after the last line feed before p, or 0) and its end (the
// first line feed at or after p, or the count).
std::uint64_t paragraph_start(std::u32string_view chars, std::uint64_t p);
std::uint64_t paragraph_end(std::u32string_view chars, std::uint64_t p);
// Word-wise moves by character class.
std::uint64_t text_next_word_end(std::u32string_view chars, std::uint64_t p);
std::uint64_t text_prev_word_start(std::u32string_view chars, std::uint64_t p);

// Records uniform at level 0 fold into the text's own list kind.
void normalize_paragraph_records(TextData& t);

// The text layer of the session for writing on the tab's copy-on-write document, or the no-such-node
// error, or "not a text layer". `before` keeps the document as it was for the post-edit pass.
struct Writable {
    Document* doc = nullptr;
    Node* node = nullptr;
    TextData* text = nullptr;
    DocPtr before;
};
[[nodiscard]] std::expected<Writable, CmdError> writable_text(Engine& e, DocTab& tab, NodeId layer);
// After a change of the layer's characters or lists: overrides of an instance layer, the post-edit
// pass, caret and anchor stored without a composition, the change counter.
void finish_text_change(Engine& e, DocTab& tab, Writable& w, std::uint64_t caret, std::uint64_t anchor);

}  // namespace zelto::text_edit_detail
