// Lookup over the English table made at build time, and placeholder filling.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "i18n/translate_table.hpp"
#include "zelto/testkit/temp_dir.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto_test_paths.hpp"

namespace zelto {
namespace {

TEST(UiTranslate, EnglishTableIsByteSortedAndHasTheCodesTexts) {
    auto langs = ui_languages();
    ASSERT_FALSE(langs.empty());
    EXPECT_EQ(langs[0].code, "en");
    auto texts = langs[0].texts;
    ASSERT_GT(texts.size(), 2u);
    EXPECT_TRUE(std::is_sorted(texts.begin(), texts.end(), [](const TrEntry& a, const TrEntry& b) { return a.key < b.key; }));
    EXPECT_TRUE(std::adjacent_find(texts.begin(), texts.end(),
                                   [](const TrEntry& a, const TrEntry& b) { return a.key == b.key; }) == texts.end());
    // Texts passed to the lookup in the library's code are keys; English values equal them.
    for (std::string_view k : {"hidden", "locked"}) {
        const TrValue* v = ui_tr(0, k);
        ASSERT_TRUE(v) << k;
        EXPECT_EQ(v->text, k);
    }
}

// Every text the interface shows has an entry in every language, its own or its fallback's (Latin
// American Spanish keeps only what differs from Spanish): none shows in English in another language.
TEST(UiTranslate, EveryTextHasAnEntryInEveryLanguage) {
    const auto langs = ui_languages();
    ASSERT_GT(langs.size(), 1u);
    for (std::size_t l = 1; l < langs.size(); ++l) {
        std::vector<std::string_view> missing;
        for (const TrEntry& e : langs[0].texts)
            if (!ui_tr_find(langs[l].texts, e.key) && (langs[l].fallback == 0 || !ui_tr_find(langs[langs[l].fallback].texts, e.key)))
                missing.push_back(e.key);
        std::string list;
        for (std::string_view k : missing) list += "\n  \"" + std::string(k) + "\"";
        EXPECT_TRUE(missing.empty()) << langs[l].code << " has no entry for:" << list;
    }
}

TEST(UiTranslate, MissingKeysShowThemselvesAndLanguagesFallBack) {
    EXPECT_FALSE(ui_tr(0, "No such text anywhere"));
    EXPECT_EQ(ui_tr_text("No such text anywhere"), "No such text anywhere");
    // A language number beyond the table goes straight to English.
    EXPECT_EQ(ui_tr(200, "hidden"), ui_tr(0, "hidden"));
    EXPECT_FALSE(ui_tr(0, "hidde"));  // a prefix is not a match
    EXPECT_FALSE(ui_tr(0, "hiddenx"));
}

TEST(UiTranslate, FillPlaceholders) {
    struct Case {
        const char* templ;
        const char* want;
    };
    const std::array<TrArg, 3> args{TrArg("a", 1), TrArg("n", 5), TrArg("n", 6)};
    for (auto [templ, want] : std::to_array<Case>({
             {"{a}{b}", "1{b}"},
             {"{n stays {n", "{n stays {n"},
             {"{{n}}", "{5}"},
             {"}{n}", "}5"},
             {"{}", "{}"},
             {"{n} of {n}", "5 of 5"},  // the first argument of a name wins, used any number of times
             {"{x{n}", "{x5"},          // the name runs to the first '}', then '{' is tried again
             {"", ""},
             {"{property ? \"a\" : \"b\"} picks a string. Other {…} stays", "{property ? \"a\" : \"b\"} picks a string. Other {…} stays"},
         }))
        EXPECT_EQ(ui_fill_placeholders(templ, args), want) << templ;
    EXPECT_EQ(ui_fill_placeholders("{a}", std::span<const TrArg>()), "{a}");
    EXPECT_EQ(ui_tr_fmt("{n} layers", {TrArg("n", 3)}), "3 layers");
    EXPECT_EQ(ui_fill_placeholders("{w} by {h}", {TrArg("w", "10.5"), TrArg("h", std::string("2"))}), "10.5 by 2");
}

#ifdef ZELTO_TR_EXTRACT_PATH
// A folder in this program's scratch folder: parallel runs never share it, and it goes at exit.
std::string own_dir(const char* test) {
    const auto dir = std::filesystem::path(test::scratch_dir()) / (std::string("tr-") + test);
    std::filesystem::create_directories(dir);
    return dir.string();
}

// The extractor over a source with tricky literals: escapes, adjacent literals, the language argument
// of ui_tr, a context after '|', and calls that only look alike.
TEST(UiTranslate, ExtractorMakesASortedTableWithContextsStripped) {
    std::string dir = own_dir("extract");
    std::string src = dir + "/tr_src.cpp", out = dir + "/tr_out.cpp";
    {
        std::ofstream f(src);
        f << "ui_tr_text(\"Zoom\");\n"
             "ui_tr_fmt(\"Say \\\"hi\\\" to {name}\", args);\n"
             "ui_tr_text(\"Fill|sizing\");\n"
             "ui_tr(lang, \"Canvas\");\n"
             "ui_tr_plural(\"{n} layers\"\n   \" selected\", n, {});\n"
             "my_ui_tr_text(\"not a key\");\n"
             "ui_tr_text(variable);\n"
             "ui_tr_key(\"\\xC3\\xA9t\\xC3\\xA9\");\n"
             "ui_tr_text(\"Apple\");\n";
    }
    std::string cmd = std::string(ZELTO_TR_EXTRACT_PATH) + " " + out + " " + src;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream f(out);
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    auto at = [&](std::string_view k) { return text.find(k); };
    EXPECT_EQ(at("not a key"), std::string::npos);
    EXPECT_NE(at(R"({"Fill|sizing", TrValue{"Fill", )"), std::string::npos);
    EXPECT_NE(at(R"({"Say \"hi\" to {name}")"), std::string::npos);
    EXPECT_NE(at(R"({"{n} layers selected")"), std::string::npos);
    // Byte order: upper case before lower case, ASCII before UTF-8 lead bytes.
    EXPECT_LT(at("\"Apple\""), at("\"Canvas\""));
    EXPECT_LT(at("\"Zoom\""), at("\"{n} layers"));
    EXPECT_LT(at("\"{n} layers"), at("\"\\303\\251t"));
}

// Language data files: entries become sorted tables; a broken file stops the build naming its line.
TEST(UiTranslate, GeneratorReadsLanguageFilesAndRejectsBrokenOnes) {
    std::string dir = own_dir("generate");
    auto write = [&](const std::string& name, const std::string& body) {
        std::ofstream(dir + "/" + name) << body;
        return dir + "/" + name;
    };
    std::string en = write("en.lang", "[texts]\n\"Zoom|view\"\n\"{n} rows\" = plural \"{n} rows\" one \"{n} row\"\n");
    std::string xx = write("xx-Y.lang", "# comment\n[texts]\n\"Zoom|view\" = \"Z\\\"oom\"\n\"{n} rows\" = plural \"{n} R\"\n"
                                        "[commands]\n\"b.cmd\" = \"B\"\n\"a.cmd\" = \"A\"\n[short]\n");
    std::string out = dir + "/tables.cpp";
    ASSERT_EQ(std::system((std::string(ZELTO_TR_EXTRACT_PATH) + " " + out + " " + en + " " + xx).c_str()), 0);
    std::ifstream f(out);
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(R"({"Zoom|view", TrValue{"Zoom", false, std::nullopt}})"), std::string::npos);
    EXPECT_NE(text.find(R"({"{n} rows", TrValue{"{n} rows", true, "{n} row"}})"), std::string::npos);
    EXPECT_NE(text.find(R"({"Zoom|view", TrValue{"Z\"oom", false, std::nullopt}})"), std::string::npos);
    EXPECT_NE(text.find(R"({"{n} rows", TrValue{"{n} R", true, std::nullopt}})"), std::string::npos);
    EXPECT_LT(text.find(R"({"a.cmd")"), text.find(R"({"b.cmd")"));
    EXPECT_NE(text.find(R"({"xx-Y", )"), std::string::npos);

