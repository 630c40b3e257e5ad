#pragma once
// The words each language of generated code keeps for itself, read from the test data folder, so the
// naming tests and the parser checks work from one list.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "zelto_test_paths.hpp"

namespace zelto::test {

// Lists by name ("typescript", "swift-contextual", ...); a list may run over several lines.
inline std::map<std::string, std::vector<std::string>> code_keyword_lists() {
    std::map<std::string, std::vector<std::string>> lists;
    std::ifstream in(std::string(ZELTO_TEST_DATA_DIR) + "/code_keywords.txt");
    EXPECT_TRUE(in.good()) << "code_keywords.txt not found";
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t colon = line.find(':');
        if (line.empty() || line[0] == '#' || colon == std::string::npos) continue;
        std::istringstream words(line.substr(colon + 1));
        auto& list = lists[line.substr(0, colon)];
        for (std::string w; words >> w;) list.push_back(w);
    }
    return lists;
}

// Every word of every list once, in byte order.
inline std::vector<std::string> code_keywords_all() {
    std::set<std::string> all;
    for (const auto& [name, words] : code_keyword_lists()) all.insert(words.begin(), words.end());
    return {all.begin(), all.end()};
}

}  // namespace zelto::test
