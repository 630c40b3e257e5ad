#pragma once
// An interface state over an engine with one document, and calls of control methods on it as the
// main window's frame makes them.
#include <gtest/gtest.h>

#include "zelto/app/gui_app.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/tabs.hpp"

namespace zelto::test {

struct ControlCalls : ::testing::Test {
    UiContext ctx;
    MainWindowClose close;
    std::uint64_t default_target = 0;
    SyntheticInput input;
    std::unique_ptr<shell::UiState> ui = new_app_ui_state(engine_new_with_document(new_empty_document("Page")), nullptr);
    ControlScope scope() { return ControlScope{*ui, ctx, close, 0, &default_target, &input}; }
    std::expected<Json, std::string> call(const std::string& method, const Json& params = Json::object()) {
        return handle_control_request(scope(), method, params);
    }
    // The error text of a call that must fail.
    std::string error_of(const std::string& method, const Json& params) {
        auto r = call(method, params);
        EXPECT_FALSE(r) << method << " " << params.dump();
        return r ? std::string() : r.error();
    }
    Json ok(const std::string& method, const Json& params = Json::object()) {
        auto r = call(method, params);
        EXPECT_TRUE(r) << method << " " << params.dump() << ": " << (r ? "" : r.error());
        return r ? *r : Json();
    }
    Json run(const std::string& command, const Json& args = Json::object()) {
        return ok("engine.execute", Json{{"command", command}, {"params", args}});
    }
};

}  // namespace zelto::test
