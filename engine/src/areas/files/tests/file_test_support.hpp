#pragma once
// Helpers of the file command tests: a scratch folder and an engine fixture that starts without tabs.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine_test_support.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/testkit/temp_dir.hpp"

namespace zelto::test {

// A 2 × 3 red PNG.
inline const std::vector<std::uint8_t> kRedPng2x3{
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x00, 0x00, 0x03, 0x08, 0x06, 0x00, 0x00, 0x00, 0xb9, 0xea, 0xde, 0x81, 0x00, 0x00, 0x00, 0x11, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x84, 0x19, 0x30, 0x18, 0x00, 0xa1, 0x79, 0x0b,
    0xf5, 0x4d, 0xc4, 0x9a, 0x07, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// A fresh folder, removed with everything in it at the end of the test.
struct ScratchFolder {
    TempDir scratch{"zelto-files"};
    const std::filesystem::path& dir = scratch.path;
    std::string path(const std::string& name) const { return (dir / name).string(); }
    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        const auto p = dir / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }
    std::string write(const std::string& name, std::string_view text) const {
        return write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    static std::string read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

// One `engine.execute` request line of the control channel, as a script gives the runner.
inline std::string execute_request(int id, std::string_view command, const Json& params) {
    Json line = Json::object();
    line["id"] = id;
    line["method"] = "engine.execute";
    line["params"] = Json{{"command", command}, {"params", params}};
    return line.dump();
}

// An engine without documents, and a scratch folder for its files.
struct FileFixture : EngineFixture {
    ScratchFolder folder;
    void SetUp() override {}
    std::string p(const std::string& name) const { return folder.path(name); }
    std::vector<std::string> effect_names() const {
        std::vector<std::string> out;
        for (const UiEffect& fx : e.effects()) out.push_back(fx.name);
        return out;
    }
    // A rectangle made by command in the active document; its id.
    NodeId make_rect(double x = 10, double y = 20, double w = 30, double h = 40) {
        return run("node.create", args_of({{"type", "rectangle"}, {"x", x}, {"y", y}, {"width", w}, {"height", h}}))["id"]
            .get<NodeId>();
    }
};

}  // namespace zelto::test
