// The paint and export records' tables read their text as their value form, and the tables kept
// beside their codecs through their text entry points.
#include <gtest/gtest.h>

#include "zelto/codec/layout_codec.hpp"
#include "zelto/codec/library_codec.hpp"
#include "zelto/codec/paint_codec.hpp"

#include "table_sweep.hpp"

namespace zelto {
namespace {

TEST(TextTables, PaintAndExportTablesReadTheirTextAsTheirValue) {
    test::sweep_table<PrintSettings>("PrintSettings");
    test::sweep_table<ExportSetting>("ExportSetting");
    test::sweep_table<Brush>("Brush");
}

// Tables kept beside their codec, reached through their text entry points.
TEST(TextTables, TablesBehindEntryPoints) {
    ImageFilters f{0.25f, -0.5f, 0.125f, 1, -1, 0.3f, 0.7f};
    std::string text = json_ser_image_filters_e(f).dump();
    JsonReader r(text);
    EXPECT_EQ(*json_de_image_filters_f(r), f);
    EXPECT_EQ(*json_de_image_filters_f(r = JsonReader("[0.25]")), (ImageFilters{0.25f, 0, 0, 0, 0, 0, 0}));

    LibraryManifest m;
    m.id = "L";
    m.version = 4;
    m.components = {LibraryAsset{12, "Button", true, 2, true}};
    m.collections = {LibraryCollection{"C", "Colours", 2, false}};
    m.variables = {LibraryVariable{"V:1", "x", "C", "color", 1, true}};
    m.styles = {LibraryStyle{"S:1", "s", "paint", 1, false}};
    const std::string manifest = json_ser_library_manifest_e(m).dump();
    EXPECT_EQ(*json_de_library_manifest_e(manifest), m);
    EXPECT_EQ(*json_de_library_manifest_e(manifest), *json_de_library_manifest_value_e(*codec_parse_json(manifest)));
}

}  // namespace
}  // namespace zelto
