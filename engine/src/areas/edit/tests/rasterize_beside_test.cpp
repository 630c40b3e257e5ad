// A rasterize of more than a frame's work draws its images ahead, on a thread of the caller's, from the
// document as it stood; its run then places them as one undo step, or refuses with a sentence when a
// layer was deleted or edited meanwhile, or the tab it was drawn in is no longer the one it runs on.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine_test_support.hpp"
#include "zelto/engine/current_tab.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/file_read_ahead.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/tabs.hpp"

namespace zelto {
namespace {

using test::args_of;

// Work handed to a thread that waits at a gate until the test lets it go.
struct HeldWork {
    std::mutex m;
    std::condition_variable cv;
    bool go = false;
    FileReadAheadPtr done;  // under m
    std::jthread thread;

    explicit HeldWork(std::function<FileReadAheadPtr(std::stop_token)> work) {
        thread = std::jthread([this, work = std::move(work)](std::stop_token stop) {
            {
                std::unique_lock lock(m);
                cv.wait(lock, [&] { return go; });
            }
            FileReadAheadPtr read = work(stop);
            std::lock_guard lock(m);
            done = std::move(read);
            cv.notify_all();
        });
    }
    FileReadAheadPtr let_go_and_wait() {
        std::unique_lock lock(m);
        go = true;
        cv.notify_all();
        cv.wait(lock, [&] { return done != nullptr; });
        return done;
    }
};

struct RasterizeBeside : test::PageFixture {
    NodeId frame = 0, inside = 0;
    Json args;
    void SetUp() override {
        PageFixture::SetUp();
        frame = run("frame.create", args_of({{"x", 0}, {"y", 0}, {"width", 600}, {"height", 400}}))["id"].get<NodeId>();
        inside = rect(20, 20, 100, 100, frame);
        args = args_of({{"ids", ids({frame})}, {"scale", 2}});
    }
    // Draws ahead on a thread while `meanwhile` runs on the engine, then runs the command with the drawing in hand.
    std::string drawn_then_run(const std::function<void()>& meanwhile) {
        auto work = file_read_ahead_work(e, "object.rasterize", args, engine_current_tab(e));
        if (!work) return "not drawn ahead";
        HeldWork held(std::move(work));
        meanwhile();
        FileReadAheadScope scope(e, held.let_go_and_wait());
        return outcome("object.rasterize", args);
    }
};

TEST_F(RasterizeBeside, ALargeOneDrawsAheadWhileTheEngineAnswersAndLandsAsOneUndoStep) {
    // 1200 × 800 pixels is more than a frame's work; 10 × 10 at 2 is not, and runs at once.
    EXPECT_TRUE(file_reads_ahead(e, "object.rasterize", args, &tab()));
    const NodeId small = rect(700, 0, 10, 10);
    EXPECT_FALSE(file_reads_ahead(e, "object.rasterize", args_of({{"ids", ids({small})}}), &tab()));
    EXPECT_FALSE(file_reads_ahead(e, "object.rasterize", args_of({{"ids", ids({frame})}, {"scale", "Banana"}}), &tab()));
    const DocPtr before = tab().document;
    std::size_t steps = 0;
    NodeId other = 0;
    const std::string got = drawn_then_run([&] {
        // The engine answers while the drawing waits: another layer made, selected, moved.
        other = run("frame.create", args_of({{"x", 900}, {"y", 0}, {"width", 50}, {"height", 50}}))["id"].get<NodeId>();
        run("transform.move", args_of({{"ids", ids({other})}, {"dx", 5}, {"dy", 0}}));
        run("select.set", args_of({{"ids", ids({other})}}));
        steps = tab().undo.size();
    });
    ASSERT_NE(got.find("\"ids\""), std::string::npos) << got;
    EXPECT_EQ(tab().undo.size(), steps + 1);
    // The frame was replaced by its image, whatever was selected meanwhile; the layer made meanwhile stays.
    EXPECT_EQ(doc_node(doc(), frame), nullptr);
    ASSERT_EQ(tab().selection.size(), 1u);
    const Node& img = node(tab().selection[0]);
    EXPECT_EQ(img.width, 600);
    const auto& paint = std::get<ImagePaint>(img.fills().at(0).kind);
    EXPECT_EQ(doc().image_index->at(paint.image).width, 1200u);
    EXPECT_NE(doc_node(doc(), other), nullptr);
    // One undo brings the frame back, with the layer made meanwhile still there.
    run("edit.undo");
    EXPECT_NE(doc_node(doc(), frame), nullptr);
    EXPECT_EQ(doc_node(doc(), frame), doc_node(*before, frame));
    EXPECT_NE(doc_node(doc(), other), nullptr);
}

TEST_F(RasterizeBeside, ALayerDeletedOrEditedMeanwhileOrAnotherTabIsRefusedAndNothingChanges) {
    struct Case {
        const char* what;
        std::function<void()> meanwhile;
        std::string refusal;  // after "command `object.rasterize` is not available right now: "
    };
    const std::string deleted = fmt::format("layer {} was deleted while it was being rasterized: nothing was changed", frame);
    const std::string changed =
        fmt::format("layer {} changed while it was being rasterized: nothing was changed (rasterize it again)", frame);
    for (const Case& c : std::vector<Case>{
             {"deleted", [&] { run("edit.delete", args_of({{"ids", ids({frame})}})); }, deleted},
             {"a layer inside moved", [&] { run("transform.move", args_of({{"ids", ids({inside})}, {"dx", 7}, {"dy", 0}})); },
              changed},
             {"renamed", [&] { run("object.rename", args_of({{"ids", ids({frame})}, {"name", "Card"}})); }, changed},
             {"another tab", [&] { run("file.new"); }, "the layers were drawn in another document's tab: nothing was changed"},
         }) {
        std::size_t steps = 0;
        DocPtr meanwhile;
        const std::string got = drawn_then_run([&] {
            c.meanwhile();
            meanwhile = engine_current_tab(e)->document;
            steps = engine_current_tab(e)->undo.size();
        });
        EXPECT_EQ(got, "command `object.rasterize` is not available right now: " + c.refusal) << c.what;
        EXPECT_EQ(engine_current_tab(e)->document, meanwhile) << c.what;
        EXPECT_EQ(engine_current_tab(e)->undo.size(), steps) << c.what;
        // Back as it was for the next case.
        if (engine_tab_count(e) > 1) run("file.close", args_of({{"force", true}}));
        while (tab().undo.size() > 1) run("edit.undo");
    }
}

}  // namespace
}  // namespace zelto
