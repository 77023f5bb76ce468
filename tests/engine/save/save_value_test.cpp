// Typed values: what goes in comes back after a reopen, and what cannot be
// read as the asked type is reported and left alone.
#include "engine/core/Log.h"
#include "engine/save/SaveValue.h"
#include "tests/engine/save/TempDir.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

// Sends typed values through SaveValue and LoadValue and checks the JSON text and type label that
// SaveStore keeps for them. Some tests write and read back through the typed calls; others place
// raw JSON with Put to reach texts the typed calls would not write. A value of the wrong overall
// shape loads as nullopt, while a bad part inside a list, map or record is dropped and the rest
// loads, with one error line in either case. Fruit has a negative member and a gap between 0 and
// 7, so its numbers cannot be mistaken for positions.
enum class Fruit : int32_t { None = -1, Apple = 0, Pear = 7 };

struct Pick {
    int32_t index = 0;
    Fruit fruit = Fruit::Apple;
    bool fill = false;
    float weight = 1.5f;
    // The visitor gets each field by reference under its JSON name. The raw records in the tests
    // use these names, and a field whose name is absent from the stored text keeps its default, so
    // a renamed field would no longer find its old value.
    template <class V> void Reflect(V& v) {
        v("index", index);
        v("fruit", fruit);
        v("fill", fill);
        v("weight", weight);
    }
    bool operator==(const Pick&) const = default;
};

} // namespace

// A stored name or number has to match an entry here to load: "Pear" and 7 do, "Teal" and 1 do
// not.
VW_ENUM_NAMES(Fruit, {Fruit::None, "None"}, {Fruit::Apple, "Apple"}, {Fruit::Pear, "Pear"});

TEST(SaveValues, EveryShapeSurvivesAReopen) {
    TempDir dir;
    std::string file = dir.File("save.db");
    const std::map<Fruit, Fruit> pairs{{Fruit::Pear, Fruit::None}, {Fruit::Apple, Fruit::Pear}};
    const std::vector<Fruit> list{Fruit::Pear, Fruit::Apple, Fruit::Pear};
    const Pick pick{7, Fruit::Pear, true, -3.25f};
    {
        SaveStore s(file);
        EXPECT_TRUE(SaveValue(s, "bool", false));
        EXPECT_TRUE(SaveValue(s, "int", int32_t{-123456}));
        EXPECT_TRUE(SaveValue(s, "float", 2.55f));
        EXPECT_TRUE(SaveValue(s, "huge", 1.0e30f));
        // The literal is split because a hex escape takes in every hex digit after it: unsplit,
        // \xa7 would swallow the a of "ais". The two bytes are the UTF-8 form of one letter.
        EXPECT_TRUE(SaveValue(s, "text", std::string("Fran\xc3\xa7" "ais \"quoted\"")));
        EXPECT_TRUE(SaveValue(s, "enum", Fruit::None));
        EXPECT_TRUE(SaveValue(s, "list", list));
        EXPECT_TRUE(SaveValue(s, "map", pairs));
        EXPECT_TRUE(SaveValue(s, "record", pick));
        EXPECT_TRUE(SaveValue(s, "empty", std::vector<Fruit>{}));
    }
    SaveStore s(file);
    EXPECT_EQ(LoadValue<bool>(s, "bool"), false);
    EXPECT_EQ(LoadValue<int32_t>(s, "int"), -123456);
    EXPECT_EQ(LoadValue<float>(s, "float"), 2.55f) << "single precision round-trips exactly";
    EXPECT_EQ(LoadValue<float>(s, "huge"), 1.0e30f);
    EXPECT_EQ(LoadValue<std::string>(s, "text"), "Fran\xc3\xa7" "ais \"quoted\"");
    EXPECT_EQ(LoadValue<Fruit>(s, "enum"), Fruit::None);
    EXPECT_EQ(LoadValue<std::vector<Fruit>>(s, "list"), list);
    // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
    // in the map's type.
    EXPECT_EQ((LoadValue<std::map<Fruit, Fruit>>(s, "map")), pairs);
    EXPECT_EQ(LoadValue<Pick>(s, "record"), pick);
    // A saved empty list comes back as an empty list, distinct from the nullopt of an absent key
    // below.
    EXPECT_EQ(LoadValue<std::vector<Fruit>>(s, "empty"), std::vector<Fruit>{});
    EXPECT_EQ(LoadValue<int32_t>(s, "absent"), std::nullopt);
    EXPECT_EQ(s.Get("record")->type, "record");
    EXPECT_EQ(s.Get("map")->type, "map<enum,enum>");
}

