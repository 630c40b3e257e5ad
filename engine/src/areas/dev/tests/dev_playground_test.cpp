// component.playground: a component tried on a scratch copy, never touching the open document.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "areas/components/tests/comp_fixture.hpp"
#include "areas/dev/command_files.hpp"
#include "zelto/engine/dev_playground.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/testkit/temp_dir.hpp"

namespace zelto {
namespace {

using test::args_of;

// Each test runs the command through the fixture and checks the reply, then compares document,
// selection and undo list with what they were before. The fixture adds a text and a boolean
// property to the inherited card and combines two components of different sizes into a set, so
// that the chosen variant shows in the reply's width and height. Setup ends by clearing the undo
// list and the selection, which the tests rely on when they expect both to stay as they left them.
// One test also calls the function behind the command, to look at the layers of its scratch
// document.
struct Playground : test::CompFixture {
    NodeId set = 0, small = 0, large = 0;
    void SetUp() override {
        CompFixture::SetUp();
        run("component.addProperty", args_of({{"id", card}, {"name", "Title"}, {"type", "text"}, {"default", "OK"}}));
        run("component.addProperty", args_of({{"id", card}, {"name", "Shown"}, {"type", "boolean"}, {"default", true}}));
        small = run("node.create", json_parse(R"({"type":"component","name":"Size=Small","x":0,"y":300,"width":60,"height":20})"))["id"];
        large = run("node.create", json_parse(R"({"type":"component","name":"Size=Large","x":100,"y":300,"width":80,"height":30})"))["id"];
        set = run("component.combineVariants", args_of({{"ids", ids({small, large})}}))["id"];
        tab().undo.clear();
        select({});
    }
    // Takes the arguments by value and adds the target's id to that copy; with no arguments it
    // starts from an empty object.
    Json with(NodeId id, Json args = Json::object()) {
        args["id"] = static_cast<std::uint64_t>(id);
        return args;
    }
    // Keyed by name, so a comparison doesn't depend on the order in which the reply lists the
    // properties.
    std::map<std::string, Json> values(const Json& result) {
        std::map<std::string, Json> out;
        for (const Json& p : result["properties"]) out[p["name"].get<std::string>()] = p["value"];
        return out;
    }
    // Width and height of a PNG file, from its header.
    static std::pair<std::uint32_t, std::uint32_t> png_size(const std::string& path) {
        // The size follows the 8-byte signature and the 8 bytes of the first chunk's length and
        // type, so 24 bytes reach to the end of the height. If the file can't be opened the buffer
        // stays zero and the size reads as 0 by 0, which matches no expected size.
        std::ifstream f(path, std::ios::binary);
        std::vector<unsigned char> b(24);
        f.read(reinterpret_cast<char*>(b.data()), 24);
        // PNG stores numbers with the highest byte first: 00 00 06 40 is 6 * 256 + 64 = 1600. The
        // bytes are widened before the shift, because a byte of 128 or more shifted by 24 as an
        // int would reach the sign bit.
        const auto be = [&](std::size_t i) {
            return std::uint32_t{b[i]} << 24 | std::uint32_t{b[i + 1]} << 16 | std::uint32_t{b[i + 2]} << 8 | b[i + 3];
        };
        return {be(16), be(20)};
    }
    std::string p() { return "invalid parameters for `component.playground`: "; }
};

TEST_F(Playground, ValuesCodeAndSizeWithoutTouchingTheDocument) {
    const DocPtr before = tab().document;
    const Json plain = run("component.playground", with(card));
    EXPECT_EQ(values(plain), (std::map<std::string, Json>{{"Shown", true}, {"Title", "OK"}})) << "defaults as values";
    EXPECT_EQ(plain["component"], card);
    EXPECT_EQ(plain["language"], "react");
    EXPECT_EQ(plain["width"], 100);
    EXPECT_EQ(plain["height"], 50);
    EXPECT_FALSE(plain["code"].get<std::string>().empty());
    EXPECT_FALSE(plain.contains("path"));

    // From here the target is an instance whose Title differs from the component's default, so
    // "Go" in a reply can't have come from the defaults.
    const NodeId inst = instance(card, 300, 0);
    run("instance.setProperties", args_of({{"ids", ids({inst})}, {"properties", {{"Title", "Go"}}}}));
    tab().undo.clear();
    // The calls that pass no id take their target from this selection.
    select({inst});
    const DocPtr with_instance = tab().document;
    EXPECT_EQ(values(run("component.playground")), (std::map<std::string, Json>{{"Shown", true}, {"Title", "Go"}}))
        << "an instance's own values are reproduced";
    // A property passed in replaces that one value; Title, which isn't passed, keeps the
    // instance's "Go".
    EXPECT_EQ(values(run("component.playground", args_of({{"properties", {{"Shown", false}}}}))),
              (std::map<std::string, Json>{{"Shown", false}, {"Title", "Go"}}));

    // The value Large picks the variant named "Size=Large", hence its id and its 80 by 30. The
    // language is matched without regard to case and reported in lower case.
    const Json variant = run("component.playground", with(set, args_of({{"properties", {{"Size", "Large"}}}, {"language", "Leptos"}})));
    EXPECT_EQ(variant["component"], large);
    EXPECT_EQ(variant["width"], 80);
    EXPECT_EQ(variant["height"], 30);
    EXPECT_EQ(variant["language"], "leptos");
    EXPECT_EQ(run("component.playground", with(set))["component"], small) << "a set stands for its default variant";

    // Nothing of the open document changed: the same document value, selection and history.
    EXPECT_EQ(tab().document, with_instance);
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{inst}));
    EXPECT_TRUE(tab().undo.empty());
    // Placing the instance did give a different document value, so the equality checked above can
    // tell an edit from none.
    EXPECT_NE(before, with_instance);
    // The command leaves the document alone but can write a picture to `path`, so it is declared
    // as touching files though not as mutating.
    EXPECT_FALSE(engine_command_lookup("component.playground")->mutates);
    EXPECT_TRUE(engine_command_touches_files("component.playground"));
}