    struct Bad {
        const char* body;
        const char* message;
    };
    for (auto [body, message] : std::to_array<Bad>({
             {"\"A\" = \"B\"\n", ":1: an entry before the first"},
             {"[texts]\n\n\"A\" = \"B\n", ":3: the text is not closed"},
             {"[texts]\n\"A\" \"B\"\n", ":2: '=' was expected"},
             {"[texts]\n\"A\" = \"B\"\n\"A\" = \"C\"\n", ":3: the key \"A\" is given twice"},
             {"[words]\n", ":1: unknown table [words]"},
             {"[texts]\n\"A\" = \"B\" one \"C\"\n", ":2: unexpected text"},
             {"[texts]\n\"A\" = \"\\q\"\n", ":2: unknown escape"},
             {"[texts]\n\"\" = \"B\"\n", ":2: an empty key"},
         })) {
        std::string bad = write("bad.lang", body);
        std::string cmd = std::string(ZELTO_TR_EXTRACT_PATH) + " " + out + " " + bad + " 2>" + dir + "/err.txt";
        EXPECT_NE(std::system(cmd.c_str()), 0) << body;
        std::ifstream e(dir + "/err.txt");
        std::string err((std::istreambuf_iterator<char>(e)), std::istreambuf_iterator<char>());
        EXPECT_NE(err.find(std::string("bad.lang") + message), std::string::npos) << body << " gave " << err;
    }
}
#endif

}  // namespace
}  // namespace zelto
