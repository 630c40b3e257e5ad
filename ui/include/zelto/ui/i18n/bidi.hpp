#pragma once
// Right-to-left text in labels: a text with a right-to-left character is put in display order by the
// text engine and shortened with "…" by binary search over its cut points; the results are kept in a
// bounded cache per interface context, since a scrolled list draws the same names every frame. Text
// without right-to-left characters takes the toolkit's ordinary path at no extra cost.
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "zelto/text/display_text.hpp"
#include "zelto/ui/host/context_fwd.hpp"

namespace zelto {

// The character that ends a shortened text or a label that opens a dialog.
inline constexpr std::string_view kEllipsis = "…";

// True at the first Hebrew, Arabic or other right-to-left character, or right-to-left mark, embedding,
// override or isolate; the scan stops there.
bool ui_text_needs_rtl(std::string_view text);

// Width of a text in display order, in points.
using UiMeasure = std::function<float(std::string_view display)>;
// The toolkit's current font at `size` points.
UiMeasure ui_toolkit_measure(float size);

// The first k characters without their trailing white space, followed by "…", analysed as one paragraph.
DisplayText ui_bidi_prefix_ellipsis(std::span<const char32_t> chars, std::size_t k);
// The text in display order, shortened to fit `max_width` (below 1 counts as 1): its longest fitting prefix
// that does not part an Arabic letter from its marks, with "…"; "…" alone when nothing fits.
DisplayText elide_text(std::string_view text, const UiMeasure& width, float max_width);

// A font as the label cache tells fonts apart.
struct UiFontRef {
    float size = 11;
    bool proportional = true;
};

// A run of the text engine's analysis: neighbouring characters of one direction, logically contiguous.
struct UiDisplayRun {
    std::size_t logical_start = 0, logical_end = 0;  // characters of the source text
    std::size_t visual_start = 0, visual_end = 0;    // drawn characters of the display text
    bool rtl = false;
};
// The runs of a prepared text, in display order.
std::vector<UiDisplayRun> ui_display_runs(const DisplayText& prepared);

// One section of a laid-out line: bytes [begin, end) of its display text, drawn in one direction.
struct UiTextSection {
    std::size_t begin = 0, end = 0;
    bool rtl = false;
};
// One line of text ready to paint: display order, its width, whether it took the right-to-left path, and
// on that path one section per run, in display order.
struct UiLaidText {
    std::string text;
    float width = 0;
    bool rtl = false;
    std::vector<UiTextSection> sections;
};
// A label no wider than `max_width`, shortened with "…" when needed.
UiLaidText ui_text_bidi_elided(UiContext& ctx, std::string_view text, UiFontRef font, float max_width,
                               const UiMeasure& width);
// The prepared text on one line, one section per run.
UiLaidText ui_text_from_runs(const DisplayText& prepared, const UiMeasure& width);

// The label cache: at most 4,096 elided texts, emptied in one step when full. Its own lock is held for a
// lookup or an insert only, never while eliding.
class UiBidiLabelCache {
public:
    static constexpr std::size_t kCapacity = 4096;
    struct Key {
        std::string text;
        float size = 0;
        bool proportional = true;
        float max_width = 0;
        bool operator==(const Key&) const = default;
    };
    // A key over the caller's text, for lookups without a copy.
    struct KeyView {
        std::string_view text;
        float size = 0;
        bool proportional = true;
        float max_width = 0;
    };
    // Entries are shared, not copied: a hit costs one lookup.
    std::shared_ptr<const DisplayText> find(const KeyView& key) const;
    void insert(Key key, std::shared_ptr<const DisplayText> value);
    std::size_t size() const;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(const KeyView& k) const noexcept;
        std::size_t operator()(const Key& k) const noexcept { return (*this)(view(k)); }
    };
    struct Eq {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const noexcept {
            const KeyView x = view(a), y = view(b);
            return x.text == y.text && x.size == y.size && x.proportional == y.proportional && x.max_width == y.max_width;
        }
    };
    static KeyView view(const KeyView& k) { return k; }
    static KeyView view(const Key& k) { return {k.text, k.size, k.proportional, k.max_width}; }
    mutable std::mutex mutex_;
    std::unordered_map<Key, std::shared_ptr<const DisplayText>, Hash, Eq> map_;
};
// The context's cache, made on first use (kept in the store under "bidi_elided").
std::shared_ptr<UiBidiLabelCache> ui_bidi_label_cache(UiContext& ctx);

}  // namespace zelto
