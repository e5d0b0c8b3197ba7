#include "app/web/PageOptions.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct Accepted {
    const char* Query;
    bool Autoplay;
    int Levels;
    long long Seed; // -1: none
    bool Record = false;
    const char* Replay = "";
};

TEST(PageOptionsTest, ReadsTheOptionsTheCommandLineHas) {
    const Accepted cases[] = {
        {"", false, 0, -1},
        {"?", false, 0, -1},
        {"?autoplay&levels=1&seed=3", true, 1, 3},
        {"autoplay&levels=12", true, 12, -1},
        {"?seed=4294967295", false, 0, 4294967295LL},
        {"?autoplay=0", false, 0, -1},
        {"?autoplay=1&utm_source=chat&levels=2", true, 2, -1}, // others are left alone
        {"?seed=1&seed=2", false, 0, 2},                       // the last one counts
        {"?autoplay&record", true, 0, -1, true},
        {"?record=0", false, 0, -1, false},
        {"?replay=run-3_b.replay&levels=2", false, 2, -1, false, "run-3_b.replay"},
        {"?replay=a.replay&record", false, 0, -1, true, "a.replay"},
    };
    for (const Accepted& expected : cases) {
        std::string error;
        const auto options = ParsePageOptions(expected.Query, error);
        ASSERT_TRUE(options) << expected.Query << ": " << error;
        EXPECT_EQ(options->Autoplay, expected.Autoplay) << expected.Query;
        EXPECT_EQ(options->Levels, expected.Levels) << expected.Query;
        EXPECT_EQ(options->Seed ? static_cast<long long>(*options->Seed) : -1, expected.Seed)
            << expected.Query;
        EXPECT_EQ(options->Record, expected.Record) << expected.Query;
        EXPECT_EQ(options->Replay, expected.Replay) << expected.Query;
    }
}

TEST(PageOptionsTest, ReadsTheFrameTimingOfTheBenchmark) {
    const std::pair<const char*, PageOptions::Timing> cases[] = {
        {"?autoplay&levels=16&timing=sim", PageOptions::Timing::Simulation},
        {"?autoplay&levels=3&timing=drawn", PageOptions::Timing::Drawn},
        {"?autoplay&levels=3", PageOptions::Timing::None},
    };
    for (const auto& [query, timing] : cases) {
        std::string error;
        const auto options = ParsePageOptions(query, error);
        ASSERT_TRUE(options) << query << ": " << error;
        EXPECT_EQ(options->FrameTiming, timing) << query;
    }
}

TEST(PageOptionsTest, RefusesBadValuesWithOneMessage) {
    const std::pair<const char*, const char*> cases[] = {
        {"?autoplay&levels=0", "levels: expected a whole number of levels, 1 or more"},
        {"?autoplay&levels=-2", "levels: expected a whole number of levels, 1 or more"},
        {"?autoplay&levels=two", "levels: expected a whole number of levels, 1 or more"},
        {"?autoplay&levels=", "levels: expected a whole number of levels, 1 or more"},
        {"?autoplay&levels=3x", "levels: expected a whole number of levels, 1 or more"},
        {"?seed=4294967296", "seed: expected a whole number from 0 to 4294967295"},
        {"?seed=-1", "seed: expected a whole number from 0 to 4294967295"},
        {"?levels=1", "levels needs autoplay or replay"},
        // A replay is a file beside the page, never another folder or site.
        {"?replay=", "replay: expected the name of a file beside the page (letters, digits, '.', '_', '-')"},
        {"?replay=../user.dat",
         "replay: expected the name of a file beside the page (letters, digits, '.', '_', '-')"},
        {"?replay=.hidden",
         "replay: expected the name of a file beside the page (letters, digits, '.', '_', '-')"},
        {"?replay=https://x.test/a",
         "replay: expected the name of a file beside the page (letters, digits, '.', '_', '-')"},
        {"?replay=a%2Fb",
         "replay: expected the name of a file beside the page (letters, digits, '.', '_', '-')"},
        {"?replay=a.replay&autoplay",
         "replay plays the recorded touches with the recorded seed: it takes no autoplay and no seed"},
        {"?replay=a.replay&seed=3",
         "replay plays the recorded touches with the recorded seed: it takes no autoplay and no seed"},
        {"?autoplay&levels=1&timing=fast", "timing: expected sim or drawn"},
        {"?autoplay&timing=sim", "timing needs autoplay and levels"},
    };
    for (const auto& [query, message] : cases) {
        std::string error;
        EXPECT_FALSE(ParsePageOptions(query, error)) << query;
        EXPECT_EQ(error, message) << query;
    }
}

} // namespace
