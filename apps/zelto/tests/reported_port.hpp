#pragma once
// The control port a started program reports: run with `--control 0` it binds one the system picks and
// names it on its standard error, so no test guesses a free port that another process may take first.
#include <charconv>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "zelto/testkit/wait_until.hpp"

namespace zelto::test {

// The port named in the standard error written to `err` so far; none before its line is complete.
inline std::optional<std::uint16_t> reported_control_port(const std::filesystem::path& err) {
    constexpr std::string_view kListening = "listening on 127.0.0.1:";
    std::ifstream in(err);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const auto at = text.find(kListening);
    if (at == std::string::npos) return std::nullopt;
    const auto start = at + kListening.size();
    const auto end = text.find('\n', start);
    if (end == std::string::npos) return std::nullopt;
    std::uint16_t port = 0;
    const auto [stop, ec] = std::from_chars(text.data() + start, text.data() + end, port);
    if (ec != std::errc() || stop != text.data() + end || port == 0) return std::nullopt;
    return port;
}

// Waits, a minute at most, until the program has named its port.
inline std::optional<std::uint16_t> await_control_port(const std::filesystem::path& err) {
    std::optional<std::uint16_t> port;
    (void)testkit::wait_until([&] { return (port = reported_control_port(err)).has_value(); }, std::chrono::seconds(60),
                              std::chrono::milliseconds(20));
    return port;
}

}  // namespace zelto::test
