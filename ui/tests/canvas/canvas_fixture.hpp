#pragma once
// Documents for the canvas and render worker tests, and a gate that holds a worker inside a render.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <stop_token>

#include "zelto/document/document.hpp"
#include "zelto/document/paint.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/new_document.hpp"

namespace zelto::test {

// A filled rectangle on the document's first page.
inline NodeId add_filled_rect(Document& d, double x, double y, double w, double h, Color fill) {
    auto id = doc_create_node(d, d.pages.front(), RectangleKind{}, "Box", x, y, w, h);
    if (!id) throw std::runtime_error(id.error().message());
    (*doc_node_mut(d, *id).value()).fills_mut() = {doc_solid_paint(fill)};
    return *id;
}

// A page with one red 200 × 100 rectangle at (0, 0).
inline std::shared_ptr<const Document> red_box_document(ColorProfile profile = ColorProfile::srgb,
                                                        Color fill = Color{1, 0, 0, 1}) {
    Document d = new_empty_document("Canvas");
    d.color_profile = profile;
    add_filled_rect(d, 0, 0, 200, 100, fill);
    return std::make_shared<const Document>(std::move(d));
}

// Counts events and lets a test wait for a number of them, with a generous limit so that a fault
// fails the test instead of hanging it.
class Signal {
public:
    void notify() {
        std::lock_guard lock(m_);
        ++count_;
        cv_.notify_all();
    }
    bool wait_for(int n) {
        std::unique_lock lock(m_);
        return cv_.wait_for(lock, std::chrono::seconds(20), [&] { return count_ >= n; });
    }
    int count() {
        std::lock_guard lock(m_);
        return count_;
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    int count_ = 0;
};

// Closed until opened: a render that passes it waits until the test opens it.
class Gate {
public:
    void open() {
        std::lock_guard lock(m_);
        open_ = true;
        cv_.notify_all();
    }
    void pass() {
        std::unique_lock lock(m_);
        cv_.wait_for(lock, std::chrono::seconds(20), [&] { return open_; });
    }
    // Waits until opened or until `stop` is asked for; true when it was opened.
    bool pass(const std::stop_token& stop) {
        std::stop_callback wake(stop, [this] {
            std::lock_guard lock(m_);
            cv_.notify_all();
        });
        std::unique_lock lock(m_);
        cv_.wait_for(lock, std::chrono::seconds(20), [&] { return open_ || stop.stop_requested(); });
        return open_;
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
};

}  // namespace zelto::test
