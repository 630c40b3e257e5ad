/*
 * Joins a label and its formatted shortcut once per combination and hands out views into a
 * process-wide list, searched linearly under one lock. Entries are only ever appended, which keeps
 * the views given out earlier valid.
 */
#include <deque>
#include <mutex>
#include <string>

#include "zelto/base/shortcut_text.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "widgets/shortcut_label.hpp"

namespace zelto {
namespace {

struct ShortcutLabelEntry {
    std::string label;
    std::string shortcut;
    bool words = false;
    std::string joined;
};

struct Cache {
    std::mutex lock;
    std::deque<ShortcutLabelEntry> entries;  // a deque never moves its elements, so joined texts stay put
};

Cache& cache() {
    static Cache c;
    return c;
}

}  // namespace

std::string_view ui_label_with_shortcut(std::string_view label, std::optional<std::string_view> shortcut) {
    // This view is the caller's own memory, so it lives only as long as the label passed in.
    if (!shortcut) return label;
    const bool words = ui_shortcut_style() == ShortcutStyle::word;
    Cache& c = cache();
    std::lock_guard guard(c.lock);
    for (const ShortcutLabelEntry& e : c.entries)
        if (e.words == words && e.label == label && e.shortcut == *shortcut) return e.joined;
    ShortcutLabelEntry e{std::string(label), std::string(*shortcut), words, {}};
    e.joined = e.label + "  " + format_shortcut(*shortcut, words);
    // Trimmed while the entry is still local; once a view of the text is out, the string must not
    // reallocate.
    e.joined.shrink_to_fit();
    return c.entries.emplace_back(std::move(e)).joined;
}

}  // namespace zelto
