// The spreadsheet export: comment lines, the header of the channels that are on, one row per
// display sample in seconds and volts, and the same text under a locale with a decimal comma.

#include "files/SpreadsheetExport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/Program.h"
#include "core/ProgramVersion.h"
#include "model/Oscilloscope.h"
#include "support/DecimalCommaLocale.h"
#include "support/FileFixtures.h"
#include "support/RecallFixtures.h"
#include "support/RecordingWindow.h"

namespace {

class SpreadsheetExport : public ::testing::Test {
protected:
    // A stopped record of 750 samples: channel 1 a ramp from 100 at 0.2 V/div, channel 2 a
    // falling ramp from 600 at 2 V/div, both with the ground level at 384, 10 us/div.
    SpreadsheetExport() : scope(MakeLiveScope(program)) {
        program.Window = &window;
        EXPECT_EQ(scope->Ch[0].Vsen, 9);
        EXPECT_EQ(scope->Ch[1].Vsen, 6);
        EXPECT_EQ(scope->Timebase, 27);
    }

    RecordingWindow window;
    Program program;
    std::unique_ptr<Oscilloscope> scope;
};

TEST_F(SpreadsheetExport, KnownRecordGivesItsFirstAndLastRows) {
    const std::vector<std::string> lines =
        Lines(FormatSpreadsheet(*scope, {ProgramNameAndVersion, "CH1 0.2V/DIV"}));
    ASSERT_EQ(lines.size(), 3u + 750u);
    EXPECT_EQ(lines[0], std::string("# ") + ProgramNameAndVersion);
    EXPECT_EQ(lines[1], "# CH1 0.2V/DIV");
    EXPECT_EQ(lines[2], "time_s,CH1_V,CH2_V");
    // (100 - 384) / 30 x 0.2 V and (600 - 384) / 30 x 2 V at time 0.
    EXPECT_EQ(lines[3], "0,-1.89333,14.4");
    // Sample 749, 749 / 30 divisions of 10 us: (849 - 384) / 30 x 0.2 V, (-149 - 384) / 30 x 2 V.
    EXPECT_EQ(lines.back(), "0.000249666667,3.1,-35.5333");
}

TEST_F(SpreadsheetExport, OnlyChannelsThatAreOnAppear) {
    struct Case {
        uint16_t chnCfg;
        const char* header;
        const char* first;
    };
    for (const Case& c : {Case{1, "time_s,CH1_V", "0,-1.89333"}, Case{2, "time_s,CH2_V", "0,14.4"},
                          Case{0, "time_s", "0"}}) {
        SCOPED_TRACE(c.chnCfg);
        scope->ChnCfg = c.chnCfg;
        const std::vector<std::string> lines = Lines(FormatSpreadsheet(*scope, {}));
        ASSERT_EQ(lines.size(), 751u);
        EXPECT_EQ(lines[0], c.header);
        EXPECT_EQ(lines[1], c.first);
    }
}

TEST_F(SpreadsheetExport, RunningScopeExportsTheReadableRecord) {
    scope->RunState = Running;
    scope->Ch[0].BufA[0] = 414;  // one division above ground: 0.2 V
    scope->Ch[0].DispBuf[0] = 0;
    EXPECT_EQ(Lines(FormatSpreadsheet(*scope, {}))[1], "0,0.2,14.4");
}

TEST_F(SpreadsheetExport, DecimalCommaLocaleChangesNothing) {
    const std::string expected = FormatSpreadsheet(*scope, {"x"});
    TempFolder locales;
    const std::string reason = UseDecimalCommaLocale(locales.Path());
    if (!reason.empty()) GTEST_SKIP() << reason;
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 0.5);
    EXPECT_STREQ(text, "0,5") << "the locale is in force";
    const std::string exported = FormatSpreadsheet(*scope, {"x"});
    UseClassicLocale();
    EXPECT_EQ(exported, expected);
    EXPECT_EQ(Lines(exported)[2], "0,-1.89333,14.4");
}

TEST_F(SpreadsheetExport, SavedSafelyAndReported) {
    TempFolder folder;
    const std::string path = folder.File("record.csv");
    EXPECT_TRUE(WriteSpreadsheet(program, {"x"}, path));
    EXPECT_EQ(ReadWholeFile(path), FormatSpreadsheet(*scope, {"x"}));
    EXPECT_EQ(window.Lines(), std::vector<std::string>{path + " saved"});
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"record.csv"});

    EXPECT_FALSE(WriteSpreadsheet(program, {}, folder.File("none/record.csv")));
    const std::vector<WindowCall> refused = {{"ShowMessage", "Can not open file."}};
    EXPECT_EQ(window.CallsOf("ShowMessage"), refused);
}

}  // namespace
