// Branches and imports through the headless runner, the way a script drives the program: a branch
// made, listed, edited, reviewed, updated, merged; another archived and opened again; an image, an
// SVG and a document imported.
#include <gtest/gtest.h>

#include "areas/files/tests/file_test_support.hpp"
#include "zelto/base/base64.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/format/native_file.hpp"
#include "zelto/testkit/image_bytes.hpp"
#include "zelto/testkit/process.hpp"
#include "zelto_test_paths.hpp"

namespace zelto {
namespace {

#ifdef ZELTO_RUN_PATH
std::string request(std::size_t id, std::string_view command, const Json& params) {
    Json line = Json::object();
    line["id"] = id;
    line["method"] = "engine.execute";
    line["params"] = Json{{"command", command}, {"params", params}};
    return line.dump() + "\n";
}

TEST(BranchScript, BranchesAreMadeReviewedMergedAndArchivedAndFilesImported) {
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30"><rect width="40" height="30"/></svg>)";
    Document other = new_empty_document("Other");
    (void)doc_create_node(other, other.pages.front(), FrameKind{}, "Card", 0, 0, 10, 10);
    // The rectangle's id in the runner's new file, as a fresh engine hands it out.
    Engine probe;
    (void)probe.execute("file.new", Json::object());
    const Json box = *probe.execute("node.create", json_parse(R"({"type":"rectangle","x":0,"y":0,"width":10,"height":10})"));
    const std::string native = base64_encode(*file_save_native(other, std::nullopt, {}, {}));
    // The runner starts with a document of its own: the new file is the second tab, each branch the
    // third while it is open.
    const std::vector<std::pair<std::string, Json>> steps = {
        {"file.new", Json{{"name", "Plan"}}},
        {"node.create", json_parse(R"({"type":"rectangle","x":0,"y":0,"width":10,"height":10})")},
        {"branch.create", Json{{"name", "Idea"}}},
        {"node.set", Json{{"id", box["id"]}, {"name", "Renamed"}}},
        {"branch.list", Json::object()},
        {"branch.review", Json::object()},
        {"branch.updateFromMain", Json::object()},
        {"branch.merge", Json::object()},
        {"branch.create", Json{{"name", "Spare"}}},
        {"branch.open", Json::object()},
        {"branch.archive", Json::object()},
        {"branch.list", Json::object()},
        {"doc.switch", Json{{"index", 1}}},
        {"file.import", Json{{"data", base64_encode(test::png_header(4, 4))}, {"name", "dot.png"}, {"x", 5}, {"y", 5}}},
        {"file.import", Json{{"data", base64_encode(std::vector<std::uint8_t>(svg.begin(), svg.end()))}, {"name", "logo.svg"}}},
        {"file.import", Json{{"data", native}, {"name", "other.zelto"}}},
    };
    std::string in;
    for (std::size_t i = 0; i < steps.size(); ++i) in += request(i + 1, steps[i].first, steps[i].second);
    test::ScratchFolder folder;
    const testkit::ProgramOutput run = testkit::run_with_input(ZELTO_RUN_PATH, folder.write("in.txt", in));
    EXPECT_EQ(run.status, 0);
    const auto lines = testkit::text_lines(run.out);
    ASSERT_EQ(lines.size(), steps.size()) << run.out;
    std::vector<Json> replies;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        replies.push_back(json_parse(lines[i]));
        EXPECT_EQ(replies[i]["ok"], true) << steps[i].first << ": " << lines[i];
    }
    auto result = [&](std::size_t i) { return replies.at(i)["result"]; };
    EXPECT_EQ(result(2)["index"], 2);
    EXPECT_EQ(result(4).size(), 1u);
    EXPECT_EQ(result(4)[0]["index"], 2);
    EXPECT_EQ(result(5)["branch"]["layers"].size(), 1u);
    EXPECT_EQ(result(5)["conflicts"], Json::array());
    EXPECT_EQ(result(6)["updated"], true);
    EXPECT_EQ(result(7)["merged"], true);
    EXPECT_EQ(result(7)["index"], 1);
    EXPECT_EQ(result(9)["index"], 2);
    const Json listed = result(11);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0]["state"], "merged");
    EXPECT_EQ(listed[1]["state"], "archived");
    EXPECT_FALSE(listed[1].contains("index"));
    EXPECT_EQ(result(13)["width"], 4);
    EXPECT_TRUE(result(14)["id"].is_number());
    EXPECT_EQ(result(15)["pages"].size(), 1u);
}
#endif

}  // namespace
}  // namespace zelto
