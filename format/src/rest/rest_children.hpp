#pragma once
// The layers under a node's `children`. A file read from text keeps the arrays of its first few
// levels as element texts, read one layer at a time as the walk reaches it, so that only the layers
// being made are held as JSON, not the whole tree beside the document.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>


#include "zelto/format/flat_value.hpp"
#include "zelto/codec/codec_error.hpp"
#include "zelto/format/rest/rest_state.hpp"

namespace zelto {

// Levels of `children` read one element at a time (pages, top-level layers and two below them);
// deeper subtrees are read whole, so no byte of the text is checked more than this many times over.
inline constexpr std::uint32_t kRestTextLevels = 4;

// How a node's own JSON was read: as part of a tree, or from text with its `children` left as text.
struct RestJsonSource {
    bool text = false;
    std::uint32_t level = 0;  // `children` arrays above the node: 0 at the file's root, 1 for pages
};

// The text's value as a new node of `into`, with up to `max_open` levels open at once (deeper
// text fails with kind too_deep). Where `parts` is given, each array under a member named
// `defer_key` is only checked: its elements' texts (views of `text`) are appended to `parts` and the
// array holds their indexes there, to be read one at a time.
[[nodiscard]] CodecResult<FlatRef> rest_read_json_text(FlatJson& into, std::string_view text, int max_open,
                                                       std::string_view defer_key = {},
                                                       std::vector<std::string_view>* parts = nullptr);


// The file's text read into the root value of `into`, its first level of `children` left as text
// in `im`.
[[nodiscard]] CodecResult<FlatRef> rest_read_root(RestImport& im, FlatJson& into, std::string_view text);

class RestChildren {
public:
    RestChildren() = default;
    RestChildren(RestImport& im, FlatValue parent, RestJsonSource source);

    std::size_t size() const { return source_.text ? parts_.size() : tree_.size(); }
    // The i-th child, read now when it is text into the import's tree of this level: valid until
    // the next call at this level.
    // Children are taken in order; going back walks from the first.
    FlatValue at(std::size_t i);
    // How the children's own JSON is read.
    RestJsonSource child_source() const { return {source_.text && source_.level + 1 < kRestTextLevels, source_.level + 1}; }

private:
    RestImport* im_ = nullptr;
    RestJsonSource source_;
    FlatRange tree_;
    FlatRange::iterator cursor_;
    std::size_t cursor_at_ = 0;
    std::vector<std::size_t> parts_;
};

}  // namespace zelto
