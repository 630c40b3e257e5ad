/*
 * Registers for a fixed set of accessibility events and keeps each one as a plain record until a
 * test takes it. on_event appends to heard_ as the reader's main context runs, which wait_until
 * and arrived() see to. The taking methods move records out, so a record is returned once. The
 * free functions at the end search or print such a batch.
 */
#include "a11y_listener.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <iterator>
#include <utility>

#include <gtest/gtest.h>

#include "a11y_reader.hpp"

namespace zelto::gui_test {
namespace {

// The constructor and destructor both walk this list, so they stay in step. An entry can stop
// short of the detail: "object:children-changed" also brings the ":add" events that on_event looks
// for.
constexpr std::array<const char*, 9> kTypes{"object:state-changed:focused",
                                            "focus:",
                                            "object:children-changed",
                                            "object:text-changed",
                                            "object:property-change:accessible-name",
                                            "object:property-change:accessible-description",
                                            "object:announcement",
                                            "object:active-descendant-changed",
                                            "window:activate"};

}  // namespace

Listener::Listener() {
    listener_ = atspi_event_listener_new(&Listener::on_event, this, nullptr);
    for (const char* type : kTypes) EXPECT_TRUE(atspi_event_listener_register(listener_, type, nullptr)) << type;
}

// The types are deregistered before the listener is released, since on_event writes through the
// pointer to this object.
Listener::~Listener() {
    for (const char* type : kTypes) (void)atspi_event_listener_deregister(listener_, type, nullptr);
    g_object_unref(listener_);
}

// Records already waiting are tested first, so an earlier event can end the wait at once. After
// ten seconds the batch comes back without a match, so the caller has to check it.
std::vector<Heard> Listener::until(const std::function<bool(const Heard&)>& want) {
    (void)wait_until([&] { return std::ranges::any_of(heard_, want); }, std::chrono::seconds(10));
    return std::exchange(heard_, {});
}

std::vector<Heard> Listener::through(const std::function<bool(const Heard&)>& want) {
    (void)wait_until([&] { return std::ranges::any_of(heard_, want); }, std::chrono::seconds(10));
    const auto hit = std::ranges::find_if(heard_, want);
    if (hit == heard_.end()) return std::exchange(heard_, {});
    std::vector<Heard> out(heard_.begin(), std::next(hit));
    // With five records and the third one wanted, three are returned and two stay in heard_.
    heard_.erase(heard_.begin(), std::next(hit));
    return out;
}

std::vector<Heard> Listener::arrived() {
    // The program's bus thread sends the events it queued before answering the next call it reads,
    // and the bus keeps one sender's messages in order: once a second call is answered, everything
    // published before the first has arrived, and only needs dispatching here.
    if (!app_.node) app_ = find_application(std::chrono::seconds(10));
    if (app_.node) {
        // A window's extents are never cached: each ask is a call answered by the program.
        const Found window(atspi_accessible_get_child_at_index(app_.node, 0, nullptr));
        for (int call = 0; call < 2 && window.node; ++call) (void)window_rect_of(window.node);
    }
    // FALSE means do not block: the loop ends as soon as nothing is ready to dispatch.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    return std::exchange(heard_, {});
}

void Listener::on_event(AtspiEvent* e, void* self) {
    Heard h;
    h.type = e->type ? e->type : "";
    h.detail1 = e->detail1;
    h.detail2 = e->detail2;
    if (e->source) {
        h.source = name_of(e->source);
        h.role = atspi_accessible_get_role(e->source, nullptr);
    }
    // The value's type is tested before it is read; with neither a string nor an object, data
    // stays empty.
    if (G_VALUE_HOLDS_STRING(&e->any_data) && g_value_get_string(&e->any_data))
        h.data = g_value_get_string(&e->any_data);
    else if (G_VALUE_HOLDS_OBJECT(&e->any_data) && g_value_get_object(&e->any_data)) {
        AtspiAccessible* named = ATSPI_ACCESSIBLE(g_value_get_object(&e->any_data));
        h.data = name_of(named);
        if (h.type == "object:children-changed:add") h.added_at = window_rect_of(named);
    }
    static_cast<Listener*>(self)->heard_.push_back(std::move(h));
    // The callback owns the event, so what is kept has been copied into h by now.
    g_boxed_free(ATSPI_TYPE_EVENT, e);
}

std::string listing(const std::vector<Heard>& heard) {
    std::string out;
    for (const Heard& h : heard)
        out += h.type + " " + std::to_string(h.detail1) + "," + std::to_string(h.detail2) + " from \"" + h.source +
               "\" data \"" + h.data + "\"\n";
    return out;
}

bool gained_focus(const Heard& h) { return h.type == "object:state-changed:focused" && h.detail1 == 1; }

// A match anywhere in the batch counts, even if the focus moved on afterwards.
bool focused_on(const std::vector<Heard>& heard, const std::string& name) {
    return std::ranges::any_of(heard, [&](const Heard& h) { return gained_focus(h) && h.source == name; });
}

}  // namespace zelto::gui_test
