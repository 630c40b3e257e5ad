// Typing into the edited text: insertion with the list shortcut, deletion, list nesting keys and the
// input method's composition.
#include <algorithm>

#include "text_edit_internal.hpp"
#include "zelto/base/utf8.hpp"
#include "core/post_edit.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/text_edit.hpp"
#include "zelto/text/char_class.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/on_tab.hpp"

namespace zelto {

using namespace text_edit_detail;

namespace {

// Counted in characters, not bytes, and only over those that survive the control filter; the rest
// of a longer composition is dropped without an error.
constexpr std::size_t kPreeditMax = 1000;

// Tab and line feed are included here. clean_insert exempts them itself, while the composition
// drops them.
bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Line breaks as line feeds; control characters but tab and line feed dropped.
std::string clean_insert(std::string_view t) {
    std::string out;
    out.reserve(t.size());
    const std::u32string chars = utf8_decode(t);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        char32_t c = chars[i];
        if (c == U'\r') {
            // A carriage return with its line feed is taken as one break, so "a\r\nb" gives three
            // characters and not four.
            if (i + 1 < chars.size() && chars[i + 1] == U'\n') ++i;
            c = U'\n';
        } else if (c == 0x2028 || c == 0x2029) {
            c = U'\n';
        }
        if (is_control(c) && c != U'\t' && c != U'\n') continue;
        utf8_append(out, c);
    }
    return out;
}

// A paragraph without a record of its own follows the list kind of the whole text. Reading
// `paragraphs` directly would miss lists that were folded into `t.list`.
ListKind paragraph_kind(const TextData& t, std::uint64_t paragraph) {
    return paragraph < t.paragraphs.size() ? t.paragraphs[paragraph].list : t.list;
}

// `removed` is limited to n, so the unsigned subtraction cannot wrap. With 10 characters, 4
// removed and 6 added, the length tested is 12.
[[nodiscard]] CmdStatus check_length(const TextData& t, std::uint64_t removed, std::uint64_t added) {
    const std::uint64_t n = doc_text_char_count(t);
    if (auto err = doc_text_length_error(n - std::min(removed, n) + added)) return std::unexpected(CmdError::message(*err));
    return {};
}

// The characters [a, b) of the session's layer replaced by `with`; caret and anchor to `caret`.
[[nodiscard]] CmdStatus replace_and_finish(Engine& e, DocTab& tab, NodeId layer, std::uint64_t a, std::uint64_t b,
                                           std::string_view with, std::uint64_t caret) {
    auto w = writable_text(e, tab, layer);
    if (!w) return std::unexpected(w.error());
    // There is no length check on this path: text_edit_delete passes an empty replacement, so the
    // text cannot grow.
    doc_text_replace_range(*w->text, a, b, with);
    finish_text_change(e, tab, *w, caret, caret);
    return {};
}

}  // namespace

// Cleans the input, tries the list shortcut, and otherwise replaces the selection and sets the
// caret behind the new text. Input with nothing left after cleaning succeeds before the session is
// looked up, so it is no error even when nothing is edited.
CmdStatus text_edit_insert(Engine& e, DocTab* on, std::string_view raw) {
    const std::string t = clean_insert(raw);
    if (t.empty()) return {};
    auto ses = session(on);
    if (!ses) return std::unexpected(ses.error());
    if (!ses->state) return std::unexpected(CmdError::message("not editing text"));
    DocTab& tab = *ses->tab;
    const NodeId layer = ses->state->node;
    const std::uint64_t caret0 = ses->state->caret, anchor0 = ses->state->anchor;
    auto w = writable_text(e, tab, layer);
    if (!w) return std::unexpected(w.error());
    TextData& text = *w->text;
    const std::uint64_t n = doc_text_char_count(text);
    const std::uint64_t lo = std::min({caret0, anchor0, n}), hi = std::min(std::max(caret0, anchor0), n);
    // The shortcut needs a single space typed at a bare caret. Inserting "- " in one call does not
    // start a list.
    if (t == " " && lo == hi) {
        const std::uint64_t para = doc_text_line_of_char(text, lo);
        if (paragraph_kind(text, para) == ListKind::none) {
            const std::u32string chars = utf8_decode(text.characters);
            const std::uint64_t start = paragraph_start(chars, lo);
            // Only what stands between the paragraph start and the caret is compared, and it must
            // be the marker exactly: "a-" does not match. Text after the caret is no hindrance, so
            // a space typed between "-" and "milk" makes a bulleted "milk".
            const std::u32string_view typed = std::u32string_view(chars).substr(start, lo - start);
            const ListKind kind = typed == U"-" || typed == U"*" ? ListKind::bulleted
                                  : typed == U"1."              ? ListKind::numbered
                                                                : ListKind::none;
            if (kind != ListKind::none) {
                // The marker goes and the space is never inserted. With "1." at characters 5 and 6
                // and the caret at 7, the caret ends at 5. `para` stays valid because the marker
                // holds no line feed.
                doc_text_replace_range(text, start, lo, "");
                // This paragraph needs its own record before it can change alone; the `at` below
                // relies on it.
                doc_text_fill_paragraphs(text);
                ParaList& rec = text.paragraphs.at(para);
                rec.list = kind;
                rec.indent = std::min<std::uint8_t>(rec.indent, 8);
                // Folding has to follow the change of the record, since that change may make the
                // records uniform.
                normalize_paragraph_records(text);
                finish_text_change(e, tab, *w, start, start);
                return {};
            }
        }
    }
    // Tested before the replacement, so a refused insertion leaves the characters as they were.
    // The selected characters count as removed.
    if (auto ok = check_length(text, hi - lo, utf8_count(t)); !ok) return ok;
    doc_text_replace_range(text, lo, hi, t);
    // Positions are characters, so the caret moves by the character count of `t` and not by its
    // bytes: "é" moves it by 1.
    const std::uint64_t caret = lo + utf8_count(t);
    finish_text_change(e, tab, *w, caret, caret);
    return {};
}

