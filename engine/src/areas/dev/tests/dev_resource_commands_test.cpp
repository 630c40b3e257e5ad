// Links for developers on layers through the four devResource commands.
#include <gtest/gtest.h>

#include "areas/components/tests/comp_fixture.hpp"
#include "zelto/engine/engine.hpp"

namespace zelto {
namespace {

using test::args_of;

// Links are added, edited, removed and listed on the fixture's card, its instances and a variant
// set, and the results are checked both in the replies and in the links stored on the node. The
// first test covers what a URL and a name may be, the second the limit per layer, the indexes and
// undo, the third which layers accept links and which links a layer inherits. Commands take their
// layer from `id`, or from the selection when it is missing. Error texts are compared in full,
// with the command's name in front.
struct DevResourceCommands : test::CompFixture {
    Json on(NodeId id, Json args = Json::object()) {
        args["id"] = static_cast<std::uint64_t>(id);
        return args;
    }
    std::string p(std::string_view cmd) { return fmt::format("invalid parameters for `{}`: ", cmd); }
    // Gives a reference into the current node, so a test that wants to compare with an earlier
    // state has to take a copy first.
    const std::vector<DevResource>& links(NodeId id) { return node(id).dev_resources(); }
};

TEST_F(DevResourceCommands, UrlAndNameRules) {
    struct Case {
        Json url;
        std::string outcome;  // the stored url or the error's message
    };
    // The prefix has 13 characters, so this is exactly 2048 long and one more "x" is refused. The
    // string after it has 13 + 2030 + 5 = 2048 characters, but its five accented letters take two
    // bytes each, which makes 2053 bytes.
    const std::string at_limit = "https://a.io/" + std::string(2048 - 13, 'x');
    // 2048 characters, but more bytes: the limit counts bytes.
    const std::string wide = "https://a.io/" + std::string(2030, 'x') + "\u00e9\u00e9\u00e9\u00e9\u00e9";
    const std::vector<Case> cases = {
        {"  HTTPS://Docs.Example.COM/Path  ", "HTTPS://Docs.Example.COM/Path"},
        {"https://a.io/x y", "a link has no spaces"},
        {"https://a.io/\tx", "a link has no spaces"},
        {"ftp://a.io", "a link starts with https:// or http://"},
        {"https:///path", "a link needs a site after https://"},
        {"https://?q", "a link needs a site after https://"},
        {"http://:8080/", "a link needs a site after https://"},
        {"https://user:pw@host.io/", "https://user:pw@host.io/"},
        {"https://user@", "a link needs a site after https://"},
        {at_limit, at_limit},
        {at_limit + "x", "a link is at most 2048 characters"},
        {wide, "a link is at most 2048 characters"},
        {42, "url: a string"},
    };
    for (const Case& c : cases) {
        // Executed directly rather than through run or fail, as a case may go either way. An
        // accepted URL is compared with what was stored and a refused one with the full message,
        // so a case that goes the wrong way can't match its outcome.
        auto r = e.execute("devResource.add", on(card, args_of({{"url", c.url}})));
        const std::string got = r ? links(card).back().url : cmd_error_fmt(r.error());
        EXPECT_EQ(got, r ? c.outcome : p("devResource.add") + c.outcome) << c.url.dump().substr(0, 60);
    }
    // A missing `url` and a null one count as the same mistake, unlike 42, which is reported as
    // having the wrong type.
    EXPECT_EQ(fail("devResource.add", on(card)), p("devResource.add") + "pass the link's `url`");
    EXPECT_EQ(fail("devResource.add", on(card, args_of({{"url", nullptr}}))), p("devResource.add") + "pass the link's `url`");

    struct Named {
        Json name;
        std::string url;
        std::string stored;
    };
    for (const auto& [name, url, stored] : std::vector<Named>{
             {"   ", "http://www.a.io", "a.io"},
             {nullptr, "https://www.example.com:8080/docs/", "example.com:8080/docs"},
             {std::string(250, 'n'), "https://a.io", std::string(200, 'n')},
             {"  Spec  ", "https://a.io", "Spec"},
         }) {
        // Without an index this removes the layer's links together. It fails on an empty list, so
        // the first pass depends on the URLs accepted above, and later passes on the link added by
        // the pass before.
        run("devResource.remove", on(card));
        run("devResource.add", on(card, args_of({{"url", url}, {"name", name}})));
        EXPECT_EQ(links(card).back().name, stored) << url;
    }
    EXPECT_EQ(fail("devResource.add", on(card, args_of({{"url", "https://a.io"}, {"name", 3}}))),
              p("devResource.add") + "name: a string");
}

TEST_F(DevResourceCommands, AddEditRemoveAndTheirLimits) {
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(run("devResource.add", on(card, args_of({{"url", fmt::format("https://a.io/{}", i)}}))),
                  (Json{{"id", card}, {"index", i}}));
    // A copy, since `auto` drops the reference; the refused 33rd link must leave the list equal to
    // it.
    const auto before = links(card);
    EXPECT_EQ(fail("devResource.add", on(card, args_of({{"url", "https://a.io/33"}}))),
              p("devResource.add") + "a layer has at most 32 dev resources");
    EXPECT_EQ(links(card), before);

    const std::string edit = p("devResource.edit");
    // A blank name counts as not given, so this edit has nothing to change.
    EXPECT_EQ(fail("devResource.edit", on(card, args_of({{"index", 1}, {"name", "  "}}))), edit + "pass `url` and/or `name`");
    // A fraction and a negative number are numbers, so they are called out of range; a missing
    // index is not a number, and 40 is a valid index that this layer doesn't reach.
    for (const Json& bad : {Json(1.5), Json(-1)})
        EXPECT_EQ(fail("devResource.edit", on(card, args_of({{"index", bad}, {"name", "x"}}))), edit + "`index` out of range");
    EXPECT_EQ(fail("devResource.edit", on(card, args_of({{"name", "x"}}))), edit + "`index` must be a number");
    EXPECT_EQ(fail("devResource.edit", on(card, args_of({{"index", 40}, {"name", "x"}}))),
              edit + "no dev resource 40 (the layer has 32 of its own)");
    EXPECT_EQ(run("devResource.edit", on(card, args_of({{"index", 1}, {"url", "https://b.io"}}))), (Json{{"id", card}, {"index", 1}}));
    EXPECT_EQ(links(card)[1].url, "https://b.io");
    // The name was derived from the first URL when the link was added and is not derived again.
    EXPECT_EQ(links(card)[1].name, "a.io/1") << "a new URL keeps the name";

    EXPECT_EQ(run("devResource.remove", on(card, args_of({{"index", 0}}))), (Json{{"removed", 1}}));
    EXPECT_EQ(links(card).front().url, "https://b.io") << "later links shift down";
    // A null index works like a missing one and takes the remaining 32 - 1 = 31 links.
    EXPECT_EQ(run("devResource.remove", on(card, args_of({{"index", nullptr}}))), (Json{{"removed", 31}}));
    const std::string remove = p("devResource.remove");
    EXPECT_EQ(fail("devResource.remove", on(card)), remove + "the layer has no dev resources of its own");
    EXPECT_EQ(fail("devResource.remove", on(card, args_of({{"index", 0}}))),
              remove + "no dev resource 0 (the layer has 0 of its own)");
    // Each success is one undo step under the command's title.
    EXPECT_EQ(tab().undo.back().label, "Remove dev resource");
    // One undo brings back the 31 links removed together, which also shows that the two refused
    // removals since then added no step of their own.
    run("edit.undo");
    EXPECT_EQ(links(card).size(), 31u);
}

TEST_F(DevResourceCommands, TargetsInheritanceAndListing) {
    const NodeId inst = instance(card, 300, 0);
    // The instance's copy of the card's background, used below as a layer inside an instance.
    const NodeId inner = copy_of(inst, bg);
    const std::string add = p("devResource.add");
    EXPECT_EQ(fail("devResource.add", on(page, args_of({{"url", "https://a.io"}}))), add + "pages can't have dev resources");
    EXPECT_EQ(fail("devResource.add", on(inner, args_of({{"url", "https://a.io"}}))),
              add + "this layer is inside an instance: add the link to the main component's layer");
    EXPECT_EQ(fail("devResource.add", on(424242, args_of({{"url", "https://a.io"}}))), add + "no such layer");
    // Clears the selection, so that a call without `id` has no layer to fall back on.
    select({});
    EXPECT_EQ(fail("devResource.add", args_of({{"url", "https://a.io"}})), add + "select a layer or pass `id`");
    EXPECT_EQ(run("devResource.list", on(page)), Json::array()) << "listing a page gives its own (empty) list";

    run("devResource.add", on(card, args_of({{"url", "https://main.io"}})));
    run("devResource.add", on(inst, args_of({{"url", "https://own.io"}})));
    // The instance's own link comes first, with its index; the one from the main component
    // follows, with the component's id in `from` and no index.
    EXPECT_EQ(run("devResource.list", on(inst)),
              json_parse(fmt::format(R"([{{"index":0,"name":"own.io","url":"https://own.io"}},
                                          {{"from":{},"name":"main.io","url":"https://main.io"}}])", card)));
    // Written straight into the node, as the command refuses layers inside an instance. The
    // listing still attributes the link to the main component's layer.
    edit(inner).dev_resources_mut() = {{"https://copied.io", "copied"}};
    EXPECT_EQ(run("devResource.list", on(inner)),
              json_parse(fmt::format(R"([{{"from":{},"name":"copied","url":"https://copied.io"}}])", bg)));

    const Json a = run("node.create", json_parse(R"({"type":"component","name":"Size=S","x":0,"y":300,"width":60,"height":20})"));
    const Json b = run("node.create", json_parse(R"({"type":"component","name":"Size=L","x":100,"y":300,"width":80,"height":30})"));
    const NodeId set = run("component.combineVariants", args_of({{"ids", Json::array({a["id"], b["id"]})}}))["id"];
    const NodeId variant = a["id"];
    // One link on each level, the variant, its set and an instance of the variant, to check the
    // order: own links first, then the variant's, then the set's.
    run("devResource.add", on(variant, args_of({{"url", "https://variant.io"}})));
    run("devResource.add", on(set, args_of({{"url", "https://set.io"}})));
    const NodeId vi = instance(variant, 0, 600);
    run("devResource.add", on(vi, args_of({{"url", "https://mine.io"}})));
    const Json list = run("devResource.list", on(vi));
    ASSERT_EQ(list.size(), 3u) << list.dump();
    EXPECT_EQ(list[0]["index"], 0);
    EXPECT_EQ(list[1]["from"], variant);
    EXPECT_EQ(list[2]["from"], set);
    // Comes last because the new engine has no document, so the ids above mean nothing to it.
    e = Engine{};
    EXPECT_EQ(fail("devResource.list", on(1)), "no open document");
}

}  // namespace
}  // namespace zelto
