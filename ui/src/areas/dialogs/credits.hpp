#pragma once
// The about window's credits: the records compiled into the program, their number formats and the
// contributors table's sorting.
#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelto::shell {

struct Contributor {
    std::string login;
    std::optional<std::string> first_commit;
    std::optional<std::string> last_commit;
    std::optional<std::string> display_name;
    std::optional<std::string> real_name;
    std::uint64_t prs = 0;
    std::uint64_t commits = 0;
    std::uint64_t added = 0;
    std::uint64_t deleted = 0;
    std::uint64_t bin_added = 0;
    std::uint64_t bin_deleted = 0;
};

struct CreditedModel {
    std::string company;
    std::string model;
    std::string version;
    std::uint64_t commits = 0;
    std::uint64_t added = 0;
    std::uint64_t deleted = 0;
};

// A library, font or tool the program is built on.
struct Dependency {
    std::string name;
    std::string version;
    std::string licence;
    std::string use;
};

struct Credits {
    std::vector<Contributor> contributors;
    std::vector<CreditedModel> models;
    std::vector<Dependency> dependencies;
    std::uint64_t total_contributors = 0;
    std::uint64_t total_commits = 0;
    std::string about;
};

// Reads the credits data; a malformed file gives its first fault.
[[nodiscard]] std::expected<Credits, std::string> credits_parse(std::string_view json);
// The records built into this program (empty when its data could not be read).
const Credits& credits_builtin();

// Digits with "," between groups of three from the right.
std::string format_thousands(std::uint64_t n);
// "+" or "−" (U+2212) and the magnitude with thousands separators.
std::string format_signed_thousands(std::uint64_t magnitude, bool negative);
// Company, model, version, commits, share of all commits, "+added / −deleted".
std::array<std::string, 6> credits_model_row(const CreditedModel& m, std::uint64_t total_commits);

enum class CreditsSort : std::uint8_t {
    Name = 0,
    Prs = 1,
    Commits = 2,
    Added = 3,
    Deleted = 4,
    Delta = 5,
    BinAdded = 6,
    BinDeleted = 7,
    First = 8,
    Last = 9
};
inline constexpr std::size_t kCreditsSortCount = 10;
// English texts of a column: the long label (sort menu, header hover text) and the header's short one.
std::pair<std::string_view, std::string_view> credits_column_labels(CreditsSort key);
// The header as shown: translated for Name, Commits, First and Last; the symbol labels as they stand.
std::string_view credits_column_header(CreditsSort key);
// Count columns (1 to 7) are right-aligned and start descending.
bool credits_sort_is_count(CreditsSort key);

enum class CreditsName : std::uint8_t { Username = 0, Display = 1, Real = 2 };

struct CreditsView {
    bool ascending = true;
    bool table = false;
    CreditsName name = CreditsName::Username;
    CreditsSort sort = CreditsSort::First;
    friend bool operator==(const CreditsView&, const CreditsView&) = default;
};

// A header click: the sort column flips its order, another becomes the sort column.
CreditsView credits_header_click(CreditsView view, CreditsSort clicked);
// A pick in the sort menu: that column, ascending for names and dates, descending for counts, also when
// it was already the sort column.
CreditsView credits_sort_pick(CreditsView view, CreditsSort picked);
// A column's width from its widest cell and its header text: ceil(max(cell, header + 12) + 12); a NaN
// measurement counts as none.
float credits_column_width(float widest_cell, float header);
// The contributors in the view's order (a stable sort: ties keep the built-in order).
std::vector<const Contributor*> credits_sorted(const std::vector<Contributor>& all, const CreditsView& view);
// The shown name: the chosen name when the contributor has it, else "@login".
std::string credits_shown_name(const Contributor& c, CreditsName name);
// The text of one table cell: the login for Name (measuring only), counts with separators, the date
// part of a commit time ("—" when there is none).
std::string credits_cell_text(const Contributor& c, CreditsSort column);
// The statistics line shown as a contributor's hover text (translated), with the whole commit times.
std::string credits_contributor_summary(const Contributor& c);

}  // namespace zelto::shell
