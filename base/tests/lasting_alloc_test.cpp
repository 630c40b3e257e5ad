#include "zelto/base/lasting_alloc.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zelto {
namespace {

bool lasting_test_aligned(const void* p, std::size_t align) { return reinterpret_cast<std::uintptr_t>(p) % align == 0; }

// Each block keeps its alignment and its bytes, none overlaps another, and one freed stays put.
TEST(LastingAlloc, BlocksFromTheAreaKeepTheirAlignmentAndNeverOverlap) {
    struct Case {
        std::size_t bytes;
        std::size_t align;
    };
    const Case cases[] = {{1, 1}, {3, 1}, {24, 8}, {104, 8}, {17, 16}, {100, 64}, {64, 64}, {1, 32}};
    std::vector<std::pair<unsigned char*, std::size_t>> blocks;
    for (int round = 0; round < 3; ++round)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.bytes << " bytes at " << c.align);
            auto* p = static_cast<unsigned char*>(lasting_allocate(c.bytes, c.align));
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(lasting_in_area(p));
            EXPECT_TRUE(lasting_test_aligned(p, c.align));
            std::memset(p, 0xA0 + static_cast<int>(blocks.size() % 16), c.bytes);
            blocks.emplace_back(p, c.bytes);
        }
    std::vector<std::pair<unsigned char*, std::size_t>> sorted = blocks;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 1; i < sorted.size(); ++i) EXPECT_LE(sorted[i - 1].first + sorted[i - 1].second, sorted[i].first);
    // Giving an area block back leaves it as it was: the area is never reused.
    lasting_deallocate(blocks[0].first, blocks[0].second, 1);
    for (std::size_t i = 0; i < blocks.size(); ++i)
        for (std::size_t b = 0; b < blocks[i].second; ++b)
            ASSERT_EQ(blocks[i].first[b], 0xA0 + static_cast<int>(i % 16)) << "block " << i;
}

// What the area can't hold (too large, too strictly aligned) comes from the heap, aligned as asked,
// and goes back to it (the sanitizers see a block freed the wrong way).
TEST(LastingAlloc, WhatTheAreaCantHoldComesFromTheHeap) {
    struct Case {
        std::size_t bytes;
        std::size_t align;
    };
    for (const Case c : {Case{std::size_t{4} << 20, 8}, Case{64, 128}, Case{4096, 4096}}) {
        SCOPED_TRACE(testing::Message() << c.bytes << " bytes at " << c.align);
        auto* p = static_cast<unsigned char*>(lasting_allocate(c.bytes, c.align));
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(lasting_in_area(p));
        EXPECT_TRUE(lasting_test_aligned(p, c.align));
        std::memset(p, 1, c.bytes);
        lasting_deallocate(p, c.bytes, c.align);
    }
}

TEST(LastingAlloc, ContainersAndTextsKeptInTheArea) {
    LastingVector<std::string_view> texts;
    texts.reserve(3);
    for (const char* t : {"[1.0,0.0,0.0,1.0,0.0,0.0]", "", "x"}) {
        std::string made = t;
        texts.push_back(lasting_copy(made));
        made.assign(made.size(), '?');  // the copy is its own
    }
    EXPECT_TRUE(lasting_in_area(texts.data()));
    EXPECT_EQ(texts[0], "[1.0,0.0,0.0,1.0,0.0,0.0]");
    EXPECT_TRUE(texts[1].empty());
    EXPECT_EQ(texts[2], "x");
    EXPECT_TRUE(lasting_in_area(texts[0].data()));
    // A copy of the container is kept there too.
    const auto copy = texts;
    EXPECT_TRUE(lasting_in_area(copy.data()));
    EXPECT_EQ(copy, texts);
}

// Tables made at once on several threads each get blocks of their own.
TEST(LastingAlloc, ThreadsAllocatingAtOnceGetBlocksOfTheirOwn) {
    constexpr int kThreads = 4;
    constexpr int kBlocks = 200;
    std::vector<std::vector<std::uint32_t*>> got(kThreads);
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&got, t] {
                for (int i = 0; i < kBlocks; ++i) {
                    auto* p = static_cast<std::uint32_t*>(lasting_allocate(sizeof(std::uint32_t) * 4, alignof(std::uint32_t)));
                    for (int w = 0; w < 4; ++w) p[w] = static_cast<std::uint32_t>(t * kBlocks + i);
                    got[static_cast<std::size_t>(t)].push_back(p);
                }
            });
    }
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kBlocks; ++i)
            for (int w = 0; w < 4; ++w)
                ASSERT_EQ(got[static_cast<std::size_t>(t)][static_cast<std::size_t>(i)][w], static_cast<std::uint32_t>(t * kBlocks + i));
}

}  // namespace
}  // namespace zelto
