/*
 * Tests the settings file end to end: LoadSettings reads the file from a folder into a Program and
 * a freshly allocated scope, ApplySettings does the same from an already parsed IniFile, and
 * SaveSettings writes the scope's and program's settings back. Each test snapshots the result with
 * SettingsOf, so a single comparison of two Settings values checks every field at once. The
 * location test separately drives ChooseSettingsFile and FolderWritable over folders made
 * writable, read-only or marked portable, then saves to and loads from the chosen path.
 */
#include "app/SettingsFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/Program.h"
#include "files/IniFile.h"
#include "model/Oscilloscope.h"
#include "support/FileFixtures.h"
#include "support/RecordingWindow.h"

namespace {

// The live scope as start-up has it when the settings are loaded: fresh, with its buffers.
std::unique_ptr<Oscilloscope> StartUpScope() {
    // The same capacity goes to the constructor and to AllocateBuffers, so every test loads into a
    // scope sized like the live one.
    auto scope = std::make_unique<Oscilloscope>(LiveBufferCapacity);
    EXPECT_TRUE(scope->AllocateBuffers(LiveBufferCapacity, true));
    return scope;
}

// Field order here is the order SettingsOf and the positional defaults in the first test fill it
// in, so both must change with it.
struct Settings {
    int Timebase, HPos;
    int Vsen[2], Vpos[2], VposOfs[2], Ref[2], Cpl[2];
    int TrigMode, TrigSlope, TrigLvl, TrigSrc, TrigSen, TrigPos;
    unsigned RecLen, Flags;
    int CursorT1, CursorT2, Vcursors[4];
    std::string Port;
    uint32_t BaudRate;
    // A defaulted equality compares every field, so a setting that fails to round-trip fails the
    // whole comparison.
    bool operator==(const Settings&) const = default;
};

// Takes the port and bit rate from the Program and everything else from the scope, because each
// save and load covers both.
Settings SettingsOf(const Oscilloscope& s, Program& program) {
    return {s.Timebase,
            s.HPos,
            {s.Ch[0].Vsen, s.Ch[1].Vsen},
            {s.Ch[0].Vpos, s.Ch[1].Vpos},
            {s.Ch[0].VposOfs, s.Ch[1].VposOfs},
            {s.Ch[0].Ref, s.Ch[1].Ref},
            {s.Ch[0].Cpl, s.Ch[1].Cpl},
            s.TrigMode,
            s.TrigSlope,
            s.TrigLvl,
            s.TrigSrc,
            s.TrigSen,
            s.TrigPos,
            s.RecLen,
            s.Flags,
            s.CursorT1,
            s.CursorT2,
            {s.Ch1Vcursor1, s.Ch1Vcursor2, s.Ch2Vcursor1, s.Ch2Vcursor2},
            program.SelectedPortName(),
            program.BaudRate.load()};
}

class SettingsFileTest : public ::testing::Test {
protected:
    // Routing the window to the recorder lets the failed-save test read the messages the user
    // would have been shown.
    SettingsFileTest() { program.Window = &window; }

    std::string Path() const { return SettingsPath(folder.Path()); }

