#include "replay/ReplayReader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using namespace Kelvo::Replay;
using Engine::TouchState;

Header SmallHeader() {
    Header header;
    header.GameVersion = "0.1.0";
    header.Seed = 3;
    header.ContentDigest = "0123456789abcdef";
    header.StartScreen = {720, 1280, 96};
    header.Start.Level = 2;
    header.Start.Currency = 40;
    header.Start.Upgrades = {{"drill_bit", 2}, {"ore_magnet", 0}};
    return header;
}

std::vector<FrameChange> SmallChanges() {
    FrameChange first{1, 1.0 / 60.0, {}, {}, {}};
    FrameChange tap{4,
                    {},
                    {},
                    std::vector<Engine::Touch>{{0, {540, 235}, TouchState::Down}},
                    Mouse{true, true, false, {540, 235}}};
    FrameChange lift{5, {}, {}, std::vector<Engine::Touch>{{0, {540.5f, 235.25f}, TouchState::Up}}, {}};
    FrameChange resize{9, 0.2, Screen{1080, 1920, 0}, std::vector<Engine::Touch>{}, {}};
    return {first, tap, lift, resize};
}

// The text as docs/replay-format.md shows it.
const char* SmallText = "kelvo-replay 1\n"
                        R"({"game":"0.1.0","seed":3,"content":"0123456789abcdef","screen":[720,1280,96.0],)"
                        R"("level":2,"currency":40,"upgrades":[["drill_bit",2],["ore_magnet",0]]})"
                        "\n"
                        "1 dt=0.016666666666666666\n"
                        "4 touches=0,d,540,235 mouse=hp,540,235\n"
                        "5 touches=0,u,540.5,235.25\n"
                        "9 dt=0.2 screen=1080,1920,0 touches=-\n"
                        "end 12\n";

TEST(ReplayFileTest, WritesTheDocumentedTextAndReadsBackWhatItWrote) {
    std::string text = HeaderText(SmallHeader());
    for (const FrameChange& change : SmallChanges())
        AppendChange(text, change);
    text += EndLine(12);
    EXPECT_EQ(text, SmallText);

    ReplayReader reader(text);
    EXPECT_EQ(reader.GetHeader(), SmallHeader());
    EXPECT_EQ(reader.Frames(), 12);
    for (const FrameChange& change : SmallChanges())
        EXPECT_EQ(reader.Next(), change);
    EXPECT_FALSE(reader.Next());
}

TEST(ReplayFileTest, NumbersReadBackToTheSameBits) {
    const float positions[] = {0.1f, 543.2374f, 1e-7f, -0.0f, 999999.94f, 1.0f / 3.0f};
    const double steps[] = {1.0 / 60.0, 0.016798308, 0.1 + 0.05, 5e-324, 0.2000000029802322};
    FrameChange change{7, {}, {}, std::vector<Engine::Touch>{}, {}};
    for (const float position : positions)
        change.Touches->push_back({0, {position, -position}, TouchState::Moving});
    std::string text = HeaderText(SmallHeader());
    std::int64_t frame = 1;
    for (const double step : steps)
        AppendChange(text, {frame++, step, {}, {}, {}});
    AppendChange(text, change);
    ReplayReader reader(text + EndLine(7));
    for (const double step : steps)
        EXPECT_EQ(reader.Next()->Step, step);
    EXPECT_EQ(reader.Next(), change);
}

// Difference keeps only what the frame changed against the last one left alone, and Apply puts
// it back.
TEST(ReplayFileTest, AChangeHoldsWhatIsNewAndRebuildsTheFrame) {
    Engine::InputFrame previous = FirstInput({720, 1280, 96});
    previous.Touches = {{0, {10, 10}, TouchState::Down}};
    const Engine::InputFrame expected = previous.Quiet();
    EXPECT_TRUE(Difference(2, expected, expected, {}).Empty()) << "a held finger needs no line";

    Engine::InputFrame moved = expected;
    moved.Touches[0] = {0, {12, 10}, TouchState::Moving};
    moved.MouseReleased = true;
    moved.ScreenDpi = 120;
    const FrameChange change = Difference(2, expected, moved, 0.02);
    EXPECT_EQ(change.Touches, moved.Touches);
    EXPECT_EQ(change.Mouse, (Mouse{false, false, true, {0, 0}}));
    EXPECT_EQ(change.Screen, (Screen{720, 1280, 120}));
    EXPECT_EQ(change.Step, 0.02);
    Engine::InputFrame rebuilt = expected;
    Apply(change, rebuilt);
    EXPECT_EQ(rebuilt, moved);
}

