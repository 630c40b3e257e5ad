#pragma once
// One entry of a document's image index: the image key (the hex digest of its bytes) and its size
// in pixels, written as stored.
#include <cstdint>
#include <string>

#include "zelto/codec/value_codec.hpp"

namespace zelto {

struct ImageValue {
    std::string hash;
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    friend bool operator==(const ImageValue&, const ImageValue&) = default;
};

// `hash`, `width`, `height`: written always, each required on reading.
template <>
struct RecordTraits<ImageValue> {
    static const RecordDef<ImageValue>& def();
};
template <>
struct ValueCodec<ImageValue> : RecordCodec<ImageValue> {};

}  // namespace zelto
