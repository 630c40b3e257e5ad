/*
 * Draws single missing glyphs into a region set aside in an already built ImGui atlas, which
 * spares a full rebuild. The region is reserved before the build and attach follows it, opening
 * the fallback faces with FreeType. After that, request queues characters the first font lacks and
 * add_pending rasterises them, packs them in rows and registers them with each attached font. The
 * helpers for line span work out the size a fallback face needs to match the interface face.
 */
#include "zelto/ui/i18n/font_atlas.hpp"
#include "i18n/font_sizes.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "zelto/base/utf8.hpp"
#include "i18n/script_classes.hpp"

namespace zelto {

// FreeType reads a memory face straight from the caller's buffer, so the bytes are held here for
// as long as the face is open. The destructor body runs before the members go, which closes the
// face first.
struct UiGlyphSpare::Face {
    FontBytes bytes;
    std::uint32_t index = 0;
    float size_px = 0;
    FT_Face face = nullptr;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

namespace {

// Room for about five hundred characters at the interface's size: a document of names in one script
// rarely needs more, and a full region falls back to a build. Narrower than the narrowest atlas (512),
// or the packer could not place it.
constexpr int kSpareWidth = 480;
constexpr int kSpareRows = 16;
constexpr int kPad = 1;

// At 16 pixels this gives 24 plus 1 of padding, 25 in all, so sixteen rows take 400 pixels of
// height.
int row_height(float size_px) { return static_cast<int>(std::ceil(size_px * 1.5f)) + kPad; }

}  // namespace

// Returns the span from ascender to descender as a share of the em: 1000 and -300 over 1000 units
// give 1.3. Zero means the face could not be read or has no usable span.
float ui_face_line_per_em(const std::uint8_t* data, std::size_t size, std::uint32_t face_index) {
    if (!data || size == 0) return 0;
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return 0;
    float out = 0;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(lib, data, static_cast<FT_Long>(size), static_cast<FT_Long>(face_index), &face) == 0) {
        // The span a real-dimension size request divides the size by.
        if (face->units_per_EM > 0 && face->ascender > face->descender)
            out = static_cast<float>(face->ascender - face->descender) / static_cast<float>(face->units_per_EM);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return out;
}

float ui_font_config_line_per_em(const ImFontConfig& c) {
    if (!c.FontData || c.FontDataSize <= 0 || c.FontNo < 0) return 0;
    return ui_face_line_per_em(static_cast<const std::uint8_t*>(c.FontData), static_cast<std::size_t>(c.FontDataSize),
                               static_cast<std::uint32_t>(c.FontNo));
}

float ui_fallback_size_px(float size_px, float primary_line_per_em, const FontBytes& bytes, std::uint32_t face_index) {
    if (primary_line_per_em <= 0 || !bytes) return size_px;
    const float line = ui_face_line_per_em(bytes->data(), bytes->size(), face_index);
    if (line <= 0) return size_px;
    // A face with a shorter span than the interface's is left at the size: it is never drawn smaller.
    return std::max(size_px, std::round(size_px * line / primary_line_per_em));
}

UiGlyphSpare::UiGlyphSpare() = default;

UiGlyphSpare::~UiGlyphSpare() {
    faces_.clear();  // faces before their library
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

// Must run before the atlas is built, because the packer places the region during the build.
void UiGlyphSpare::reserve(ImFontAtlas& atlas, float size_px) {
    size_px_ = size_px;
    row_h_ = row_height(size_px);
    rect_ = atlas.AddCustomRectRegular(kSpareWidth, row_h_ * kSpareRows);
}

void UiGlyphSpare::add_face(const FontBytes& bytes, std::uint32_t face_index) {
    if (!bytes || bytes->empty()) return;
    auto f = std::make_unique<Face>();
    f->bytes = bytes;
    f->index = face_index;
    faces_.push_back(std::move(f));
}

// Called after the build, with the fonts that will receive the glyphs. Filling starts again at the
// region's top left corner.
void UiGlyphSpare::attach(ImFontAtlas& atlas, std::vector<ImFont*> fonts) {
    atlas_ = &atlas;
    fonts_ = std::move(fonts);
    std::erase(fonts_, nullptr);
    x_ = y_ = 0;
    if (faces_.empty() || rect_ < 0) return;
    // The faces at the sizes the build merged them with: by the interface face's span (the first
    // source of the first font).
    const float primary_line =
        !fonts_.empty() && fonts_.front()->ConfigData ? ui_font_config_line_per_em(*fonts_.front()->ConfigData) : 0;
    for (auto& f : faces_) f->size_px = ui_fallback_size_px(size_px_, primary_line, f->bytes, f->index);
    if (!library_) {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) return;
        library_ = lib;
    }
    for (auto& f : faces_) {
        if (f->face) continue;
        FT_Face face = nullptr;
        if (FT_New_Memory_Face(static_cast<FT_Library>(library_), f->bytes->data(), static_cast<FT_Long>(f->bytes->size()),
                               static_cast<FT_Long>(f->index), &face) != 0)
            continue;
        if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
            FT_Done_Face(face);
            continue;
        }
        // The size request the atlas's rasteriser makes, so both give the same glyphs.
        FT_Size_RequestRec req{};
        req.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
        // FreeType sizes are in 64ths of a pixel, and the inner cast first drops any fraction:
        // 22.9 becomes 22, then 1408.
        req.height = static_cast<FT_Long>(static_cast<std::uint32_t>(f->size_px > 0 ? f->size_px : size_px_) * 64);
        FT_Request_Size(face, &req);
        f->face = face;
    }
}

bool UiGlyphSpare::request(std::string_view text) {
    if (fonts_.empty()) return false;
    bool queued = false;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c;
        i += utf8_decode_at(text, i, c);
        if (ui_char_script(c) == 0 || c > 0x10FFFF) continue;
        if (fonts_.front()->FindGlyphNoFallback(static_cast<ImWchar>(c))) continue;
        // Each character is queued at most once, so one that no face holds does not ask for work
        // on each frame.
        if (!tried_.insert(c).second) continue;
        queue_.push_back(c);
        queued = true;
    }
    return queued;
}

