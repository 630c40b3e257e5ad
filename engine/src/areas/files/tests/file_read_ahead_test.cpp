// A file read ahead on another thread and installed by the command's run: what was read is what opens or
// is imported, a read is taken only by the command and path it was made for, and none outlives its scope.
#include <gtest/gtest.h>

#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "file_test_support.hpp"
#include "zelto/document/node.hpp"
#include "zelto/document/tree_query.hpp"
#include "areas/files/file_read_ahead.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/file_read_ahead.hpp"

namespace zelto::test {
namespace {

constexpr std::string_view kSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="80" height="40"><rect width="80" height="40"/></svg>)";

FileReadAheadPtr read_on_a_thread(std::string_view command, const Json& args) {
    FileReadAheadPtr read;
    std::thread([&] { read = file_read_ahead(command, args); }).join();
    return read;
}

TEST_F(FileFixture, AReadAheadIsWhatTheRunInstalls) {
    const std::string path = folder.write("square.svg", kSquare);
    const Json open = args_of({{"path", path}});
    FileReadAheadPtr read = read_on_a_thread("file.open", open);
    ASSERT_NE(read, nullptr);
    // The file changes after the read: the run opens what was read, not the file as it is now.
    (void)folder.write("square.svg", "no longer an SVG");
    {
        FileReadAheadScope scope(e, read);
        const Json r = run("file.open", open);
        EXPECT_TRUE(r.contains("index")) << r.dump();
    }
    EXPECT_EQ(doc().name, "square");
    // A file a tab has open is only shown again by an open: it is never read ahead.
    const std::string saved = p("square.zelto");
    run("file.saveAs", args_of({{"path", saved}}));
    EXPECT_FALSE(file_reads_ahead(e, "file.open", args_of({{"path", saved}})));
    EXPECT_TRUE(file_reads_ahead(e, "file.import", args_of({{"path", saved}})));

    // An import's read, taken by the import alone; the open that runs first reads the file itself.
    const std::string other = folder.write("other.svg", kSquare);
    const Json import = args_of({{"path", other}});
    read = read_on_a_thread("file.import", import);
    (void)folder.write("other.svg", "no longer an SVG");
    FileReadAheadScope scope(e, read);
    EXPECT_FALSE(e.execute("file.open", import)) << "the open took the import's read";
    const std::size_t layers = doc_node(doc(), tab().page)->children.size();
    EXPECT_TRUE(run("file.import", import).contains("id"));
    EXPECT_EQ(doc_node(doc(), tab().page)->children.size(), layers + 1);
}

// An SVG import is read into a document of its own beside the loop: the run only moves its frame onto the
// page, at the place asked, with the images its layers use and the warnings of the read; a refused read
// is the run's error, the same as a run that reads the file itself.
TEST_F(FileFixture, AnSvgImportReadAheadIsParsedAndTheRunOnlyInstallsIt) {
    folder.write("picture.png", kRedPng2x3);
    const std::string path = folder.write(
        "badge.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="90" height="60"><rect width="40" height="60"/>)"
                     R"(<image x="50" width="30" height="20" href="picture.png"/><image href="../picture.png"/></svg>)");
    run("file.new");
    const Json import = args_of({{"path", path}, {"x", 200}, {"y", -30}});
    FileReadAheadPtr read = read_on_a_thread("file.import", import);
    ASSERT_NE(read, nullptr);
    ASSERT_TRUE(read->svg && *read->svg) << "the SVG was not parsed ahead";
    EXPECT_FALSE(read->bytes) << "the run would parse the bytes again";
    const std::vector<std::string> warnings = (*read->svg)->warnings;
    EXPECT_FALSE(warnings.empty()) << "the link out of the folder was not named";
    const std::size_t read_children = doc_node((*read->svg)->document, (*read->svg)->frame)->children.size();
    // Gone or changed after the read: the run installs what was read.
    (void)folder.write("badge.svg", "no longer an SVG");
    (void)folder.write("picture.png", "no longer an image");
    const std::size_t layers = doc_node(doc(), tab().page)->children.size();
    Json r;
    {
        FileReadAheadScope scope(e, read);
        r = run("file.import", import);
    }
    ASSERT_TRUE(r.contains("id")) << r.dump();
    EXPECT_EQ(r["warnings"], Json(warnings)) << r.dump();
    const NodeId id = r["id"].get<NodeId>();
    const Node* page = doc_node(doc(), tab().page);
    ASSERT_EQ(page->children.size(), layers + 1);
    EXPECT_EQ(page->children.back(), id);
    const Node* frame = doc_node(doc(), id);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->name, "badge");
    EXPECT_EQ(frame->width, 90);
    EXPECT_EQ(frame->transform, Affine::translate(200, -30));
    EXPECT_EQ(tab().selection, std::vector<NodeId>{id});
    ASSERT_EQ(frame->children.size(), read_children);
    ASSERT_GE(read_children, 2u);
    for (NodeId child : frame->children) {
        const Node* c = doc_node(doc(), child);
        ASSERT_NE(c, nullptr) << "a layer of the frame is missing";
        EXPECT_EQ(c->parent, id);
    }
    const Node* image = doc_node(doc(), frame->children[1]);
    ASSERT_FALSE(image->fills().empty());
    const auto* paint = std::get_if<ImagePaint>(&image->fills()[0].kind);
    ASSERT_NE(paint, nullptr);
    EXPECT_TRUE(doc().image_index->contains(paint->image)) << "the image the layer paints was left behind";
    // One undo takes the whole import back.
    run("edit.undo");
    EXPECT_EQ(doc_node(doc(), tab().page)->children.size(), layers);

