#include <string_view>
#include <vector>

#include "zelto/base/ascii.hpp"
#include "zelto/codec/json_text.hpp"

namespace zelto {

namespace {

// One open container: an object remembers its last key to see that keys rise.
struct Level {
    bool object = false;
    bool next_is_key = false;
    bool has_key = false;
    std::string_view last_key;
};

}  // namespace

bool json_text_is_compact(std::string_view text) {
    std::vector<Level> open;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // Checked text has only JSON's blanks between tokens.
        if (ascii_space(c)) return false;
        if (c == '"') {
            const std::size_t start = i + 1;
            std::size_t j = start;
            bool escaped = false;
            while (j < text.size() && text[j] != '"') {
                if (text[j] == '\\') {
                    escaped = true;
                    ++j;
                }
                ++j;
            }
            if (!open.empty() && open.back().object && open.back().next_is_key) {
                Level& l = open.back();
                // An escaped key sorts by what it stands for, which its bytes don't show.
                if (escaped) return false;
                const std::string_view key = text.substr(start, j - start);
                if (l.has_key && !(l.last_key < key)) return false;
                l.last_key = key;
                l.has_key = true;
                l.next_is_key = false;
            }
            i = j + 1;
            continue;
        }
        if (c == '{' || c == '[') {
            open.push_back(Level{c == '{', c == '{', false, {}});
        } else if (c == '}' || c == ']') {
            if (!open.empty()) open.pop_back();
        } else if (c == ',' && !open.empty() && open.back().object) {
            open.back().next_is_key = true;
        }
        ++i;
    }
    return true;
}

}  // namespace zelto
