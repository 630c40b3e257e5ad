// Commands given a layer that isn't there, or a layer of the wrong kind: each refuses and leaves the
// document as it was. An "ok" would tell a script or plugin its edit was made.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>

#include "engine_test_support.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/engine.hpp"

namespace zelto {
namespace {

constexpr std::uint64_t kMissing = 987654;

struct MissingIds : test::EngineFixture {
    NodeId rect = 0;
    void SetUp() override {
        test::EngineFixture::SetUp();
        rect = run("node.create", Json{{"type", "rectangle"}, {"width", 40}, {"height", 20}})["id"].get<NodeId>();
    }
    // The error's text of a command that must fail, checked to have left the document alone.
    std::string refused(std::string_view cmd, const Json& args) {
        const DocPtr before = tab().document;
        const CmdResult r = e.execute(cmd, args);
        EXPECT_FALSE(r.has_value()) << cmd << " " << args.dump() << " answered " << (r ? r->dump() : "");
        EXPECT_TRUE(engine_document_eq(*before, doc())) << cmd << " " << args.dump() << " changed the document";
        return r ? std::string() : test::error_text(r);
    }
};

// Every command whose first argument is a layer by `id` or `ids`, given one the document lacks. Only the
// reads whose answer for a missing layer is part of what they report (nothing to describe, nothing
// found) answer, and with exactly that; commands naming another kind of thing by `id` (a window) are
// checked with their own things.
TEST_F(MissingIds, EveryCommandTakingALayerRefusesOneThatIsNotThere) {
    const std::map<std::string_view, Json> reads = {
        {"node.get", Json()},
        {"component.properties", Json()},
        {"instance.exposed", Json{{"instances", Json::array()}}},
        {"inspect.assets", Json{{"assets", Json::array()}}},
        {"annotation.list", Json{{"annotations", Json::array()}}},
        {"shapeBuilder.regions", Json{{"regions", Json::array()}, {"sources", Json::array()}}},
        // Adding a layer that isn't there leaves it out, removing one leaves the selection as it was.
        {"select.add", Json()},
        {"select.remove", Json()},
    };
    // Their `id` names a window, a plugin or a library: checked below with those.
    const std::set<std::string_view> others = {"window.focus", "plugin.ui", "plugin.close", "library.acceptUpdates"};
    const std::regex first_arg(R"(^\{(ids?)\??[,}\s])");
    int checked = 0;
    for (const CommandSpec& c : engine_commands()) {
        const std::string help(c.args_help);
        std::smatch m;
        if (!std::regex_search(help, m, first_arg) || others.contains(c.id)) continue;
        SCOPED_TRACE(std::string(c.id));
        SetUp();
        const Json args = m[1] == "id" ? Json{{"id", kMissing}} : Json{{"ids", Json::array({kMissing})}};
        if (auto read = reads.find(c.id); read != reads.end()) {
            const Json want = c.id.starts_with("select.") ? Json{{"selection", ids(tab().selection)}} : read->second;
            EXPECT_EQ(outcome(c.id, args), want.dump()) << c.id;
            continue;
        }
        refused(c.id, args);
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no command of the catalogue takes a layer first";
}

// Ids of other things than layers: a library is refused by name; a plugin without an open panel has none
// to show or close, which is the answer; a window is the window code's to find, which says "no window …".
TEST_F(MissingIds, IdsOfOtherThingsAreLookedForAmongThoseThings) {
    EXPECT_EQ(refused("library.acceptUpdates", Json{{"ids", {"Nowhere"}}}),
              "invalid parameters for `library.acceptUpdates`: no enabled library `Nowhere`");
    EXPECT_EQ(refused("plugin.run", Json{{"id", "nowhere"}}), "invalid parameters for `plugin.run`: no plugin `nowhere` is installed");
    EXPECT_EQ(outcome("plugin.ui", Json{{"id", "nowhere"}}), "null");
    EXPECT_EQ(outcome("plugin.close", Json{{"id", "nowhere"}}), R"({"closed":false})");
    EXPECT_EQ(outcome("window.focus", Json{{"id", kMissing}}), R"({"ok":true})");
}

// The same refusal names the id when the command has all else it needs.
TEST_F(MissingIds, ASetterWithItsArgumentsNamesTheLayerThatIsNotThere) {
    const Json ids = Json::array({kMissing});
    const std::string none = "no such node 987654";
    struct Case {
        const char* cmd;
        Json args;
    };
    for (const auto& [cmd, args] : std::to_array<Case>({
             {"node.set", {{"id", kMissing}, {"opacity", 0.5}}},
             {"node.reorder", {{"id", kMissing}, {"index", 0}}},
             {"fill.set", {{"ids", ids}, {"color", "#FF0000"}}},
             {"effect.set", {{"ids", ids}, {"index", 0}, {"effect", {{"type", "dropShadow"}}}}},
             {"transform.rotate", {{"ids", ids}, {"degrees", 10}}},
             {"text.set", {{"id", kMissing}, {"characters", "x"}}},
             {"page.setBackground", {{"id", kMissing}, {"color", "#FFFFFF"}}},
             {"page.rename", {{"id", kMissing}, {"name", "x"}}},
             {"proto.interaction.remove", {{"id", kMissing}, {"index", 0}}},
         }))
        EXPECT_EQ(refused(cmd, args), none) << cmd;
}

// A layer of another kind than the command works on.
TEST_F(MissingIds, ALayerOfTheWrongKindIsRefusedInASentence) {
    const std::string r = std::to_string(rect);
    struct Case {
        const char* cmd;
        Json args;
        std::string message;
    };
    for (const auto& [cmd, args, message] : std::to_array<Case>({
             {"page.setBackground", {{"id", rect}, {"color", "#00FF00"}}, r + " is not a page"},
             {"page.select", {{"id", rect}}, r + " is not a page"},
             {"page.move", {{"id", rect}, {"index", 0}}, r + " is not a page"},
             {"object.moveToPage", {{"ids", {rect}}, {"page", rect}}, r + " is not a page"},
             {"text.style", {{"id", rect}, {"fontSize", 20}}, r + " is not text"},
             {"component.goToMain", {{"id", rect}}, "not an instance"},
             {"instance.swap", {{"ids", {rect}}, {"component", rect}}, "`component` must be a component or component set"},
             {"edit.duplicate", {{"ids", {tab().page}}}, "pages are duplicated with page.duplicate"},
         }))
        EXPECT_EQ(refused(cmd, args), "invalid parameters for `" + std::string(cmd) + "`: " + message) << cmd;
}

}  // namespace
}  // namespace zelto
