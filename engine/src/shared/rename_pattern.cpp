/*
 * Finds matches in a text and expands replacement patterns with what was matched. A finder holds
 * either plain text or a compiled expression, and `for_each_match` takes the expression path
 * whenever one is set. Each match can be turned by `rename_context_of` into the context that
 * `rename_expand_into` reads for its dollar codes. Matches and contexts hold views, not copies, so
 * the searched text must outlive them, and a context also points into its match's groups.
 */
#include "zelto/engine/routines/rename_pattern.hpp"

#include <re2/re2.h>

#include <algorithm>
#include <memory>

namespace zelto {
namespace {

// Units of search work allowed per text: bytes scanned, weighted by the program's size.
constexpr std::uint64_t kScanBudget = std::uint64_t{1} << 27;

// Byte length of the UTF-8 sequence starting with `lead`; stray bytes count as one.
std::size_t utf8_len(unsigned char lead) {
    if (lead < 0x80) return 1;
    // The count of leading one bits gives the length: 0xC3 is 110xxxxx, so 2. A continuation byte
    // such as 0x80 fits no mask and falls through to 1.
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

// Pads but never cuts: with width 3, 7 becomes "007" and 1234 stays "1234".
void append_padded(std::string& out, std::uint64_t value, std::size_t width) {
    std::string digits = std::to_string(value);
    if (digits.size() < width) out.append(width - digits.size(), '0');
    out += digits;
}

}  // namespace

// Appends to `out`, and the cap counts what it already holds. Only literal stretches are cut to
// the cap; an inserted name, group or number goes in whole, so the result can end past it.
void rename_expand_into(std::string& out, std::string_view pattern, const RenameContext& ctx, std::size_t cap) {
    std::size_t i = 0;
    while (i < pattern.size() && out.size() < cap) {
        if (pattern[i] != '$') {
            std::size_t next = std::min(pattern.find('$', i), pattern.size());
            // The caller cuts by characters well inside the cap, so a split character past it is harmless.
            const std::size_t take = std::min(next - i, cap - out.size());
            out.append(pattern.substr(i, take));
            i += take;
            continue;
        }
        if (i + 1 >= pattern.size()) {  // a trailing dollar sign stays
            out.push_back('$');
            break;
        }
        const char code = pattern[i + 1];
        switch (code) {
        case '$': out.push_back('$'); i += 2; continue;
        case '&': out += ctx.whole; i += 2; continue;
        case '`': out += ctx.before; i += 2; continue;
        case '\'': out += ctx.after; i += 2; continue;
        case 'n':
        case 'N': {
            // The number of repeated letters is the minimum width: "$nnn" with n = 7 gives "007".
            // The case must match, so "$nN" is the number followed by a literal N. The whole run
            // is consumed even when the padding is limited.
            std::size_t run = 0;
            while (i + 1 + run < pattern.size() && pattern[i + 1 + run] == code) ++run;
            append_padded(out, code == 'n' ? ctx.n : ctx.N, std::min(run, kRenameMaxPad));
            i += 1 + run;
            continue;
        }
        default: break;
        }
        if (code >= '1' && code <= '9') {
            // Only one digit is read, so "$12" is group 1 followed by "2".
            const auto g = static_cast<std::size_t>(code - '1');
            if (ctx.groups && g < ctx.groups->size()) {
                // A group that took no part in the match adds nothing, while a number beyond the
                // expression's groups stays as typed: "$3" with two groups remains "$3".
                if (const auto& text = (*ctx.groups)[g]) out += *text;
            } else {
                out.push_back('$');
                out.push_back(code);
            }
            i += 2;
            continue;
        }
        // Any other character: the dollar sign is literal and the character is read normally.
        out.push_back('$');
        i += 1;
    }
}

std::string rename_expand(std::string_view pattern, const RenameContext& ctx) {
    std::string out;
    out.reserve(pattern.size());
    rename_expand_into(out, pattern, ctx);
    return out;
}

RenameContext rename_context_of(std::string_view text, const RenameMatch& m, std::uint64_t n, std::uint64_t N) {
    // Forces begin <= end <= size, because `substr` throws when its start lies past the end.
    const std::size_t b = std::min(m.begin, text.size());
    const std::size_t e = std::clamp(m.end, b, text.size());
    RenameContext ctx;
    ctx.whole = text.substr(b, e - b);
    ctx.before = text.substr(0, b);
    ctx.after = text.substr(e);
    ctx.groups = m.groups ? &*m.groups : nullptr;
    ctx.n = n;
    ctx.N = N;
    return ctx;
}

RenameFinder RenameFinder::plain(std::string find) {
    RenameFinder f;
    f.plain_ = std::move(find);
    return f;
}

std::expected<RenameFinder, std::string> RenameFinder::regex(std::string_view pattern) {
    auto translated = rename_regex_unicode(pattern);
    if (!translated) return std::unexpected(std::move(translated.error()));
    RE2::Options opts;
    // Errors are returned to the caller as text, so RE2 need not log them as well.
    opts.set_log_errors(false);
    opts.set_encoding(RE2::Options::EncodingUTF8);
    opts.set_max_mem(kRenameRegexMaxMem);
    // Shared ownership means copies of the finder use the same compiled expression.
    auto re = std::make_shared<const RE2>(re2::StringPiece(translated->data(), translated->size()), opts);
    if (!re->ok()) return std::unexpected(re->error());
    if (re->NumberOfCapturingGroups() < 0) return std::unexpected(std::string("invalid regular expression"));
    RenameFinder f;
    f.re_ = std::move(re);
    return f;
}

std::expected<void, std::string> RenameFinder::for_each_match(
    std::string_view text, const std::function<bool(const RenameMatch&)>& visit) const {
    if (!re_) {
        // An empty search text matches nothing; searching for it would succeed at the same
        // position forever.
        if (plain_.empty()) return {};
        std::size_t pos = 0;
        while ((pos = text.find(plain_, pos)) != std::string_view::npos) {
            if (!visit({pos, pos + plain_.size(), std::nullopt})) return {};
            // Continues after the match, so matches don't overlap: "aa" is found once in "aaa".
            pos += plain_.size();
        }
        return {};
    }
    const int ngroups = re_->NumberOfCapturingGroups();
    // A program size of 640 weighs 10; anything under 128 weighs 1.
    const auto weight = static_cast<std::uint64_t>(std::max(1, re_->ProgramSize() / 64));
    std::vector<re2::StringPiece> sub(static_cast<std::size_t>(ngroups) + 1);
    const re2::StringPiece input(text.data(), text.size());
    std::uint64_t spent = 0;
    std::size_t pos = 0;
    // The equality allows an empty match at the very end of the text.
    while (pos <= text.size()) {
        // Each search is charged for all the bytes left, even if it matches early, so many short
        // matches on a long text add up. When the budget runs out, earlier matches have already
        // been visited.
        spent += (text.size() - pos + 1) * weight;
        if (spent > kScanBudget)
            return std::unexpected(std::string("the expression needs too much work on a text of ") +
                                   std::to_string(text.size()) + " bytes");
        // Passes the whole input with a start offset, not a shortened text, so `^` doesn't match
        // again at each new position.
        if (!re_->Match(input, pos, text.size(), RE2::UNANCHORED, sub.data(), ngroups + 1)) break;
        const auto b = static_cast<std::size_t>(sub[0].data() - text.data());
        const std::size_t e = b + sub[0].size();
        RenameMatch m{b, e, std::vector<std::optional<std::string_view>>{}};
        m.groups->reserve(static_cast<std::size_t>(ngroups));
        for (int g = 1; g <= ngroups; ++g) {
            const auto& s = sub[static_cast<std::size_t>(g)];
            // A null pointer marks a group that took no part, as opposed to one that matched empty
            // text.
            if (s.data() == nullptr) m.groups->push_back(std::nullopt);
            else m.groups->push_back(std::string_view(s.data(), s.size()));
        }
        if (!visit(m)) return {};
        // An empty match must still move forward, by a whole character so the next search doesn't
        // start inside a UTF-8 sequence.
        if (e > b) pos = e;
        else if (e < text.size()) pos = e + std::min(utf8_len(static_cast<unsigned char>(text[e])), text.size() - e);
        else break;
    }
    return {};
}

std::expected<std::vector<RenameMatch>, std::string> rename_find_matches(std::string_view text,
                                                                         std::string_view find, bool regex) {
    RenameFinder finder = RenameFinder::plain(std::string(find));
    if (regex) {
        auto f = RenameFinder::regex(find);
        if (!f) return std::unexpected(std::move(f.error()));
        finder = std::move(*f);
    }
    std::vector<RenameMatch> out;
    auto r = finder.for_each_match(text, [&](const RenameMatch& m) {
        // The stored groups are views into `text`, so the returned list is valid only while that
        // text is.
        out.push_back(m);
        return true;
    });
    if (!r) return std::unexpected(std::move(r.error()));
    return out;
}

}  // namespace zelto
