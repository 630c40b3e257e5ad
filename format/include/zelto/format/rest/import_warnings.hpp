#pragma once
// The warnings of one import: each distinct text once with its count, in first-raised order, at
// most 200 texts (repeats of held texts are still counted).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelto {

inline constexpr std::size_t kImportWarningsMax = 200;

// "{text}" for a text raised once, "{text} (×{n})" for one raised n times: the form every reader and
// writer reports a repeated kind in.
std::string counted_warning(std::string_view text, std::uint64_t count);

class ImportWarnings {
public:
    void add(std::string message);
    // Another list's texts with their counts, as if each had been added here in its order.
    void merge(ImportWarnings&& later);
    // "{text}" for a text raised once, "{text} (×{n})" for one raised n times.
    [[nodiscard]] std::vector<std::string> into_messages() &&;
    std::size_t size() const { return entries_.size(); }

private:
    std::vector<std::pair<std::string, std::uint64_t>> entries_;
    std::map<std::string, std::size_t, std::less<>> index_;
};

}  // namespace zelto
