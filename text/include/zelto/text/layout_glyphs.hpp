#pragma once
// The glyphs of a laid-out text, in layout order. Most are read in place from paragraphs laid out on
// their own, each line's stretch moved to where it stands in the text: a layout made after an edit
// shares every paragraph the edit did not touch with the layout before it, and only the moves differ.
// Reading gives each glyph by value, already in place.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

#include "zelto/text/positioned_glyph.hpp"

namespace zelto {

class LayoutGlyphs {
public:
    // Style numbering of a stretch that is the text's own.
    static constexpr std::uint32_t kSameStyles = ~std::uint32_t{0};

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = PositionedGlyph;
        using difference_type = std::ptrdiff_t;
        using reference = PositionedGlyph;
        using pointer = void;

        Iterator() = default;
        Iterator(const LayoutGlyphs* of, std::size_t index) : of_(of), index_(index) {}
        PositionedGlyph operator*() const { return (*of_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++index_;
            return old;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }

    private:
        const LayoutGlyphs* of_ = nullptr;
        std::size_t index_ = 0;
    };

    std::size_t size() const noexcept { return stretches_.empty() ? own_.size() : size_; }
    bool empty() const noexcept { return size() == 0; }
    PositionedGlyph operator[](std::size_t i) const;
    PositionedGlyph front() const { return (*this)[0]; }
    PositionedGlyph back() const { return (*this)[size() - 1]; }
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, size()}; }

    // Changing a glyph holds them all first (the layout's own, as a plain list).
    PositionedGlyph& operator[](std::size_t i) { return flat()[i]; }
    PositionedGlyph& front() { return flat().front(); }
    PositionedGlyph& back() { return flat().back(); }
    std::vector<PositionedGlyph>::iterator begin() { return flat().begin(); }
    std::vector<PositionedGlyph>::iterator end() { return flat().end(); }
    void push_back(PositionedGlyph g) { flat().push_back(std::move(g)); }
    void clear();

    // A stretch of `count` glyphs read from `first` (kept alive by a `hold` of the layout): moved
    // down by `dy`, its clusters by `chars`, its style indices renumbered through the numbering
    // added at `styles`. Stretches follow one another; the first is number 0.
    void add_stretch(const PositionedGlyph* first, std::size_t count, double dy, std::uint32_t chars,
                     std::uint32_t styles);
    // Keeps what stretches read from alive as long as the layout (and its copies).
    void hold(std::shared_ptr<const void> owner) { holds_.push_back(std::move(owner)); }
    // A style numbering for stretches; answers its offset.
    std::uint32_t add_styles(std::span<const std::uint32_t> numbering);
    std::size_t stretch_count() const noexcept { return stretches_.size(); }
    // Moves stretch k right by dx (after its other moves).
    void move_stretch_x(std::size_t k, double dx) { stretches_[k].dx = dx; }
    // Moves every stretch up by `trim` (after its other moves).
    void trim_y(double trim);

    // Every glyph in place, held by the layout itself from now on, to change.
    std::vector<PositionedGlyph>& flat();

private:
    struct Stretch {
        const PositionedGlyph* src = nullptr;
        std::size_t first = 0;  // index of its first glyph in the layout
        double dx = 0, dy = 0, trim = 0;
        std::uint32_t chars = 0;
        std::uint32_t styles = kSameStyles;
    };
    PositionedGlyph placed(const Stretch& s, std::size_t k) const;

    std::vector<PositionedGlyph> own_;  // every glyph while there are no stretches
    std::vector<Stretch> stretches_;
    std::vector<std::uint32_t> styles_;
    std::vector<std::shared_ptr<const void>> holds_;
    std::size_t size_ = 0;
};

}  // namespace zelto
