/*
 * Finds and inserts mentions in message text, splits messages into runs for drawing, and words
 * their age, keeping no state between calls. mention_query_at takes the caret as a character index
 * but returns byte offsets, the form insert_mention expects; the text must not change between the
 * two calls. insert_mention hands back a character index again, ready to be used as the new caret.
 */
#include "comments/text.hpp"

#include <chrono>

#include "zelto/base/ascii.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/document/comment.hpp"
#include "zelto/ui/i18n/translate.hpp"

namespace zelto::shell {

// The whole pattern is translated, so a language can change the order or the punctuation between
// the two.
std::string comment_reader_label(std::string_view author, std::string_view text) {
    return ui_tr_fmt("{author}: {text}", {{"author", std::string(author)}, {"text", std::string(text)}});
}
namespace {

constexpr std::size_t kMaxQueryChars = 40;

bool white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Letters and digits; beyond ASCII every character that is not a space, a symbol or punctuation of
// the common blocks counts as one.
bool letter_or_digit(char32_t c) {
    if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (white_space(c)) return false;
    // Below U+00C0 just the ordinal signs, superscript digits, micro sign and fractions count. The
    // multiplication and division signs lie among the accented letters and are sent here to be
    // refused.
    if (c <= 0xBF || c == 0xD7 || c == 0xF7) return c == 0xAA || c == 0xB2 || c == 0xB3 || c == 0xB5 || c == 0xB9 || c == 0xBA || (c >= 0xBC && c <= 0xBE);
    if (c >= 0x2000 && c <= 0x2BFF) return false;
    if (c >= 0x3000 && c <= 0x303F) return false;
    if (c >= 0xFF00 && c <= 0xFF0F) return false;
    return true;
}

bool is_boundary(std::string_view s, std::size_t i) {
    return i == 0 || i == s.size() || (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80);
}

// Steps back over UTF-8 continuation bytes to the character's first byte: for a two-byte character
// ending at i = 2 it decodes from 0. Callers make sure that i is above 0.
char32_t char_before(std::string_view s, std::size_t i) {
    std::size_t j = i;
    while (j > 0) {
        --j;
        if (is_boundary(s, j)) break;
    }
    char32_t c = 0;
    utf8_decode_at(s, j, c);
    return c;
}

}  // namespace

// The nearest at sign before the caret decides. In "hi @an" with the caret at 6 the result is (3,
// 6); "me@an" gives none, because a letter stands before the sign, as in a mail address.
std::optional<std::pair<std::size_t, std::size_t>> mention_query_at(std::string_view text, std::size_t caret) {
    const std::size_t end = utf8_offset(text, caret);
    const std::size_t at = text.substr(0, end).rfind('@');
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view query = text.substr(at + 1, end - at - 1);
    if (query.find('\n') != std::string_view::npos) return std::nullopt;
    if (utf8_count(query) > kMaxQueryChars) return std::nullopt;
    // Spaces inside a query are allowed, for names of several words, but one at its end closes it.
    // The space that insert_mention adds therefore ends the mention.
    if (!query.empty() && white_space(char_before(query, query.size()))) return std::nullopt;
    if (at > 0 && letter_or_digit(char_before(text, at))) return std::nullopt;
    return std::pair{at, end};
}

std::size_t insert_mention(std::string& text, std::size_t start, std::size_t end, std::string_view name) {
    if (start > end || end > text.size() || !is_boundary(text, start) || !is_boundary(text, end))
        return utf8_count(text);
    std::string inserted = "@";
    inserted += name;
    inserted += ' ';
    // Counted before the text changes. Replacing bytes 3 to 6 of "hi @an" with "Ann" gives "hi
    // @Ann " and returns 3 + 5 = 8.
    const std::size_t before = utf8_count(std::string_view(text).substr(0, start));
    text.replace(start, end - start, inserted);
    return before + utf8_count(inserted);
}

std::vector<MentionRun> mention_runs(std::string_view text, const std::vector<std::string>& people) {
    std::vector<MentionRun> out;
    std::size_t at = 0;
    for (const auto& [s, e] : doc_comment_mentions(text, people)) {
        // Ranges that overlap an earlier one or run past the end are skipped, so the runs joined
        // together still give the text.
        if (s < at || e > text.size()) continue;
        if (s > at) out.push_back({std::string(text.substr(at, s - at)), false});
        out.push_back({std::string(text.substr(s, e - s)), true});
        at = e;
    }
    if (at < text.size()) out.push_back({std::string(text.substr(at)), false});
    return out;
}

std::string comment_time_short_at(std::uint64_t t, std::int64_t now) {
    // The sign of now is checked before the cast, which would turn a negative clock into a huge
    // time.
    if (t == 0 || now < 0 || t > static_cast<std::uint64_t>(now)) return {};
    const auto age = static_cast<std::int64_t>(static_cast<std::uint64_t>(now) - t);
    const auto fill = [](std::string_view pattern, std::int64_t n) {
        std::string out(pattern);
        if (const auto p = out.find("{n}"); p != std::string::npos) out.replace(p, 3, std::to_string(n));
        return out;
    };
    // Division rounds down: 3599 seconds give 59 minutes and 3600 give 1 hour. Weeks have no upper
    // limit, so 400 days show as 57.
    if (age < 60) return std::string(ui_tr_text("now"));
    if (age < 3600) return fill(ui_tr_text("{n}m"), age / 60);
    if (age < 86400) return fill(ui_tr_text("{n}h"), age / 3600);
    if (age < 604800) return fill(ui_tr_text("{n}d"), age / 86400);
    return fill(ui_tr_text("{n}w"), age / 604800);
}

std::string comment_time_short(std::uint64_t t) {
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    return comment_time_short_at(t, static_cast<std::int64_t>(now));
}

}  // namespace zelto::shell
