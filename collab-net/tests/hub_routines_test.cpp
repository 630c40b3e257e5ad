#include <gtest/gtest.h>

#include <limits>

#include "zelto/collab_net/hub_routines.hpp"
#include "zelto/collab_net/presence_make.hpp"

using namespace zelto;

namespace {

std::string forwarded(const HttpHeaders& h, bool from_proxy = true) {
    std::optional<IpAddress> slot = *parse_ip_address("192.0.2.1");
    hub_forwarded_client_addr(from_proxy, h, slot);
    return slot ? ip_address_text(*slot) : "none";
}

}  // namespace

TEST(HubRoutines, ForwardedAddressFromTheProxyOnly) {
    EXPECT_EQ(forwarded({{"X-Forwarded-For", "203.0.113.5, 10.0.0.2"}}), "10.0.0.2");
    EXPECT_EQ(forwarded({{"x-forwarded-for", "10.0.0.2:5123"}}), "10.0.0.2");
    EXPECT_EQ(forwarded({{"X-FORWARDED-FOR", " [2001:db8::7]:443 "}}), "2001:db8::7");
    EXPECT_EQ(forwarded({{"X-Forwarded-For", "1.1.1.1"}, {"X-Forwarded-For", "2.2.2.2"}}), "2.2.2.2");
    EXPECT_EQ(forwarded({{"X-Forwarded-For", "10.0.0.2,"}}), "none");
    EXPECT_EQ(forwarded({{"X-Forwarded-For", "10.0.0.2\xc3\xa9"}}), "none");
    EXPECT_EQ(forwarded({{"Host", "x"}}), "none");
    EXPECT_EQ(forwarded({{"X-Forwarded-For", "10.0.0.2"}}, false), "192.0.2.1");  // left as it was
}

TEST(HubRoutines, SlotsGiveTheirPlaceBackOnce) {
    auto table = std::make_shared<ConnTable>();
    const ConnKey key{*parse_ip_address("10.0.0.2"), 1};
    {
        ConnSlot a = conn_slot_take(table, key);
        {
            ConnSlot b = conn_slot_take(table, key);
            EXPECT_EQ(conn_slot_count(*table, key), 2U);
            ConnSlot moved = std::move(b);  // a moved slot releases once
        }
        EXPECT_EQ(conn_slot_count(*table, key), 1U);
    }
    EXPECT_TRUE(table->counts.empty());
    {
        ConnSlot gone = conn_slot_take(table, key);
        table->counts.clear();  // the key vanished: releasing changes nothing
    }
    EXPECT_TRUE(table->counts.empty());
}

TEST(HubRoutines, FailedRequestsAnswerInTheirKind) {
    const std::string text = link_thread_failure_text("Resource temporarily unavailable");
    EXPECT_EQ(text, "can't start a thread for the request: Resource temporarily unavailable");
    const NetError failure{NetErrorKind::local, text};
    auto lib = link_request_failed(ServerRequestKind::library, failure);
    EXPECT_EQ(std::get<response::Library>(lib).result.error().text, text);
    auto owner = link_request_failed(ServerRequestKind::owner_action, failure);
    EXPECT_EQ(std::get<response::OwnerAction>(owner).result.error().text, text);
    EXPECT_EQ(std::get<response::OwnerAction>(owner).result.error().kind, NetErrorKind::local);
    const NetError x{NetErrorKind::local, "x"};
    EXPECT_TRUE(std::holds_alternative<response::PluginDirectory>(link_request_failed(ServerRequestKind::plugin_directory, x)));
    EXPECT_TRUE(std::holds_alternative<response::LibraryUpload>(link_request_failed(ServerRequestKind::library_upload, x)));
    EXPECT_TRUE(std::holds_alternative<response::Links>(link_request_failed(ServerRequestKind::links, x)));
}

TEST(PresenceMake, FromTheView) {
    PresenceView v;
    v.page = 3;
    v.pointer = std::pair{1.5, -2.0};
    v.selection.resize(10'001, 7);
    v.center_x = 100, v.center_y = 50, v.zoom = 2, v.width_px = 800, v.height_px = 600;
    v.editing = PresenceView::Text{9, 4, 1};
    const PeerPresence p = presence_from_view(v);
    EXPECT_EQ(p.cursor->page, 3U);
    EXPECT_EQ(p.selection->size(), 10'000U);
    EXPECT_EQ(p.viewport->x, 100 - 200);
    EXPECT_EQ(p.viewport->y, 50 - 150);
    EXPECT_EQ(p.viewport->width, 400);
    EXPECT_EQ(p.viewport->height, 300);
    EXPECT_EQ(p.editing_text->selection, (std::pair<std::uint64_t, std::uint64_t>{1, 4}));
    v.zoom = 0;  // taken as 1e-9
    EXPECT_EQ(presence_from_view(v).viewport->width, 800 / 1e-9);
    v.zoom = 1;
    v.width_px = 0;
    EXPECT_FALSE(presence_from_view(v).viewport);
    v.width_px = 10;
    v.center_x = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(presence_from_view(v).viewport);
    v.pointer.reset();
    v.editing = PresenceView::Text{9, 4, 4};
    const PeerPresence q = presence_from_view(v);
    EXPECT_FALSE(q.cursor);
    EXPECT_FALSE(q.editing_text->selection);
}
