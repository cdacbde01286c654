/*
 * Fills a raw record at fixed offsets, copies it over a ConfigRecord and reads it back by name, so
 * a field that moves shows up as a wrong value.
 */
#include "records/config_record.h"

#include <gtest/gtest.h>

#include <cstring>

#include "toolkit/palette.h"

namespace {

// The record's palette is the Palette of the colour screens, byte for byte.
static_assert(records::PaletteSize == toolkit::ColorRoleCount);
static_assert(sizeof(records::ConfigRecord::palette) == sizeof(toolkit::Palette));

TEST(ConfigRecord, NamedFieldsLieAtTheirFileOffsets) {
  unsigned char file[records::ConfigSize] = {};
  file[0] = records::ConfigVersion;
  // Twelve characters and the closing zero.
  std::memcpy(file + 90, "C:\\FD\\FD.LOG", 13);
  // The two named flags make 0x03; with 0x80 the whole byte reads 0x83.
  file[369] = records::OpenedBySetup | records::VerboseLog | 0x80;
  file[371] = records::LogStyleDBridge;
  file[372] = 0xB0;
  file[394] = 33;
  // Read back as reserved395[116]: 395 + 116 = 511.
  file[511] = 0x5A;

  records::ConfigRecord record;
  std::memcpy(&record, file, sizeof record);

  EXPECT_EQ(4, record.recordVersion);
  EXPECT_STREQ("C:\\FD\\FD.LOG", record.logFilePath);
  EXPECT_EQ(0x83, record.logFlags);
  EXPECT_STREQ("D'Bridge", records::LogFileStyleNames[record.logFileStyle]);
  EXPECT_EQ(0xB0, record.palette[toolkit::BgCharacter]);
  EXPECT_EQ(33, record.configAreatagWidth);
  EXPECT_EQ(0x5A, record.reserved395[116]);
}

}  // namespace
