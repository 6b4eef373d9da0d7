// The date and time functions through the compiler: parts of a date-time and increments.
#include <gtest/gtest.h>

#include "CoreTest/EngineTesting.h"
#include "Exector/TExecutor.h"

namespace qv {
namespace {

using enginetest::EngineResult;
using enginetest::ExpectShown;
using enginetest::Row;

TEST(DateFunctions, PartFunctionsGiveOnePartOfADateTimeAndTimeIsMidnightWithoutOne) {
    const Row rows[] = {
        {"DATE('31.12.2023 23:59')", "31.12.2023"},
        {"TIME('31.12.2023 23:59')", "23:59:00"},
        {"TIME('31.12.2023')", "00:00:00"},
        {"DAY('31.12.2023 23:59:58')", "31"},
        {"MONTH('31.12.2023')", "12"},
        {"YEAR('1.2.3')", "2003"},
        {"HOURS('1.2.3 7:05:09')", "7"},
        {"MINUTES('1.2.3 7:05:09')", "5"},
        {"SECONDS('1.2.3 7:05:09')", "9"},
    };
    ExpectShown(rows);
}

TEST(DateFunctions, PartsNeedADateInTheCurrentOrder) {
    const Row rows[] = {
        {"DAY('abc')", "#Error# Invalid parameter type"},
        {"DAY(5)", "#Error# Invalid parameter type"},
        // A date-time that only the other date order reads, or a year the calendar lacks.
        {"DAY('12/31/23')", "#Error# Invalid date"},
        {"YEAR('01.01.10000')", "#Error# Invalid date"},
    };
    ExpectShown(rows);
}

TEST(DateFunctions, NowIsADateTime) {
    TExecutor executor(nullptr);
    const TValue& now = executor.Evaluate(nullptr, "NOW");
    EXPECT_TRUE(now.IsDateTime()) << now.Text;
    const TValue& call = executor.Evaluate(nullptr, "ISDATETIME(NOW())");
    EXPECT_EQ(call.Text, "True");
}

TEST(DateFunctions, IncrementsMoveByWholeCalendarUnits) {
    const Row rows[] = {
        // Whole month lengths from the date's month on, never clamped to a month's end.
        {"INCMONTH('31.01.2021', 1)", "03.03.2021"},
        {"INCMONTH('31.01.2020', 1)", "02.03.2020"},
        {"INCMONTH('15.01.2021', 1)", "15.02.2021"},
        {"INCMONTH('15.11.2021', 3)", "15.02.2022"},
        {"INCYEAR('29.02.2020', 1)", "01.03.2021"},
        {"INCYEAR('15.01.2021', 3)", "15.01.2024"},
        {"INCDAY('31.12.2023', 1)", "01.01.2024"},
        {"INCDAY('31.12.9999', 0)", "31.12.9999"},
        {"INCHOURS('01.01.2021', 36)", "02.01.2021 12:00:00"},
        {"INCMINUTES('01.01.2021 23:30', 45)", "02.01.2021 00:15:00"},
        {"INCSECONDS('01.01.2021', 61)", "01.01.2021 00:01:01"},
        // The general date reader also takes the other date order.
        {"INCDAY('12/31/2023', 1)", "01.01.2024"},
    };
    ExpectShown(rows);
}

TEST(DateFunctions, IncrementsRefuseWhatIsNoWholeCount) {
    const Row rows[] = {
        {"INCDAY('x', 1)", "#Error# First parameter should be DateTime"},
        {"INCDAY(5, 1)", "#Error# First parameter should be DateTime"},
        {"INCDAY('1.1.10000', 1)", "#Error# First parameter should be DateTime"},
        {"INCDAY('01.01.2021', 'x')", "#Error# Parameters should be numeric"},
        {"INCDAY('01.01.2021', 1 +/-1)", "#Error# Interval value isn't allowed"},
        {"INCDAY('01.01.2021', 2 [d])", "#Error# Second parameter should be dimensionless"},
        {"INCDAY('01.01.2021', 1.5)", "#Error# Second parameter should be positive integer"},
        {"INCDAY('01.01.2021', -1)", "#Error# Second parameter should be positive integer"},
        {"INCDAY('31.12.9999', 1)", "#Error# Date is out of range"},
        {"INCDAY('01.01.2021', 1E300)", "#Error# Date is out of range"},
        // A huge month count ends at once with the message instead of counting months.
        {"INCMONTH('01.01.2021', 1E12)", "#Error# Date is out of range"},
        {"INCYEAR('01.01.2021', 8000)", "#Error# Date is out of range"},
    };
    ExpectShown(rows);
}

TEST(DateFunctions, AResultIsADateThatTheNextOperationReads) {
    EXPECT_EQ(EngineResult("INCDAY('31.12.2023', 1) - '30.12.2023'"), "2 [day]");
    EXPECT_EQ(EngineResult("DAY(INCMONTH('31.01.2021', 1))"), "3");
}

}  // namespace
}  // namespace qv