TEST(SaveValues, RecordsReadOlderAndNewerShapes) {
    TempDir dir;
    SaveStore s(dir.File("save.db"));
    s.Put("old", "record", R"({"index": 4})");
    s.Put("new", "record", R"({"index": 5, "fruit": "Pear", "colour": "red"})");
    // fill and weight differ from Pick's own initial values, so the results show that missing
    // fields come from the caller's defaults: true and 9, not false and 1.5. The unknown colour
    // field is skipped.
    Pick defaults{0, Fruit::Apple, true, 9.0f};
    EXPECT_EQ(LoadValue<Pick>(s, "old", defaults), (Pick{4, Fruit::Apple, true, 9.0f}));
    EXPECT_EQ(LoadValue<Pick>(s, "new", defaults), (Pick{5, Fruit::Pear, true, 9.0f}));
}

// Each stored text below cannot be read as the asked type: the load gives
// nothing, logs one line naming the key, and leaves the stored value as it was.
TEST(SaveValues, ValuesOfTheWrongShapeAreReportedAndKept) {
    struct Case {
        const char* json;
        std::function<bool(const SaveStore&)> load;  // true when the load gave a value
        // A fragment that must appear in the log line, not the whole message.
        const char* why;
    };
    // The pointer argument serves only to deduce T, which is why the cases pass typed nulls. The
    // returned function captures nothing and has one signature for every type, so all cases fit in
    // one table.
    auto as = []<class T>(T*) { return [](const SaveStore& s) { return LoadValue<T>(s, "k").has_value(); }; };
    // Several cases sit at range limits: 1e10 is above the int32_t maximum of 2147483647, 1e39
    // above the float maximum of about 3.4e38, and 18446744073709551615 is 2^64 - 1, too large for
    // int64_t.
    std::vector<Case> cases = {
        {"\"ten\"", as((int32_t*)nullptr), "whole number"},
        {"1e10", as((int32_t*)nullptr), "whole number"},
        {"2.5", as((int32_t*)nullptr), "whole number"},
        {"1", as((bool*)nullptr), "true or false"},
        {"true", as((float*)nullptr), "number"},
        {"null", as((float*)nullptr), "number"},
        {"1e39", as((float*)nullptr), "number in range"},
        {"3", as((std::string*)nullptr), "text"},
        {"\"Banana\"", as((Fruit*)nullptr), "'Banana' is not a member"},
        {"999", as((Fruit*)nullptr), "999 is not a member"},
        {"18446744073709551615", as((int64_t*)nullptr), "whole number"},
        {"-1", as((uint64_t*)nullptr), "whole number"},
        {"{\"a\": 1}", as((std::vector<Fruit>*)nullptr), "list"},
        {"[1, 2]", as((Pick*)nullptr), "record"},
        {"{not json", as((Pick*)nullptr), "not JSON"},
    };
    TempDir dir;
    SaveStore s(dir.File("save.db"));
    for (auto& c : cases) {
        SCOPED_TRACE(c.json);
        // The label "test" names none of the asked types, so the outcome rests on the JSON text.
        ASSERT_TRUE(s.Put("k", "test", c.json));
        // Capturing starts after the Put, so the single line counted below comes from the load.
        LogCapture log;
        EXPECT_FALSE(c.load(s));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
        EXPECT_NE(log.Lines()[0].text.find("\"k\""), std::string::npos) << log.Lines()[0].text;
        EXPECT_NE(log.Lines()[0].text.find(c.why), std::string::npos) << log.Lines()[0].text;
        EXPECT_EQ(s.Get("k")->json, c.json);
    }
}

