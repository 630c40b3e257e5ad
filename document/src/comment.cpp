/*
 * Keeps the state of a comment thread: who takes part, who has read it, who reacted, and which
 * names its text mentions. The editing functions return false when nothing changed, so a caller
 * can tell a real edit from a repeat. Mention search works on byte offsets in UTF-8 text and uses
 * the small helpers at the top to look at whole characters on either side of a match.
 */
#include "zelto/document/comment.hpp"

#include <algorithm>

#include "record_text.hpp"
#include "record_unicode.hpp"

namespace zelto {

namespace {

// UTF-8 continuation bytes have 10 as their top two bits: 0xA9 & 0xC0 gives 0x80, while 'a' (0x61)
// gives 0x40.
bool is_continuation(char ch) { return (static_cast<unsigned char>(ch) & 0xC0) == 0x80; }

// The character that starts at byte i (i < size).
char32_t char_at(std::string_view s, std::size_t i) {
    std::size_t e = i + 1;
    while (e < s.size() && is_continuation(s[e])) ++e;
    auto chars = record_text::decode_utf8(s.substr(i, e - i));
    return chars.empty() ? 0xFFFD : chars.front();
}

// The character that ends just before byte i (i > 0).
char32_t char_before(std::string_view s, std::size_t i) {
    // Steps back to the lead byte: for the bytes C3 A9 and i = 2, b goes from 1 to 0.
    std::size_t b = i - 1;
    while (b > 0 && is_continuation(s[b])) --b;
    return char_at(s, b);
}

}  // namespace

std::vector<std::string_view> doc_comment_participants(const Comment& c) {
    // The views point into the comment's own strings, so they must not outlive it or an edit to
    // its names.
    std::vector<std::string_view> out;
    auto add = [&](std::string_view name) {
        if (std::ranges::find(out, name) == out.end()) out.push_back(name);
    };
    add(c.message.author);
    for (const auto& r : c.replies) add(r.author);
    return out;
}

void doc_comment_mark_read_only_by(Comment& c, std::string_view name) {
    c.read_by = std::vector<std::string>{std::string(name)};
}

bool doc_comment_set_read(Comment& c, std::string_view name, bool read) {
    // An absent list means everyone has read the thread. Marking one name unread therefore writes
    // out the participants without it: with Ann and Bo taking part, unread for Bo stores just Ann.
    if (!c.read_by) {
        if (read) return false;
        std::vector<std::string> everyone;
        for (auto p : doc_comment_participants(c)) everyone.emplace_back(p);
        std::erase(everyone, name);
        c.read_by = std::move(everyone);
        return true;
    }
    auto& list = *c.read_by;
    bool present = std::ranges::find(list, name) != list.end();
    if (present == read) return false;
    if (read) list.emplace_back(name);
    else std::erase(list, name);
    return true;
}

bool doc_message_has_reaction(const Message& m, std::string_view emoji, std::string_view name) {
    return std::ranges::any_of(m.reactions, [&](const Reaction& r) {
        return r.emoji == emoji && std::ranges::find(r.users, name) != r.users.end();
    });
}

bool doc_message_react(Message& m, std::string_view emoji, std::string_view name, std::optional<bool> on) {
    bool present = doc_message_has_reaction(m, emoji, name);
    // Without an explicit wish the call toggles.
    bool wanted = on ? *on : !present;
    if (wanted == present) return false;
    auto it = std::ranges::find_if(m.reactions, [&](const Reaction& r) { return r.emoji == emoji; });
    if (wanted) {
        if (it != m.reactions.end()) it->users.emplace_back(name);
        else m.reactions.push_back(Reaction{std::string(emoji), {std::string(name)}});
        return true;
    }
    // present implies a reaction with this emoji exists.
    std::erase(it->users, name);
    // A reaction lasts only as long as it has users.
    if (it->users.empty()) m.reactions.erase(it);
    return true;
}

std::vector<std::pair<std::size_t, std::size_t>> doc_comment_mentions(std::string_view text,
                                                                       const std::vector<std::string>& names) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t at = text.find('@', i);
        if (at == std::string_view::npos) break;
        // Moving past the '@' before the checks lets each continue below make progress.
        i = at + 1;
        // An '@' straight after a letter or digit, as in "a@bo", starts no mention.
        if (at > 0 && record_unicode::is_alphanumeric(char_before(text, at))) continue;
        std::size_t best = 0;
        std::string_view rest = text.substr(at + 1);
        for (const auto& name : names) {
            if (name.empty() || rest.size() < name.size()) continue;
            // A match must not end in the middle of a character.
            if (name.size() < rest.size() && is_continuation(rest[name.size()])) continue;
            if (!ascii_iequal(rest.substr(0, name.size()), name)) continue;
            if (name.size() < rest.size() && record_unicode::is_alphanumeric(char_at(rest, name.size()))) continue;
            // The longest name wins: with "Ann" and "Ann Lee", the text "@Ann Lee" gives best = 7
            // and the range 0 to 8, end excluded.
            best = std::max(best, name.size());
        }
        if (best > 0) {
            out.emplace_back(at, at + 1 + best);
            i = at + 1 + best;
        }
    }
    return out;
}

bool doc_message_involves(const Message& m, std::string_view name) {
    if (m.author == name) return true;
    return !doc_comment_mentions(m.text, {std::string(name)}).empty();
}

}  // namespace zelto
