#include "TempDataFolder.h"
#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "engine/io/JsonFields.h"

#include <functional>
#include <nlohmann/json.hpp>

using namespace Engine;
using nlohmann::json;

namespace {
enum class Kind : std::int32_t { Normal = 0, Gap = 1, Fragile = 3 };

struct Layer {
    std::string m_recipe = "NN";
    Kind m_kind = Kind::Normal;
    glm::ivec3 m_size{1, 1, 1};

    void Fields(FieldVisitor& v) {
        v("m_recipe", m_recipe);
        v("m_kind", m_kind);
        v("m_size", m_size);
    }
};

// A component-like record touching every leaf kind, a nested record, lists and a reference.
struct Tuning {
    bool m_enabled = false;
    std::int32_t m_health = 0;
    std::uint32_t m_mask = 0;
    float m_gapSize = 0;
    std::string m_tag;
    glm::vec2 m_offset{0};
    glm::vec3 m_position{0};
    glm::vec4 m_color{0};
    glm::quat m_rotation = glm::identity<glm::quat>();
    Layer m_first;
    std::vector<Layer> m_levels;
    std::vector<float> m_weights;
    std::shared_ptr<Curve> m_curve;
    RefBase m_target;

    void Fields(FieldVisitor& v) {
        v("m_enabled", m_enabled);
        v("m_health", m_health);
        v("m_mask", m_mask);
        v("m_gapSize", m_gapSize);
        v("m_tag", m_tag);
        v("m_offset", m_offset);
        v("m_position", m_position);
        v("m_color", m_color);
        v("m_rotation", m_rotation);
        v("m_first", m_first);
        v("m_levels", m_levels);
        v("m_weights", m_weights);
        v("m_curve", m_curve);
        v("m_target", m_target);
    }
};

json ValidTuning() {
    return json::parse(R"({
        "m_enabled": true, "m_health": -3, "m_mask": 4294967295, "m_gapSize": 2.5, "m_tag": "diamond",
        "m_offset": [1, 2], "m_position": [1, 2, 3.5], "m_color": [0.1, 0.2, 0.3, 1],
        "m_rotation": [0, 90, 0],
        "m_first": {"m_recipe": "GF", "m_kind": 3, "m_size": [5, 1, 5]},
        "m_levels": [{"m_recipe": "N", "m_kind": 1, "m_size": [2, 2, 2]},
                     {"m_recipe": "NNN", "m_kind": 0, "m_size": [3, 1, 3]}],
        "m_weights": [0.5, 1.5, 2],
        "m_curve": {"keys": [{"time": 0, "value": 0, "inTangent": 1, "outTangent": 1},
                             {"time": 1, "value": 1, "inTangent": 1, "outTangent": 1}]}
    })");
}

} // namespace

TEST(JsonFieldReaderTest, LoadsEveryLeafKindNestedRecordsAndLists) {
    Tuning tuning;
    tuning.m_levels.resize(5); // the data decides the length
    JsonFieldReader(ValidTuning(), "assets/tuning.json").Read(tuning);
    EXPECT_TRUE(tuning.m_enabled);
    EXPECT_EQ(tuning.m_health, -3);
    EXPECT_EQ(tuning.m_mask, 4294967295u);
    EXPECT_EQ(tuning.m_gapSize, 2.5f);
    EXPECT_EQ(tuning.m_tag, "diamond");
    EXPECT_EQ(tuning.m_offset, glm::vec2(1, 2));
    EXPECT_EQ(tuning.m_position, glm::vec3(1, 2, 3.5f));
    EXPECT_EQ(tuning.m_color, glm::vec4(0.1f, 0.2f, 0.3f, 1));
    EXPECT_NEAR(std::abs(glm::dot(tuning.m_rotation, FromEuler({0, 90, 0}))), 1, 1e-6);
    EXPECT_EQ(tuning.m_first.m_kind, Kind::Fragile);
    EXPECT_EQ(tuning.m_first.m_size, glm::ivec3(5, 1, 5));
    ASSERT_EQ(tuning.m_levels.size(), 2u);
    EXPECT_EQ(tuning.m_levels[1].m_recipe, "NNN");
    EXPECT_EQ(tuning.m_levels[0].m_kind, Kind::Gap);
    EXPECT_EQ(tuning.m_weights, (std::vector<float>{0.5f, 1.5f, 2}));
    ASSERT_TRUE(tuning.m_curve);
    EXPECT_NEAR(tuning.m_curve->Evaluate(0.5f), 0.5f, 1e-6);
}