    TempFolder folder;
    Program program;
    RecordingWindow window;
};

TEST_F(SettingsFileTest, WithoutAFileTheDefaultsApply) {
    auto scope = StartUpScope();
    LoadSettings(program, *scope, folder.Path());
    // Listed positionally in Settings order; for example, 21 is Timebase, and "COM4" with 38400
    // are the port and bit rate.
    const Settings defaults{
        21, 0,   {7, 7}, {60, 60}, {0, 0}, {384, 384},         {0, 0}, 0,    0, 0, 0, 4,
        25, 750, 0,      100,      200,    {-50, 50, -50, 50}, "COM4", 38400};
    EXPECT_EQ(SettingsOf(*scope, program), defaults);
    // An empty folder still names its file, folder plus "/ordelLab.ini", which is where the later
    // saves write.
    EXPECT_EQ(Path(), folder.Path() + "/ordelLab.ini");
}

TEST_F(SettingsFileTest, ValuesAreCutTo16BitsAndClampedInLoadingOrder) {
    struct Case {
        const char* Dso;  // lines of section DSO
        // A captureless lambda converts to this plain function pointer, so each case can carry its
        // own getter in a constant table.
        int (*Read)(const Oscilloscope&);
        long long Expected;
    };
    const Case cases[] = {
        {"RecLen=100000", [](const Oscilloscope& s) { return int(s.RecLen); }, 24000},
        {"RecLen=100", [](const Oscilloscope& s) { return int(s.RecLen); }, 720},
        // Hpos is clamped against the construction record length, before RecLen is loaded.
        {"Hpos=5000\nRecLen=750", [](const Oscilloscope& s) { return int(s.HPos); }, 5000},
        {"Hpos=30000", [](const Oscilloscope& s) { return int(s.HPos); }, 24339},
        // The time cursors are clamped against the record length just loaded.
        {"CursorT1=900\nRecLen=750", [](const Oscilloscope& s) { return int(s.CursorT1); }, 749},
        {"CursorT2=-3", [](const Oscilloscope& s) { return int(s.CursorT2); }, 0},
        {"Timebase=65557", [](const Oscilloscope& s) { return int(s.Timebase); }, 21},
        {"Timebase=65537", [](const Oscilloscope& s) { return int(s.Timebase); }, 3},
        {"Ch2Vsen=20", [](const Oscilloscope& s) { return int(s.Ch[1].Vsen); }, 13},
        {"Ch1Ref=-5", [](const Oscilloscope& s) { return int(s.Ch[0].Ref); }, 0},
        {"TrigLvl=-100", [](const Oscilloscope& s) { return int(s.TrigLvl); }, -100},
        {"Ch1Vcursor2=300", [](const Oscilloscope& s) { return int(s.Ch1Vcursor2); }, 256},
        {"Flags=70000", [](const Oscilloscope& s) { return int(s.Flags); }, 70000 & 0xFFFF},
        {"Ch1Vpos=up", [](const Oscilloscope& s) { return int(s.Ch[0].Vpos); }, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Dso);
        // A fresh scope for each case keeps one case's values from carrying into the next.
        auto scope = StartUpScope();
        // The ini text is parsed in memory, so no file is involved and only section DSO is
        // present.
        ApplySettings(IniFile(std::string("[DSO]\n") + c.Dso + "\n"), program, *scope);
        EXPECT_EQ(c.Read(*scope), c.Expected);
    }
}

TEST_F(SettingsFileTest, PortAndBitRateComeFromSectionComm) {
    auto scope = StartUpScope();
    WriteWholeFile(Path(), "[COMM]\nPort = /dev/ttyUSB1 \nBaudrate=-1\n");
    // The trailing slash shows that a folder given with a separator is still accepted.
    LoadSettings(program, *scope, folder.Path() + "/");
    // The spaces around the value in the file are trimmed.
    EXPECT_EQ(program.SelectedPortName(), "/dev/ttyUSB1");
    // -1 wraps to 2^32 - 1 in the unsigned 32-bit field.
    EXPECT_EQ(program.BaudRate.load(), 4294967295u);  // taken without a range check
}

TEST_F(SettingsFileTest, AFirstSaveWritesEveryKeyInItsOrder) {
    auto scope = StartUpScope();
    LoadSettings(program, *scope, folder.Path());
    // Changing one value shows that the save writes the scope's current state rather than the
    // loaded defaults.
    scope->SetTrigLvl(-100);
    ASSERT_TRUE(SaveSettings(program, *scope, folder.Path()));
    // Section DSO lists RecLen last, a blank line separates it from COMM, and lines end in a plain
    // newline when no earlier file set the style.
    EXPECT_EQ(ReadWholeFile(Path()),
              "[DSO]\nTimebase=21\nHpos=0\nCh1Vsen=7\nCh1Vpos=60\nCh1VposOfs=0\nCh1Ref=384\n"
              "Ch1Cpl=0\nCh2Vsen=7\nCh2Vpos=60\nCh2VposOfs=0\nCh2Ref=384\nCh2Cpl=0\n"
              "TrigMode=0\nTrigSlope=0\nTrigLvl=-100\nTrigSrc=0\nTrigSen=4\nTrigPos=25\n"
              "Flags=0\nCursorT1=100\nCursorT2=200\nCh1Vcursor1=-50\nCh1Vcursor2=50\n"
              "Ch2Vcursor1=-50\nCh2Vcursor2=50\nRecLen=750\n\n[COMM]\nPort=COM4\n"
              "Baudrate=38400\n");
}

TEST_F(SettingsFileTest, ARecallsSettingsSavedAtCloseApplyToTheNextLiveScope) {
    // The recall is never given buffers; saving reads only its settings.
    Oscilloscope recall(LiveBufferCapacity);
    recall.RecLen = 3000;
    recall.SetTimebase(30);
    recall.SetHPos(2000);
    recall.SetVsen(1, 12);
    recall.SetVsen(2, 5);
    recall.SetVpos(1, -200);
    recall.SetVpos(2, 17);
    recall.SetVposOfs(1, 33);
    recall.SetVposOfs(2, -33);
    recall.SetRef(1, 100);
    recall.SetRef(2, 700);
    recall.SetCpl(1, 2);
    recall.SetCpl(2, 1);
    recall.SetTrigMode(2);
    recall.SetTrigSlope(1);
    recall.SetTrigLvl(-300);
    recall.SetTrigSrc(1);
    recall.SetTrigSen(40);
    recall.SetTrigPos(90);
    recall.Flags = 0xB0;
    recall.SetCursorT1(2500);
    recall.SetCursorT2(10);
    recall.SetVcursor1(1, -256);
    recall.SetVcursor2(1, 1);
    recall.SetVcursor1(2, -2);
    recall.SetVcursor2(2, 256);
    program.SetPortName("/dev/ttyACM0");
    program.BaudRate = 57600;
    ASSERT_TRUE(SaveSettings(program, recall, folder.Path()));

    // A separate Program, with a scope fresh from start-up, shows that the values come from the
    // file and not from state left in the first Program.
    Program next;
    auto live = StartUpScope();
    LoadSettings(next, *live, folder.Path());
    EXPECT_EQ(SettingsOf(*live, next), SettingsOf(recall, program));
}

TEST_F(SettingsFileTest, AHandEditedFileIsReadAndRewrittenKeepingItsOwnLines) {
    // Lowercase and mixed-case section and key names, CRLF endings, a comment line and an unknown
    // key are all matched or carried through.
    WriteWholeFile(Path(),
                   "; my bench\r\n[dso]\r\nTIMEBASE=25\r\nch1vsen = 12\r\nColour=red\r\n\r\n"
                   "[Comm]\r\nport=COM7\r\n");
    auto scope = StartUpScope();
    LoadSettings(program, *scope, folder.Path());
    EXPECT_EQ(scope->Timebase, 25);
    EXPECT_EQ(scope->Ch[0].Vsen, 12);
    EXPECT_EQ(program.SelectedPortName(), "COM7");

    scope->SetTimebase(26);
    ASSERT_TRUE(SaveSettings(program, *scope, folder.Path()));
    const std::string text = ReadWholeFile(Path());
    // The rewrite keeps the file's own lines and case, drops the spaces around "=", and appends
    // the missing keys, starting with Hpos, after the section's last line using the file's CRLF.
    EXPECT_EQ(
        text.rfind("; my bench\r\n[dso]\r\nTIMEBASE=26\r\nch1vsen=12\r\nColour=red\r\nHpos=", 0),
        0u)
        << text;
    // RecLen closes the DSO section, and Baudrate is appended to COMM after the existing port
    // line.
    EXPECT_NE(text.find("RecLen=750\r\n\r\n[Comm]\r\nport=COM7\r\nBaudrate=38400\r\n"),
              std::string::npos)
        << text;

    Program next;
    auto again = StartUpScope();
    LoadSettings(next, *again, folder.Path());
    EXPECT_EQ(SettingsOf(*again, next), SettingsOf(*scope, program));
}

TEST_F(SettingsFileTest, AFailedSaveLeavesThePreviousFileAndTellsTheUser) {
    auto scope = StartUpScope();
    // The 2000 semicolons push the previous file past the 1024-byte limit below, so a rewrite of
    // similar size cannot fit.
    const std::string previous = "[DSO]\nTimebase=25\n" + std::string(2000, ';') + "\n";
    WriteWholeFile(Path(), previous);
    {
        // The limit stays in force only within this block, so the later save and reads run without
        // it.
        FileSizeLimit diskFull(1024);
        EXPECT_FALSE(SaveSettings(program, *scope, folder.Path()));
    }
    EXPECT_EQ(ReadWholeFile(Path()), previous);
    // Only the ini file is left in the folder, so the failed save leaves no partly written file
    // behind.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"ordelLab.ini"});

    const std::string missing = folder.Path() + "/gone";
    // A folder that does not exist also fails, and the message names the full file path inside it.
    EXPECT_FALSE(SaveSettings(program, *scope, missing));
    EXPECT_EQ(window.CallsOf("ShowMessage"),
              (std::vector<WindowCall>{
                  {"ShowMessage", "Unable to write to " + Path()},
                  {"ShowMessage", "Unable to write to " + missing + "/ordelLab.ini"}}));
}

}  // namespace

