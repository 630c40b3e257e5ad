#pragma once
// An interface state with the comment commands, an 800 x 600 canvas at zoom 1 centred on
// page (400, 300) (page and screen points coincide), and helpers that write threads straight into the
// document.
#include <string>
#include <vector>

#include "fixtures/shell_fixture.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/state/comments.hpp"

namespace zelto::shell::test {

struct CommentFixture : ShellFixture {
    void SetUp() override {
        ShellFixture::SetUp();
        show_canvas_800x600(1);
    }
    // A thread at page (x, y) on the current page; `read_by` none: read by everyone.
    std::uint64_t thread(double x, double y, std::string author = "You", std::uint64_t created = 100,
                         std::optional<std::vector<std::string>> read_by = std::nullopt, bool resolved = false) {
        Comment c;
        auto& list = doc_mut(tab()).comments.mut();
        c.id = list.size() + 1;
        c.page = tab().page;
        c.x = x;
        c.y = y;
        c.message = Message{std::move(author), "Hello", created, 0, {}};
        c.read_by = std::move(read_by);
        c.resolved = resolved;
        list.push_back(c);
        return c.id;
    }
    CommentsUi& comments() { return *main_window_frame(ui).win.comments; }
};

}  // namespace zelto::shell::test