UiGlyphAddResult UiGlyphSpare::add_pending() {
    UiGlyphAddResult out;
    std::vector<char32_t> queue = std::exchange(queue_, {});
    if (queue.empty() || !atlas_ || fonts_.empty() || rect_ < 0 || rect_ >= atlas_->CustomRects.Size) return out;
    const ImFontAtlasCustomRect& region = atlas_->CustomRects[rect_];
    if (!region.IsPacked()) return out;
    const int tex_w = atlas_->TexWidth, tex_h = atlas_->TexHeight;
    for (char32_t c : queue) {
        Face* from = nullptr;
        FT_UInt index = 0;
        // Faces are searched in the order they were added, and the first one with the character
        // wins.
        for (auto& f : faces_)
            if (f->face && (index = FT_Get_Char_Index(f->face, c)) != 0) {
                from = f.get();
                break;
            }
        if (!from) continue;
        FT_Face face = from->face;
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0) continue;
        if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) continue;
        const FT_Bitmap& bm = face->glyph->bitmap;
        if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) continue;
        const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
        if (w + kPad > kSpareWidth || h + kPad > row_h_) continue;
        // With x_ at 470, a glyph 12 wide needs 483 of 480 pixels and moves to the next row.
        if (x_ + w + kPad > kSpareWidth) {
            x_ = 0;
            y_ += row_h_;
        }
        // Once the rows run out, x_ stays 0 and y_ stays past the end, so the remaining glyphs
        // that reach this test overflow too, and full reports it.
        if (y_ + row_h_ > region.Height) {
            overflow_.insert(c);
            out.full = true;
            continue;
        }
        // The padding goes to the left and above, which leaves an empty pixel between neighbours
        // so that filtering does not blend them.
        const int tx = region.X + x_ + kPad, ty = region.Y + y_ + kPad;
        x_ += w + kPad;
        for (int row = 0; row < h; ++row) {
            // The pitch is the distance between rows in the buffer and can be larger than the
            // glyph's width.
            const unsigned char* src = bm.buffer + row * bm.pitch;
            const std::size_t at = static_cast<std::size_t>(ty + row) * static_cast<std::size_t>(tex_w) +
                                   static_cast<std::size_t>(tx);
            // The atlas may hold either pixel format or both, and whichever exists is written so
            // that they agree.
            if (atlas_->TexPixelsAlpha8) std::copy(src, src + w, atlas_->TexPixelsAlpha8 + at);
            if (atlas_->TexPixelsRGBA32)
                for (int x = 0; x < w; ++x)
                    atlas_->TexPixelsRGBA32[at + static_cast<std::size_t>(x)] = IM_COL32(255, 255, 255, src[x]);
        }
        out.texture_changed = true;
        // The advance is also in 64ths and is rounded up: 650 becomes 11 pixels.
        const float advance = static_cast<float>((face->glyph->advance.x + 63) / 64);
        const float u0 = static_cast<float>(tx) / static_cast<float>(tex_w);
        const float v0 = static_cast<float>(ty) / static_cast<float>(tex_h);
        const float u1 = static_cast<float>(tx + w) / static_cast<float>(tex_w);
        const float v1 = static_cast<float>(ty + h) / static_cast<float>(tex_h);
        for (ImFont* font : fonts_) {
            // The tab glyph the lookup table appends is dropped first, or every addition would append another.
            if (!font->Glyphs.empty() && font->Glyphs.back().Codepoint == '\t') font->Glyphs.pop_back();
            const float x0 = static_cast<float>(face->glyph->bitmap_left);
            // FreeType measures up from the baseline and ImGui down from the line's top: a glyph
            // reaching 12 above the baseline in a font with ascent 15 starts at 3.
            const float y0 = static_cast<float>(-face->glyph->bitmap_top) + std::round(font->Ascent);
            font->AddGlyph(nullptr, static_cast<ImWchar>(c), x0, y0, x0 + static_cast<float>(w),
                           y0 + static_cast<float>(h), u0, v0, u1, v1, advance);
        }
        ++out.added;
    }
    if (out.added > 0)
        for (ImFont* font : fonts_) font->BuildLookupTable();
    return out;
}

}  // namespace zelto