TEST(SaveValues, UnsignedNumbersKeepTheirValue) {
    TempDir dir;
    SaveStore s(dir.File("save.db"));
    // All 64 bits are set, so a reader that reinterpreted them as signed would give -1.
    ASSERT_TRUE(SaveValue(s, "big", uint64_t{18446744073709551615u}));
    EXPECT_EQ(LoadValue<uint64_t>(s, "big"), uint64_t{18446744073709551615u});
    EXPECT_EQ(LoadValue<int64_t>(s, "big"), std::nullopt) << "never read as -1";
}

// A part that cannot be read costs that part alone: the rest of the value
// loads, one line names the key and what was left out, and the stored text
// stays as it was until the next save of the key.
TEST(SaveValues, OneBadElementCostsOnlyThatElement) {
    struct Case {
        const char* json;
        std::function<std::string(const SaveStore&)> load;  // the value loaded, as text
        const char* expected;
        const char* dropped;
    };
    // Dereferencing without a check relies on the load giving a value even when every pair was
    // dropped. The map walks its keys by number, so Apple (0) comes before Pear (7) whatever the
    // stored order.
    auto pairs = [](const SaveStore& s) {
        std::string out;
        auto loaded = LoadValue<std::map<Fruit, Fruit>>(s, "k");
        for (auto& [k, v] : *loaded) out += EnumName(k) + ">" + EnumName(v) + " ";
        return out;
    };
    auto list = [](const SaveStore& s) {
        std::string out;
        auto loaded = LoadValue<std::vector<Fruit>>(s, "k");
        for (Fruit f : *loaded) out += EnumName(f) + " ";
        return out;
    };
    auto pick = [](const SaveStore& s) {
        // The defaults show which fields were read: a bad index leaves 1, while fruit 0 and fill
        // true replace Pear and false, giving "1 Apple 1".
        Pick p = *LoadValue<Pick>(s, "k", Pick{1, Fruit::Pear, false, 2.0f});
        return std::to_string(p.index) + " " + EnumName(p.fruit) + " " + std::to_string(p.fill);
    };
    // Positions count from 0 in the stored list, and a pair with one bad half is dropped whole. In
    // the second case, 1 is no member and [7] has no value, so the map is empty and both reasons
    // share one line, joined by a semicolon.
    std::vector<Case> cases = {
        {"[[0, 7], [7, 7], [-1, \"Teal\"]]", pairs, "Apple>Pear Pear>Pear ", "[2].value: 'Teal' is not a member"},
        {"[[0, 1], [7]]", pairs, "", "[0].value: 1 is not a member, left out; [1]: expected a [key, value] pair, left out"},
        {"[[999, 0], [7, 0]]", pairs, "Pear>Apple ", "[0].key: 999 is not a member"},
        {"[0, \"x\", 7, 3.5]", list, "Apple Pear ", "[1]: 'x' is not a member, left out; [3]: expected an enumeration value"},
        {"{\"index\": \"x\", \"fruit\": 0, \"fill\": true}", pick, "1 Apple 1", "index: expected a whole number"},
    };
    TempDir dir;
    SaveStore s(dir.File("save.db"));
    for (auto& c : cases) {
        SCOPED_TRACE(c.json);
        ASSERT_TRUE(s.Put("k", "test", c.json));
        LogCapture log;
        EXPECT_EQ(c.load(s), c.expected);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
        EXPECT_NE(log.Lines()[0].text.find("\"k\""), std::string::npos) << log.Lines()[0].text;
        EXPECT_NE(log.Lines()[0].text.find(c.dropped), std::string::npos) << log.Lines()[0].text;
        EXPECT_EQ(s.Get("k")->json, c.json);
    }
}
