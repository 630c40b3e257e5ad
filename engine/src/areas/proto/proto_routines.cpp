/*
 * Gathers the collections that mode-setting actions refer to, drops blank flow names and matches
 * comment threads against a search text. The routines read the document without changing it and
 * keep no state between calls. The frame lookup for comments is passed in, with a shorter overload
 * supplying the usual one.
 */
#include "areas/proto/proto_routines.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <fmt/format.h>
#include <system_error>
#include <variant>

#include "zelto/base/ascii.hpp"
#include "zelto/codec/json_write.hpp"
#include "zelto/document/action_depth.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/routines/comment_frame.hpp"
#include "shared/sort_orders.hpp"
#include "zelto/engine/tabs.hpp"

namespace zelto {

namespace {

// Appends in action order and keeps duplicates, so two actions on one collection list it twice.
void collect_mode_collections(const std::vector<Action>& actions, std::uint32_t depth, std::vector<std::string>& out) {
    for (const Action& a : actions) {
        if (const auto* m = std::get_if<ActionSetVariableMode>(&a.v)) {
            out.push_back(m->collection);
        } else if (const auto* c = std::get_if<ActionConditional>(&a.v)) {
            // Past the depth limit only this conditional is passed over; its sibling actions are
            // still read.
            if (!doc_action_blocks_entered(depth)) continue;
            for (const ConditionalBlock& b : c->blocks) collect_mode_collections(b.actions, depth + 1, out);
        }
    }
}

bool is_unicode_space(char32_t c) {
    // The range stops at 0x200A, so the zero-width space 0x200B counts as text.
    return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Decodes UTF-8 leniently: a broken byte counts as a non-space character.
bool all_space(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        char32_t cp = c;
        std::size_t n = 1;
        if (c >= 0xC0 && c < 0xE0 && i + 1 < s.size()) {
            // For example the bytes C2 A0 combine to 0xA0, the no-break space, and both are
            // consumed.
            cp = ((c & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F);
            n = 2;
        } else if (c >= 0xE0 && c < 0xF0 && i + 2 < s.size()) {
            cp = ((c & 0x0F) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3F) << 6) |
                 (static_cast<unsigned char>(s[i + 2]) & 0x3F);
            n = 3;
        } else if (c >= 0x80) {
            // Four-byte sequences end here undecoded, since no listed space lies above 0x3000. So
            // does a lead byte cut off by the end of the text.
            return false;
        }
        if (!is_unicode_space(cp)) return false;
        i += n;
    }
    return true;
}

}  // namespace

std::vector<std::string> proto_set_mode_collections(const Document& doc) {
    std::vector<std::string> out;
    for (auto [id, rec] : doc.nodes) {
        if (!rec) continue;
        for (const Interaction& i : rec->interactions()) collect_mode_collections(i.actions, 0, out);
    }
    return out;
}

// A kept name is returned untrimmed; an empty one counts as blank.
std::optional<std::string> proto_flow_name_filter(std::optional<std::string> name) {
    if (!name || all_space(*name)) return std::nullopt;
    return name;
}

// Tries the message, then the replies, and looks up the frame only if those fail. An empty search
// matches any thread.
bool proto_comment_matches_text(const Comment& thread, std::string_view search, const Document& doc,
                                const CommentFrameOf& frame_of) {
    if (search.empty()) return true;
    if (comment_message_matches(search, thread.message)) return true;
    for (const auto& reply : thread.replies)
        if (comment_message_matches(search, reply)) return true;
    // An empty function skips the frame name; calling it would throw.
    if (frame_of) {
        if (auto frame = frame_of(doc, thread)) {
            if (const Node* n = doc_node(doc, *frame); n && ascii_lower(n->name).find(search) != std::string::npos)
                return true;
        }
    }
    return false;
}

bool proto_comment_matches_text(const Comment& thread, std::string_view search, const Document& doc) {
    return proto_comment_matches_text(thread, search, doc, proto_comment_frame);
}

}  // namespace zelto
