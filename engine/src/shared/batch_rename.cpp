// The batch-rename planner: one finder and pattern, applied to each layer's name by its position.
#include "zelto/engine/batch_rename.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "zelto/base/saturate.hpp"
#include "zelto/base/utf8.hpp"

namespace zelto {
namespace {

constexpr std::size_t kFindMaxChars = 1000;
constexpr std::size_t kNameMaxChars = 10'000;
// Bytes kept while building a name: enough for kNameMaxChars characters of any width.
constexpr std::size_t kNameCapBytes = kNameMaxChars * 4;

}  // namespace

// An empty `find` leaves the finder unset, which batch_rename_new_name reads as "the whole name is
// the match". A failed regular expression comes back as an error, so a returned plan never holds a
// broken finder.
std::expected<BatchRenamePlan, std::string> batch_rename_plan(std::string_view find, bool regex, std::string replace,
                                                              std::optional<std::string> name, std::uint64_t start) {
    BatchRenamePlan plan;
    plan.replace = std::move(replace);
    plan.name = std::move(name);
    plan.start = start;
    if (utf8_count(find) > kFindMaxChars)
        return std::unexpected(fmt::format("the match is longer than {} characters", kFindMaxChars));
    if (find.empty()) return plan;
    if (regex) {
        auto f = RenameFinder::regex(find);
        if (!f) return std::unexpected("invalid regular expression: " + f.error());
        plan.finder = std::move(*f);
    } else {
        plan.finder = RenameFinder::plain(std::string(find));
    }
    return plan;
}

std::expected<std::string, std::string> batch_rename_new_name(const BatchRenamePlan& plan, std::string_view current,
                                                              std::uint64_t index, std::uint64_t count) {
    const std::uint64_t n = saturating_add(plan.start, index);
    // `n` counts up and `N` counts down over the same range: with start 1 and count 3, index 0
    // gives 1 and 3, index 2 gives 3 and 1. Both stop at the largest value instead of wrapping.
    const std::uint64_t N = saturating_add(plan.start, count - 1 - std::min(index, count - 1));
    std::string working;
    if (!plan.finder) {
        working = std::string(current.substr(0, std::min(current.size(), kNameCapBytes)));
    } else {
        std::size_t last = 0;
        auto r = plan.finder->for_each_match(current, [&](const RenameMatch& m) {
            // Copies the text between the previous match and this one unchanged, then the expanded
            // replacement follows.
            working.append(current.substr(last, m.begin - last));
            if (working.size() < kNameCapBytes)
                rename_expand_into(working, plan.replace, rename_context_of(current, m, n, N), kNameCapBytes);
            last = m.end;
            // Whatever follows can only lengthen a name that is cut anyway.
            return working.size() < kNameCapBytes;
        });
        if (!r) return std::unexpected(std::move(r.error()));
        // The tail after the last match. `last` is clamped because substr throws when its start
        // lies past the end.
        if (working.size() < kNameCapBytes) working.append(current.substr(std::min(last, current.size())));
    }
    std::string out;
    // The name pattern runs second and sees the result of find and replace as its whole text, not
    // the layer's current name.
    if (plan.name) {
        RenameContext ctx;
        ctx.whole = working;
        ctx.n = n;
        ctx.N = N;
        rename_expand_into(out, *plan.name, ctx, kNameCapBytes);
    } else {
        out = std::move(working);
    }
    // A text never has more characters than bytes, so the byte test spares short names the
    // character count.
    if (out.size() > kNameMaxChars && utf8_count(out) > kNameMaxChars) out = utf8_prefix(out, kNameMaxChars);
    return out;
}

}  // namespace zelto
