// The credits records, their number texts and the contributors table's order.
#include "dialogs/credits.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "zelto/base/json.hpp"
#include "zelto/text/font_db.hpp"
#include "zelto/ui/i18n/translate.hpp"

namespace zelto::shell {

// Turns the credits JSON into records, and the records into the texts and row order that the about
// window shows. credits_parse reads the three lists through `records`, which hands each element to
// the reader function for its type; the first fault travels up as a text and no partial result is
// returned. credits_builtin keeps one parsed copy of the built-in text for the whole run. The
// sorting and formatting functions keep no state: they take a record or a view and return a new
// value, so a caller must store a changed CreditsView itself. Counts are unsigned throughout, so
// signs are worked out by comparing before subtracting.
extern const std::string_view kCreditsJson;

namespace {

constexpr std::string_view kMinus = "\u2212";
constexpr std::string_view kDash = "\u2014";

struct SortLabels {
    std::string_view long_label;
    std::string_view short_label;
};
// Entries stand in the order of the CreditsSort values, because credits_column_labels uses the
// value as the index. A new column needs its entry at the same position here; an array with too
// few initialisers still compiles and leaves empty labels at the end.
constexpr std::array<SortLabels, kCreditsSortCount> kSortLabels{{
    {ui_tr_key("Name (A–Z)"), ui_tr_key("Name")},
    {ui_tr_key("Merged PRs"), ui_tr_key("PRs")},
    {ui_tr_key("Commits"), ui_tr_key("Commits")},
    {ui_tr_key("Lines added"), ui_tr_key("+LOC")},
    {ui_tr_key("Lines deleted"), ui_tr_key("−LOC")},
    {ui_tr_key("Line delta"), ui_tr_key("ΔLOC")},
    {ui_tr_key("Binary assets added"), ui_tr_key("+Bin")},
    {ui_tr_key("Binary assets removed"), ui_tr_key("−Bin")},
    {ui_tr_key("First commit"), ui_tr_key("First")},
    {ui_tr_key("Last commit"), ui_tr_key("Last")},
}};

// An absent key and a JSON null count as the same thing: a fault when required, otherwise an empty
// text. A value of another type is a fault even for an optional key. A required text may still be
// empty, since only its presence is tested.
std::expected<std::string, std::string> text_of(const Json& o, const char* key, bool required) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) {
        if (required) return std::unexpected(fmt::format("`{}` missing", key));
        return std::string();
    }
    if (!it->is_string()) return std::unexpected(fmt::format("`{}` must be text", key));
    return it->get<std::string>();
}

// More lenient than text_of: a value of the wrong type reads as absent instead of failing the
// parse, so a number under `first` simply means no date.
std::optional<std::string> optional_text(const Json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// An absent key is 0, but a null, a fraction, a quoted number or a negative number is a fault.
std::expected<std::uint64_t, std::string> count_of(const Json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end()) return 0;
    // The sign is tested before the value is read as unsigned; a -1 read straight away would
    // become a huge count. The second half accepts a non-negative number that happens to be stored
    // as signed.
    if (!it->is_number_unsigned() && !(it->is_number_integer() && it->get<std::int64_t>() >= 0))
        return std::unexpected(fmt::format("`{}` must be a count", key));
    return it->get<std::uint64_t>();
}

// Reads the listed keys of one record, stopping at the first fault.
template <class T>
std::expected<std::vector<T>, std::string> records(const Json& root, const char* list,
                                                   std::expected<T, std::string> (*one)(const Json&)) {
    std::vector<T> out;
    auto it = root.find(list);
    // A list that is absent is an empty list, while one that is present as null fails the array
    // test below.
    if (it == root.end()) return out;
    if (!it->is_array()) return std::unexpected(fmt::format("`{}` must be a list", list));
    for (const Json& e : *it) {
        if (!e.is_object()) return std::unexpected(fmt::format("`{}` holds a non-record", list));
        auto r = one(e);
        // Puts the list's name before the reader's fault, for example "contributors: `login`
        // missing". One bad record fails its whole list.
        if (!r) return std::unexpected(fmt::format("{}: {}", list, r.error()));
        out.push_back(std::move(*r));
    }
    return out;
}

