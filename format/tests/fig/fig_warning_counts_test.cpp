// A kind of content left out more than once is reported once with its count, on import and export.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fig_map_builders.hpp"
#include "fig_writer_fixture.hpp"
#include "zelto/format/fig/fig_export.hpp"
#include "zelto/format/fig/fig_map.hpp"

namespace zelto {
namespace {

// A message gets its count only from the second occurrence on, so a single one reads as plain
// text. The annotation message comes before the guide message, and a kind that doesn't occur adds
// nothing.
TEST(FigWarningCounts, ExportCountsEachKindLeftOut) {
    struct Case {
        int annotated;
        int guided;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {0, 0, {}},
        {1, 0, {"Dev Mode annotations were left out"}},
        {3, 1, {"Dev Mode annotations were left out (\u00d73)", "ruler guides were left out"}},
        {2, 2, {"Dev Mode annotations were left out (\u00d72)", "ruler guides were left out (\u00d72)"}},
    };
    for (const Case& c : cases) {
        fig_test::PageDoc d;
        // Each pass adds a new layer with one annotation, so the count in the message is also the
        // number of layers.
        for (int i = 0; i < c.annotated; ++i)
            d.mut(d.add(RectangleKind{}, "a")).set_annotations({Annotation{"Spacing", {}, std::nullopt}});
        for (int i = 0; i < c.guided; ++i) d.mut(d.add(FrameKind{}, "g")).set_guides({Guide{}});
        auto exported = export_fig_file(d.doc, std::nullopt);
        ASSERT_TRUE(exported) << exported.error().text;
        EXPECT_EQ(exported->warnings, c.warnings) << c.annotated << " annotated, " << c.guided << " guided";
    }
}

// The counting rule is the same on import, where the content comes from hand-built records instead
// of a document.
TEST(FigWarningCounts, ImportCountsEachKindLeftOut) {
    using namespace figtest;
    struct Case {
        int empty_vectors;
        int twice_listed;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {0, 0, {}},
        {1, 0, {"vectors without geometry are empty"}},
        {4, 0, {"vectors without geometry are empty (\u00d74)"}},
        {2, 3, {"vectors without geometry are empty (\u00d72)", "layers listed under more than one parent were imported once (\u00d73)"}},
    };
    for (const Case& c : cases) {
        std::vector<KiwiValue> layers;
        // Ids start above 9, which belongs to the frame added below, and keep rising through both
        // loops so that only the intended records share an id.
        std::uint64_t local = 10;
        for (int i = 0; i < c.empty_vectors; ++i) layers.push_back(node(local++, "VECTOR", 1, "a"));
        // Each of these records is listed under the page and again under a frame.
        layers.push_back(node(9, "FRAME", 1, "b"));
        // The id advances only on the second push, so both records of a pair carry the same one,
        // first under page 1 and then under frame 9. In the last case the vectors take 10 and 11
        // and the pairs take 12, 13 and 14, giving three repeats.
        for (int i = 0; i < c.twice_listed; ++i) {
            layers.push_back(node(local, "FRAME", 1, "c"));
            layers.push_back(node(local++, "FRAME", 9, "c"));
        }
        const FigMapped mapped = map_fig_message(one_page(std::move(layers)), "D");
        EXPECT_EQ(mapped.warnings, c.warnings) << c.empty_vectors << " empty vectors, " << c.twice_listed << " twice listed";
    }
}

}  // namespace
}  // namespace zelto