// A selection is deleted as it is, whatever the key and modifiers. At a bare caret "Delete"
// reaches forward and any other key backward, by grapheme, by word with alt, or to the paragraph's
// edge with cmd, which wins over alt.
CmdStatus text_edit_delete(Engine& e, DocTab* on, std::string_view key, bool alt, bool cmd) {
    auto ses = session(on);
    if (!ses) return std::unexpected(ses.error());
    if (!ses->state) return std::unexpected(CmdError::message("not editing text"));
    DocTab& tab = *ses->tab;
    const NodeId layer = ses->state->node;
    const Node* cur = doc_node(*tab.document, layer);
    if (!cur) return std::unexpected(CmdError::no_such_node(layer));
    const TextData* t = cur->as<TextData>();
    if (!t) return std::unexpected(CmdError::message("not a text layer"));
    const std::u32string chars = utf8_decode(t->characters);
    const std::uint64_t n = chars.size();
    const std::uint64_t c = std::min<std::uint64_t>(ses->state->caret, n), a = std::min<std::uint64_t>(ses->state->anchor, n);
    const std::uint64_t lo = std::min(c, a), hi = std::max(c, a);
    std::uint64_t from = lo, to = hi;
    if (lo == hi) {
        if (key == "Delete") {
            if (cmd) to = paragraph_end(chars, lo);
            else if (alt) to = text_next_word_end(chars, lo);
            else to = std::min<std::uint64_t>(n, text_grapheme_step(chars, lo, true));
        } else {
            if (cmd) from = paragraph_start(chars, lo);
            else if (alt) from = text_prev_word_start(chars, lo);
            else from = text_grapheme_step(chars, lo, false);
        }
    }
    // An empty range is not singled out: cmd with Backspace at a paragraph start removes nothing
    // but still passes through finish_text_change. The caret lands at `from` in both directions.
    return replace_and_finish(e, tab, layer, from, to, "", from);
}

