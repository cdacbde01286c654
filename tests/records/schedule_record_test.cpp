/*
 * Pins the constant data of the schedule record: the default entry is compared byte by byte with a
 * hand-built image, and the name tables are probed at chosen bit numbers. A changed field order,
 * width or default fails here.
 */
#include "records/schedule_record.h"

#include <gtest/gtest.h>

#include <cstring>

#include "records/config_record.h"

namespace {

TEST(DefaultScheduleRecord, HoldsTheBytesOfANewEntry) {
  unsigned char expected[records::ScheduleRecordSize] = {};
  // Eleven characters without their NUL; the zeroed array pads the name up to offset 16, where the
  // tail starts. The tail's 19 bytes end at 35, and the 80 behind them stay zero.
  std::memcpy(expected, "REPORT.@DNU", 11);
  const unsigned char tail[] = {0xFF, 0xFF, 0xFF, 0x07,  // groupSet: A to Z and "?"
                                0x01, 0x90,              // Current day, footer, split
                                0x80, 0x00,              // daily
                                1,    1,    0,           // day, month, areatag width
                                0,    0,    0,    0,     // not before 00:00
                                0,    0,    1,    1};    // never run, day 1, month 1
  std::memcpy(expected + 16, tail, sizeof tail);
  EXPECT_EQ(0, std::memcmp(expected, &records::DefaultScheduleRecord, sizeof expected));
}

TEST(ScheduleNames, TablesFollowTheBitNumbers) {
  EXPECT_STREQ("Sun", records::WeekdayNames[0]);
  EXPECT_STREQ("Sat", records::WeekdayNames[6]);
  EXPECT_STREQ("Jan", records::MonthNames[0]);
  EXPECT_STREQ("Dec", records::MonthNames[11]);
  EXPECT_STREQ("Last 7 days", records::ReportTypeNames[4]);  // 0x0010
  EXPECT_STREQ("Group totals", records::ReportTypeNames[7]);
  // Option names start at FirstOptionBit, so bit 15 is found at 15 minus that.
  EXPECT_STREQ("Split per group", records::OptionNames[15 - records::FirstOptionBit]);
  EXPECT_STREQ("D'Bridge", records::LogFileStyleNames[records::LogStyleDBridge]);
}

}  // namespace
