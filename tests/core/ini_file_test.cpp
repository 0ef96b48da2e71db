/*
 * Tests the text settings file: reading sections and keys case-insensitively with trimmed names
 * and values, where only the first matching section and key count. A missing, empty or non-numeric
 * value gives the caller's fallback. Writing replaces a value in place and leaves every other
 * line, comment and line ending as it was. New keys and sections are added in writing order,
 * values lose their line breaks, and Load/Save go through a real file.
 */
#include "files/IniFile.h"

#include <gtest/gtest.h>

#include "support/FileFixtures.h"

namespace {

// CRLF endings, comments, a key before any section, padded names and values, a duplicate key in
// other case, a padded section name and a second [DSO] section all in one text.
const char* const HandEdited =
    "; written by hand\r\n"
    "Orphan=1\r\n"
    "[dso]\r\n"
    "  TimeBase = 25 \r\n"
    "Extra=keep me\r\n"
    "timebase=99\r\n"
    "\r\n"
    "; before COMM\r\n"
    "[ Comm ]\r\n"
    "PORT=COM7\r\n"
    "[DSO]\r\n"
    "Hpos=5\r\n";

TEST(IniFile, FindsSectionsAndKeysWhateverTheirCaseAndTakesTheFirstMatch) {
    const IniFile ini(HandEdited);
    // "  TimeBase = 25 " matches "Timebase" after trimming, and the later "timebase=99" loses as
    // the second match.
    EXPECT_EQ(ini.ReadInteger("DSO", "Timebase", 21), 25);
    EXPECT_EQ(ini.ReadString("COMM", "Port", "COM4"), "COM7");
    EXPECT_EQ(ini.ReadString("DSO", "extra", ""), "keep me");
    // Only the first "[DSO]" counts, and a key before any section belongs to none.
    EXPECT_EQ(ini.ReadInteger("DSO", "Hpos", -1), -1);
    EXPECT_EQ(ini.ReadInteger("DSO", "Orphan", -1), -1);
}

TEST(IniFile, GivesTheFallbackForWhatIsMissingOrNotAnInteger) {
    // Lines end in a bare "\n", unlike HandEdited.
    const IniFile ini("[DSO]\nTimebase=fast\nEmpty=\nRecLen=99999999999\n");
    EXPECT_EQ(ini.ReadInteger("DSO", "Timebase", 21), 21);
    EXPECT_EQ(ini.ReadInteger("DSO", "Empty", 7), 7);
    // A number too large to read gives the fallback rather than a wrapped value.
    EXPECT_EQ(ini.ReadInteger("DSO", "RecLen", 750), 750);
    EXPECT_EQ(ini.ReadInteger("DSO", "Missing", 3), 3);
    EXPECT_EQ(ini.ReadString("Nowhere", "Port", "COM4"), "COM4");
    // An empty value reads as the empty string; only ReadInteger turns it into the fallback.
    EXPECT_EQ(ini.ReadString("DSO", "Empty", "x"), "");
}

TEST(IniFile, ReplacesValuesInPlaceAndKeepsEveryOtherLine) {
    IniFile ini(HandEdited);
    // The replaced line keeps the file's spelling "TimeBase" and CRLF ending but loses its
    // padding.
    ini.WriteInteger("DSO", "Timebase", -3);
    ini.WriteString("comm", "Port", "COM9");
    // The new key lands after "timebase=99", the last key of the first [dso], before the blank
    // line.
    ini.WriteInteger("DSO", "Ch1Vsen", 7);  // new: after the section's last key
    // A new section is preceded by a blank line and takes the file's CRLF endings.
    ini.WriteInteger("Extra", "A", 1);      // new section: at the end
    EXPECT_EQ(ini.Text(),
              "; written by hand\r\n"
              "Orphan=1\r\n"
              "[dso]\r\n"
              "TimeBase=-3\r\n"
              "Extra=keep me\r\n"
              "timebase=99\r\n"
              "Ch1Vsen=7\r\n"
              "\r\n"
              "; before COMM\r\n"
              "[ Comm ]\r\n"
              "PORT=COM9\r\n"
              "[DSO]\r\n"
              "Hpos=5\r\n"
              "\r\n"
              "[Extra]\r\n"
              "A=1\r\n");
}

TEST(IniFile, BuildsANewFileInTheOrderOfWriting) {
    IniFile ini;
    ini.WriteInteger("DSO", "Timebase", 21);
    ini.WriteString("COMM", "Port", "COM4");
    ini.WriteInteger("DSO", "RecLen", 4294967295LL);
    // With no source text, lines end in "\n" and a blank line separates sections.
    EXPECT_EQ(ini.Text(), "[DSO]\nTimebase=21\nRecLen=4294967295\n\n[COMM]\nPort=COM4\n");
}

TEST(IniFile, AValueCannotAddLinesOfItsOwn) {
    IniFile ini;
    ini.WriteString("COMM", "Port", "COM1\r\n[DSO]\nTimebase=3");
    const IniFile reread(ini.Text());
    // CR and LF are dropped from the value, so the reread port holds the joined text and no [DSO]
    // section appears.
    EXPECT_EQ(reread.ReadString("COMM", "Port", ""), "COM1[DSO]Timebase=3");
    EXPECT_EQ(reread.ReadInteger("DSO", "Timebase", 21), 21);
}

TEST(IniFile, SavesThroughAFileAndLoadsItBack) {
    TempFolder folder;
    // A missing file loads as empty text rather than failing.
    IniFile ini = IniFile::Load(folder.File("missing.ini"));
    EXPECT_EQ(ini.Text(), "");
    ini.WriteString("COMM", "Port", "COM3");
    ASSERT_EQ(ini.Save(folder.File("a.ini")), FileWriteResult::Written);
    EXPECT_EQ(IniFile::Load(folder.File("a.ini")).ReadString("comm", "port", ""), "COM3");
}

}  // namespace
