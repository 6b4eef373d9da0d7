/*
 * Checks the fixed regional formats and the date-time serial helpers against known values: days
 * per month, serials of known dates, time fractions, the text written for a serial and the serial
 * read back from text. The fixture resets the process-wide formats before and after each test, so
 * a test that switches to month-first dates cannot leak into the next one. Expected serials are
 * built by the fixture's helper from EncodeDate and EncodeTime. A round-trip test writes serials
 * with DateTimeToText and reads them back with StrToDateTime under the current formats, and the
 * last test compares Now with the C library's local clock.
 */
#include "Globals/Regional.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

namespace qv {
namespace {

// Every test starts and ends with the start-up formats, whatever it changed.
class Regional : public testing::Test {
protected:
    // Resetting before as well as after also covers formats changed by code that ran before this
    // fixture, since Formats() is shared by the whole process.
    void SetUp() override { ResetFormats(); }
    void TearDown() override { ResetFormats(); }

    // Order, separator and short date format change together: DateToText writes with
    // ShortDateFormat, and the round trip reads with ShortDateFormat and DateSeparator, so all
    // three must agree.
    static void UseMonthFirst() {
        Formats().DateOrder = 0;
        Formats().DateSeparator = '/';
        Formats().ShortDateFormat = "MM/dd/yyyy";
    }

    // EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
    // void. For example, Serial(2024, 1, 1, 6) is 45292 + 0.25 = 45292.25.
    static long double Serial(int year, int month, int day, int hour = 0, int minute = 0,
                              int second = 0) {
        long double date = 0.0L;
        long double time = 0.0L;
        EXPECT_TRUE(EncodeDate(year, month, day, date));
        EXPECT_TRUE(EncodeTime(hour, minute, second, 0, time));
        return date + time;
    }
};

TEST_F(Regional, StartsDayFirstWithFixedSeparators) {
    EXPECT_EQ(Formats().DateOrder, 1);
    EXPECT_EQ(Formats().DateSeparator, '.');
    EXPECT_EQ(Formats().TimeSeparator, ":");
    EXPECT_EQ(Formats().ShortDateFormat, "dd.MM.yyyy");
    EXPECT_EQ(Formats().LongTimeFormat, "hh:mm:ss");
    EXPECT_EQ(Formats().DecimalSeparator, '.');
    EXPECT_EQ(GetDateFormatPattern(), "dd.MM.yyyy");

    // Only DateOrder changes here: GetDateFormatPattern follows it alone, while ShortDateFormat
    // stays day-first.
    Formats().DateOrder = 0;
    EXPECT_EQ(GetDateFormatPattern(), "MM/dd/yyyy");
}

// The rows cover the century rules (1900 and 3000 have no 29 February, 2000 and 2400 do) and
// negative months, which also give 0.
TEST_F(Regional, CountsDaysInMonth) {
    const struct {
        int month, year, days;
    } rows[] = {
        {1, 2023, 31}, {4, 2023, 30}, {12, 2023, 31}, {2, 2000, 29}, {2, 2024, 29}, {2, 2400, 29},
        {2, 1900, 28}, {2, 2023, 28}, {2, 3000, 28},  {0, 2023, 0},  {13, 2023, 0}, {-1, 2023, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.month << "/" << row.year);
        EXPECT_EQ(DaysInMonth(row.month, row.year), row.days);
    }
}

// Worked example: 30.12.1899 is 0 and 1.1.1900 is 2. January adds 31 to give 33 for 1 February,
// and February 1900 adds 28, so 1.3.1900 is 61.
TEST_F(Regional, NumbersDaysFromTheThirtiethOfDecember1899) {
    const struct {
        int year, month, day;
        long double serial;
    } rows[] = {
        {1899, 12, 30, 0},  {1899, 12, 31, 1},       {1900, 1, 1, 2},
        {1900, 3, 1, 61},   {2024, 1, 1, 45292},     {2024, 2, 29, 45351},
        {1, 1, 1, -693593}, {9999, 12, 31, 2958465}, {1899, 12, 29, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.serial);
        // Starting from 0.5, which matches no expected serial, catches an EncodeDate that reports
        // success without writing.
        long double serial = 0.5L;
        ASSERT_TRUE(EncodeDate(row.year, row.month, row.day, serial));
        EXPECT_EQ(serial, row.serial);
        int y, m, d, h, n, s, ms;
        DecodeDateTime(row.serial, y, m, d, h, n, s, ms);
        EXPECT_EQ(y, row.year);
        EXPECT_EQ(m, row.month);
        EXPECT_EQ(d, row.day);
        // A whole-day serial must decode to exactly midnight.
        EXPECT_EQ(h + n + s + ms, 0);
    }

    const struct {
        int year, month, day;
    } invalid[] = {{0, 1, 1},    {10000, 1, 1}, {2023, 2, 29}, {2023, 13, 1},
                   {2023, 0, 1}, {2023, 4, 31}, {2023, 1, 0}};
    for (const auto& row : invalid) {
        SCOPED_TRACE(testing::Message() << row.day << "." << row.month << "." << row.year);
        long double serial = 0.5L;
        EXPECT_FALSE(EncodeDate(row.year, row.month, row.day, serial));
        // A rejected date must leave the output untouched.
        EXPECT_EQ(serial, 0.5L);
    }
}

TEST_F(Regional, EncodesTimesOfDayAsFractionsAndRejectsOutOfRangeFields) {
    long double fraction = 0.0L;
    ASSERT_TRUE(EncodeTime(12, 0, 0, 0, fraction));
    EXPECT_EQ(fraction, 0.5L);
    ASSERT_TRUE(EncodeTime(6, 0, 0, 0, fraction));
    EXPECT_EQ(fraction, 0.25L);
    // 24:00 is rejected rather than carried into the next day.
    EXPECT_FALSE(EncodeTime(24, 0, 0, 0, fraction));
    EXPECT_FALSE(EncodeTime(0, 60, 0, 0, fraction));
    EXPECT_FALSE(EncodeTime(0, 0, 60, 0, fraction));
    EXPECT_FALSE(EncodeTime(0, 0, 0, 1000, fraction));
    EXPECT_FALSE(EncodeTime(-1, 0, 0, 0, fraction));
}

TEST_F(Regional, WritesDateTimesWithTheTimeOnlyWhenItIsNotMidnight) {
    const long double oneSecond = 1.0L / 86400.0L;
    const long double newYear = Serial(2024, 1, 1);
    const struct {
        long double serial;
        const char* text;
    } rows[] = {
        {newYear, "01.01.2024"},
        {Serial(2024, 1, 1, 7, 5, 9), "01.01.2024 07:05:09"},
        {newYear - oneSecond, "31.12.2023 23:59:59"},
        {newYear + 0.5L, "01.01.2024 12:00:00"},
        // The time is rounded to the millisecond first, and that carries into the next day.
        {newYear - 0.0004L / 86400.0L, "01.01.2024"},
        {newYear - 0.4L / 86400.0L, "31.12.2023 23:59:59"},
        {0.0L, "30.12.1899"},
        // Before the first day the time still runs forwards from the day's start.
        {-1.25L, "28.12.1899 18:00:00"},
        {Serial(1, 1, 1), "01.01.0001"},
        {Serial(9999, 12, 31, 23, 59, 59), "31.12.9999 23:59:59"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(DateTimeToText(row.serial), row.text);
    }
    EXPECT_EQ(DateToText(Serial(2024, 3, 5, 7, 5, 9)), "05.03.2024");
    EXPECT_EQ(TimeToText(Serial(2024, 3, 5, 7, 5, 9)), "07:05:09");
    // TimeToText writes midnight in full, although DateTimeToText leaves it out.
    EXPECT_EQ(TimeToText(newYear), "00:00:00");

    UseMonthFirst();
    // Zero seconds are still written, because the long time format is hh:mm:ss.
    EXPECT_EQ(DateTimeToText(Serial(2023, 12, 31, 23, 59)), "12/31/2023 23:59:00");
}

TEST_F(Regional, WritesSerialsFarOutsideTheCalendarWithoutFailing) {
    // Only non-empty text is required. 3e6 lies past 31.12.9999 (2958465) and -7e5 before 1.1.0001
    // (-693593).
    const long double rows[] = {1e30L, -1e30L, NAN, INFINITY, -INFINITY, 3e6L, -7e5L};
    for (long double serial : rows) {
        SCOPED_TRACE(serial);
        EXPECT_FALSE(DateTimeToText(serial).empty());
    }
}

// Format and separator are passed in rather than taken from Formats(), so "12/31/23" is read
// month-first while the result is still written day-first.
TEST_F(Regional, ReadsDatesWithAnOptionalTimeUnderTheGivenFormat) {
    const struct {
        const char* text;
        const char* format;
        char separator;
        const char* written;  // nullptr: does not read
    } rows[] = {
        {"01.01.2024", "dd.MM.yyyy", '.', "01.01.2024"},
        {"31.12.2023 23:59:59", "dd.MM.yyyy", '.', "31.12.2023 23:59:59"},
        {"1.2.3 7:05:09", "dd.MM.yyyy", '.', "01.02.2003 07:05:09"},
        {"1.1.24 7:5", "dd.MM.yyyy", '.', "01.01.2024 07:05:00"},
        {"  29.02.2024   0:00  ", "dd.MM.yyyy", '.', "29.02.2024"},
        {"1.1.0", "dd.MM.yyyy", '.', "01.01.2000"},
        {"1.1.99", "dd.MM.yyyy", '.', "01.01.2099"},
        {"1.1.100", "dd.MM.yyyy", '.', "01.01.0100"},
        {"12/31/23 23:59", "MM/dd/yyyy", '/', "31.12.2023 23:59:00"},
        {"29.02.2023", "dd.MM.yyyy", '.', nullptr},
        {"31.04.2023", "dd.MM.yyyy", '.', nullptr},
        {"12.5.2023 24:00", "dd.MM.yyyy", '.', nullptr},
        {"12.5.2023 7", "dd.MM.yyyy", '.', nullptr},
        {"12.5.2023 7:60", "dd.MM.yyyy", '.', nullptr},
        {"12.5.2023 7:05:60", "dd.MM.yyyy", '.', nullptr},
        {"12.5.2023 7:05:09 pm", "dd.MM.yyyy", '.', nullptr},
        {"12.5.2023x", "dd.MM.yyyy", '.', nullptr},
        {"31/12/2023", "dd.MM.yyyy", '.', nullptr},
        {"31.12.2023", "MM/dd/yyyy", '/', nullptr},
        {"12/31/2023", "MM/dd/yyyy", '.', nullptr},
        {"1.1.10000", "dd.MM.yyyy", '.', nullptr},
        {"1.1.0000", "dd.MM.yyyy", '.', nullptr},
        {"1.1", "dd.MM.yyyy", '.', nullptr},
        {"1..2024", "dd.MM.yyyy", '.', nullptr},
        {"99999999999999999999.1.2024", "dd.MM.yyyy", '.', nullptr},
        {"", "dd.MM.yyyy", '.', nullptr},
        {"1.1.2024", "", '.', nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.text << " under " << row.format);
        // -5 is the sentinel: a text that does not read must leave it as it was.
        long double serial = -5.0L;
        const bool reads = StrToDateTime(row.text, row.format, row.separator, serial);
        if (row.written == nullptr) {
            EXPECT_FALSE(reads);
            EXPECT_EQ(serial, -5.0L);
        } else {
            ASSERT_TRUE(reads);
            EXPECT_EQ(DateTimeToText(serial), row.written);
        }
    }
}

TEST_F(Regional, WrittenDateTimesReadBackToTheSameSecond) {
    // Steps of a prime number of seconds reach many days, months and times of day.
    const long double step = 1000003.0L / 86400.0L;
    for (int formatIndex = 0; formatIndex < 2; ++formatIndex) {
        if (formatIndex == 1) {
            UseMonthFirst();
        }
        for (long double serial = Serial(1890, 1, 1, 0, 0, 1); serial < 60000.0L; serial += step) {
            const std::string text = DateTimeToText(serial);
            SCOPED_TRACE(text);
            long double back = 0.0L;
            ASSERT_TRUE(
                StrToDateTime(text, Formats().ShortDateFormat, Formats().DateSeparator, back));
            // Writing the read-back serial must reproduce the text exactly.
            EXPECT_EQ(DateTimeToText(back), text);
            // The text keeps whole seconds only, and repeatedly adding step drifts off exact
            // seconds, so only closeness within half a second is required.
            EXPECT_LT(std::fabs(back - serial), 0.5L / 86400.0L);
        }
    }
}

TEST_F(Regional, NowIsTheLocalClock) {
    // The clock is read before Now, so Now cannot be earlier. The C time has whole seconds, which
    // keeps expected at or below now, and five seconds allow for a slow run.
    const std::time_t before = std::time(nullptr);
    const long double now = Now();
    std::tm local{};
    localtime_r(&before, &local);
    const long double expected = Serial(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                        local.tm_hour, local.tm_min, local.tm_sec);
    EXPECT_GE(now, expected);
    EXPECT_LT(now - expected, 5.0L / 86400.0L);
}

}  // namespace
}  // namespace qv
