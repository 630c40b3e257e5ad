// Every record with a field table reads the same value from its text as from its value form, and
// fails with the same message (the text's adding a place).
#include <gtest/gtest.h>

#include "zelto/codec/json_text.hpp"
#include "zelto/codec/layout_codec.hpp"
#include "zelto/codec/library_codec.hpp"
#include "zelto/codec/paint_codec.hpp"
#include "zelto/codec/source_read.hpp"
#include "zelto/codec/text_codec.hpp"

namespace zelto {
namespace {

// Every number and flag of a written record changed, so no field reads as its default.
Json shifted(const Json& v) {
    switch (v.type()) {
        case Json::value_t::number_unsigned: return Json(v.get<std::uint64_t>() + 3);
        case Json::value_t::number_integer: return Json(v.get<std::int64_t>() - 3);
        case Json::value_t::number_float: return Json(v.get<double>() * 0.5 + 0.25);
        case Json::value_t::boolean: return Json(!v.get<bool>());
        case Json::value_t::array: {
            Json a = Json::array();
            for (const auto& e : v) a.push_back(shifted(e));
            return a;
        }
        case Json::value_t::object: {
            Json o = Json::object();
            for (auto it = v.begin(); it != v.end(); ++it) o[it.key()] = shifted(it.value());
            return o;
        }
        default: return v;
    }
}

std::string without_place(const std::string& e) { return e.substr(0, e.find(" at line ")); }

template <class T>
void sweep(const char* name) {
    SCOPED_TRACE(name);
    const auto& d = RecordTraits<T>::def();
    const Json forms[] = {codec_write_record(d, T{}), shifted(codec_write_record(d, T{})), Json::object(),
                          Json::array(), Json(3)};
    for (const Json& form : forms) {
        const std::string text = form.dump();
        auto from_tree = codec_read_record(d, form, ReadCtx{});
        auto from_text = codec_read_text<T>(text);
        JsonReader r(text);
        auto content = r.buffer();
        ASSERT_TRUE(content);
        auto from_content = codec_read_record_content(d, *content, ReadCtx{});
        ASSERT_EQ(from_tree.has_value(), from_text.has_value()) << text << " " << (from_text ? "" : from_text.error());
        ASSERT_EQ(from_tree.has_value(), from_content.has_value()) << text;
        if (from_tree) {
            EXPECT_TRUE(*from_tree == *from_text) << text;
            EXPECT_TRUE(*from_tree == *from_content) << text;
            // And the value written again reads back the same from its text.
            EXPECT_TRUE(*codec_read_text<T>(codec_write_record(d, *from_text).dump()) == *from_text) << text;
        } else {
            EXPECT_EQ(without_place(from_text.error()), from_tree.error()) << text;
            EXPECT_EQ(from_content.error(), from_tree.error()) << text;
        }
    }
}

TEST(TextTables, EveryTableReadsItsTextAsItsValue) {
    sweep<PrintSettings>("PrintSettings");
    sweep<ExportSetting>("ExportSetting");
    sweep<Brush>("Brush");
    sweep<Constraints>("Constraints");
    sweep<AutoLayout>("AutoLayout");
    sweep<GridTrack>("GridTrack");
    sweep<LayoutGrid>("LayoutGrid");
    sweep<DecorationLook>("DecorationLook");
    sweep<TextStyle>("TextStyle");
    sweep<StyleRun>("StyleRun");
    sweep<TextPath>("TextPath");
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
