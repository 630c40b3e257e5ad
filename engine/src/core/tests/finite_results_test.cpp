// Commands that compute a position, size, gap or transform from finite arguments refuse a result
// that is not finite, naming the argument, and leave the document and its history as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine_test_support.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/format/native_file.hpp"

namespace zelto {
namespace {

using test::add_node;
using test::add_rect;
using test::args_of;

// A node counts as finite only if its size and its whole matrix do; one infinity or NaN is enough
// to fail.
bool finite(const Node& n) {
    for (double v : n.transform.m)
        if (!std::isfinite(v)) return false;
    return std::isfinite(n.width) && std::isfinite(n.height);
}

// The largest double is about 1.8e308, so 1e308 is a valid value while twice that is infinity. The
// layers sit near this edge: wide has finite fields, but its right edge would be at 1e308 + 1e308,
// which overflows. The small layer r starts from ordinary numbers, so with it the overflow has to
// come from the command.
struct FiniteResults : test::EngineFixture {
    NodeId r = 0, far = 0, wide = 0, frame = 0, low = 0;
    void SetUp() override {
        Document d = new_empty_document("Doc");
        r = add_rect(d, 10, 10, 40, 20);
        far = add_rect(d, 1e308, 0, 10, 10);
        wide = add_rect(d, 1e308, 0, 1e308, 10);
        low = add_rect(d, -1e308, 0, 10, 10);
        frame = add_node(d, FrameKind{}, "Row", 0, 100, 300, 100);
        add_rect(d, 0, 0, 10, 10, frame);
        add_rect(d, 0, 0, 10, 10, frame);
        Node* f = doc_node_mut_opt(d, frame);
        // Gap and padding belong to auto layout, so the frame needs one before the node.set cases
        // can reach them. Its two children give the gap something to separate.
        f->layout_mut() = AutoLayout{};
        open(std::move(d));
    }
    // Builds the complete message, so the tests that compare with it pin its exact wording as well
    // as the command and argument it names.
    static std::string refused(std::string_view cmd, std::string_view key) {
        return fmt::format("invalid parameters for `{}`: `{}` is too large: the result is not a finite number", cmd, key);
    }
};

TEST_F(FiniteResults, EveryCommandRefusesAResultThatIsNotFiniteAndChangesNothing) {
    struct Case {
        const char* cmd;
        Json args;
        // Differs from cmd for vector.create, whose refusals are reported under node.create.
        const char* refused_cmd;  // the command named by the error
        const char* key;
    };
    // Each row overflows in its own way. Nudging far by 1e308 gives 2e308. Nudging r from x 10
    // would still fit, so there it is the big flag, which enlarges the step, that tips it over.
    // Points at -1e308 and 1e308 are finite but 2e308 apart. In the last row the points span only
    // 5e307, so the error has to name x and not points.
    const Case cases[] = {
        {"node.set", args_of({{"id", wide}, {"rotation", 180}}), "node.set", "rotation"},
        {"transform.nudge", args_of({{"ids", ids({r})}, {"dx", 1e308}, {"big", true}}), "transform.nudge", "dx"},
        {"transform.nudge", args_of({{"ids", ids({far})}, {"dx", 1e308}}), "transform.nudge", "dx"},
        {"transform.nudge", args_of({{"ids", ids({r})}, {"dy", -1e308}, {"big", true}}), "transform.nudge", "dy"},
        {"transform.nudgeSize", args_of({{"ids", ids({r})}, {"dw", 1e308}, {"big", true}}), "transform.nudgeSize", "dw"},
        {"node.set", args_of({{"id", frame}, {"gap", 1e308}}), "node.set", "gap"},
        {"node.set", args_of({{"id", frame}, {"itemSpacing", -1e308}}), "node.set", "itemSpacing"},
        {"node.set", args_of({{"id", frame}, {"padding", 1e308}}), "node.set", "padding"},
        {"edit.duplicate", args_of({{"ids", ids({far})}, {"dx", 1e308}}), "edit.duplicate", "dx"},
        {"vector.create", args_of({{"points", Json::array({Json::array({-1e308, 0}), Json::array({1e308, 0})})}}),
         "node.create", "points"},
        {"vector.create", args_of({{"path", "M-1e308 0L1e308 0"}}), "node.create", "path"},
        {"vector.create",
         args_of({{"points", Json::array({Json::array({1e308, 0}), Json::array({1.5e308, 5})})}, {"x", 1e308}}),
         "node.create", "x"},
    };
    for (const Case& c : cases) {
        // Taken again for each row, because all rows run on the same tab and none of them resets
        // it.
        const DocPtr before = tab().document;
        // The history is counted separately, to catch a command that leaves the document alone but
        // still records an undo step.
        const std::size_t steps = tab().undo.size();
        EXPECT_EQ(err(c.cmd, c.args), refused(c.refused_cmd, c.key)) << c.cmd << ' ' << c.args.dump();
        EXPECT_EQ(tab().document, before) << c.cmd << ' ' << c.args.dump();
        EXPECT_EQ(tab().undo.size(), steps) << c.cmd;
    }
}

// Point and handle edits whose own arguments are finite but whose result is not: the last step of each
// case is refused (by the handle commands themselves, else by the check every edit passes after the
// post-edit pass), and the file still saves.
TEST_F(FiniteResults, GeometryEditsWhoseResultIsNotFiniteAreRefusedAndTheFileStillSaves) {
    struct Step {
        const char* cmd;
        Json args;
    };
    struct Case {
        const char* name;
        std::vector<Step> before;  // accepted
        Step refused;
    };
    // The accepted steps bring the geometry close to the limit and the refused one crosses it. In
    // the first case vertex 0 goes to about 1e308 and vertex 1 to about -1e308: both coordinates
    // are finite, but the width between them is 2e308. The two repeated moves add 1e308 to 1e308,
    // and the last case needs a handle offset of -2e308 from its point.
    const std::vector<Case> cases = {
        {"points moved apart",
         {{"vector.edit.begin", args_of({{"id", r}})},
          {"vector.edit.moveVertices", args_of({{"vertices", Json::array({0})}, {"dx", 1e308}, {"dy", 0}})}},
         {"vector.edit.moveVertices", args_of({{"vertices", Json::array({1})}, {"dx", -1e308}, {"dy", 0}})}},
        {"points nudged twice",
         {{"vector.edit.begin", args_of({{"id", r}})},
          {"vector.edit.selectAll", Json::object()},
          {"vector.edit.nudge", args_of({{"dx", 1e308}, {"dy", 0}})}},
         {"vector.edit.nudge", args_of({{"dx", 1e308}, {"dy", 0}})}},
        {"a handle moved twice",
         {{"vector.edit.begin", args_of({{"id", r}})},
          {"vector.edit.select", args_of({{"handles", Json::array({Json::array({1, true})})}})},
          {"vector.edit.moveHandles", args_of({{"dx", 1e308}, {"dy", 0}})}},
         {"vector.edit.moveHandles", args_of({{"dx", 1e308}, {"dy", 0}})}},
        {"a handle placed far from a far point",
         {{"vector.edit.begin", args_of({{"id", r}})},
          {"vector.edit.moveVertices", args_of({{"vertices", Json::array({0})}, {"dx", 1e308}, {"dy", 0}})}},
         {"vector.edit.setHandle", args_of({{"segment", 0}, {"start", true}, {"x", -1e308}, {"y", 0}})}},
    };
    for (const Case& c : cases) {
        // Kept from before the accepted steps, as the point the end of the loop rewinds to; every
        // case edits the same rectangle r.
        const DocPtr start = tab().document;
        for (const Step& s : c.before) run(s.cmd, s.args);
        const DocPtr before = tab().document;
        const std::size_t steps = tab().undo.size();
        const std::string error = err(c.refused.cmd, c.refused.args);
        EXPECT_TRUE(error.starts_with(fmt::format("invalid parameters for `{}`: ", c.refused.cmd))) << c.name << ": " << error;
        // The refusals come from different checks with different wording, so only the shared
        // ending is compared, with or without a closing bracket.
        EXPECT_TRUE(error.ends_with("is not a finite number)") || error.ends_with("the result is not a finite number"))
            << c.name << ": " << error;
        EXPECT_EQ(tab().document, before) << c.name;
        EXPECT_EQ(tab().undo.size(), steps) << c.name;
        // The document still holds the accepted steps here, so this saves coordinates around
        // 1e308, not the original small rectangle.
        EXPECT_TRUE(file_save_native(*tab().document, std::nullopt, {}, {})) << c.name;
        // Vector editing is closed before the undo steps that take the document back to start, so
        // the next case can begin its own. The empty-history check ends that loop even if start is
        // never reached.
        if (tab().vector_edit) run("vector.edit.end");
        while (tab().document != start && !tab().undo.empty()) run("edit.undo");
    }
}

// The place asked for is finite, but the copied layer lies at -1e308, so moving it to x 1e308
// takes a shift of 2e308.
TEST_F(FiniteResults, PasteRefusesAPlaceThatIsNotFinite) {
    run("edit.copy", args_of({{"ids", ids({low})}}));
    const DocPtr before = tab().document;
    EXPECT_EQ(err("edit.paste", args_of({{"x", 1e308}, {"y", 0}})), refused("edit.paste", "x"));
    EXPECT_EQ(tab().document, before);
}

// Multiplying 1e308 by pi already overflows, and the sine or cosine of infinity is NaN. Taking off
// whole turns first keeps the angle small enough to convert.
TEST_F(FiniteResults, AHugeRotationIsReducedBeforeTheMatrixIsBuilt) {
    run("node.set", args_of({{"id", r}, {"rotation", 1e308}}));
    ASSERT_TRUE(finite(node(r)));
    const Json got = run("node.get", args_of({{"id", r}}));
    const Json& layer = got.is_array() ? got.at(0) : got;
    // The default Json() is null, so a missing x or y fails here just as a null one does.
    EXPECT_TRUE(layer.value("x", Json()).is_number() && layer.value("y", Json()).is_number()) << got.dump();

    // The reduced angle gives the same matrix as the angle itself.
    run("node.set", args_of({{"id", r}, {"rotation", 720 + 30}}));
    // Held by value, because the next command rewrites the same node's transform. 750 degrees is
    // two full turns plus 30, so both matrices should agree up to rounding, hence the tolerance.
    const Affine turned = node(r).transform;
    run("node.set", args_of({{"id", r}, {"rotation", 30}}));
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(node(r).transform.m[i], turned.m[i], 1e-9);

    // Copies of a layer after the large nudge and duplicate that still fit stay finite.
    run("transform.nudge", args_of({{"ids", ids({r})}, {"dx", 1e307}, {"big", true}}));
    // The offsets add up: the big nudge comes first, then another 1e307 for the copy. The sum
    // stays below 1.8e308 as long as big multiplies by no more than about 16.
    run("edit.duplicate", args_of({{"ids", ids({r})}, {"dx", 1e307}}));
    for (NodeId id : tab().selection) EXPECT_TRUE(finite(node(id)));
}

}  // namespace
}  // namespace zelto