// An instance placed in a screen, its text typed over and its background hidden, is tried as it stands:
// its own text and layers, not the component's, at the width the screen stretched it to.
TEST_F(Playground, AnInstanceIsTriedWithItsOwnTextsAndLayers) {
    const NodeId screen = run("node.create", json_parse(R"({"type":"frame","name":"Home","x":400,"y":0,"width":300,"height":200})"))["id"];
    const NodeId inst = instance(card, 10, 10, screen);
    // The edits go to the instance's own copies of the component's layers, found with copy_of, so
    // the component keeps its text and its visible background.
    run("text.set", args_of({{"id", copy_of(inst, label)}, {"characters", "Savings"}}));
    // The qualified name is needed because this fixture's `set` field hides the inherited function
    // of the same name.
    CompFixture::set(copy_of(inst, bg), R"({"visible":false})");
    CompFixture::set(inst, R"({"width":240})");
    tab().undo.clear();
    select({inst});
    const DocPtr before = tab().document;
    // The second run overrides a property, which must not bring back the component's text or
    // width. Shown is expected to be true for the empty arguments and false for the override.
    for (const Json& args : {Json::object(), args_of({{"properties", {{"Shown", false}}}})}) {
        const Json r = run("component.playground", args);
        const std::string code = r["code"].get<std::string>();
        EXPECT_NE(code.find(" label=\"Savings\" />"), std::string::npos) << args.dump() << "\n" << code;
        EXPECT_EQ(r["width"], 240) << args.dump();
        EXPECT_EQ(values(r)["Shown"], !args.contains("properties")) << args.dump();
    }
    // The preview's instance has the layers the placed one shows.
    const auto tried = dev_component_playground(doc(), inst, std::nullopt);
    ASSERT_TRUE(tried);
    const Document& scratch = *tried->document;
    const Node& copy = *doc_node(scratch, tried->instance);
    // An assertion that stops the test, since the next lines index both children: the background
    // first, then the label.
    ASSERT_EQ(copy.children.size(), 2u);
    EXPECT_FALSE(doc_node(scratch, copy.children[0])->visible) << "the hidden background";
    EXPECT_EQ(doc_node(scratch, copy.children[1])->as<TextData>()->characters, "Savings");
    EXPECT_EQ(copy.width, 240);
    EXPECT_EQ(tab().document, before);
    EXPECT_TRUE(tab().undo.empty());
    // A component's playground still starts from its defaults.
    EXPECT_NE(run("component.playground", with(card))["code"].get<std::string>().find("Hello world"), std::string::npos);
}

