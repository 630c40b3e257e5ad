#pragma once
// Faces embedded as Type0 fonts over TrueType or CFF outlines: one per face and document, subset at the end to
// the glyphs the pages place (a CIDToGIDMap takes the pages' codes to the subset's glyphs), with widths and a
// ToUnicode map.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zelto/text/font_face.hpp"
#include "surface.hpp"

namespace zelto {

// UTF-16BE as upper-case hex digits; code points a text cannot hold become U+FFFD.
std::string pdf_utf16_hex(const std::u32string& text);

class PdfEmbeddedFont {
public:
    // None when the face cannot be embedded: no file, no TrueType or CFF outlines, or a licence that forbids it.
    // A variable face is embedded at `instance` (user units, one per axis; empty or short: the defaults).
    static std::unique_ptr<PdfEmbeddedFont> make(PdfObjects& objects, const FontFace& face,
                                                 const std::vector<double>& instance = {});
    ~PdfEmbeddedFont();
    PdfEmbeddedFont(const PdfEmbeddedFont&) = delete;
    PdfEmbeddedFont& operator=(const PdfEmbeddedFont&) = delete;

    const std::string& resource_name() const { return name_; }
    const QPDFObjectHandle& object() const { return type0_; }
    bool variable() const { return variable_; }
    // The character code that shows the glyph: its CID in a CID-keyed CFF font, else the glyph id.
    std::uint16_t code(std::uint16_t glyph) const;
    // The glyph's advance in thousandths of the font size; the subset holds every glyph asked for.
    double width(std::uint16_t glyph);
    // Records a glyph with the text it stands for; false when the glyph already stood for another text,
    // which the ToUnicode map then cannot say.
    bool use(std::uint16_t glyph, const std::u32string& text);
    // Subsets the face to its glyphs and fills in the font's objects; throws when that fails.
    void finish();

private:
    PdfEmbeddedFont() = default;
    // The subset's file and, but for CFF, each code's glyph in it; none when the face does not subset.
    struct Subset {
        std::string file;
        std::vector<std::pair<std::uint16_t, std::uint16_t>> gid_for_code;
        std::size_t deflated_from = 0;  // when not 0, `file` is compressed from this many bytes
    };
    std::optional<Subset> glyf_subset(const std::vector<std::uint16_t>& used) const;
    std::optional<Subset> harfbuzz_subset(const std::vector<std::uint16_t>& used) const;
    struct Face;
    std::unique_ptr<Face> face_;
    PdfObjects* objects_ = nullptr;
    std::string name_;
    std::string postscript_;
    QPDFObjectHandle type0_;
    // Every glyph the pages place, with its width and, once recorded, the text it stands for.
    struct Glyph {
        double width = 0;
        std::u32string text;
        bool has_text = false;
    };
    std::map<std::uint16_t, Glyph> glyphs_;
    bool variable_ = false;
    std::vector<float> instance_;
    bool cff_ = false;
    bool cid_keyed_ = false;
    std::vector<std::uint16_t> cid_for_glyph_;
};

}  // namespace zelto
