#pragma once
// Reading of the raw font tables the database needs, on top of HarfBuzz's face objects.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <hb.h>

#include "zelto/text/font_face.hpp"

namespace zelto::detail {

inline std::uint16_t be16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}
inline std::uint32_t be32(std::span<const std::uint8_t> b, std::size_t at) {
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) |
           std::uint32_t(b[at + 3]);
}

// A table's bytes, kept alive by its blob.
class TableBytes {
public:
    TableBytes(hb_face_t* face, std::uint32_t tag);
    ~TableBytes();
    TableBytes(const TableBytes&) = delete;
    TableBytes& operator=(const TableBytes&) = delete;
    std::span<const std::uint8_t> data() const { return data_; }
    std::size_t size() const { return data_.size(); }

private:
    hb_blob_t* blob_;
    std::span<const std::uint8_t> data_;
};

// A HarfBuzz face over shared bytes; the bytes live as long as the face.
std::shared_ptr<hb_face_t> hb_face_from_bytes(const FontBytes& bytes, std::uint32_t index);
// A HarfBuzz face over a buffer the caller keeps alive.
std::shared_ptr<hb_face_t> hb_face_from_span(std::span<const std::uint8_t> bytes, std::uint32_t index);

// Number of faces of a font file image: 0 when it does not parse, at most 64 for a collection.
std::uint32_t font_file_face_count(std::span<const std::uint8_t> bytes);

bool face_has_table(hb_face_t* face, std::uint32_t tag);
// The outline tables that make a face usable: glyf, CFF or CFF2.
bool face_has_outlines(hb_face_t* face);

std::optional<std::string> face_name_string(hb_face_t* face, std::uint16_t name_id);

struct FvarAxisRecord {
    std::array<std::uint8_t, 4> tag{};
    std::int32_t min = 0, def = 0, max = 0;  // 16.16
    std::uint16_t flags = 0;
    std::uint16_t name_id = 0;
};
struct FvarInstanceRecord {
    std::uint16_t name_id = 0;
    std::vector<std::int32_t> coords;  // 16.16
};
struct FvarTable {
    std::vector<FvarAxisRecord> axes;
    std::vector<FvarInstanceRecord> instances;  // readable records only, at most 512
};
FvarTable parse_fvar(std::span<const std::uint8_t> t);

std::optional<FontAxis> face_axis(hb_face_t* face, const FvarAxisRecord& rec);

// GSUB feature tags, sorted and unique; empty when the table is too short or has no feature list.
std::vector<std::uint32_t> parse_gsub_feature_tags(std::span<const std::uint8_t> gsub);

// Standard name of an axis tag when the font names none.
std::string standard_axis_name(std::string_view tag);

}  // namespace zelto::detail
