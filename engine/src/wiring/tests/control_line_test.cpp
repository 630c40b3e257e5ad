/*
 * Checks how one control line is decoded and how a byte stream is cut into such lines.
 * ControlFramer takes bytes as they arrive and gives out lines without their LF;
 * control_decode_line then turns a line into a call, a reply, a skip or a close. The two are
 * tested apart, with exact error texts and columns, and both hold to kControlMaxLine. The token
 * cases also cover what a refused line may cost in memory.
 */
#include "zelto/engine/control_line.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "heap_peak.hpp"

namespace zelto {
namespace {

using namespace std::string_literals;

// The two fallback texts keep a missing reply apart from a reply that has no error member, so a
// failed comparison shows which of them happened.
std::string error_of(const std::optional<std::string>& reply) {
    if (!reply) return "<no reply>";
    return json_parse(*reply).value("error", "<not an error>");
}

// Lines from outside that must be answered (or closed), never end the program or pass unread.
TEST(ControlLine, HostileLinesGetAReplyOrAClose) {
    // Columns count from 1. In {"id":1e400} the number fills columns 7 to 11 and the error names
    // 12, the character after it; a bare 1e400 has nothing after it, so the error names 5.
    struct Case {
        std::string line;
        ControlLine what;
        std::string error;  // empty: no reply
    };
    const std::string unreadable = "\xff\xfe";
    // Depth counts objects as well as arrays: 128 brackets fail at column 128, while {"params":
    // takes 10 columns and one level, so its 127th bracket fails at 137. The s suffix keeps a NUL
    // inside a string, where a plain literal would end. The last row is all blanks yet closes
    // instead of being skipped, so the length is judged before blankness.
    for (const auto& [line, what, error] : std::to_array<Case>({
             {"1e400", ControlLine::reply, "bad JSON: number out of range at line 1 column 5"},
             {R"({"id":1e400})", ControlLine::reply, "bad JSON: number out of range at line 1 column 12"},
             {R"({"id":1,"params":[1,-1e999]})", ControlLine::reply, "bad JSON: number out of range at line 1 column 27"},
             {"{\"id\":1}\0garbage"s, ControlLine::reply, "bad JSON: trailing characters at line 1 column 9"},
             {"{\"method\":\"a\0b\"}"s, ControlLine::reply,
              "bad JSON: control character (\\u0000-\\u001F) found while parsing a string at line 1 column 13"},
             {"\0"s, ControlLine::reply, "bad JSON: expected value at line 1 column 1"},
             {std::string(128, '['), ControlLine::reply, "bad JSON: recursion limit exceeded at line 1 column 128"},
             {"{\"params\":" + std::string(127, '['), ControlLine::reply,
              "bad JSON: recursion limit exceeded at line 1 column 137"},
             {"{x", ControlLine::reply, "bad JSON: key must be a string at line 1 column 2"},
             {unreadable, ControlLine::reply, "bad request: the line is not valid UTF-8"},
             {" \t\r", ControlLine::skip, ""},
             {std::string(kControlMaxLine + 1, ' '), ControlLine::close, "message too large"},
         })) {
        ControlDecoded d = control_decode_line(line, std::nullopt);
        // Only the first 40 bytes go into a failure message, because one of the lines is longer
        // than kControlMaxLine.
        EXPECT_EQ(d.what, what) << line.substr(0, 40);
        EXPECT_EQ(d.reply ? error_of(d.reply) : "", error) << line.substr(0, 40);
        EXPECT_FALSE(d.call) << line.substr(0, 40);
    }
}

TEST(ControlLine, RequestsAreReadWithTheirDefaults) {
    auto call = [](std::string_view line) {
        ControlDecoded d = control_decode_line(line, std::nullopt);
        EXPECT_EQ(d.what, ControlLine::call) << line;
        return d.call.value_or(ControlCall{"<none>", "", nullptr});
    };
    // The blank in front and the CR behind must both be accepted as JSON whitespace, and the
    // unknown member extra must not stop the call.
    ControlCall c = call(R"( {"id":{"k":[1]},"method":"m.n","params":{"a":[1,2.5,"x"]},"extra":1e3} )"
                         "\r");
    EXPECT_TRUE(json_strict_eq(c.id, json_parse(R"({"k":[1]})")));
    EXPECT_EQ(c.method, "m.n");
    EXPECT_TRUE(json_strict_eq(c.params, json_normalize(json_parse(R"({"a":[1,2.5,"x"]})"))));
    // The last of a repeated member counts; a method that is not a string is the empty method.
    c = call(R"({"id":1,"id":2,"method":5,"params":null})");
    EXPECT_EQ(c.id, 2);
    EXPECT_EQ(c.method, "");
    EXPECT_TRUE(c.params.is_null());
    // Not an object: null id, empty method, empty-object params.
    c = call("[1,2]");
    EXPECT_TRUE(c.id.is_null());
    EXPECT_EQ(c.params, Json::object());
    c = call(R"({"method":"\u0061"})");
    EXPECT_EQ(c.method, "a");
}

TEST(ControlLine, TokenFromTheTopOrFromParams) {
    const std::string refused = "unauthorized: missing or invalid control token";
    struct Case {
        const char* line;
        const char* token;
        bool passes;
    };
    for (auto [line, token, passes] : std::to_array<Case>({
             {R"({"id":1,"token":"k"})", "k", true},
             {R"({"id":1})", "k", false},
             {R"({"id":1,"token":"bad","params":{"token":"k"}})", "k", false},
             {R"({"id":1,"token":5,"params":{"token":"k"}})", "k", true},
             {R"({"id":1,"params":{"token":"k","deep":{"token":"x"}}})", "k", true},
             {R"({"id":1,"params":[{"token":"k"}]})", "k", false},
             {R"({"id":1,"token":"k\u0000"})", "k", false},
             {R"({"id":1,"token":"kk"})", "k", false},
             {R"({"id":1})", "", false},
             {R"({"id":1,"token":""})", "", true},
         })) {
        // The token is passed as a set optional even when it is "". An empty token is still
        // required, so a line without one is refused and a line with "" passes.
        ControlDecoded d = control_decode_line(line, std::string(token));
        if (passes) {
            EXPECT_EQ(d.what, ControlLine::call) << line;
        } else {
            EXPECT_EQ(error_of(d.reply), refused) << line;
            // A refusal still carries the request's id, so the sender can match it to its line.
            EXPECT_EQ(json_parse(*d.reply)["id"], 1) << line;
        }
    }
    // Equal content and equal length are both needed: "abc" against "abcd" fails although the
    // shorter one is a full prefix.
    EXPECT_TRUE(constant_time_equal("abc", "abc"));
    EXPECT_FALSE(constant_time_equal("abc", "abd"));
    EXPECT_FALSE(constant_time_equal("abc", "abcd"));
    EXPECT_FALSE(constant_time_equal("", "a"));
}

// Before the token passes, params is only checked: a huge refused line costs about nothing beyond its
// own bytes. Read whole, the same line takes many times its size.
TEST(ControlLine, RefusedLineLeavesItsParamsUnread) {
    if (!test::HeapPeak::measurable()) GTEST_SKIP() << "needs the address sanitizer's allocation hooks";
    std::string line = R"({"id":1,"method":"m","token":"wrong","params":[)";
    // The opening text is 47 bytes and the loop adds two at a time up to 8388605, so the last
    // three bytes bring the line to exactly 8 MiB. It never outgrows the reserved space.
    line.reserve(8u << 20);
    while (line.size() < (8u << 20) - 4) line += "1,";
    line += "1]}";
    // Declared outside the measured block, because the reply is read after the measurement has
    // ended.
    ControlDecoded refused;
    std::size_t refused_peak = 0;
    {
        test::HeapPeak peak;
        refused = control_decode_line(line, std::string("k"));
        refused_peak = peak.peak();
    }
    EXPECT_EQ(error_of(refused.reply), "unauthorized: missing or invalid control token");
    // For this line the bound is 1 MiB, an eighth of its 8 MiB, so even one copy of the line
    // during the refusal would fail here.
    EXPECT_LT(refused_peak, line.size() / 8);
    ControlDecoded read;
    std::size_t read_peak = 0;
    {
        test::HeapPeak peak;
        read = control_decode_line(line, std::nullopt);
        read_peak = peak.peak();
    }
    // Stops before read.call is used if there is none. The line must therefore fit within
    // kControlMaxLine. Three of its commas stand between the outer members, which is why 3 is
    // taken off below.
    ASSERT_EQ(read.what, ControlLine::call);
    // The commas of the array, and one element more.
    EXPECT_EQ(read.call->params.size(), static_cast<std::size_t>(std::count(line.begin(), line.end(), ',')) - 3 + 1);
    EXPECT_GT(read_peak, line.size());
}

TEST(ControlFramer, CutsLinesAcrossReadsAndStopsPastTheLimit) {
    ControlFramer f;
    std::string_view l;
    // The first line comes in two pieces, so the framer must keep the unfinished part between
    // reads.
    f.feed("{\"a\":");
    EXPECT_EQ(f.next(l), ControlFramer::Next::more);
    EXPECT_TRUE(f.mid_line());
    f.feed("1}\r\n\n{}");
    ASSERT_EQ(f.next(l), ControlFramer::Next::line);
    // Only the LF is cut off. The CR stays, and the decoder treats it as whitespace.
    EXPECT_EQ(l, "{\"a\":1}\r");
    ASSERT_EQ(f.next(l), ControlFramer::Next::line);
    // An empty line is still handed out as a line; leaving it unanswered is up to the decoder.
    EXPECT_EQ(l, "");
    EXPECT_EQ(f.next(l), ControlFramer::Next::more);
    // Bytes after the last LF are not given out by next, but rest shows them, so a caller can
    // still get at an unended line.
    EXPECT_EQ(f.rest(), "{}");
    f.feed("\n");
    ASSERT_EQ(f.next(l), ControlFramer::Next::line);
    EXPECT_EQ(l, "{}");
    EXPECT_EQ(f.next(l), ControlFramer::Next::more);
    EXPECT_FALSE(f.mid_line());

    // Exactly the limit is a line; one byte more is too large, with or without its LF.
    const std::string at_limit(kControlMaxLine, 'x');
    ControlFramer exact;
    exact.feed(at_limit);
    // At the limit without an LF the line may still turn out valid, so the framer waits instead of
    // refusing it.
    EXPECT_EQ(exact.next(l), ControlFramer::Next::more);
    exact.feed("\n");
    ASSERT_EQ(exact.next(l), ControlFramer::Next::line);
    EXPECT_EQ(l.size(), kControlMaxLine);
    ControlFramer unended;
    unended.feed(at_limit);
    unended.feed("x");
    EXPECT_EQ(unended.next(l), ControlFramer::Next::too_large);
    // Once too_large is reported the framer no longer counts as inside a line, although the LF has
    // not come yet.
    EXPECT_FALSE(unended.mid_line());
    // The rest of that line goes up to its LF, however it comes; the next line is whole.
    unended.feed(std::string(kControlMaxLine, 'y'));
    // Another full limit of bytes from the same line gives no second too_large: one overlong line
    // is reported once.
    EXPECT_EQ(unended.next(l), ControlFramer::Next::more);
    unended.feed("yy\n{\"b\":");
    // The yy and its LF end the dropped line, and {"b": is kept as the start of the next one.
    EXPECT_EQ(unended.next(l), ControlFramer::Next::more);
    unended.feed("2}\n");
    ASSERT_EQ(unended.next(l), ControlFramer::Next::line);
    EXPECT_EQ(l, "{\"b\":2}");
    // Here the LF is already in the buffer when the limit is passed, so the line after it must be
    // ready on the very next call.
    ControlFramer ended;
    ended.feed(at_limit + "x\n{}\n");
    EXPECT_EQ(ended.next(l), ControlFramer::Next::too_large);
    ASSERT_EQ(ended.next(l), ControlFramer::Next::line);
    EXPECT_EQ(l, "{}");
}

}  // namespace
}  // namespace zelto
