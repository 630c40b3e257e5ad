/*
 * Gathers import warnings in first-seen order, counting repeats instead of storing the text again.
 * index_ maps a text to its position in entries_, so the two are filled and cleared together, and
 * into_messages turns the entries into lines, with a count where a text came up more than once.
 */
#include "zelto/format/rest/import_warnings.hpp"

#include <fmt/format.h>

namespace zelto {

std::string counted_warning(std::string_view text, std::uint64_t count) {
    return count == 1 ? std::string(text) : fmt::format("{} (\u00d7{})", text, count);
}

void ImportWarnings::add(std::string message) {
    if (auto it = index_.find(message); it != index_.end()) {
        if (it->second < entries_.size()) ++entries_[it->second].second;
        return;
    }
    // At the cap a new text is dropped, while the texts already held still count up, since the
    // lookup above comes first.
    if (entries_.size() >= kImportWarningsMax) return;
    index_.emplace(message, entries_.size());
    entries_.emplace_back(std::move(message), 1);
}

void ImportWarnings::merge(ImportWarnings&& later) {
    for (auto& [text, count] : later.entries_) {
        if (auto it = index_.find(text); it != index_.end()) {
            if (it->second < entries_.size()) entries_[it->second].second += count;
            continue;
        }
        if (entries_.size() >= kImportWarningsMax) continue;
        // The index copies the text, so this must come before the move below.
        index_.emplace(text, entries_.size());
        entries_.emplace_back(std::move(text), count);
    }
    later.entries_.clear();
    later.index_.clear();
}

std::vector<std::string> ImportWarnings::into_messages() && {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (auto& [text, count] : entries_)
        out.push_back(count == 1 ? std::move(text) : counted_warning(text, count));
    entries_.clear();
    index_.clear();
    return out;
}

}  // namespace zelto