// The result tells whether the list used up the key; on false the caller does its own typing or
// deleting. Having no session gives false here, not an error. The decision is made on a read copy,
// so the document is opened for writing only once the key is taken.
std::expected<bool, CmdError> text_edit_list_key(Engine& e, DocTab* on, std::string_view key, bool outdent) {
    auto ses = session(on);
    if (!ses) return std::unexpected(ses.error());
    if (!ses->state) return false;
    DocTab& tab = *ses->tab;
    const NodeId layer = ses->state->node;
    auto read = node_text_in(&tab, layer);
    if (!read) return std::unexpected(read.error());
    const std::uint64_t n = doc_text_char_count(*read);
    const std::uint64_t c = std::min<std::uint64_t>(ses->state->caret, n), a = std::min<std::uint64_t>(ses->state->anchor, n);
    const std::uint64_t lo = std::min(c, a), hi = std::max(c, a);
    const std::size_t lo_byte = char_offset(read->characters, lo);
    // Comparing one byte is enough, since in UTF-8 a line feed is never part of a longer sequence.
    // Testing `lo == 0` first keeps the index from going below zero.
    const bool at_start = lo == hi && (lo == 0 || read->characters[lo_byte - 1] == '\n');
    const ListKind kind = paragraph_kind(*read, doc_text_line_of_char(*read, lo));
    const auto [first, last] = doc_text_lines_of_range(*read, lo, hi);
    bool any_list = false;
    // Tab looks at every paragraph the selection touches, so one list paragraph among plain ones
    // is enough. Backspace and Enter ask only about the paragraph at `lo`.
    for (std::uint64_t p = first; p <= last && !any_list; ++p) any_list = paragraph_kind(*read, p) != ListKind::none;
    bool out = false;
    // At the start of a list paragraph Backspace takes away one level instead of joining it to the
    // paragraph before.
    if (key == "Backspace" && kind != ListKind::none && at_start) {
        out = true;
    } else if (key == "Enter" && kind != ListKind::none && at_start &&
               (lo == n || read->characters[lo_byte] == '\n')) {
        // Enter gets here only in an empty list paragraph. In one with text it is left to the
        // caller, which types a line feed.
        out = true;
    } else if (key == "Tab" && any_list) {
        out = outdent;
    } else {
        return false;
    }
    auto w = writable_text(e, tab, layer);
    if (!w) return std::unexpected(w.error());
    TextData& text = *w->text;
    doc_text_fill_paragraphs(text);
    // `first` and `last` come from the read copy and still fit, because no characters have changed
    // since.
    for (std::uint64_t p = first; p <= last && p < text.paragraphs.size(); ++p) {
        ParaList& rec = text.paragraphs[p];
        // Plain paragraphs in a mixed selection stay plain; Tab does not turn them into list
        // items.
        if (rec.list == ListKind::none) {
            rec.indent = 0;
        } else if (!out) {
            // The sum is formed as int and capped at 8 before narrowing: 7 becomes 8, and 8 stays
            // 8.
            rec.indent = static_cast<std::uint8_t>(std::min(rec.indent + 1, 8));
        } else if (rec.indent == 0) {
            // With no level left to give up, the paragraph leaves the list. From level 2 it takes
            // three steps: 1, 0, then plain.
            rec.list = ListKind::none;
        } else {
            // Limited to 8 before the subtraction, so a stored 10 becomes 7. Zero was dealt with
            // above, so the result cannot go negative.
            rec.indent = static_cast<std::uint8_t>(std::min<int>(rec.indent, 8) - 1);
        }
    }
    normalize_paragraph_records(text);
    // Caret and anchor keep their order and places, so a selection survives and Tab can be pressed
    // again.
    finish_text_change(e, tab, *w, c, a);
    return true;
}

// Keeps the composition in the session state only. Its characters do not enter the tab's document;
// preedit_document_in puts them into a copy.
CmdStatus text_edit_preedit(Engine& e, DocTab* on, std::string_view raw, std::optional<std::uint64_t> cursor) {
    auto ses = session(on);
    if (!ses) return std::unexpected(ses.error());
    if (!ses->state) return std::unexpected(CmdError::message("not editing text"));
    std::u32string kept;
    for (char32_t c : utf8_decode(raw)) {
        if (is_control(c)) continue;
        if (kept.size() == kPreeditMax) break;
        kept.push_back(c);
    }
    const std::uint64_t k = kept.size();
    // With nothing to cancel the call ends here, and the revision does not move.
    if (!ses->state->preedit && k == 0) return {};
    // The first non-empty composition replaces the selection. Later updates find `preedit` set and
    // skip this, so the deletion happens once per composition.
    if (!ses->state->preedit && k > 0 && ses->state->caret != ses->state->anchor) {
        if (auto r = text_edit_delete(e, on, "Delete", false, false); !r) return r;
    }
    // Taken from the tab only now, because the deletion above stores a new caret and anchor.
    TextEditState& s = *on->text_edit;
    if (k == 0)
        s.preedit.reset();
    else
        s.preedit = TextPreedit{utf8_encode(kept), cursor ? std::min(*cursor, k) : k};
    // Setting the composition does not go through finish_text_change, so the change counter is
    // raised here.
    ++on->revision;
    return {};
}

// Inserts the composition at the caret in a copy of the document, leaving the tab's own untouched.
// The numbers returned are its start, end and cursor in the layer's characters: caret 5, text
// "abc" and cursor 2 give 5, 8 and 7. Without a composition or a text layer there is no result.
static std::optional<PreeditDocument> preedit_document_in(const Engine& e, const DocTab* tab) {
    if (!tab || !tab->text_edit || !tab->text_edit->preedit) return std::nullopt;
    const TextEditState& s = *tab->text_edit;
    const Node* cur = doc_node(*tab->document, s.node);
    if (!cur || !cur->is<KindBox<TextData>>()) return std::nullopt;
    auto copy = std::make_shared<Document>(*tab->document);
    Node* n = doc_node_mut_opt(*copy, s.node);
    if (!n) return std::nullopt;
    TextData* t = n->as_mut<TextData>();
    const std::uint64_t p = std::min<std::uint64_t>(s.caret, doc_text_char_count(*t));
    const std::uint64_t k = utf8_count(s.preedit->text);
    doc_text_replace_range(*t, p, p, s.preedit->text);
    engine_doc_reconcile(*copy, *tab->document, engine_context(e));
    return PreeditDocument{std::move(copy), p, p + k, p + std::min(s.preedit->cursor, k)};
}

std::optional<PreeditDocument> text_edit_preedit_document(const Engine& e, TabId tab) {
    return preedit_document_in(e, engine_tab_by_id(e, tab));
}

}  // namespace zelto
