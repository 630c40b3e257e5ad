// The about window's credits: number texts, model rows, the contributors' order and the data file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "dialogs/credits.hpp"

namespace zelto::shell {
namespace {

// Checks the credits functions directly, with no window or frame: number and cell texts, sorting,
// column widths and the parser. Contributors come from a small builder, and each sorted result is
// reduced to its logins so that an order can be compared as a list of strings. The view (sort
// column, direction, kind of name) is a plain value: a click or a menu pick returns a new one, and
// sorting reads it. Nothing is shared between the tests, but inside a test the same contributor or
// view is often changed step by step, so its lines depend on those above.
Contributor person(std::string login, std::uint64_t added, std::uint64_t deleted, std::optional<std::string> first = {}) {
    Contributor c;
    c.login = std::move(login);
    c.added = added;
    c.deleted = deleted;
    c.first_commit = std::move(first);
    return c;
}

// Copies the logins out of the pointers, so the result can be compared after the rows are gone. A
// null pointer in the rows would be dereferenced.
std::vector<std::string> logins(const std::vector<const Contributor*>& rows) {
    std::vector<std::string> out;
    for (const Contributor* c : rows) out.push_back(c->login);
    return out;
}

TEST(Credits, NumberTexts) {
    // 999 and 1000 lie on either side of the first comma, and 100000 fills its groups exactly, so
    // it must not start with a comma. The last value is the largest 64-bit one.
    const std::pair<std::uint64_t, const char*> plain[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {100000, "100,000"},
        {18446744073709551615ull, "18,446,744,073,709,551,615"}};
    for (const auto& [n, want] : plain) EXPECT_EQ(format_thousands(n), want) << n;
    // The amount is unsigned, so the sign comes as a separate flag. Zero with the flag off still
    // gets a plus.
    EXPECT_EQ(format_signed_thousands(1234, false), "+1,234");
    EXPECT_EQ(format_signed_thousands(1234, true), "\u22121,234");
    EXPECT_EQ(format_signed_thousands(0, false), "+0");
}

TEST(Credits, ModelRows) {
    struct Case {
        std::uint64_t commits, total;
        const char* share;
    };
    // The share is commits / total in percent: 3 of 500 is 0.6, shown as 1%, while 1 of 500 is 0.2
    // and shows as <1% so that it does not look like none. A true zero stays 0%. 5 of 200 is 2.5
    // and 7 of 200 is 3.5, the two halves.
    const Case cases[] = {
        {1, 500, "<1%"},  {3, 500, "1%"},      {0, 500, "0%"},   {250, 500, "50%"},
        {5, 200, "2%"},   {7, 200, "4%"},      // halves go to the even neighbour
        {9, 0, "100%"},   {600, 500, "100%"},  // no total counts as 1; never above 100
    };
    for (const Case& c : cases) {
        CreditedModel m{"Co", "M", "1", c.commits, 1500, 20};
        const auto row = credits_model_row(m, c.total);
        EXPECT_EQ(row[4], c.share) << c.commits << " of " << c.total;
        EXPECT_EQ(row[3], format_thousands(c.commits));
    }
    // Fixes the order of the six cells: company, model, version, commits, share, then added and
    // deleted lines in one text. 1 commit of 10 gives 10%.
    const auto row = credits_model_row(CreditedModel{"Co", "M", "2.1", 1, 1500, 20}, 10);
    EXPECT_EQ((std::array<std::string, 6>{row[0], row[1], row[2], row[3], row[4], row[5]}),
              (std::array<std::string, 6>{"Co", "M", "2.1", "1", "10%", "+1,500 / \u221220"}));
}

TEST(Credits, HeaderClicksAndOrder) {
    // A click on the sort column flips it; another column starts ascending for names and dates only.
    struct Case {
        CreditsSort from;
        bool ascending;
        CreditsSort clicked;
        CreditsSort sort;
        bool ascending_after;
    };
    const Case cases[] = {
        {CreditsSort::Added, false, CreditsSort::Added, CreditsSort::Added, true},
        {CreditsSort::Added, true, CreditsSort::Added, CreditsSort::Added, false},
        {CreditsSort::Added, true, CreditsSort::Name, CreditsSort::Name, true},
        {CreditsSort::Name, true, CreditsSort::Commits, CreditsSort::Commits, false},
        {CreditsSort::Name, false, CreditsSort::Last, CreditsSort::Last, true},
        {CreditsSort::First, true, CreditsSort::BinDeleted, CreditsSort::BinDeleted, false},
    };
    for (const Case& c : cases) {
        CreditsView v;
        v.sort = c.from;
        v.ascending = c.ascending;
        const CreditsView after = credits_header_click(v, c.clicked);
        EXPECT_EQ(after.sort, c.sort);
        EXPECT_EQ(after.ascending, c.ascending_after) << static_cast<int>(c.from) << " -> " << static_cast<int>(c.clicked);
    }

    // Added minus deleted is -40 for cy, 300 for ab and 0 for Bo, and ab has no first commit, so
    // sorting by date and by delta each have a clear order.
    std::vector<Contributor> all = {person("cy", 10, 50, "2024-03-01"), person("ab", 300, 0),
                                    person("Bo", 20, 20, "2023-01-05")};
    all[0].display_name = "Zed";
    CreditsView v;  // first commit, ascending: a missing date first
    EXPECT_EQ(logins(credits_sorted(all, v)), (std::vector<std::string>{"ab", "Bo", "cy"}));
    v.sort = CreditsSort::Delta;
    v.ascending = false;
    // The delta has to be compared as a signed number. Taken as unsigned, 10 - 50 would wrap to a
    // huge value and put cy first.
    EXPECT_EQ(logins(credits_sorted(all, v)), (std::vector<std::string>{"ab", "Bo", "cy"}));
    v.ascending = true;
    EXPECT_EQ(logins(credits_sorted(all, v)), (std::vector<std::string>{"cy", "Bo", "ab"}));
    // By the name shown, ignoring case.
    v = CreditsView{};
    v.sort = CreditsSort::Name;
    // Plain byte order would put Bo before ab, since capitals come before small letters in ASCII.
    EXPECT_EQ(logins(credits_sorted(all, v)), (std::vector<std::string>{"ab", "Bo", "cy"}));
    v.name = CreditsName::Display;
    EXPECT_EQ(logins(credits_sorted(all, v)), (std::vector<std::string>{"ab", "Bo", "cy"}));
    all[1].display_name = "zz";
    // The shown names are now zz for ab, Bo for Bo and Zed for cy, so ab moves to the end although
    // its login would come first.
    EXPECT_EQ(logins(credits_sorted(all, v)), (std::vector<std::string>{"Bo", "cy", "ab"}));
}

TEST(Credits, NamesCellsAndHoverText) {
    Contributor c = person("ada", 1234, 2000, "2024-01-02");
    c.real_name = "Ada L.";
    c.prs = 12;
    c.commits = 3456;
    c.bin_added = 2;
    EXPECT_EQ(credits_shown_name(c, CreditsName::Username), "@ada");
    EXPECT_EQ(credits_shown_name(c, CreditsName::Display), "@ada");  // none: the login stands in
    EXPECT_EQ(credits_shown_name(c, CreditsName::Real), "Ada L.");
    // 1234 - 2000 is -766, written with the minus sign U+2212 and not a hyphen. The comparison is
    // exact, so the two are not interchangeable.
    EXPECT_EQ(credits_cell_text(c, CreditsSort::Delta), "\u2212766");
    EXPECT_EQ(credits_cell_text(c, CreditsSort::Commits), "3,456");
    EXPECT_EQ(credits_cell_text(c, CreditsSort::Last), "\u2014");
    // Amounts of zero are written out too (no binary asset deleted gives a zero with its minus),
    // and a missing last commit becomes a dash after the range's own dash.
    EXPECT_EQ(credits_contributor_summary(c),
              "@ada: 12 PRs, 3,456 commits, +1,234 / \u22122,000 lines (\u0394 \u2212766), +2 / \u22120 binary assets, "
              "2024-01-02 \u2013 \u2014");
}

TEST(Credits, ColumnLabelsDatesWidthsAndTheSortMenu) {
    // Long labels for the menu and hover text; the symbol headers stand as they are.
    EXPECT_EQ(credits_column_labels(CreditsSort::Name), (std::pair<std::string_view, std::string_view>{"Name (A\u2013Z)", "Name"}));
    EXPECT_EQ(credits_column_labels(CreditsSort::Deleted).second, "\u2212LOC");
    EXPECT_EQ(credits_column_labels(CreditsSort::Delta).second, "\u0394LOC");
    EXPECT_EQ(credits_column_header(CreditsSort::Prs), "PRs");
    // Cells: the login for measuring, the date part of a whole time, a dash for none.
    Contributor c = person("ada", 1, 1);
    c.first_commit = "2025-03-14T09:26:53Z";
    // An empty date is treated like an absent one: both show the dash.
    c.last_commit = "";
    EXPECT_EQ(credits_cell_text(c, CreditsSort::Name), "ada");
    EXPECT_EQ(credits_cell_text(c, CreditsSort::First), "2025-03-14");
    EXPECT_EQ(credits_cell_text(c, CreditsSort::Last), "\u2014");
    EXPECT_EQ(credits_cell_text(c, CreditsSort::Delta), "+0");
    // The first nine bytes are ASCII and the accented letter takes the next two, so a cut after
    // ten bytes would split it and leave invalid UTF-8.
    c.first_commit = std::string("2025-03-1\u00e9xx");  // byte 10 continues a character: shown whole
    EXPECT_EQ(credits_cell_text(c, CreditsSort::First), *c.first_commit);
    // The summary carries the whole times.
    c.first_commit = "2025-03-14T09:26:53Z";
    EXPECT_NE(credits_contributor_summary(c).find("2025-03-14T09:26:53Z \u2013 \u2014"), std::string::npos);
    // Widths: narrow cells give the header plus 24, up to the next whole point; NaN is passed over.
    EXPECT_EQ(credits_column_width(10, 30.2f), 55);
    // Here the cell decides: 80 gives 92, more than the header's 30 + 24 = 54.
    EXPECT_EQ(credits_column_width(80, 30), 92);
    EXPECT_EQ(credits_column_width(std::nanf(""), 30), 54);
    // The sort menu never only flips: counts descend, names and dates ascend, picked again or not.
    struct Pick {
        CreditsSort from, picked;
        bool ascending;
    };
    for (const Pick& p : {Pick{CreditsSort::Name, CreditsSort::Commits, false}, Pick{CreditsSort::Commits, CreditsSort::Commits, false},
                          Pick{CreditsSort::Prs, CreditsSort::First, true}, Pick{CreditsSort::First, CreditsSort::Name, true}}) {
        CreditsView v;
        v.sort = p.from;
        // Starts from the opposite direction, so a pick that left the direction alone would fail.
        v.ascending = !p.ascending;
        const CreditsView after = credits_sort_pick(v, p.picked);
        EXPECT_EQ(after.sort, p.picked);
        EXPECT_EQ(after.ascending, p.ascending) << static_cast<int>(p.picked);
    }
}

TEST(Credits, DataFile) {
    auto good = credits_parse(R"({"contributors": [{"login": "ada", "commits": 5, "first": "2024-01-01"}],
        "models": [{"company": "Co", "model": "M", "version": "1", "commits": 2}],
        "dependencies": [{"name": "Lib", "version": "1.0", "licence": "MIT", "use": "x"}],
        "totals": {"contributors": 1, "commits": 5}})");
    // Has to stop the test on failure, because the lines below dereference the result.
    ASSERT_TRUE(good) << good.error();
    ASSERT_EQ(good->contributors.size(), 1u);
    EXPECT_EQ(good->contributors[0].commits, 5u);
    EXPECT_EQ(good->contributors[0].first_commit, "2024-01-01");
    // A date missing from the file stays an empty optional.
    EXPECT_FALSE(good->contributors[0].last_commit);
    EXPECT_EQ(good->models.at(0).commits, 2u);
    EXPECT_EQ(good->dependencies.at(0).licence, "MIT");
    EXPECT_EQ(good->total_commits, 5u);

    // In order: a list at the top level, cut-off JSON, a contributor without a login, a negative
    // count, a dependency with only its name, and a section that is a number.
    for (const char* bad : {"[]", "{", R"({"contributors": [{"commits": 1}]})",
                            R"({"contributors": [{"login": "a", "commits": -1}]})",
                            R"({"dependencies": [{"name": "x"}]})", R"({"models": 3})"})
        EXPECT_FALSE(credits_parse(bad)) << bad;

    // The built-in data reads, and every library it lists names its licence.
    const Credits& built = credits_builtin();
    // Without this, the loop over the licences would pass on an empty list.
    EXPECT_FALSE(built.dependencies.empty());
    for (const Dependency& d : built.dependencies) EXPECT_FALSE(d.licence.empty()) << d.name;
    EXPECT_TRUE(std::ranges::any_of(built.dependencies, [](const Dependency& d) { return d.name == "Dear ImGui"; }));
}

}  // namespace
}  // namespace zelto::shell
