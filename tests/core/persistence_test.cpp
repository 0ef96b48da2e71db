// Persistence: the hits of the last records counted per pixel, one a record; the oldest taken
// back beyond the depth; a fresh start on another view or other settings; the counts turned into
// the channels' colours.

#include "viewer/Persistence.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/VoltRecords.h"

namespace {

constexpr Rgb Yellow = 0xFFFF00;
constexpr Rgb Aqua = 0x00FFFF;

// 10 x 20 pixels, a sample a column, 0 V on row 10 and 10 rows a volt: at 1 V/div a sample unit
// (1/30 V) is a third of a row, so 0.1 V steps are one row each.
PersistenceView SmallView() {
    return {10, 20, {0, 1}, {RowMapping{10, 10}, RowMapping{10, 10}}};
}

// Both channels held at one level each for 11 samples.
HistoryRecord Level(double ch1Volts, double ch2Volts = -0.5, int16_t vsen1 = VsenRow::OneVolt) {
    return RecordOfVolts({std::vector<double>(11, ch1Volts), vsen1},
                         {std::vector<double>(11, ch2Volts)});
}

class PersistenceTest : public ::testing::Test {
protected:
    PersistenceTest() : persistence(1000) { persistence.SetView(SmallView()); }

    // The hits of channel 1 down column 4.
    std::vector<int> Column4() const {
        std::vector<int> hits;
        for (int y = 0; y < 20; ++y) hits.push_back(persistence.Hits(0, 4, y));
        return hits;
    }

    Persistence persistence;
};

TEST_F(PersistenceTest, EachRecordCountsEveryPixelItPassesOnce) {
    persistence.Add(Level(0.0));
    persistence.Add(Level(0.0));
    persistence.Add(Level(0.3));
    EXPECT_EQ(persistence.Held(), 3);
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(persistence.Hits(0, x, 10), 2) << x;
        EXPECT_EQ(persistence.Hits(0, x, 7), 1) << x;
        EXPECT_EQ(persistence.Hits(1, x, 15), 3) << x;  // channel 2 at -0.5 V
    }
    EXPECT_EQ(persistence.Hits(0, 4, 9), 0);

    // A trace that swings up and down many times inside each column still counts once there.
    PersistenceView wide = SmallView();
    wide.Window.SamplesPerColumn = 10;
    persistence.SetView(wide);
    std::vector<double> swings;
    for (int i = 0; i < 101; ++i) swings.push_back(i % 2 ? 0.5 : -0.5);
    persistence.Add(RecordOfVolts({swings}, {}));
    const std::vector<int> hits = Column4();
    EXPECT_EQ(hits, (std::vector<int>{0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0}));
}

TEST_F(PersistenceTest, ARecordReadsInVoltsThroughItsOwnScale) {
    // 0.5 V at 0.5 V/div: 15 sample units above 384, read as 0.5 V, on row 5.
    persistence.Add(Level(0.5, -0.5, VsenRow::HalfVolt));
    EXPECT_EQ(persistence.Hits(0, 4, 5), 1);
}

TEST_F(PersistenceTest, TheOldestRecordsDropOutBeyondTheDepth) {
    persistence.SetDepth(2);
    persistence.Add(Level(0.0));
    persistence.Add(Level(0.1));
    persistence.Add(Level(0.2));
    EXPECT_EQ(persistence.Held(), 2);
    EXPECT_EQ(persistence.Hits(0, 4, 10), 0);  // the first record's hits are taken back
    EXPECT_EQ(persistence.Hits(0, 4, 9), 1);
    EXPECT_EQ(persistence.Hits(0, 4, 8), 1);
    EXPECT_EQ(persistence.Hits(1, 4, 15), 2);

    persistence.SetDepth(1);
    EXPECT_EQ(persistence.Held(), 1);
    EXPECT_EQ(persistence.Hits(0, 4, 9), 0);
    EXPECT_EQ(persistence.Hits(1, 4, 15), 1);

    for (const auto& [asked, kept] : {std::pair{0, 1}, std::pair{-5, 1}, std::pair{1000, 1000},
                                      std::pair{5000, 1000}, std::pair{37, 37}}) {
        persistence.SetDepth(asked);
        EXPECT_EQ(persistence.Depth(), kept) << asked;
    }
}

TEST_F(PersistenceTest, AnotherPictureStartsAfreshButTheMainPlotsPositionsDoNot) {
    persistence.Add(Level(0.0));
    HistoryRecord moved = Level(0.0);
    moved.Settings.HPos = 300;
    moved.Settings.Channels[0].Vpos = 40;
    persistence.Add(moved);
    EXPECT_EQ(persistence.Held(), 2);

    struct Change {
        const char* name;
        void (*apply)(RecordSettings&);
    };
    const Change changes[] = {
        {"volts/div", [](RecordSettings& s) { s.Channels[1].Vsen = VsenRow::TwoVolts; }},
        {"0 V level", [](RecordSettings& s) { s.Channels[0].Ref = 390; }},
        {"coupling", [](RecordSettings& s) { s.Channels[0].Cpl = 1; }},
        {"timebase", [](RecordSettings& s) { s.Timebase = 24; }},
        {"trigger level", [](RecordSettings& s) { s.TrigLvl = 90; }},
    };
    for (const Change& change : changes) {
        persistence.Add(Level(0.0));
        persistence.Add(Level(0.0));
        HistoryRecord changed = Level(0.0);
        change.apply(changed.Settings);
        persistence.Add(changed);
        EXPECT_EQ(persistence.Held(), 1) << change.name;
        persistence.Clear();
    }

    persistence.Add(Level(0.0));
    persistence.SetView(SmallView());  // the same view: kept
    EXPECT_EQ(persistence.Held(), 1);
    PersistenceView panned = SmallView();
    panned.Window.FirstSample = 2;
    persistence.SetView(panned);
    EXPECT_EQ(persistence.Held(), 0);
    EXPECT_EQ(persistence.Hits(0, 4, 10), 0);

    persistence.Add(Level(0.0));
    PersistenceView resized = panned;
    resized.Rows = 30;
    persistence.SetView(resized);
    EXPECT_EQ(persistence.Held(), 0);
    persistence.Add(Level(0.0));
    persistence.Clear();
    EXPECT_EQ(persistence.Held(), 0);
    EXPECT_EQ(persistence.Hits(0, 4, 10), 0);
}

TEST_F(PersistenceTest, TheCountsShowAsTheChannelsColoursByShareOfTheRecords) {
    persistence.Add(Level(0.0, 0.0));
    persistence.Add(Level(0.0, -0.5));
    Canvas canvas(10, 20, 0x333333);
    persistence.Draw(canvas, {Yellow, Aqua});
    // Row 10: channel 1 in both records, channel 2 in one: all yellow plus 5/8 of aqua.
    EXPECT_EQ(canvas.PixelAt(3, 10), 0xFFFF9Fu);
    // Row 15: channel 2 in one record of two: a quarter plus 3/8, 0.625 of aqua.
    EXPECT_EQ(canvas.PixelAt(3, 15), 0x009F9Fu);
    EXPECT_EQ(canvas.PixelAt(3, 3), 0x333333u);  // no record passed: left as it was

    Canvas otherSize(11, 20, 0x333333);
    persistence.Draw(otherSize, {Yellow, Aqua});
    EXPECT_EQ(otherSize.PixelAt(3, 10), 0x333333u);
}

}  // namespace
