// SVG files written by the headless runner through file.export and file.exportSvg.
#include <gtest/gtest.h>

#include <string>

#include "file_test_support.hpp"
#include "zelto/base/file_io.hpp"
#include "zelto/testkit/process.hpp"

namespace zelto {
namespace {

#ifdef ZELTO_RUN_PATH
// Wraps a command as one `engine.execute` request. `dump()` without an indent puts it on a single
// line, which the runner needs because a newline ends a request.
std::string request(int id, std::string_view command, const Json& params) {
    Json line = Json::object();
    line["id"] = id;
    line["method"] = "engine.execute";
    line["params"] = Json{{"command", command}, {"params", params}};
    return line.dump();
}

TEST(SvgExportScript, BothCommandsWriteTheSameDocument) {
    test::ScratchFolder folder;
    // The runner's whole input is written before it replies, so the rectangle's id must be known
    // beforehand. This engine takes the same two steps in process, and the test relies on the
    // runner giving the same id.
    Engine probe;
    (void)probe.execute("file.new", Json::object());
    const Json made = *probe.execute("node.create", Json::parse(R"({"type":"rectangle","x":5,"y":6,"width":70,"height":80})"));
    const NodeId id = made["id"].get<NodeId>();
    const std::string in = folder.write(
        "in.txt",
        request(1, "file.new", Json{{"name", "Plan"}}) + "\n" +
            request(2, "node.create", Json::parse(R"({"type":"rectangle","x":5,"y":6,"width":70,"height":80})")) + "\n" +
            request(3, "file.export", Json{{"ids", Json::array({id})}, {"format", "svg"}, {"path", folder.path("a.svg")}}) +
            "\n" + request(4, "file.exportSvg", Json{{"ids", Json::array({id})}, {"path", folder.path("b.svg")}}) + "\n");
    const testkit::ProgramOutput run = testkit::run_with_input(ZELTO_RUN_PATH, in);
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> lines = testkit::text_lines(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;
    // Replies keep the order of their requests: 2 and 3 belong to the two exports.
    for (std::size_t i = 2; i < 4; ++i) EXPECT_EQ(Json::parse(lines[i])["ok"], true) << lines[i];
    const auto a = file_read(folder.path("a.svg"));
    const auto b = file_read(folder.path("b.svg"));
    ASSERT_TRUE(a && b);
    const std::string text(a->begin(), a->end());
    EXPECT_EQ(text, std::string(b->begin(), b->end()));
    // The rectangle stands at 5, 6 on the page, but the file starts at its corner: the view box
    // begins at 0 0 and the matrix moves nothing.
    EXPECT_TRUE(text.starts_with("<svg width=\"70\" height=\"80\" viewBox=\"0 0 70 80\" fill=\"none\" "
                                 "xmlns=\"http://www.w3.org/2000/svg\"><g><path transform=\"matrix(1 0 0 1 0 0)\" "
                                 "d=\"M0 0L70 0L70 80L0 80Z\" "))
        << text;
    EXPECT_TRUE(text.ends_with("</g></svg>\n")) << text;
}
#endif

}  // namespace
}  // namespace zelto
