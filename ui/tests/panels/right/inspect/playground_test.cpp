// The component playground: rows by property type, a tried value changing the code shown below and
// showing Reset, values forgotten for another component, and a playground that can't be made kept as a
// failure under its key instead of being made again every frame.
#include <gtest/gtest.h>

#include <string>

#include "panels/right/design/section_frames.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/code/code_gen.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine.hpp"
#include "panels/right/inspect/dev_sections.hpp"
#include "zelto/ui/state/dev.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"

namespace zelto::shell {
namespace {

struct PlaygroundFrames : test::SectionFrames {
    NodeId button = 0;
    void SetUp() override {
        SectionFrames::SetUp();
        const Json made = *ui_engine(ui).execute(
            "node.create", Json{{"type", "component"}, {"name", "Button"}, {"width", 100}, {"height", 40}});
        button = made["id"];
        ASSERT_TRUE(ui_engine(ui).execute("component.addProperty",
                                      Json{{"id", button}, {"name", "Label"}, {"type", "text"}, {"default", "OK"}}));
        ASSERT_TRUE(ui_engine(ui).execute("component.addProperty",
                                      Json{{"id", button}, {"name", "Icon"}, {"type", "boolean"}, {"default", true}}));
        main_window_frame(ui).win.panels.right_tab = RightTab::Inspect;
    }
    DevUi& dev() { return *main_window_frame(ui).win.dev; }
};

TEST(PlaygroundRows, VariantBooleanAndTextRowsOnly) {
    const Json description = Json::parse(R"({"properties": [
        {"name": "Size", "type": "variant", "value": "L", "options": ["S", "L", 3]},
        {"name": "Icon", "type": "boolean", "value": true},
        {"name": "Label", "type": "text"},
        {"name": "Leading", "type": "instanceSwap", "value": "1:2"},
        {"name": 4, "type": "text"},
        {"type": "boolean"}]})");
    const std::vector<PlaygroundProperty> rows = playground_rows(description);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].kind, PlaygroundProperty::Kind::variant);
    EXPECT_EQ(rows[0].text, "L");
    EXPECT_EQ(rows[0].options, (std::vector<std::string>{"S", "L"}));
    EXPECT_TRUE(rows[1].on);
    EXPECT_EQ(rows[2].text, "") << "a missing value shows empty";
    EXPECT_TRUE(playground_rows(Json::array()).empty());
    EXPECT_TRUE(playground_rows(Json{{"properties", 3}}).empty());
}

TEST_F(PlaygroundFrames, ATriedValueChangesTheCodeUntilReset) {
    tab().selection = {button};
    started();
    frame();
    EXPECT_TRUE(dev().playground && dev().playground->made);
    EXPECT_FALSE(find("Reset"));
    ASSERT_TRUE(find("Icon"));
    press("Icon");
    frame();
    ASSERT_EQ(dev().playground_values.size(), 1u);
    EXPECT_EQ(std::get<bool>(dev().playground_values.at("Icon")), false);
    EXPECT_TRUE(find("Reset"));
    ASSERT_TRUE(dev().playground && dev().playground->made);
    EXPECT_EQ(dev().playground->properties.at(1).on, false) << "the instance carries the tried value";
    const std::size_t log = engine_command_log(ui_engine(ui)).size();
    frame();
    EXPECT_EQ(engine_command_log(ui_engine(ui)).size(), log) << "the playground sends no command";
    press("Reset");
    frame();
    EXPECT_TRUE(dev().playground_values.empty());
    EXPECT_FALSE(find("Reset"));
}

TEST_F(PlaygroundFrames, ValuesBelongToOneLayerAndFailuresAreKept) {
    tab().selection = {button};
    started();
    frame();
    dev().playground_values["Label"] = std::string("Go");
    frame();
    ASSERT_TRUE(dev().playground);
    EXPECT_EQ(dev().playground->values, R"({"Label":"Go"})");
    // A frame gets no playground: the values stay; another component drops them.
    const NodeId frame_id = add(FrameKind{}, 300, 0, 50, 50);
    tab().selection = {frame_id};
    frame();
    EXPECT_EQ(dev().playground_values.size(), 1u);
    const Json other = *ui_engine(ui).execute("node.create", Json{{"type", "component"}, {"name", "Other"}, {"x", 400},
                                                              {"width", 10}, {"height", 10}});
    tab().selection = {other["id"].get<NodeId>()};
    frame();
    EXPECT_TRUE(dev().playground_values.empty());

    // Values the component refuses are dropped and the playground made without them.
    tab().selection = {button};
    frame();
    dev().playground_values["Nope"] = std::string("x");
    frame();
    EXPECT_TRUE(dev().playground_values.empty());
    ASSERT_TRUE(dev().playground);
    EXPECT_TRUE(dev().playground->made);

    // An instance whose main is gone can't be made at all: no section, and the failure is kept under
    // its key rather than made again on the next frame.
    const NodeId orphan = add(InstanceKind{NodeId{987654}, {}}, 600, 0, 20, 20);
    tab().selection = {orphan};
    frame();
    ASSERT_TRUE(dev().playground);
    EXPECT_FALSE(dev().playground->made);
    dev().playground->code = "kept";
    frame();
    EXPECT_EQ(dev().playground->code, "kept") << "the same key: not made again";
    ++tab().revision;
    frame();
    EXPECT_EQ(dev().playground->code, "") << "a new key: tried again";
}

}  // namespace
}  // namespace zelto::shell
