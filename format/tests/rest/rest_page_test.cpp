// Pages from canvases: names, backgrounds, prototype devices and flow starts.
#include <gtest/gtest.h>

#include "rest_support.hpp"
#include "rest/rest_tree.hpp"

namespace zelto {
namespace {

using namespace rest_test;

// Imports one-page files and reads the resulting page back through this accessor, which hands out
// a reference into the import, so callers here keep the import in a local variable. The device
// table is tested directly; the other tests go through import_ok with extra canvas fields merged
// in by one_page. Together they cover which device a size or preset leads to, how colors are
// clamped, how long a name may be and how many flow starts survive.
const PageKind& page_kind(const RestImported& r) { return *page_of(r)->as<PageKind>(); }

TEST(RestPage, DevicesBySize) {
    struct Case {
        std::optional<std::pair<double, double>> size;
        const char* device;
    } cases[] = {{std::nullopt, "None"},          {std::pair{0.0, 10.0}, "None"},
                 {std::pair{390.0, 844.0}, "iPhone 16"}, {std::pair{500.0, 899.0}, "iPhone 16"},
                 {std::pair{500.0, 900.0}, "iPhone 16 Pro Max"}, {std::pair{800.0, 1000.0}, "iPad mini"},
                 {std::pair{800.0, 1500.0}, "Desktop"}};
    for (const Case& c : cases) EXPECT_EQ(rest_device_for_size(c.size), c.device);
}

TEST(RestPage, PresetAndCustomDevices) {
    struct Case {
        const char* device;
        const char* want;
        Point custom;
    } cases[] = {
        {R"({"type":"PRESET","presetIdentifier":"galaxy_tab_s8"})", "iPad mini", {1280, 720}},
        {R"({"type":"PRESET","presetIdentifier":"APPLE_TV"})", "Desktop", {1280, 720}},
        {R"({"type":"PRESET","presetIdentifier":"IPHONE_14_PLUS"})", "iPhone 16 Pro Max", {1280, 720}},
        {R"({"type":"PRESET","presetIdentifier":"NOKIA","size":{"width":390,"height":844}})", "iPhone 16", {1280, 720}},
        {R"({"type":"CUSTOM","size":{"width":1920.4,"height":1080},"rotation":"ccw_90"})", "Custom size", {1080, 1920}},
        {R"({"type":"CUSTOM","size":{"width":0.5,"height":0.5}})", "iPhone 16", {1280, 720}},
        {R"({"type":"OTHER"})", "None", {1280, 720}},
    };
    for (const Case& c : cases) {
        auto r = import_ok(one_page(Json::array(), Json{{"prototypeDevice", Json::parse(c.device)}}));
        const PrototypeSettings& s = page_kind(r).prototype;
        EXPECT_EQ(s.device, c.want) << c.device;
        EXPECT_EQ(s.custom_size.x, c.custom.x) << c.device;
        EXPECT_EQ(s.custom_size.y, c.custom.y) << c.device;
        EXPECT_EQ(s.rotation, DeviceRotation::portrait) << c.device;
    }
}

TEST(RestPage, BackgroundsAndBackdrops) {
    auto r = import_ok(one_page(Json::array(), Json::parse(R"({"name":"Home","backgroundColor":{"r":2,"g":0.5,"b":0,"a":0.5},
        "prototypeBackgrounds":[{"r":1,"g":0,"b":0,"a":0.5}]})")));
    EXPECT_EQ(page_of(r)->name, "Home");
    // Red 2 is clamped to 1 and the page keeps its alpha of 0.5, whereas the prototype background
    // is made opaque.
    EXPECT_EQ(page_kind(r).background, (Color{1, 0.5f, 0, 0.5f}));
    EXPECT_EQ(page_kind(r).prototype.background, (Color{1, 0, 0, 1}));
    EXPECT_EQ(page_kind(r).prototype.device, "None");
    auto clear = import_ok(one_page(Json::array(), Json::parse(R"({"prototypeBackgrounds":[{"r":1,"g":0,"b":0,"a":0}]})")));
    // A fully transparent prototype background counts as none: the settings equal the default
    // ones.
    EXPECT_EQ(page_kind(clear).prototype, PrototypeSettings{});
}

TEST(RestPage, ALongCanvasNameIsCutAt200Characters) {
    auto r = import_ok(one_page(Json::array(), Json{{"name", std::string(250, 'p')}}));
    EXPECT_EQ(page_of(r)->name, std::string(200, 'p'));
}

TEST(RestPage, FlowStartsAreRecordedAndSetOnceLayersExist) {
    Json starts = Json::array();
    for (int i = 0; i < 300; ++i) starts.push_back(Json{{"nodeId", "1:1"}});
    starts[0]["name"] = "Main";
    // This replaces the whole entry, so it has a name but no node to start from, and it is
    // skipped.
    starts[1] = Json{{"name", "no id"}};
    auto r = import_ok(one_page(Json::parse(R"([{"type":"FRAME","id":"1:1","size":{"x":1,"y":1}}])"),
                                Json{{"flowStartingPoints", starts}, {"prototypeStartNodeID", "1:1"}}));
    const auto& flows = page_kind(r).flows;
    // The 300 entries come out as 255 flows, though they name the same node: repeats are not
    // merged.
    ASSERT_EQ(flows.size(), 255u);
    EXPECT_EQ(flows[0].name, "Main");
    // This flow comes from the third entry, as the second was skipped; without a name it is called
    // "Flow".
    EXPECT_EQ(flows[1].name, "Flow");
    // With no list, prototypeStartNodeID alone makes a single flow, named "Flow 1" rather than
    // "Flow". An empty id makes none.
    auto legacy = import_ok(one_page(Json::parse(R"([{"type":"FRAME","id":"1:1","size":{"x":1,"y":1}}])"),
                                     Json{{"prototypeStartNodeID", "1:1"}}));
    ASSERT_EQ(page_kind(legacy).flows.size(), 1u);
    EXPECT_EQ(page_kind(legacy).flows[0].name, "Flow 1");
    auto none = import_ok(one_page(Json::array(), Json{{"prototypeStartNodeID", ""}}));
    EXPECT_TRUE(page_kind(none).flows.empty());
}

}  // namespace
}  // namespace zelto
