/*
 * Holds a layout's glyphs in one of two forms: a plain vector, or stretches that point into glyph
 * arrays elsewhere and carry the offsets to apply on reading. Adding a stretch turns an existing
 * vector into the first stretch, and flat turns stretches back into an editable vector. Stretches
 * do not own what they point to, so the holds must keep those arrays alive.
 */
#include "zelto/text/layout_glyphs.hpp"

#include <algorithm>

namespace zelto {

PositionedGlyph LayoutGlyphs::placed(const Stretch& s, std::size_t k) const {
    PositionedGlyph g = s.src[k];
    // The same sums, in the same order, as moving a copy of the glyph step by step.
    g.y = s.dy + g.y;
    g.y -= s.trim;
    if (s.dx != 0) g.x += s.dx;
    g.cluster_start += s.chars;
    g.cluster_end += s.chars;
    // The stretch's value is where its own renumbering begins in the shared styles_ table.
    if (s.styles != kSameStyles) g.style_index = styles_[s.styles + g.style_index];
    return g;
}

PositionedGlyph LayoutGlyphs::operator[](std::size_t i) const {
    if (stretches_.empty()) return own_[i];
    // The last stretch starting at or before i holds it (empty stretches share their start).
    auto it = std::upper_bound(stretches_.begin(), stretches_.end(), i,
                               [](std::size_t v, const Stretch& s) { return v < s.first; });
    // With starts 0, 5, 5, 9, index 5 lands on the second 5, as the first is empty.
    const Stretch& s = *std::prev(it);
    return placed(s, i - s.first);
}

void LayoutGlyphs::clear() {
    own_.clear();
    stretches_.clear();
    styles_.clear();
    holds_.clear();
    size_ = 0;
}

void LayoutGlyphs::add_stretch(const PositionedGlyph* first, std::size_t count, double dy, std::uint32_t chars,
                               std::uint32_t styles) {
    if (stretches_.empty() && !own_.empty()) {
        auto held = std::make_shared<const std::vector<PositionedGlyph>>(std::move(own_));
        own_.clear();
        // The pointer stays good when held is moved below: moving a shared_ptr leaves the vector
        // where it is.
        stretches_.push_back({held->data(), 0, 0, 0, 0, 0, kSameStyles});
        size_ = held->size();
        hold(std::move(held));
    }
    stretches_.push_back({first, size_, 0, dy, 0, chars, styles});
    size_ += count;
}

std::uint32_t LayoutGlyphs::add_styles(std::span<const std::uint32_t> numbering) {
    const auto at = static_cast<std::uint32_t>(styles_.size());
    styles_.insert(styles_.end(), numbering.begin(), numbering.end());
    return at;
}

void LayoutGlyphs::trim_y(double trim) {
    for (Stretch& s : stretches_) s.trim = trim;
}

std::vector<PositionedGlyph>& LayoutGlyphs::flat() {
    if (stretches_.empty()) return own_;
    std::vector<PositionedGlyph> all;
    all.reserve(size_);
    for (std::size_t k = 0; k < stretches_.size(); ++k) {
        const Stretch& s = stretches_[k];
        const std::size_t end = k + 1 < stretches_.size() ? stretches_[k + 1].first : size_;
        for (std::size_t g = 0; g < end - s.first; ++g) all.push_back(placed(s, g));
    }
    // Must follow the copying, since it drops the holds that keep the source glyphs alive.
    clear();
    own_ = std::move(all);
    return own_;
}

}  // namespace zelto