TEST(JsonFieldReaderTest, FaultsNameTheFileAndTheFullKeyPath) {
    struct Case {
        const char* Description;
        std::function<void(json&)> Break;
        std::string Key;
        std::string Detail;
    };
    const Case cases[] = {
        {"missing leaf", [](json& j) { j.erase("m_health"); }, "m_health", "missing"},
        {"missing in list element", [](json& j) { j["m_levels"][1].erase("m_size"); }, "m_levels[1].m_size",
         "missing"},
        {"unknown top-level key", [](json& j) { j["m_healht"] = 3; }, "m_healht", "unknown key"},
        {"unknown nested key", [](json& j) { j["m_first"]["extra"] = 1; }, "m_first.extra", "unknown key"},
        {"key for a reference", [](json& j) { j["m_target"] = 1; }, "m_target", "unknown key"},
        {"float for integer", [](json& j) { j["m_health"] = 2.5; }, "m_health", "expected an integer"},
        {"integer too big", [](json& j) { j["m_health"] = 3000000000LL; }, "m_health", "expected an integer"},
        {"negative unsigned", [](json& j) { j["m_mask"] = -1; }, "m_mask", "expected a non-negative integer"},
        {"string for number", [](json& j) { j["m_gapSize"] = "2"; }, "m_gapSize", "expected a number"},
        {"number for bool", [](json& j) { j["m_enabled"] = 1; }, "m_enabled", "expected true or false"},
        {"number for string", [](json& j) { j["m_tag"] = 5; }, "m_tag", "expected a string"},
        {"short vector",
         [](json& j) {
             j["m_position"] = {1, 2};
         },
         "m_position", "expected 3 numbers"},
        {"float in int vector",
         [](json& j) {
             j["m_levels"][1]["m_size"] = {1, 2.5, 3};
         },
         "m_levels[1].m_size", "expected 3 integers"},
        {"enum as text", [](json& j) { j["m_first"]["m_kind"] = "Gap"; }, "m_first.m_kind",
         "expected an integer"},
        {"record not object", [](json& j) { j["m_first"] = 1; }, "m_first", "expected an object"},
        {"list not array", [](json& j) { j["m_weights"] = 1; }, "m_weights", "expected an array"},
        {"curve key mistyped", [](json& j) { j["m_curve"]["keys"][0]["time"] = "0"; }, "m_curve.keys[0].time",
         "expected a number"},
    };
    for (const auto& c : cases) {
        json data = ValidTuning();
        c.Break(data);
        Tuning tuning;
        try {
            JsonFieldReader(data, "assets/tuning.json").Read(tuning);
            ADD_FAILURE() << c.Description << ": no error";
        } catch (const ContentError& error) {
            EXPECT_EQ(error.File(), "assets/tuning.json") << c.Description;
            EXPECT_EQ(error.Key(), c.Key) << c.Description;
            EXPECT_EQ(std::string(error.what()), "assets/tuning.json: key '" + c.Key + "': " + c.Detail)
                << c.Description;
        }
    }
}

TEST(JsonFieldReaderTest, KeyPrefixStartsReportedPathsAndNonObjectIsRejected) {
    Layer layer;
    try {
        JsonFieldReader(json{{"m_recipe", "N"}, {"m_kind", 0}}, "assets/levels.json", "m_levels[2]")
            .Read(layer);
        ADD_FAILURE() << "no error";
    } catch (const ContentError& error) {
        EXPECT_STREQ(error.what(), "assets/levels.json: key 'm_levels[2].m_size': missing");
    }
    EXPECT_THROW(JsonFieldReader(json::array(), "a.json"), ContentError);
}

TEST(JsonFieldWriterTest, DumpInFieldOrderReadsBackToTheSameValues) {
    Tuning original;
    JsonFieldReader(ValidTuning(), "assets/tuning.json").Read(original);
    nlohmann::ordered_json dump = JsonFieldWriter::Dump(original);
    EXPECT_EQ(dump.begin().key(), "m_enabled");
    EXPECT_FALSE(dump.contains("m_target"));
    EXPECT_EQ(dump["m_levels"][1]["m_size"], json({3, 1, 3}));

    Tuning copy;
    JsonFieldReader(json::parse(dump.dump()), "dump").Read(copy);
    EXPECT_EQ(JsonFieldWriter::Dump(copy), dump);
}

class LoadJsonFileTest : public TempDataFolder {};

TEST_F(LoadJsonFileTest, MissingAndMalformedFilesThrowWithFileAndPosition) {
    WriteFile("good.json", R"({"a": [1, 2]})");
    EXPECT_EQ(LoadJsonFile(m_folder / "good.json")["a"][1], 2);

    const auto missing = m_folder / "missing.json";
    try {
        LoadJsonFile(missing);
        ADD_FAILURE() << "no error";
    } catch (const ContentError& error) {
        EXPECT_EQ(error.File(), missing.string());
        EXPECT_EQ(std::string(error.what()), missing.string() + ": file not found");
    }

    WriteFile("bad.json", "{\n  \"a\": [1, 2,\n}");
    try {
        LoadJsonFile(m_folder / "bad.json");
        ADD_FAILURE() << "no error";
    } catch (const ContentError& error) {
        const std::string text = error.what();
        EXPECT_TRUE(text.starts_with((m_folder / "bad.json").string() + ": ")) << text;
        EXPECT_NE(text.find("line 3"), std::string::npos) << text;
        EXPECT_EQ(text.find("json.exception"), std::string::npos) << text;
    }
}

TEST_F(LoadJsonFileTest, SpecialFilesAndNumberOverflowAreContentErrorsThatSayWhy) {
    ASSERT_EQ(::mkfifo((m_folder / "fifo.json").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", m_folder / "zeros.json");
    WriteFile("huge.json", R"({"a": 1e309})");
    struct Case {
        const char* Name;
        const char* Says;
    };
    for (const Case& c : {Case{"fifo.json", "is a FIFO"}, Case{"zeros.json", "is a device"},
                          Case{".", "is a folder"}, Case{"huge.json", "number overflow"}}) {
        SCOPED_TRACE(c.Name);
        try {
            LoadJsonFile(m_folder / c.Name);
            ADD_FAILURE() << "no error";
        } catch (const ContentError& error) {
            EXPECT_EQ(error.File(), (m_folder / c.Name).string());
            EXPECT_NE(std::string(error.what()).find(c.Says), std::string::npos) << error.what();
        }
    }
}