struct Damage {
    const char* Text;
    const char* Says; // part of the message
};

std::string Head(const std::string& header = R"({"game":"0.1.0","seed":3,"content":"0123456789abcdef",)"
                                             R"("screen":[720,1280,96],"currency":0,"upgrades":[]})") {
    return "kelvo-replay 1\n" + header + "\n";
}

// The good header with one key's value replaced, added or (with no value) left out.
std::string HeadWith(const std::string& key, const std::string& value) {
    nlohmann::ordered_json fields = nlohmann::ordered_json::parse(R"({"game":"0.1.0","seed":3,
        "content":"0123456789abcdef","screen":[720,1280,96],"currency":0,"upgrades":[]})");
    if (value.empty())
        fields.erase(key);
    else
        fields[key] = nlohmann::ordered_json::parse(value);
    return Head(fields.dump());
}

TEST(ReplayFileTest, ADamagedFileIsRefusedNamingWhatIsWrong) {
    const std::string head = Head();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "not a replay"},
        {"\x89PNG\r\n", "not a replay"},
        {"kelvo-replay one\n", "line 1: expected 'kelvo-replay <format version>'"},
        {"kelvo-replay 1\n", "the header is missing"},
        {"kelvo-replay 1\n{\"game\":", "line 2: the file ends inside this line"},
        {Head("[1,2]"), "line 2: the header must be one JSON object"},
        {Head("{nope}"), "line 2: the header is not JSON"},
        {Head(R"({"game":)" + std::string(100, '[') + std::string(100, ']') + "}"),
         "line 2: the header is not JSON"},
        {HeadWith("content", ""), "no \"content\""},
        {HeadWith("seed", "-1"), "\"seed\" must be a whole number from 0 to 4294967295"},
        {HeadWith("seed", "1.5"), "\"seed\" must be a whole number"},
        {HeadWith("content", R"("0123456789ABCDEF")"), "16 hexadecimal digits"},
        {HeadWith("screen", "[0,1280,96]"), "\"screen\" must be a whole number from 1 to 16384"},
        {HeadWith("screen", "[720,1280]"), "\"screen\" must be [width, height, dpi]"},
        {HeadWith("currency", "2147483648"),
         "\"currency\" must be a whole number from -2147483648 to 2147483647"},
        {HeadWith("upgrades", R"([["a"]])"), "list of [identifier, level]"},
        {HeadWith("extra", "1"), "unknown key 'extra'"},
        {head, "the end line is missing"},
        {head + "1 dt=0.016\n", "the end line is missing; the file was cut short after line 3"},
        {head + "1 dt=0.016\nend 1", "line 4: the file ends inside this line"},
        {head + "1 touches=0,d,5", "line 3: the file ends inside this line"},
        {head + "0 dt=0.016\nend 1\n", "line 3: expected a frame number from 1 to 5184000"},
        {head + "5184001 dt=0\nend 1\n", "line 3: expected a frame number"},
        {head + "2 dt=0.016\n2 dt=0.02\nend 3\n", "line 4: frame 2 comes after frame 2"},
        {head + "2 dt=0.016\nend 1\n", "line 4: the run ends before its last frame's line"},
        {head + "end 5184001\n", "line 3: the end line is 'end <frames>'"},
        {head + "end -1\n", "line 3: the end line"},
        {head + "end 1\nend 1\n", "line 4: text after the end line"},
        {head + "3\nend 3\n", "line 3: a frame's line names what changed in it"},
        {head + "3  dt=0\nend 3\n", "line 3: expected dt=, screen=, touches= or mouse= once each, not ''"},
        {head + "3 dt=0 dt=0\nend 3\n", "once each"},
        {head + "3 wind=3\nend 3\n", "not 'wind=3'"},
        {head + "3 dt=nan\nend 3\n", "a step is a number of seconds from 0 to 0.2, not 'nan'"},
        {head + "3 dt=inf\nend 3\n", "a step is a number of seconds"},
        {head + "3 dt=-0.01\nend 3\n", "a step is a number of seconds"},
        {head + "3 dt=0.25\nend 3\n", "a step is a number of seconds"},
        {head + "3 dt=0x1p-4\nend 3\n", "a step is a number of seconds"},
        {head + "3 dt=1e999\nend 3\n", "a step is a number of seconds"},
        {head + "3 screen=720,1280\nend 3\n", "the screen is width,height,dpi"},
        {head + "3 screen=720,16385,0\nend 3\n", "the screen is width,height,dpi"},
        {head + "3 touches=0,x,1,1\nend 3\n", "a touch's state is d, m, h or u, not 'x'"},
        {head + "3 touches=0,d,1\nend 3\n", "a touch is id,state,x,y, not '0,d,1'"},
        {head + "3 touches=256,d,1,1\nend 3\n", "a touch's id is a whole number from 0 to 255"},
        {head + "3 touches=0,d,1,1000001\nend 3\n", "a position must be a number from -1000000 to 1000000"},
        {head + "3 touches=\nend 3\n", "a touch is id,state,x,y"},
        {head + "3 touches=0,d,1,1;\nend 3\n", "a touch is id,state,x,y, not ''"},
        {head + "3 mouse=x,1,1\nend 3\n", "the mouse's flags are '-' or h, p, r in that order"},
        {head + "3 mouse=ph,1,1\nend 3\n", "the mouse's flags"},
        {head + "3 mouse=,1,1\nend 3\n", "the mouse's flags"},
        {head + "3 mouse=h,1\nend 3\n", "the mouse is flags,x,y"},
        {head + "3 dt=0 " + std::string(5000, 'x') + "\nend 3\n", "line 3: longer than 4096 bytes"},
    };
    for (const auto& [text, says] : cases) {
        SCOPED_TRACE(text.substr(0, 200));
        try {
            ReplayReader reader(text);
            ADD_FAILURE() << "read without complaint";
        } catch (const ReplayError& error) {
            EXPECT_EQ(error.What(), ReplayError::Kind::Damaged);
            EXPECT_NE(std::string(error.what()).find(says), std::string::npos) << error.what();
        }
    }
}