TEST_F(Playground, ErrorsLeaveEverythingAsItWas) {
    const NodeId inst = instance(card, 300, 0);
    tab().undo.clear();
    // With a valid instance selected, the cases without an id get past the choice of target and
    // fail on the argument they are meant to test.
    select({inst});
    const DocPtr before = tab().document;
    struct Case {
        Json args;
        std::string error;
    };
    // A layer of the wrong kind and an id that doesn't exist get the same message.
    const std::vector<Case> cases = {
        {with(label), p() + "select an instance, a component or a component set"},
        {with(424242), p() + "select an instance, a component or a component set"},
        {args_of({{"properties", 3}}), p() + "properties: {name: value}"},
        {args_of({{"language", "cobol"}}), p() + "language: css|html|react|swiftui|compose"},
        {args_of({{"properties", {{"Nope", 1}}}}), p() + "invalid parameters for `instance.setProperties`: "},
        {args_of({{"path", "/no/such/folder/x.png"}}), "/no/such/folder/x.png: No such file or directory"},
    };
    for (const Case& c : cases) {
        const std::string got = fail("component.playground", c.args);
        // Compared as a prefix, because the message for an unknown property goes on with the text
        // of the inner instance.setProperties error.
        EXPECT_EQ(got.substr(0, c.error.size()), c.error) << c.args.dump();
        EXPECT_EQ(tab().document, before) << c.args.dump();
        EXPECT_EQ(tab().selection, (std::vector<NodeId>{inst}));
        EXPECT_TRUE(tab().undo.empty());
    }
    // With neither an id nor a selection the message is the same as for an unsuitable target.
    select({});
    EXPECT_EQ(fail("component.playground"), p() + "select an instance, a component or a component set");
}

TEST_F(Playground, PreviewScaleIsClamped) {
    const std::filesystem::path dir = std::filesystem::path(zelto::test::scratch_dir()) / "playground_png";
    // The folder has to exist first: a path in a missing folder is an error, as the test above
    // expects.
    std::filesystem::create_directories(dir);
    struct Case {
        Json scale;
        std::pair<std::uint32_t, std::uint32_t> size;
    };
    // The card is 100 by 50. A null scale gives 200 by 100, so the default is 2; 100 is held to
    // 16, giving 1600 by 800; 0 still yields one pixel each way; and the string "3" is read as a
    // number. The cases write to the same path, so each run must replace the picture before it.
    for (const auto& [scale, size] : std::vector<Case>{{nullptr, {200, 100}}, {100, {1600, 800}}, {0, {1, 1}}, {"3", {300, 150}}}) {
        const std::string path = (dir / "card.png").string();
        const Json r = run("component.playground", with(card, args_of({{"path", path}, {"scale", scale}})));
        EXPECT_EQ(r["path"], path);
        EXPECT_EQ(png_size(path), size) << scale.dump();
    }
    // A picture past the raster export's size is refused before any pixel is allocated.
    run("node.set", args_of({{"ids", ids({card})}, {"props", {{"width", 5000}}}}));
    const std::string path = (dir / "big.png").string();
    // At scale 16 a component 5000 wide would need 5000 * 16 = 80000 pixels across. The scale
    // itself is within its limit, so it is the resulting size that gets refused.
    EXPECT_EQ(fail("component.playground", with(card, args_of({{"path", path}, {"scale", 16}}))),
              "render failed (empty or too large)");
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace zelto
