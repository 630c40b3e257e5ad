// The text-editing session: beginning and ending, caret and selection, words and paragraphs.
#include "core/live_view.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/text_edit.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "text_edit_internal.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/doc_compare.hpp"
#include "core/post_edit.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/engine/unicode_space.hpp"
#include "zelto/engine/text_layer_name.hpp"
#include "zelto/text/char_class.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/routines/component_queries.hpp"

namespace zelto {

namespace text_edit_detail {

// Tells two cases apart: no tab is an error, while a tab without an edit gives a null `state`,
// which callers treat as nothing to do. The pointer looks into `tab->text_edit` and dies when that
// is reset or replaced.
std::expected<Session, CmdError> session(DocTab* tab) {
    if (!tab) return std::unexpected(CmdError::no_document());
    return Session{tab, tab->text_edit ? &*tab->text_edit : nullptr};
}

// Gives a copy of the text, so the result stays valid when the document changes later, but edits
// to it do not reach the layer.
std::expected<TextData, CmdError> node_text_in(const DocTab* tab, NodeId layer) {
    if (!tab) return std::unexpected(CmdError::no_document());
    const Node* n = doc_node(*tab->document, layer);
    if (!n) return std::unexpected(CmdError::no_such_node(layer));
    const TextData* t = n->as<TextData>();
    if (!t) return std::unexpected(CmdError::message(fmt::format("{} is not a text layer", layer)));
    return *t;
}

// Turns a character index into a byte offset. A text never has more characters than bytes, so the
// byte count is a sufficient cap and the cast loses nothing.
std::size_t char_offset(std::string_view s, std::uint64_t index) {
    return utf8_offset(s, static_cast<std::size_t>(std::min<std::uint64_t>(index, s.size())));
}

// The `max` makes an inverted range an empty string instead of a wrapped length. In `aé` the range
// 1 to 2 is bytes 1 to 3, since é takes two bytes.
std::string char_slice(std::string_view s, std::uint64_t a, std::uint64_t b) {
    const std::size_t from = char_offset(s, a);
    const std::size_t to = std::max(from, char_offset(s, b));
    return std::string(s.substr(from, to - from));
}

// Gives the index just after the previous newline, or 0. With a newline at index 2 of five
// characters, position 4 gives 3, while position 2, on the newline itself, still belongs to the
// first paragraph and gives 0.
std::uint64_t paragraph_start(std::u32string_view chars, std::uint64_t p) {
    std::uint64_t i = std::min<std::uint64_t>(p, chars.size());
    while (i > 0 && chars[i - 1] != U'\n') --i;
    return i;
}

// Stops on the newline and does not count it in, so a paragraph's range excludes its own break;
// the last paragraph ends at the text's length.
std::uint64_t paragraph_end(std::u32string_view chars, std::uint64_t p) {
    std::uint64_t i = std::min<std::uint64_t>(p, chars.size());
    while (i < chars.size() && chars[i] != U'\n') ++i;
    return i;
}

// Skips spaces and punctuation, then one run of a single character class. In `hi, you` position 2
// goes past the comma and space to 4 and then to 7. With no word ahead it gives the text's length.
std::uint64_t text_next_word_end(std::u32string_view chars, std::uint64_t p) {
    const std::uint64_t n = chars.size();
    std::uint64_t i = std::min(p, n);
    while (i < n && text_char_class(chars, i) == CharClass::other) ++i;
    if (i >= n) return n;
    const CharClass k = text_char_class(chars, i);
    while (i < n && text_char_class(chars, i) == k) ++i;
    return i;
}

// The mirror of `text_next_word_end`: it looks at the character before the position. In `hi, you`
// position 4 goes back to 2 and then to 0.
std::uint64_t text_prev_word_start(std::u32string_view chars, std::uint64_t p) {
    std::uint64_t i = std::min<std::uint64_t>(p, chars.size());
    while (i > 0 && text_char_class(chars, i - 1) == CharClass::other) --i;
    if (i == 0) return 0;
    const CharClass k = text_char_class(chars, i - 1);
    while (i > 0 && text_char_class(chars, i - 1) == k) --i;
    return i;
}

// Folds the records into `t.list` when they all have the same list kind and no indent. Two
// bulleted paragraphs at indent 0 become one bulleted text; a single indented or different
// paragraph keeps every record.
void normalize_paragraph_records(TextData& t) {
    if (t.paragraphs.empty()) return;
    const ParaList first = t.paragraphs.front();
    if (first.indent != 0) return;
    for (const ParaList& p : t.paragraphs)
        if (p.indent != 0 || p.list != first.list) return;
    t.list = first.list;
    t.paragraphs.clear();
}

// Opens the layer for writing and keeps the former document in `before` for `finish_text_change`
// to reconcile against. The checks come before `doc_mut`, so a wrong layer is refused before
// anything is opened for writing.
std::expected<Writable, CmdError> writable_text(Engine&, DocTab& tab, NodeId layer) {
    Writable w;
    w.before = tab.document;
    const Node* cur = doc_node(*tab.document, layer);
    if (!cur) return std::unexpected(CmdError::no_such_node(layer));
    if (!cur->is<KindBox<TextData>>()) return std::unexpected(CmdError::message("not a text layer"));
    w.doc = &doc_mut(tab);
    // `cur` was found before `doc_mut`, so the node is looked up again in the document that is to
    // be written.
    auto n = doc_node_mut(*w.doc, layer);
    if (!n) return std::unexpected(CmdError::no_such_node(layer));
    w.node = *n;
    w.text = w.node->as_mut<TextData>();
    return w;
}

// The closing step after a write through `writable_text`. The caret and anchor are positions in
// the new text, cut to its length, and any pending preedit is dropped because its place no longer
// holds.
void finish_text_change(Engine& e, DocTab& tab, Writable& w, std::uint64_t caret, std::uint64_t anchor) {
    // A node with a source marks its characters as overridden, so that its own text is told apart
    // from the source's.
    if (w.node->source && !w.node->overrides().contains("characters")) w.node->overrides_mut().insert("characters");
    const std::uint64_t n = doc_text_char_count(*w.text);
    engine_doc_reconcile(*w.doc, *w.before, e.context());
    if (tab.text_edit) {
        tab.text_edit->caret = static_cast<std::size_t>(std::min(caret, n));
        tab.text_edit->anchor = static_cast<std::size_t>(std::min(anchor, n));
        tab.text_edit->preedit.reset();
    }
    ++tab.revision;
}

}  // namespace text_edit_detail

using namespace text_edit_detail;

namespace {

// `text_edit_end` renames a new layer only while it still has this name, so it has to match the
// name that new text layers are given.
constexpr std::string_view kNewTextName = "Text";

// The character count of the edited layer, 0 when it is missing or not text.
std::uint64_t layer_count(const Document& doc, NodeId layer) {
    const Node* n = doc_node(doc, layer);
    const TextData* t = n ? n->as<TextData>() : nullptr;
    return t ? doc_text_char_count(*t) : 0;
}

}  // namespace

// Starts a session, or moves the current one to another layer. Without a caret the whole text is
// selected, anchor 0 and caret at the end; with one, both sit there, cut to the length. The text
// is read first, so a wrong layer leaves a running session untouched.
CmdStatus text_edit_begin(Engine& e, DocTab* tab, NodeId layer, std::optional<std::uint64_t> caret, bool created) {
    auto text = node_text_in(tab, layer);
    if (!text) return std::unexpected(text.error());
    const std::uint64_t n = doc_text_char_count(*text);
    // The session keeps its gesture when it moves to another layer; a gesture opened for it (the
    // text tool's press that made the layer) is adopted.
    GestureToken token{tab->id, 0, false};
    if (tab->text_edit && tab->text_edit->gesture_opened)
        token = GestureToken{tab->id, tab->text_edit->gesture_serial, true};
    // There are three ways to a gesture: keep the one the session holds, adopt an open one that
    // text editing owns, or begin a new one. Adopting puts the layer's creation and its typing in
    // one undo step.
    if (!engine_gesture_holds(e, token)) {
        if (tab->gesture && tab->gesture->owner == kTextEditOwner && tab->gesture->serial != 0) {
            engine_end_text_preview(*tab);
            token = GestureToken{tab->id, tab->gesture->serial, true};
        } else {
            auto t = engine_gesture_begin(e, *tab, "Edit text", kTextEditOwner);
            if (!t) return std::unexpected(t.error());
            token = *t;
        }
    }
    // The state is filled only after the last step that can fail, so an error above leaves
    // `tab->text_edit` as it was.
    TextEditState s;
    s.node = layer;
    s.anchor = static_cast<std::size_t>(caret ? std::min(*caret, n) : 0);
    s.caret = static_cast<std::size_t>(caret ? std::min(*caret, n) : n);
    s.created = created;
    s.gesture_serial = token.serial;
    s.gesture_opened = token.opened;
    tab->text_edit = s;
    tab->selection = {layer};
    engine_tab_sanitize(*tab);
    ++tab->revision;
    if (auto notice = live_shared_edit_notice(e.live_state(), tab->id, layer)) e.notify(std::move(*notice));
    return {};
}

// Closes the session: a blank layer is removed, a newly made one is named after its text, and then
// the gesture ends. With no session it succeeds and does nothing, so a second call is harmless.
CmdStatus text_edit_end(Engine& e, DocTab* on) {
    auto ses = session(on);
    if (!ses) return std::unexpected(ses.error());
    DocTab* tab = ses->tab;
    if (!ses->state) return {};
    // A copy is needed, because the reset on the next line destroys what `ses->state` points at.
    const TextEditState state = *ses->state;
    tab->text_edit.reset();
    bool removed = false;
    if (const Node* n = doc_node(*tab->document, state.node)) {
        // Emptied inside an instance, the layer stays as an empty override: deleting it there is refused.
        const TextData* t = n->as<TextData>();
        // Text of white space alone counts as empty, so a layer holding just spaces and newlines
        // goes too.
        if (t && unicode_trim(t->characters).empty() && !comp_is_inside_instance(*tab->document, state.node)) {
            const DocPtr before = tab->document;
            Document& doc = doc_mut(*tab);
            if (doc_remove_node(doc, state.node)) {
                removed = true;
                engine_doc_reconcile(doc, *before, e.context());
            }
            tab->selection.clear();
            engine_tab_sanitize(*tab);
        } else if (t && state.created && n->name == kNewTextName) {
            // A text typed in place is named by what it says, as the layer list reads best.
            if (const std::string name = text_layer_name_of(t->characters); !name.empty()) {
                const DocPtr before = tab->document;
                Document& doc = doc_mut(*tab);
                // `name` was built before `doc_mut` as a string of its own, so it does not depend
                // on the earlier document's text.
                doc_node_mut_opt(doc, state.node)->name = name;
                engine_doc_reconcile(doc, *before, e.context());
            }
        }
    }
    // The gesture ends after the removal or renaming, so that undo takes these back together with
    // the typing.
    const CmdStatus ended = engine_gesture_end(e, GestureToken{tab->id, state.gesture_serial, state.gesture_opened});
    if (!ended) return ended;
    // A layer made and left blank ends where it began. If the last undo entry holds a document
    // equal to the current one, undoing it would change nothing visible, so it is dropped.
    if (removed && state.created && !tab->undo.empty() && tab->undo.back().document &&
        engine_document_eq(*tab->undo.back().document, *tab->document))
        tab->undo.pop_back();
    ++tab->revision;
    return {};
}

// Both positions count characters and are cut to the text's length. The anchor may lie after the
// caret, which keeps the direction of the selection; `text_edit_range_in` puts them in order for
// readers.
CmdStatus text_edit_set_selection(Engine&, DocTab* tab, std::uint64_t anchor, std::uint64_t caret) {
    auto ses = session(tab);
    if (!ses) return std::unexpected(ses.error());
    if (!ses->state) return {};
    const std::uint64_t n = layer_count(*ses->tab->document, ses->state->node);
    ses->state->anchor = static_cast<std::size_t>(std::min(anchor, n));
    ses->state->caret = static_cast<std::size_t>(std::min(caret, n));
    ses->state->preedit.reset();
    ++ses->tab->revision;
    return {};
}

// Extending moves the caret alone: anchor 19 and index 13 select 13 to 19. Without it both ends go
// to the index and the selection collapses.
CmdStatus text_edit_set_caret(Engine& e, DocTab* tab, std::uint64_t index, bool extend) {
    auto ses = session(tab);
    if (!ses) return std::unexpected(ses.error());
    if (!ses->state) return {};
    return text_edit_set_selection(e, tab, extend ? ses->state->anchor : index, index);
}

namespace {

// The edited layer's characters, or none when nothing is edited.
std::expected<std::optional<std::u32string>, CmdError> edited_chars(DocTab* tab) {
    auto ses = session(tab);
    if (!ses) return std::unexpected(ses.error());
    if (!ses->state) return std::nullopt;
    auto text = node_text_in(tab, ses->state->node);
    if (!text) return std::unexpected(text.error());
    // Decoding gives one element per character, so session positions index it directly, which
    // bytes would not allow.
    return utf8_decode(text->characters);
}

}  // namespace

CmdStatus text_edit_select_word(Engine& e, DocTab* tab, std::uint64_t index) {
    auto read = edited_chars(tab);
    if (!read) return std::unexpected(read.error());
    if (!*read) return {};
    const std::u32string& chars = **read;
    const std::uint64_t n = chars.size();
    std::uint64_t i = std::min(index, n);
    // A position just behind a word belongs to that word: in `hello world` index 5 is the space,
    // so it steps back to 4 and selects 0 to 5.
    if (i > 0 && text_char_class(chars, i) == CharClass::other && text_char_class(chars, i - 1) != CharClass::other)
        --i;
    // At the text's end or on a newline there is no word to take, so the caret is just placed
    // there.
    if (i == n || chars[i] == U'\n') return text_edit_set_selection(e, tab, i, i);
    // Word selection alone tells white space from punctuation.
    enum class Refined : std::uint8_t { space, punct, own };
    auto refined = [&](std::uint64_t at) -> std::pair<CharClass, Refined> {
        const CharClass k = text_char_class(chars, at);
        if (k != CharClass::other) return {k, Refined::own};
        return {k, text_is_white_space(chars[at]) ? Refined::space : Refined::punct};
    };
    const auto k = refined(i);
    // The loops test for newlines on their own, since a newline is white space too and a run of
    // spaces would otherwise reach into the next paragraph.
    std::uint64_t s = i, end = i;
    while (s > 0 && chars[s - 1] != U'\n' && refined(s - 1) == k) --s;
    while (end < n && chars[end] != U'\n' && refined(end) == k) ++end;
    return text_edit_set_selection(e, tab, s, end);
}

// Selects the paragraph without its newline, whatever the wrapping. An index past the end picks
// the last paragraph.
CmdStatus text_edit_select_line(Engine& e, DocTab* tab, std::uint64_t index) {
    auto read = edited_chars(tab);
    if (!read) return std::unexpected(read.error());
    if (!*read) return {};
    const std::u32string& chars = **read;
    const std::uint64_t i = std::min<std::uint64_t>(index, chars.size());
    return text_edit_set_selection(e, tab, paragraph_start(chars, i), paragraph_end(chars, i));
}

// Gives start and end in order whichever way the selection was made. The cut positions are not
// stored, as the tab is read-only here.
static std::optional<TextEditRange> text_edit_range_in(const DocTab* tab) {
    if (!tab || !tab->text_edit) return std::nullopt;
    const TextEditState& s = *tab->text_edit;
    // Positions beyond the text (a command replaced it) read as its end.
    const std::uint64_t n = layer_count(*tab->document, s.node);
    const std::uint64_t a = std::min<std::uint64_t>(s.anchor, n), c = std::min<std::uint64_t>(s.caret, n);
    return TextEditRange{s.node, std::min(a, c), std::max(a, c)};
}


std::optional<TextEditRange> text_edit_range(const Engine& e, TabId tab) {
    return text_edit_range_in(engine_tab_by_id(e, tab));
}

static std::optional<std::string> selected_text_in(const DocTab* tab) {
    auto r = text_edit_range_in(tab);
    if (!r) return std::nullopt;
    const Node* n = doc_node(*tab->document, r->node);
    const TextData* t = n ? n->as<TextData>() : nullptr;
    if (!t) return std::nullopt;
    return char_slice(t->characters, r->start, r->end);
}


// A collapsed selection gives an empty string; no value means that there is no tab, no session or
// no text layer.
std::optional<std::string> text_edit_selected_text(const Engine& e, TabId tab) {
    return selected_text_in(engine_tab_by_id(e, tab));
}

// Brings the tab back in line after a command. A running session only has its positions cut to the
// text, and its gesture stays open; without a session, a gesture left under the text-edit owner is
// closed.
void text_edit_settle(Engine& e, DocTab& tab, const DocPtr& before_command) {
    if (tab.text_edit) {
        // Positions beyond a text that a command shortened read as its end.
        const std::uint64_t n = layer_count(*tab.document, tab.text_edit->node);
        tab.text_edit->caret = static_cast<std::size_t>(std::min<std::uint64_t>(tab.text_edit->caret, n));
        tab.text_edit->anchor = static_cast<std::size_t>(std::min<std::uint64_t>(tab.text_edit->anchor, n));
        return;
    }
    engine_gesture_close_orphan(e, tab, kTextEditOwner, before_command);
}

}  // namespace zelto
