/*
 * Finds matches in a name and expands a replacement pattern for them. rename_find_matches returns
 * byte ranges and captured groups, rename_context_of cuts the text around one match and adds the
 * two counters, and rename_expand fills the pattern from that context. Joining the expanded pieces
 * into a new name is left to the caller. Matches come in ascending order and don't overlap.
 */
#include "zelto/engine/routines/rename_pattern.hpp"

#include <re2/re2.h>

#include <algorithm>
#include <memory>

namespace zelto {
namespace {

// Byte length of the UTF-8 sequence starting with `lead`; stray bytes count as one.
std::size_t utf8_len(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

// The width counts digits only and the sign comes on top: -5 at width 3 gives "-005". Longer
// numbers are not cut.
void append_padded(std::string& out, std::int64_t value, std::size_t width) {
    // Unsigned magnitude: the most negative value has no positive counterpart.
    std::uint64_t mag = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(mag);
    if (value < 0) out.push_back('-');
    if (digits.size() < width) out.append(width - digits.size(), '0');
    out += digits;
}

}  // namespace

// Reads the pattern once from left to right and never expands inserted text again, so a "$1"
// inside a matched name stays as it is.
std::string rename_expand(std::string_view pattern, const RenameContext& ctx) {
    std::string out;
    out.reserve(pattern.size());
    std::size_t i = 0;
    while (i < pattern.size()) {
        char c = pattern[i];
        if (c != '$') {
            // Copies a whole UTF-8 character at a time, cut short if the pattern ends in the
            // middle of one.
            std::size_t len = std::min(utf8_len(static_cast<unsigned char>(c)), pattern.size() - i);
            out.append(pattern.substr(i, len));
            i += len;
            continue;
        }
        if (i + 1 >= pattern.size()) {  // a trailing dollar sign stays
            out.push_back('$');
            break;
        }
        char code = pattern[i + 1];
        switch (code) {
        // The continue statements belong to the while loop, not the switch, so a handled code
        // skips the digit check below.
        case '$': out.push_back('$'); i += 2; continue;
        case '&': out += ctx.whole; i += 2; continue;
        case '`': out += ctx.before; i += 2; continue;
        case '\'': out += ctx.after; i += 2; continue;
        case 'n':
        case 'N': {
            std::size_t run = 0;
            while (i + 1 + run < pattern.size() && pattern[i + 1 + run] == code) ++run;
            // The run length is the padding: "$nnn" with n = 7 gives "007". The whole run is
            // consumed even where kRenameMaxPad limits the width. Only the same letter extends it,
            // so in "$nN" the N is plain text.
            append_padded(out, code == 'n' ? ctx.n : ctx.N, std::min(run, kRenameMaxPad));
            i += 1 + run;
            continue;
        }
        default: break;
        }
        if (code >= '1' && code <= '9') {
            // Only one digit is read, so "$12" is group 1 followed by "2". A group that took no
            // part in the match adds nothing, while a number beyond the last group, or any number
            // after a plain search, stays in the text as written.
            std::size_t g = static_cast<std::size_t>(code - '1');
            if (ctx.groups && g < ctx.groups->size()) {
                if (const auto& text = (*ctx.groups)[g]) out += *text;
                i += 2;
                continue;
            }
            out.push_back('$');
            out.push_back(code);
            i += 2;
            continue;
        }
        // Any other character: the dollar sign is literal and the character is read normally.
        out.push_back('$');
        i += 1;
    }
    return out;
}

std::expected<std::vector<RenameMatch>, std::string> rename_find_matches(std::string_view text,
                                                                         std::string_view find, bool regex) {
    std::vector<RenameMatch> out;
    if (!regex) {
        // An empty search text would match everywhere without moving pos, and the loop would never
        // end.
        if (find.empty()) return out;
        std::size_t pos = 0;
        while ((pos = text.find(find, pos)) != std::string_view::npos) {
            out.push_back({pos, pos + find.size(), std::nullopt});
            // Continues after the match, so "aa" in "aaaa" is found at 0 and 2, not at 1.
            pos += find.size();
        }
        return out;
    }
    RE2::Options opts;
    // A bad pattern is reported through the returned error, so RE2 need not log it as well.
    opts.set_log_errors(false);
    opts.set_encoding(RE2::Options::EncodingUTF8);
    opts.set_max_mem(8 << 20);  // user patterns: bound the compiled program
    RE2 re(re2::StringPiece(find.data(), find.size()), opts);
    if (!re.ok()) return std::unexpected(re.error());
    int ngroups = re.NumberOfCapturingGroups();
    if (ngroups < 0) return std::unexpected(std::string("invalid regular expression"));
    // Slot 0 holds the whole match and the groups follow from 1.
    std::vector<re2::StringPiece> sub(static_cast<std::size_t>(ngroups) + 1);
    re2::StringPiece input(text.data(), text.size());
    std::size_t pos = 0;
    while (pos <= text.size()) {
        if (!re.Match(input, pos, text.size(), RE2::UNANCHORED, sub.data(), ngroups + 1)) break;
        // The submatches point into text itself, so subtracting pointers gives byte offsets.
        std::size_t b = static_cast<std::size_t>(sub[0].data() - text.data());
        std::size_t e = b + sub[0].size();
        RenameMatch m{b, e, std::vector<std::optional<std::string>>{}};
        for (int g = 1; g <= ngroups; ++g) {
            const auto& s = sub[static_cast<std::size_t>(g)];
            // A null pointer marks a group that took no part, as opposed to one that matched an
            // empty text.
            if (s.data() == nullptr) m.groups->push_back(std::nullopt);
            else m.groups->push_back(std::string(s.data(), s.size()));
        }
        out.push_back(std::move(m));
        // An empty match must still move on, by a full character so that the next search doesn't
        // start inside one. "a*" on "baac" gives the ranges 0-0, 1-3, 3-3 and 4-4, and the empty
        // match at the end stops the loop.
        if (e > b) pos = e;
        else if (e < text.size()) pos = e + std::min(utf8_len(static_cast<unsigned char>(text[e])), text.size() - e);
        else break;
    }
    return out;
}

RenameContext rename_context_of(std::string_view text, const RenameMatch& m, std::int64_t n, std::int64_t N) {
    // Both ends are limited to the text, since substr throws on a start past the end. b comes
    // first because clamp needs its lower bound to be no greater than the upper one.
    std::size_t b = std::min(m.begin, text.size());
    std::size_t e = std::clamp(m.end, b, text.size());
    RenameContext ctx;
    ctx.whole = std::string(text.substr(b, e - b));
    ctx.before = std::string(text.substr(0, b));
    ctx.after = std::string(text.substr(e));
    ctx.groups = m.groups;
    ctx.n = n;
    ctx.N = N;
    return ctx;
}

}  // namespace zelto
