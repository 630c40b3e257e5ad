// The keys of the edited text: the dispatch table and caret movement.
#include <algorithm>

#include "text_edit_internal.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/engine/current_tab.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/text_edit.hpp"
#include "zelto/text/caret.hpp"
#include "zelto/text/char_class.hpp"
#include "zelto/text/text_layout.hpp"

namespace zelto {

using namespace text_edit_detail;

namespace {

// The line's own flag is asked first, then its glyphs, so a left-to-right line with one
// right-to-left word also counts. A line index past the layout gives false, which leaves the caret
// to grapheme steps.
bool line_has_rtl(const TextLayout& layout, std::size_t line) {
    if (line >= layout.lines.size()) return false;
    const LayoutLine& l = layout.lines[line];
    if (l.rtl) return true;
    for (std::uint64_t g = l.glyph_start; g < l.glyph_end && g < layout.glyphs.size(); ++g)
        if (layout.glyphs[g].rtl) return true;
    return false;
}

// One step left or right from p: visual on a line with right-to-left text, else by grapheme.
std::uint64_t one_step(const TextLayout* layout, std::u32string_view chars, std::uint64_t p, bool right) {
    const std::uint64_t n = chars.size();
    if (layout && !layout->lines.empty()) {
        const auto [line, x] = text_caret_x(*layout, p);
        (void)x;
        // When the visual move yields no position, control falls through to the grapheme step
        // below, so a key press still gets a result.
        if (line_has_rtl(*layout, line))
            if (auto v = text_caret_move_visual(*layout, p, right)) return std::min(*v, n);
    }
    return std::min<std::uint64_t>(n, text_grapheme_step(chars, p, right));
}

// Up on the first line goes to 0 and Down on the last line goes to n. Without a layout the
// position stays where it is.
std::uint64_t line_step(const TextLayout* layout, std::uint64_t p, std::uint64_t n, bool down) {
    if (!layout || layout->lines.empty()) return p;
    const auto [line, x] = text_caret_x(*layout, p);
    if (!down && line == 0) return 0;
    if (down && line + 1 >= layout->lines.size()) return n;
    const LayoutLine& target = layout->lines[down ? line + 1 : line - 1];
    // Aims at the vertical middle of the target line, so a line with top 20 and height 16 is
    // tested at y 28. The x comes from p at every press; no column is remembered between presses.
    return std::min<std::uint64_t>(n, text_hit_test(*layout, x, target.top + target.height / 2));
}

// Works out one target position from the key and hands it to text_edit_set_selection. `k` must
// already be without its "Arrow" prefix, and the tab must have a session, since the state is
// dereferenced at once; text_edit_key sees to both.
[[nodiscard]] CmdStatus move_caret(Engine& e, DocTab& tab, std::string_view k, bool shift, bool alt, bool cmd) {
    const TextEditState s = *tab.text_edit;
    const Node* node = doc_node(*tab.document, s.node);
    if (!node) return std::unexpected(CmdError::no_such_node(s.node));
    const TextData* text = node->as<TextData>();
    const std::u32string chars = text ? utf8_decode(text->characters) : std::u32string();
    const std::uint64_t n = chars.size();
    // Stored positions are limited to the present character count, so the lookups below stay
    // inside `chars`.
    const std::uint64_t c = std::min<std::uint64_t>(s.caret, n), a = std::min<std::uint64_t>(s.anchor, n);
    const std::uint64_t lo = std::min(c, a), hi = std::max(c, a);
    const bool leftwards = k == "Left" || k == "Home" || k == "Up";
    // Plain Left or Right on a selection only collapses it: with 3 to 7 selected, Left gives 3 and
    // Right gives 7, with no further step. With alt or cmd, and for the other keys, the move
    // starts from an edge and goes on.
    if (!shift && !alt && !cmd && lo != hi && (k == "Left" || k == "Right")) {
        const std::uint64_t t = k == "Left" ? lo : hi;
        return text_edit_set_selection(e, &tab, t, t);
    }
    // With shift the caret end moves and the anchor stays. Otherwise Left, Home and Up start at
    // the lower edge and the rest at the upper one, so Down from a selection of 3 to 7 starts at
    // 7.
    const std::uint64_t p = shift ? c : leftwards ? lo : hi;
    std::shared_ptr<const TextLayout> layout;
    // The layout is built only when a branch asks for it; Home, End and the moves with cmd do
    // without. The shared pointer outside the lambda keeps the layout alive while the raw pointer
    // is in use.
    auto lay = [&]() -> const TextLayout* {
        if (!layout)
            if (auto l = text_layout_in_box(*node)) layout = l->first;
        return layout.get();
    };
    std::uint64_t t = p;
    // In all these branches cmd is looked at first, so cmd with alt acts as cmd alone.
    if (k == "Left")
        t = cmd ? paragraph_start(chars, p) : alt ? text_prev_word_start(chars, p) : one_step(lay(), chars, p, false);
    else if (k == "Right")
        t = cmd ? paragraph_end(chars, p) : alt ? text_next_word_end(chars, p) : one_step(lay(), chars, p, true);
    else if (k == "Home")
        t = cmd ? 0 : paragraph_start(chars, p);
    else if (k == "End")
        t = cmd ? n : paragraph_end(chars, p);
    else if (k == "Up")
        t = cmd ? 0 : line_step(lay(), p, n, false);
    else if (k == "Down")
        t = cmd ? n : line_step(lay(), p, n, true);
    // The anchor is passed first, then the caret. Without shift both are the target, which leaves
    // no selection.
    return text_edit_set_selection(e, &tab, shift ? a : t, t);
}

}  // namespace

CmdStatus text_edit_key(Engine& e, DocTab* on, std::string_view key, bool shift, bool alt, bool cmd) {
    std::string_view k = key;
    if (k.size() >= 5 && k.substr(0, 5) == "Arrow") k.remove_prefix(5);
    auto ses = session(on);
    if (!ses) return std::unexpected(ses.error());
    if (!ses->state) return std::unexpected(CmdError::message("not editing text"));
    // Read before the dispatch, so the refusals of node_text_in apply to every key, Escape
    // included. The copy itself is used only for the count in SelectAll.
    auto text = node_text_in(on, ses->state->node);
    if (!text) return std::unexpected(text.error());
    // Tab, Enter and Backspace without alt or cmd go to the list first; what it leaves is typed or
    // deleted.
    if (k == "Tab" || k == "Enter" || k == "Backspace") {
        // Shift matters only for Tab, where it means outdent; Enter with shift is handled like
        // Enter. With alt or cmd the list is passed over, so cmd with Backspace deletes even at
        // the start of a list paragraph.
        if (!alt && !cmd) {
            auto handled = text_edit_list_key(e, on, k, k == "Tab" && shift);
            if (!handled) return std::unexpected(handled.error());
            if (*handled) return {};
        }
        if (k == "Tab") return text_edit_insert(e, on, "\t");
        if (k == "Enter") return text_edit_insert(e, on, "\n");
        return text_edit_delete(e, on, "Backspace", alt, cmd);
    }
    if (k == "Delete") return text_edit_delete(e, on, "Delete", alt, cmd);
    if (k == "Escape") return text_edit_end(e, on);
    if (k == "Left" || k == "Right" || k == "Up" || k == "Down" || k == "Home" || k == "End")
        return move_caret(e, *on, k, shift, alt, cmd);
    if (k == "SelectAll") return text_edit_set_selection(e, on, 0, doc_text_char_count(*text));
    return std::unexpected(CmdError::invalid_params(
        "text.edit.key", "`key` must be one of Backspace, Delete, Left, Right, Up, Down, Home, End, Enter, Tab, Escape, "
                         "SelectAll"));
}

}  // namespace zelto