namespace {

// Where the settings go: beside the program when its folder is marked portable (as the build
// marks its own) and writable, else in the user's configuration folder; an installed program
// whose folder its user may write (root's /usr/bin) counts as installed. A folder made
// read-only by its mode stays so even for root.
TEST(SettingsLocation, MarkedProgramFolderElseTheUsersConfigFolder) {
    TempFolder top;
    const std::string writable = top.File("build");
    const std::string readOnly = top.File("bin");
    const std::string installed = top.File("usr-bin");
    const std::string readOnlyPortable = top.File("stick");
    for (const std::string& dir : {writable, readOnly, installed, readOnlyPortable})
        std::filesystem::create_directory(dir);
    // Only build and stick get the portable marker; bin and stick then lose write permission
    // below.
    for (const std::string& dir : {writable, readOnlyPortable})
        WriteWholeFile(dir + "/" + PortableMarkerName, "");
    for (const std::string& dir : {readOnly, readOnlyPortable})
        std::filesystem::permissions(
            dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const std::string home = top.File("home");
    const std::string xdg = top.File("xdg");

    struct Case {
        const char* what;
        std::string programFolder;
        const char* xdgConfigHome;
        std::string expected;
    };
    // A relative or empty XDG_CONFIG_HOME is treated like an unset one and falls back to home plus
    // ".config".
    const Case cases[] = {
        {"portable", writable, xdg.c_str(), writable + "/ordelLab.ini"},
        {"installed, read-only", readOnly, xdg.c_str(), xdg + "/ordelLab/ordelLab.ini"},
        {"installed, writable", installed, xdg.c_str(), xdg + "/ordelLab/ordelLab.ini"},
        {"portable, read-only", readOnlyPortable, xdg.c_str(), xdg + "/ordelLab/ordelLab.ini"},
        {"no XDG_CONFIG_HOME", readOnly, nullptr, home + "/.config/ordelLab/ordelLab.ini"},
        {"empty XDG_CONFIG_HOME", readOnly, "", home + "/.config/ordelLab/ordelLab.ini"},
        {"relative XDG_CONFIG_HOME", readOnly, "conf", home + "/.config/ordelLab/ordelLab.ini"},
        {"program folder gone", top.File("gone"), xdg.c_str(), xdg + "/ordelLab/ordelLab.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string chosen =
            ChooseSettingsFile(c.programFolder, c.xdgConfigHome, home.c_str());
        EXPECT_EQ(chosen, c.expected);
        // The chosen file's parent folder exists afterwards, so the choice also creates the
        // configuration folder it names.
        EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(chosen).parent_path()));
    }
    EXPECT_TRUE(FolderWritable(writable));
    EXPECT_FALSE(FolderWritable(readOnly));
    // A path to a file is not a writable folder, even inside a writable one.
    EXPECT_FALSE(FolderWritable(top.File("build/ordelLab.ini")));  // not a folder

    // The chosen file is where the settings go and come back from.
    Program program;
    auto scope = StartUpScope();
    program.SetPortName("/dev/ttyACM3");
    const std::string file = ChooseSettingsFile(readOnly, xdg.c_str(), home.c_str());
    ASSERT_TRUE(SaveSettingsFile(program, *scope, file));
    // The listing shows that choosing for the missing program folder did not create it.
    EXPECT_TRUE(top.Entries() == (std::vector<std::string>{"bin", "build", "home", "stick",
                                                           "usr-bin", "xdg"}));
    Program next;
    LoadSettingsFile(next, *StartUpScope(), file);
    EXPECT_EQ(next.SelectedPortName(), "/dev/ttyACM3");
    // Write permission is restored so that TempFolder can delete these folders when the test ends.
    for (const std::string& dir : {readOnly, readOnlyPortable})
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
}

}  // namespace
