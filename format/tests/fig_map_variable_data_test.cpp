// The small readers of variable references and values: the first field of a name decides, the null
// id is no id, and a value that cannot be read gives nothing.
#include <gtest/gtest.h>

#include <limits>

#include "fig_map_builders.hpp"
#include "zelto/format/fig/fig_map_parts.hpp"
#include "zelto/format/fig/fig_map_values.hpp"

namespace zelto {
namespace {

using namespace figtest;

// Wraps an id in a record with a `guid` field, the shape that aliases and other references share.
KiwiValue ref(std::uint64_t session, std::uint64_t local) { return obj({{"guid", guid(session, local)}}); }

TEST(FigMapVariableData, FieldsReferencesAndAliases) {
    const KiwiValue twice = obj({{"name", u(1)}, {"name", s("text")}});
    ASSERT_TRUE(fig_field(&twice, "name"));
    EXPECT_TRUE(fig_field(&twice, "name")->is(KiwiValue::Kind::Uint)) << "the first entry even when the second reads better";
    const KiwiValue empty = obj({});
    EXPECT_FALSE(fig_field(&empty, "name"));
    // A value that isn't an object has no fields, so a lookup in it finds nothing and callers
    // needn't check the kind first.
    const KiwiValue number = u(3);
    EXPECT_FALSE(fig_field(&number, "name"));

    struct Case {
        const char* what;
        KiwiValue record;
        std::optional<std::string> alias;
    };
    // This value in both halves makes the null id; the last check of this test uses it in one half
    // alone.
    const std::uint64_t none = 4294967295u;
    // An alias needs all of its path: a data type spelled ALIAS in capitals, as enum or as text,
    // then `value`, `alias` and a `guid` that isn't null. A break at any step gives no id. In the
    // row with two data types the first is FLOAT, so the ALIAS behind it is not looked at.
    const std::vector<Case> cases = {
        {"alias", obj({{"dataType", en("ALIAS")}, {"value", obj({{"alias", ref(0, 7)}})}}), "0:7"},
        {"text data type", obj({{"dataType", s("ALIAS")}, {"value", obj({{"alias", ref(2, 9)}})}}), "2:9"},
        {"lower case", obj({{"dataType", en("alias")}, {"value", obj({{"alias", ref(0, 7)}})}}), std::nullopt},
        {"empty value", obj({{"dataType", en("ALIAS")}, {"value", obj({})}}), std::nullopt},
        {"value not an object", obj({{"dataType", en("ALIAS")}, {"value", u(1)}}), std::nullopt},
        {"null id", obj({{"dataType", en("ALIAS")}, {"value", obj({{"alias", ref(none, none)}})}}), std::nullopt},
        {"first data type decides", obj({{"dataType", en("FLOAT")}, {"dataType", en("ALIAS")}, {"value", obj({{"alias", ref(0, 7)}})}}),
         std::nullopt},
        {"not an object", u(7), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(fig_alias_id(&c.record), c.alias) << c.what;
    // Null is a valid argument, so the result of a failed field lookup can be passed straight on.
    EXPECT_EQ(fig_alias_id(nullptr), std::nullopt);

    // A half that is missing is not taken as 0; the whole id is refused.
    const KiwiValue half = obj({{"guid", obj({{"sessionID", u(1)}})}});
    EXPECT_EQ(fig_ref_guid_id(&half), std::nullopt);
    const KiwiValue mine = ref(none, 0);
    EXPECT_EQ(fig_ref_guid_id(&mine), "4294967295:0") << "only both halves make the null id";
}

TEST(FigMapVariableData, FloatsAndTheOuterTypeOfAnAlias) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        KiwiValue value;
        std::optional<double> want;
    };
    // Integers and flags are read as numbers, so -3 and true give -3.0 and 1.0. Text is not
    // parsed, even when it spells a number, and infinity and NaN give nothing, since JSON couldn't
    // hold them.
    const std::vector<Case> cases = {
        {"float", obj({{"floatValue", f(2.5f)}}), 2.5},
        {"int", obj({{"floatValue", KiwiValue::integer(-3)}}), -3.0},
        {"bool", obj({{"floatValue", b(true)}}), 1.0},
        {"infinite", obj({{"floatValue", f(inf)}}), std::nullopt},
        {"NaN", obj({{"floatValue", f(std::numeric_limits<float>::quiet_NaN())}}), std::nullopt},
        {"text", obj({{"floatValue", s("3")}}), std::nullopt},
        {"missing", obj({{"other", f(1)}}), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(fig_float_value(&c.value), c.want) << c.what;

    // The outer `type` stays ALIAS and the kind of the target goes into `resolvedType`, so a
    // reader can tell that the value is a reference and still know what it will resolve to.
    const KiwiValue alias = obj({{"dataType", en("ALIAS")}, {"value", obj({{"alias", ref(1, 4)}})}, {"resolvedDataType", en("FLOAT")}});
    EXPECT_EQ(fig_map_variable_data(&alias, 0),
              Json::parse(R"({"type": "ALIAS", "resolvedType": "FLOAT", "value": {"type": "VARIABLE_ALIAS", "id": "1:4"}})"));
    // When the value can't be read the whole result is empty, not a typed object with a null
    // inside.
    const KiwiValue infinite = obj({{"dataType", en("FLOAT")}, {"value", obj({{"floatValue", f(inf)}})}});
    EXPECT_EQ(fig_map_variable_data(&infinite, 0), std::nullopt);
    // The data type picks the field that is read. A COLOR that carries just a `floatValue`
    // therefore has no value, although the float itself is readable.
    const KiwiValue no_colour = obj({{"dataType", en("COLOR")}, {"value", obj({{"floatValue", f(1)}})}});
    EXPECT_EQ(fig_map_variable_data(&no_colour, 0), std::nullopt);
    const KiwiValue no_value = obj({{"dataType", en("FLOAT")}});
    EXPECT_EQ(fig_map_variable_data(&no_value, 0), std::nullopt);
}

}  // namespace
}  // namespace zelto
