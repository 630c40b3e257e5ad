#pragma once
// Helpers of the tests that walk the whole catalogue: the argument keys a row's help names, and a
// fresh working folder for the paths commands are given.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "zelto/testkit/temp_dir.hpp"

namespace zelto::test {

// The argument keys a row's help names ("{ids?, direction? (…)}" → ids, direction), and the usual ones.
inline std::set<std::string> help_keys(std::string_view help) {
    std::set<std::string> keys{"id", "ids"};
    const auto word_char = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    for (std::size_t i = 0; i < help.size();) {
        if (!word_char(help[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < help.size() && word_char(help[end])) ++end;
        std::size_t next = end;
        while (next < help.size() && help[next] == ' ') ++next;
        if (next < help.size() && std::string_view("?:,}").find(help[next]) != std::string_view::npos)
            keys.emplace(help.substr(i, end - i));
        i = end;
    }
    return keys;
}

// Whether the help names `key` itself (help_keys adds `id` and `ids` to every row).
inline bool help_names(std::string_view help, std::string_view key) {
    for (std::size_t at = help.find(key); at != std::string_view::npos; at = help.find(key, at + 1)) {
        const bool starts = at == 0 || std::string_view("{ ,").find(help[at - 1]) != std::string_view::npos;
        const std::size_t end = at + key.size();
        if (starts && end < help.size() && std::string_view("?:,}").find(help[end]) != std::string_view::npos) return true;
    }
    return false;
}

// The process works in a fresh folder while this lives: paths the commands are given land there,
// never in the checkout.
struct WorkInTempDir {
    TempDir scratch;
    std::filesystem::path was = std::filesystem::current_path();
    explicit WorkInTempDir(std::string_view prefix) : scratch(prefix) { std::filesystem::current_path(scratch.path); }
    ~WorkInTempDir() { std::filesystem::current_path(was); }
    WorkInTempDir(const WorkInTempDir&) = delete;
    WorkInTempDir& operator=(const WorkInTempDir&) = delete;
};

}  // namespace zelto::test
