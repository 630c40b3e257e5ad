#pragma once
// Orderings and one match test that commands apply to their lists. Each ordering is meant for a
// stable sort: entries that compare equal keep their order.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/comment.hpp"
#include "shared/command_rules.hpp"

namespace zelto {

// ---- code-connect links: by component text, then language text (bytes); a missing or non-text
// member, or an entry that is no object, reads as the empty text. `code_link_order` is the codec's.
inline std::pair<std::string, std::string> code_link_sort_key(const Json& link) { return code_link_keys(link); }

// ---- document colours: the most used first, ties by their six hexadecimal digits
struct ColorUsage {
    Color color;
    std::uint64_t count = 0;
};
bool paint_color_usage_order(const ColorUsage& x, const ColorUsage& y);

// ---- property keys: sizes, then every other key, then `rotation`, then `x` and `y`. The ranks are
// the codec's (`cmd_prop_key_rank`), the one table the property applier sorts by.
inline bool props_apply_order(std::string_view x, std::string_view y) { return prop_key_order(x, y); }

// ---- comment list filter: `query` is already lower case. The text first, then the author.
bool comment_message_matches(std::string_view query, const Message& message);

}  // namespace zelto