    // A read that failed: the run's error is the one reading the file then would give.
    const Json bad = args_of({{"path", folder.write("bad.svg", "<svg")}});
    const CmdResult itself = e.execute("file.import", bad);
    ASSERT_FALSE(itself);
    FileReadAheadPtr failed = read_on_a_thread("file.import", bad);
    ASSERT_TRUE(failed && failed->svg && !*failed->svg);
    (void)folder.write("bad.svg", kSquare);
    FileReadAheadScope scope(e, failed);
    const CmdResult refused = e.execute("file.import", bad);
    ASSERT_FALSE(refused) << "the run read the file itself";
    EXPECT_EQ(cmd_error_fmt(refused.error()), cmd_error_fmt(itself.error()));
    EXPECT_EQ(doc_node(doc(), tab().page)->children.size(), layers);
}

// A recent file chosen by its path opens as `file.open` does: the open inside the command takes the read.
TEST_F(FileFixture, ARecentFileChosenByItsPathIsReadAhead) {
    const std::string recent = folder.write("recent.svg", kSquare);
    const Json chosen = args_of({{"path", recent}});
    FileReadAheadPtr read = read_on_a_thread("file.openRecent", chosen);
    ASSERT_NE(read, nullptr);
    (void)folder.write("recent.svg", "no longer an SVG");
    FileReadAheadScope scope(e, read);
    const Json r = run("file.openRecent", chosen);
    ASSERT_TRUE(r.contains("index")) << r.dump();
    EXPECT_EQ(doc(r["index"].get<std::size_t>()).name, "recent");
}

// A read no longer wanted (its window closed, the program quitting) ends failed, whatever the file's kind;
// unasked, the same read goes through.
TEST_F(FileFixture, AReadAskedToStopEndsFailed) {
    const std::string svg = folder.write("stopped.svg", kSquare);
    const std::string native = p("stopped.zelto");
    run("file.open", args_of({{"path", svg}}));
    run("file.saveAs", args_of({{"path", native}}));
    std::stop_source stop;
    stop.request_stop();
    // The read's error; empty for a read that went through, none for a read that parsed nothing.
    const auto error_of = [](const FileReadAheadPtr& read) -> std::optional<std::string> {
        if (read && read->opened) return *read->opened ? std::string() : cmd_error_fmt(read->opened->error());
        if (read && read->svg) return *read->svg ? std::string() : cmd_error_fmt(read->svg->error());
        return std::nullopt;
    };
    for (const auto& [command, path] : std::vector<std::pair<std::string, std::string>>{
             {"file.open", svg}, {"file.open", native}, {"file.import", native}, {"file.import", svg},
             {"file.openRecent", svg}}) {
        EXPECT_EQ(error_of(file_read_ahead(command, args_of({{"path", path}}), stop.get_token())), kFileReadStopped)
            << command << " " << path;
        EXPECT_EQ(error_of(file_read_ahead(command, args_of({{"path", path}}), std::stop_source().get_token())), "")
            << command << " " << path << ": not read whole";
    }
}

TEST_F(FileFixture, AReadAheadIsForFileCommandsWithAPathAndNoneOutlivesItsScope) {
    for (const auto& [command, args, reads] : std::vector<std::tuple<std::string, Json, bool>>{
             {"file.open", args_of({{"path", "a.svg"}}), true},
             {"file.import", args_of({{"path", "a.svg"}}), true},
             {"file.import", args_of({{"data", "AAAA"}}), false},
             {"file.open", Json::object(), false},
             {"file.save", args_of({{"path", "a.svg"}}), false},
             {"file.openRecent", args_of({{"path", "a.svg"}}), true},
             {"file.openRecent", args_of({{"index", 0}}), false},
             {"file.openRecent", args_of({{"path", "a.svg"}, {"remove", "b.svg"}}), false},
         })
        EXPECT_EQ(file_reads_ahead(e, command, args), reads) << command << " " << args.dump();
    const std::string path = folder.write("kept.svg", kSquare);
    const Json open = args_of({{"path", path}});
    {
        // A scope whose read no run took drops it.
        FileReadAheadScope scope(e, read_on_a_thread("file.open", open));
    }
    (void)folder.write("kept.svg", "no longer an SVG");
    EXPECT_FALSE(e.execute("file.open", open)) << "a read outlived its scope";
    // A failed read fails the run as reading it then would.
    FileReadAheadScope scope(e, read_on_a_thread("file.open", args_of({{"path", p("none.svg")}})));
    const CmdResult missing = e.execute("file.open", args_of({{"path", p("none.svg")}}));
    ASSERT_FALSE(missing);
    EXPECT_NE(cmd_error_fmt(missing.error()).find("none.svg"), std::string::npos);
}

}  // namespace
}  // namespace zelto::test