TEST(ReplayFileTest, ThirtyThreeTouchesAreTooMany) {
    std::string touches = "0,d,1,1";
    for (int i = 1; i < 33; ++i)
        touches.append(";").append(std::to_string(i)).append(",d,1,1");
    EXPECT_THROW(ReplayReader(Head() + "3 touches=" + touches + "\nend 3\n"), ReplayError);
    EXPECT_NO_THROW(
        ReplayReader(Head() + "3 touches=" + touches.substr(0, touches.rfind(';')) + "\nend 3\n"));
}

TEST(ReplayFileTest, AnotherFormatIsRefusedAsSuchUnlessAskedToReadItAnyway) {
    const std::string text = std::string(SmallText).replace(13, 1, "2");
    try {
        ReplayReader reader(text);
        ADD_FAILURE() << "read without complaint";
    } catch (const ReplayError& error) {
        EXPECT_EQ(error.What(), ReplayError::Kind::OtherFormat);
        EXPECT_STREQ(error.what(), "recorded in replay format 2; this game plays format 1");
    }
    const ReplayReader anyway(text, true);
    EXPECT_EQ(anyway.GetHeader().Format, 2);
    EXPECT_EQ(anyway.Frames(), 12);
}

TEST(ReplayFileTest, CarriageReturnsBeforeNewlinesAreRead) {
    std::string text = SmallText;
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
        text.insert(at, 1, '\r');
    ReplayReader reader(text);
    EXPECT_EQ(reader.GetHeader(), SmallHeader());
    for (const FrameChange& change : SmallChanges())
        EXPECT_EQ(reader.Next(), change);
}

} // namespace
