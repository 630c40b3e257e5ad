#pragma once
// A guest inside the test process with a real network link: unlike a runner's, its notices can be
// read. Defined beside the network step's tests, so no further unit compiles the engine's record.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "zelto/base/json.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto::test {

class InProcessGuest {
public:
    InProcessGuest();
    ~InProcessGuest();
    InProcessGuest(const InProcessGuest&) = delete;
    InProcessGuest& operator=(const InProcessGuest&) = delete;
    // The command's result, or {error} when it failed.
    Json run(std::string_view command, const Json& params = Json::object());
    // Pumps the network as a frame would until `done` holds; false once two minutes have gone.
    bool pump_until(const std::function<bool()>& done);
    std::optional<std::string> notice() const;

private:
    std::unique_ptr<Engine> engine_;
};

}  // namespace zelto::test