// Evaluates `expr` once, returns its fault from the enclosing function, or else declares `var`
// with the moved-out value. It expands to several statements and two declarations, so it needs a
// braced scope, a fresh name in that scope, and a function that returns an expected with a string
// fault.
#define ZELTO_TRY(var, expr)         \
    auto var##_r = (expr);           \
    if (!var##_r) return std::unexpected(var##_r.error()); \
    auto var = std::move(*var##_r)

// Only the login is mandatory. Dates and names of the wrong type are dropped, whereas a malformed
// count rejects the contributor.
std::expected<Contributor, std::string> contributor(const Json& o) {
    Contributor c;
    ZELTO_TRY(login, text_of(o, "login", true));
    c.login = std::move(login);
    c.first_commit = optional_text(o, "first");
    c.last_commit = optional_text(o, "last");
    c.display_name = optional_text(o, "display_name");
    c.real_name = optional_text(o, "real_name");
    // Pairs each JSON key with the address of the field it fills, so one loop applies the same
    // check to all six. The pointers lead into the local `c` and are used only before it is
    // returned.
    const std::pair<const char*, std::uint64_t*> counts[] = {
        {"prs", &c.prs},         {"commits", &c.commits},     {"added", &c.added},
        {"deleted", &c.deleted}, {"bin_added", &c.bin_added}, {"bin_deleted", &c.bin_deleted}};
    for (auto [key, into] : counts) {
        ZELTO_TRY(n, count_of(o, key));
        *into = n;
    }
    return c;
}

// Company and model name must be present; a missing version becomes an empty text and missing
// counts become 0. Fields are read in this order, so the first bad one in it is the fault
// reported.
std::expected<CreditedModel, std::string> model(const Json& o) {
    CreditedModel m;
    ZELTO_TRY(company, text_of(o, "company", true));
    ZELTO_TRY(name, text_of(o, "model", true));
    ZELTO_TRY(version, text_of(o, "version", false));
    ZELTO_TRY(commits, count_of(o, "commits"));
    ZELTO_TRY(added, count_of(o, "added"));
    ZELTO_TRY(deleted, count_of(o, "deleted"));
    m.company = std::move(company);
    m.model = std::move(name);
    m.version = std::move(version);
    m.commits = commits;
    m.added = added;
    m.deleted = deleted;
    return m;
}

// Name and licence are mandatory, version and use may be absent. The initialiser is positional and
// must follow the field order of Dependency: all four are strings, so a swap would compile
// unnoticed.
std::expected<Dependency, std::string> dependency(const Json& o) {
    ZELTO_TRY(name, text_of(o, "name", true));
    ZELTO_TRY(version, text_of(o, "version", false));
    ZELTO_TRY(licence, text_of(o, "licence", true));
    ZELTO_TRY(use, text_of(o, "use", false));
    return Dependency{std::move(name), std::move(version), std::move(licence), std::move(use)};
}

#undef ZELTO_TRY

// An empty text shows the dash just as a missing one does. The view points into `d`, so it must
// not outlive that optional.
std::string_view date_or_dash(const std::optional<std::string>& d) { return d && !d->empty() ? std::string_view(*d) : kDash; }

// The date part of a commit time: its first 10 bytes when more follow and byte 10 starts a character.
std::string date_cell(const std::optional<std::string>& d) {
    const std::string_view whole = date_or_dash(d);
    // A byte of the form 10xxxxxx continues a UTF-8 character, and cutting in front of it would
    // leave half a character. "2024-03-05T10:00:00Z" has "T" at byte 10 and becomes "2024-03-05";
    // a text of exactly 10 bytes and the three-byte dash stay whole.
    const bool starts_character = whole.size() > 10 && (static_cast<unsigned char>(whole[10]) & 0xC0) != 0x80;
    return std::string(starts_character && d ? whole.substr(0, 10) : whole);
}

// Compares instead of subtracting, because an unsigned difference would wrap when `a` is the
// smaller.
std::int64_t compare_counts(std::uint64_t a, std::uint64_t b) { return a < b ? -1 : a > b ? 1 : 0; }

// The signed line delta as a comparable pair (negative first).
std::int64_t compare_delta(const Contributor& a, const Contributor& b) {
    // Keeps sign and magnitude apart, since the difference of two 64-bit counts may not fit a
    // signed 64-bit number. Equal counts give magnitude 0 on the non-negative side.
    const bool an = a.deleted > a.added, bn = b.deleted > b.added;
    const std::uint64_t am = an ? a.deleted - a.added : a.added - a.deleted;
    const std::uint64_t bm = bn ? b.deleted - b.added : b.added - b.deleted;
    if (an != bn) return an ? -1 : 1;
    // Between two negative deltas the larger magnitude is the smaller value, hence the swapped
    // arguments: 10 added and 30 deleted (-20) sorts before 5 added and 10 deleted (-5).
    return an ? compare_counts(bm, am) : compare_counts(am, bm);
}

std::int64_t compare_dates(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    // A missing date sorts before every known one.
    if (!a || !b) return a ? 1 : b ? -1 : 0;
    // Compares bytes, not parsed times, so the order is chronological only for texts that share
    // one year-first format and one time offset.
    return a->compare(*b);
}

}  // namespace

std::expected<Credits, std::string> credits_parse(std::string_view json) {
    const Json root = json_parse_or_discarded(json);
    if (root.is_discarded() || !root.is_object()) return std::unexpected("the credits are not a JSON record");
    Credits out;
    // All three lists must parse before anything is moved into `out`. With faults in several
    // lists, the one from the earliest list in this order is reported.
    auto c = records<Contributor>(root, "contributors", contributor);
    if (!c) return std::unexpected(c.error());
    auto m = records<CreditedModel>(root, "models", model);
    if (!m) return std::unexpected(m.error());
    auto d = records<Dependency>(root, "dependencies", dependency);
    if (!d) return std::unexpected(d.error());
    out.contributors = std::move(*c);
    out.models = std::move(*m);
    out.dependencies = std::move(*d);
    // The totals are optional: if they are absent or not a record, both stay 0, which
    // credits_model_row allows for. Once the record is there, a malformed count in it fails the
    // parse.
    if (auto t = root.find("totals"); t != root.end() && t->is_object()) {
        auto people = count_of(*t, "contributors");
        auto commits = count_of(*t, "commits");
        if (!people) return std::unexpected("totals: " + people.error());
        if (!commits) return std::unexpected("totals: " + commits.error());
        out.total_contributors = *people;
        out.total_commits = *commits;
    }
    // A missing or non-text `about` leaves the field empty and is not a fault.
    if (auto a = optional_text(root, "about")) out.about = std::move(*a);
    return out;
}

const Credits& credits_builtin() {
    // Parsed on the first call, with initialisation guarded by the language if threads race for
    // it. A fault turns into empty credits and its text is dropped; credits_parse has to be called
    // directly to see it. The object is never replaced, so pointers into its lists hold for the
    // rest of the run.
    static const Credits credits = credits_parse(kCreditsJson).value_or(Credits{});
    return credits;
}

std::string format_thousands(std::uint64_t n) {
    const std::string digits = std::to_string(n);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // `left` counts the digits from this one to the end, and a comma goes in front wherever a
        // multiple of three remains. In "1234567" that is at index 1 (6 left) and index 4 (3
        // left), giving "1,234,567". The test `i > 0` keeps "123" from starting with a comma.
        const std::size_t left = digits.size() - i;
        if (i > 0 && left % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string format_signed_thousands(std::uint64_t magnitude, bool negative) {
    return std::string(negative ? kMinus : std::string_view("+")) + format_thousands(magnitude);
}

std::array<std::string, 6> credits_model_row(const CreditedModel& m, std::uint64_t total_commits) {
    // A total of 0, as when the data has no totals, is taken as 1 to avoid dividing by zero.
    const double total = static_cast<double>(total_commits == 0 ? 1 : total_commits);
    const double p = static_cast<double>(m.commits) * 100.0 / total;
    std::string share;
    // A model with commits shows "<1%" below half a percent, so a small share doesn't read as
    // none: 3 of 1000 is 0.3. Otherwise the share is capped at 100, in case the total is smaller
    // than the model's own count, and rounded: 30 of 400 is 7.5 and shows "8%".
    if (m.commits > 0 && p < 0.5) share = "<1%";
    else share = fmt::format("{}%", static_cast<std::uint64_t>(std::nearbyint(std::min(p, 100.0))));
    return {m.company,
            m.model,
            m.version,
            format_thousands(m.commits),
            std::move(share),
            fmt::format("+{} / {}{}", format_thousands(m.added), kMinus, format_thousands(m.deleted))};
}

std::pair<std::string_view, std::string_view> credits_column_labels(CreditsSort key) {
    // The index is unchecked, so `key` must be one of the enumerators.
    const SortLabels& l = kSortLabels[static_cast<std::size_t>(key)];
    return {l.long_label, l.short_label};
}

std::string_view credits_column_header(CreditsSort key) {
    const std::string_view short_label = credits_column_labels(key).second;
    const bool word = key == CreditsSort::Name || key == CreditsSort::Commits || key == CreditsSort::First ||
                      key == CreditsSort::Last;
    return word ? ui_tr_text(short_label) : short_label;
}

CreditsView credits_sort_pick(CreditsView view, CreditsSort picked) {
    view.sort = picked;
    view.ascending = !credits_sort_is_count(picked);
    return view;
}

float credits_column_width(float widest_cell, float header) {
    // A NaN header has to be replaced before the maximum is taken, or it would carry through to
    // the result. A header of 40 with a cell of 60 gives max(52, 60) + 12 = 72; with a cell of 30
    // it gives 64; with neither measured the width is 12.
    float w = std::isnan(header) ? 0 : header + 12;
    if (!std::isnan(widest_cell)) w = std::max(w, widest_cell);
    return std::ceil(w + 12);
}

// Depends on the count columns being contiguous in the enum. A new count column must be placed
// between Prs and BinDeleted, or it will start ascending.
bool credits_sort_is_count(CreditsSort key) { return key >= CreditsSort::Prs && key <= CreditsSort::BinDeleted; }

CreditsView credits_header_click(CreditsView view, CreditsSort clicked) {
    // Only a repeated click reverses the order. From First ascending, a click on First gives
    // descending, then one on Commits gives Commits descending, then one on Name gives Name
    // ascending.
    if (view.sort == clicked) {
        view.ascending = !view.ascending;
        return view;
    }
    view.sort = clicked;
    view.ascending = !credits_sort_is_count(clicked);
    return view;
}

// The result points into `all`, so the vector must outlive it and must not grow or be reordered
// meanwhile; a temporary must not be passed.
std::vector<const Contributor*> credits_sorted(const std::vector<Contributor>& all, const CreditsView& view) {
    std::vector<const Contributor*> out;
    out.reserve(all.size());
    for (const Contributor& c : all) out.push_back(&c);
    auto compare = [&](const Contributor& a, const Contributor& b) -> std::int64_t {
        switch (view.sort) {
            case CreditsSort::Name:
                // Sorts by the name on screen, so the order can change with the chosen kind of
                // name. Someone lacking that name is compared as "@login", and "@" comes before
                // the lower-case ASCII letters.
                return text_lower(credits_shown_name(a, view.name)).compare(text_lower(credits_shown_name(b, view.name)));
            case CreditsSort::Prs: return compare_counts(a.prs, b.prs);
            case CreditsSort::Commits: return compare_counts(a.commits, b.commits);
            case CreditsSort::Added: return compare_counts(a.added, b.added);
            case CreditsSort::Deleted: return compare_counts(a.deleted, b.deleted);
            case CreditsSort::Delta: return compare_delta(a, b);
            case CreditsSort::BinAdded: return compare_counts(a.bin_added, b.bin_added);
            case CreditsSort::BinDeleted: return compare_counts(a.bin_deleted, b.bin_deleted);
            case CreditsSort::First: return compare_dates(a.first_commit, b.first_commit);
            case CreditsSort::Last: return compare_dates(a.last_commit, b.last_commit);
        }
        // Reached only for a value outside the enumerators; everything then ties and the input
        // order stays.
        return 0;
    };
    std::stable_sort(out.begin(), out.end(), [&](const Contributor* a, const Contributor* b) {
        const std::int64_t c = compare(*a, *b);
        // Descending flips the test instead of reversing the result, so ties keep their input
        // order in both directions. Both tests must stay strict, as the sort requires that equal
        // elements are not less than each other.
        return view.ascending ? c < 0 : c > 0;
    });
    return out;
}

std::string credits_shown_name(const Contributor& c, CreditsName name) {
    if (name == CreditsName::Display && c.display_name) return *c.display_name;
    if (name == CreditsName::Real && c.real_name) return *c.real_name;
    return "@" + c.login;
}

std::string credits_cell_text(const Contributor& c, CreditsSort column) {
    switch (column) {
        case CreditsSort::Name: return c.login;
        case CreditsSort::Prs: return format_thousands(c.prs);
        case CreditsSort::Commits: return format_thousands(c.commits);
        case CreditsSort::Added: return format_thousands(c.added);
        case CreditsSort::Deleted: return format_thousands(c.deleted);
        case CreditsSort::Delta: {
            // The same sign test as in compare_delta, so the shown sign agrees with the sorted
            // position. 5 added and 12 deleted shows "−7", and equal counts show "+0".
            const bool negative = c.deleted > c.added;
            return format_signed_thousands(negative ? c.deleted - c.added : c.added - c.deleted, negative);
        }
        case CreditsSort::BinAdded: return format_thousands(c.bin_added);
        case CreditsSort::BinDeleted: return format_thousands(c.bin_deleted);
        case CreditsSort::First: return date_cell(c.first_commit);
        case CreditsSort::Last: return date_cell(c.last_commit);
    }
    return {};
}

std::string credits_contributor_summary(const Contributor& c) {
    // The names in braces must match the keys listed below, and the text itself is what gets
    // translated, so a changed wording needs its translations changed too.
    return ui_tr_fmt(
        "@{login}: {prs} PRs, {commits} commits, +{added} / −{deleted} lines (Δ {delta}), +{bin_added} / "
        "−{bin_deleted} binary assets, {first} – {last}",
        {{"login", c.login},
         {"prs", format_thousands(c.prs)},
         {"commits", format_thousands(c.commits)},
         {"added", format_thousands(c.added)},
         {"deleted", format_thousands(c.deleted)},
         {"delta", credits_cell_text(c, CreditsSort::Delta)},
         {"bin_added", format_thousands(c.bin_added)},
         {"bin_deleted", format_thousands(c.bin_deleted)},
         {"first", std::string(date_or_dash(c.first_commit))},
         {"last", std::string(date_or_dash(c.last_commit))}});
}

}  // namespace zelto::shell
