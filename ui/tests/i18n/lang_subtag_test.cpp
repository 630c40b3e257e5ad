// The subtag test of the language chooser: only the parts after the language are compared, letters
// without regard to ASCII case.
#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "i18n/lang_subtag.hpp"

namespace zelto {
namespace {

TEST(LangSubtag, PartsAfterTheLanguage) {
    constexpr std::array<std::string_view, 1> hant{"Hant"}, zh{"zh"};
    constexpr std::array<std::string_view, 3> trad{"TW", "HK", "MO"};
    constexpr std::array<std::string_view, 21> latin{"419", "AR", "BO", "CL", "CO", "CR", "CU", "DO", "EC", "GT", "HN",
                                                     "MX",  "NI", "PA", "PE", "PR", "PY", "SV", "US", "UY", "VE"};
    struct Case {
        std::string_view tag;
        std::span<const std::string_view> list;
        bool want;
    };
    for (const Case& c : std::to_array<Case>({
             {"zh-Hant-TW", hant, true},
             {"zh-TW", hant, false},
             {"zh-TW", trad, true},
             {"zh-hant", hant, true},
             {"es-419", latin, true},
             {"es-ES", latin, false},
             {"es", latin, false},
             {"zh", zh, false},  // the language itself is never compared
             {"zh-Han", hant, false},
             {"", hant, false},
         }))
        EXPECT_EQ(ui_lang_has_subtag(c.tag, c.list), c.want) << c.tag;
}

}  // namespace
}  // namespace zelto
