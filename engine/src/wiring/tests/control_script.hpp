#pragma once
// A control-channel script run in process: every line and its reply are kept, so the same lines can
// be given to the runner afterwards, which must answer them the same way.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/engine/control_requests.hpp"
#include "zelto/engine/doc_compare.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/testkit/process.hpp"
#include "zelto_test_paths.hpp"

namespace zelto::test {

class ControlScript {
public:
    explicit ControlScript(Engine& e) : e_(e) {}

    // An engine command through `engine.execute`.
    Json execute(std::string_view command, std::string_view params) {
        return send(fmt::format(R"({{"id":{},"method":"engine.execute","params":{{"command":"{}","params":{}}}}})",
                                ++id_, command, params));
    }
    // A control request of its own.
    Json request(std::string_view method, std::string_view params) {
        return send(fmt::format(R"({{"id":{},"method":"{}","params":{}}})", ++id_, method, params));
    }

    // Undo gives back the document from before the step, redo the one after it.
    void expect_undo_redo(const DocPtr& before, const DocPtr& after, std::string_view step) {
        execute("edit.undo", "{}");
        EXPECT_TRUE(engine_document_eq(*before, *e_.active_tab()->document)) << step;
        execute("edit.redo", "{}");
        EXPECT_TRUE(engine_document_eq(*after, *e_.active_tab()->document)) << step;
    }

    // The runner, given the same lines through a pipe, answers them with the same replies.
    void expect_runner_agrees([[maybe_unused]] std::string_view name) const {
#ifdef ZELTO_RUN_PATH
        const std::string in = ::testing::TempDir() + std::string(name) + "_script_in.txt";
        {
            std::ofstream f(in, std::ios::binary);
            for (const std::string& l : lines_) f << l << "\n";
        }
        const testkit::ProgramOutput run = testkit::run_with_input(ZELTO_RUN_PATH, in);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(testkit::text_lines(run.out), replies_);
#endif
    }

    const std::vector<std::string>& lines() const { return lines_; }
    const std::vector<std::string>& replies() const { return replies_; }
    int last_id() const { return id_; }

private:
    Json send(std::string line) {
        lines_.push_back(std::move(line));
        replies_.push_back(control_handle_line(e_, lines_.back(), std::nullopt).reply.value_or(""));
        return json_parse(replies_.back());
    }

    Engine& e_;
    std::vector<std::string> lines_, replies_;
    int id_ = 0;
};

}  // namespace zelto::test
