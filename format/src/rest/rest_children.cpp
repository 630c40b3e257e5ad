#include "zelto/format/rest/rest_children.hpp"

#include "zelto/codec/json_text.hpp"
#include "zelto/format/rest/rest_import.hpp"
#include "zelto/format/rest/rest_json.hpp"

namespace zelto {

namespace {

constexpr std::string_view kChildren = "children";

}  // namespace

CodecResult<Json> rest_read_root(RestImport& im, std::string_view text) {
    im.text_parts.clear();
    return codec_parse_json_deferring(text, kRestJsonMaxNesting, kChildren, im.text_parts);
}

RestChildren::RestChildren(RestImport& im, const Json& parent, RestJsonSource source) : im_(&im), source_(source) {
    if (!source.text) {
        tree_ = rest_get_array(parent, kChildren, SIZE_MAX);
        return;
    }
    // The array holds indexes of element texts, as the deferring read wrote them.
    for (const Json& index : rest_get_array(parent, kChildren, SIZE_MAX))
        if (index.is_number_unsigned() && index.get<std::uint64_t>() < im.text_parts.size())
            parts_.push_back(static_cast<std::size_t>(index.get<std::uint64_t>()));
}

const Json& RestChildren::at(std::size_t i) {
    if (!source_.text) return tree_[i];
    const std::string_view text = im_->text_parts[parts_[i]];
    // The whole file was checked when its root was read, so these reads don't fail.
    auto read = child_source().text ? codec_parse_json_deferring(text, kRestJsonMaxNesting, kChildren, im_->text_parts)
                                    : codec_parse_json_nested(text, kRestJsonMaxNesting);
    current_ = read ? std::move(*read) : Json();
    return current_;
}

}  // namespace zelto
