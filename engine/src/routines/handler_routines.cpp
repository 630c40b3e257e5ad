/*
 * Answers small questions for command handlers: a free branch id, the default text record, whether
 * a live session or a tab snapshot still applies, and whether a node is a component root or
 * changed in a way that matters to layout. The functions read what they are given and modify none
 * of it. Apart from branch_new_id, which reads the clock and passes the time to branch_new_id_at,
 * they don't call each other.
 */
#include "zelto/engine/routines/handler_routines.hpp"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <variant>

#include "zelto/engine/tabs.hpp"

namespace zelto {

// Counts up from the given time until no branch of the tab has that id: with "1000" and "1001"
// taken, 1000 yields "1002". The id is unique within this tab only.
std::string branch_new_id_at(const DocTab& tab, std::uint64_t now_ms) {
    std::uint64_t id = now_ms;
    auto taken = [&](const std::string& s) {
        return std::any_of(tab.branches.begin(), tab.branches.end(), [&](const BranchRecord& b) { return b.id == s; });
    };
    std::string text = std::to_string(id);
    while (taken(text)) text = std::to_string(++id);
    return text;
}

std::string branch_new_id(const DocTab& tab) {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    // A clock set before the epoch gives a negative count, which would wrap to a huge id when made
    // unsigned; zero is used instead.
    return branch_new_id_at(tab, ms > 0 ? static_cast<std::uint64_t>(ms) : 0);
}

CmdError invalid_path_coordinates_error() { return CmdError::message("path contains invalid coordinates"); }

TextData text_data_default() {
    // Every field is spelled out: this body must not drift with the records' own defaults.
    TextStyle style;
    style.font_family = "Inter";
    style.font_style = "Regular";
    style.font_size = 12;
    style.line_height = LineHeightAuto{};
    style.letter_spacing = LetterSpacingPercent{0};
    style.decoration = TextDecoration::none;
    style.decoration_look = std::nullopt;
    style.case_ = TextCase::original;
    style.fills = std::nullopt;
    style.link = std::nullopt;
    style.variations.clear();
    style.style_id = std::nullopt;

    TextData t;
    t.characters.clear();
    t.style = std::move(style);
    t.runs.clear();
    t.auto_resize = AutoResize::widthAndHeight;
    t.align_h = TextAlignH::left;
    t.align_v = TextAlignV::top;
    t.paragraph_spacing = 0;
    t.paragraph_indent = 0;
    t.list = ListKind::none;
    t.paragraphs.clear();
    t.list_spacing = 0;
    t.hanging_punctuation = false;
    t.hanging_list = false;
    t.leading_trim = LeadingTrim::none;
    t.max_lines = 0;
    t.features.clear();
    t.path = std::nullopt;
    return t;
}

// The endpoint pair holds the server first and the file second. The file must match exactly, while
// servers are compared by live_same_server; a session without an endpoint matches nothing.
bool live_session_matches(std::string_view file, std::string_view server, const LiveSession& session) {
    auto endpoint = live_session_endpoint(session);
    return endpoint && endpoint->second == file && live_same_server(endpoint->first, server);
}

// Returns the snapshot only if its tab is still in the list, holds a different document and has no
// gesture under way. A closed tab gives nothing.
std::optional<TabSnapshot> tab_snapshot_changed(const std::vector<DocTab>& tabs, const TabSnapshot& snap) {
    for (const DocTab& t : tabs) {
        if (t.id != snap.tab) continue;
        if (t.document == snap.document || t.gesture) return std::nullopt;
        return snap;
    }
    return std::nullopt;
}

// A component set is its own root, and so is a component unless its parent is a set. A parent id
// that finds no node counts as no set.
bool comp_is_own_root(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    if (n == nullptr) return false;
    if (n->is<ComponentSetKind>()) return true;
    if (!n->is<ComponentKind>()) return false;
    if (!n->parent) return true;
    const Node* p = doc_node(doc, *n->parent);
    return p == nullptr || !p->is<ComponentSetKind>();
}

// A node missing on either side counts as a change.
bool node_layout_relevant_change(const Document& before, const Document& after, NodeId id) {
    const Node* a = doc_node(before, id);
    const Node* b = doc_node(after, id);
    if (a == nullptr || b == nullptr) return true;
    // The same node object in both documents can't differ, so the field comparisons are skipped.
    if (a == b) return false;
    // Strokes are compared by stroke() and by their number, not one by one, and the name is left
    // out, so a plain rename returns false.
    return a->width != b->width || a->height != b->height || a->transform.m != b->transform.m ||
           a->visible != b->visible || a->parent != b->parent || a->children != b->children ||
           !(a->layout() == b->layout()) || !(a->child_layout() == b->child_layout()) || !(a->stroke() == b->stroke()) ||
           a->strokes().size() != b->strokes().size() || !(a->kind == b->kind);
}

bool path_is_regular_file(const std::filesystem::directory_entry& entry) {
    std::error_code ec;
    // symlink_status doesn't follow links, so a link to a regular file is refused too, as is an
    // entry whose status can't be read.
    auto st = entry.symlink_status(ec);
    if (ec) return false;
    return st.type() == std::filesystem::file_type::regular;
}

// Yields [start, end, style id], and nothing for a span that has no style or whose style carries
// no id.
std::optional<Json> dev_text_style_range(const TextStyleSpan& span) {
    if (span.style == nullptr || !span.style->style_id) return std::nullopt;
    return Json::array({span.start, span.end, *span.style->style_id});
}

}  // namespace zelto
