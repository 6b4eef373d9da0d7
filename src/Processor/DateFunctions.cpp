// The date and time functions: the parts of a date-time and moving one by whole calendar
// units.
#include <cmath>

#include "Globals/NumberText.h"
#include "Globals/Regional.h"
#include "Processor/FunctionSupport.h"

namespace qv {

namespace {

constexpr std::string_view kInvalidDate = "Invalid date";
constexpr std::string_view kFirstDateTime = "First parameter should be DateTime";
constexpr std::string_view kIntervalNotAllowed = "Interval value isn't allowed";
constexpr std::string_view kSecondDimensionless = "Second parameter should be dimensionless";
constexpr std::string_view kSecondPositiveInteger = "Second parameter should be positive integer";

// Serial number of 1 January 10000, less half a millisecond (times are written rounded to
// the millisecond): every date-time that can be written lies before it.
constexpr long double kEndOfDates = 2958466.0L - 0.5L / 86400000.0L;
// More months than lie between any two writable dates.
constexpr long double kMostMonths = 12.0L * 10000.0L;

// The calendar parts of a serial date-time, as filled in by DecodeDateTime.
struct DateParts {
    int Year = 0;
    int Month = 0;
    int Day = 0;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
};

DateParts Decode(long double serial) {
    DateParts parts;
    DecodeDateTime(serial, parts.Year, parts.Month, parts.Day, parts.Hour, parts.Minute,
                   parts.Second, parts.Millisecond);
    return parts;
}

// The lengths of months consecutive months from the month of serial on, in days.
long double MonthsInDays(long double serial, long double months) {
    // Each month adds its full length in days, starting from the date's own month and never
    // clamped to a month's end. For example, 31.01.2021 plus one month adds 31 days and gives
    // 03.03.2021.
    DateParts parts = Decode(serial);
    long double days = 0.0L;
    // The loop runs once per month, so the caller bounds months by kMostMonths beforehand.
    for (long double i = 0.0L; i < months; i += 1.0L) {
        days += static_cast<long double>(DaysInMonth(parts.Month, parts.Year));
        if (++parts.Month > 12) {
            parts.Month = 1;
            ++parts.Year;
        }
    }
    return days;
}

}  // namespace

// Only the current short date format is tried here. DATE and TIME return text, while the other
// codes return one part as a dimensionless number.
bool DatePartFunction(std::uint8_t code, const TValue& argument, TValue& result,
                      std::string& message) {
    // Only the current date order is tried here, unlike the general date reader.
    const RegionalFormats& formats = Formats();
    long double serial = 0.0L;
    if (!StrToDateTime(TrimText(argument.Text), formats.ShortDateFormat, formats.DateSeparator,
                       serial)) {
        message = kInvalidDate;
        return false;
    }
    result.Clear();
    if (code == fnDate) {
        result.Text = DateToText(serial);
        return true;
    }
    if (code == fnTime) {
        result.Text = TimeToText(serial);
        return true;
    }
    // The same decoding is used for every part code. Milliseconds are decoded but no code returns
    // them.
    const DateParts parts = Decode(serial);
    int part = 0;
    switch (code) {
        case fnDay:
            part = parts.Day;
            break;
        case fnMonth:
            part = parts.Month;
            break;
        case fnYear:
            part = parts.Year;
            break;
        case fnHours:
            part = parts.Hour;
            break;
        case fnMinutes:
            part = parts.Minute;
            break;
        case fnSeconds:
            part = parts.Second;
            break;
        default:
            message = kUnknownFunction;
            return false;
    }
    result.SetQuantity("", static_cast<long double>(part), 0.0L, 0.0L);
    return true;
}

bool IncrementDateFunction(std::uint8_t code, const TValue& first, const TValue& second,
                           TValue& result, std::string& message) {
    long double serial = 0.0L;
    // IsDateTime checks only the shape of the text. ReadDateTime then refuses dates the calendar
    // lacks, such as year 10000.
    if (!first.IsDateTime() || !ReadDateTime(first.Text, serial)) {
        message = kFirstDateTime;
        return false;
    }
    long double n = 0.0L;
    bool hasDeviation = false;
    bool hasUnit = false;
    if (!ReadBareNumber(second, n, hasDeviation, hasUnit)) {
        message = kParametersNumeric;
        return false;
    }
    if (hasDeviation) {
        message = kIntervalNotAllowed;
        return false;
    }
    if (hasUnit) {
        message = kSecondDimensionless;
        return false;
    }
    // IsWhole also rejects infinite values. Zero passes, even though the message says "positive",
    // so "INCDAY('31.12.9999', 0)" is allowed.
    if (!IsWhole(n) || n < 0.0L) {
        message = kSecondPositiveInteger;
        return false;
    }
    long double days = 0.0L;
    switch (code) {
        case fnIncYear:
        case fnIncMonth: {
            // A year is taken as twelve month lengths. For example, 29.02.2020 plus one year adds
            // the 366 days from February 2020 to January 2021, which gives 01.03.2021.
            const long double months = code == fnIncYear ? 12.0L * n : n;
            // This stops huge counts such as 1E12 months before the month loop starts. Smaller
            // counts, such as 8000 years (96000 months), still loop and are then refused by the
            // end-of-dates check.
            if (months > kMostMonths) {
                message = kDateOutOfRange;
                return false;
            }
            days = MonthsInDays(serial, months);
            break;
        }
        case fnIncDay:
            days = n;
            break;
        case fnIncHours:
            // Hours, minutes and seconds become fractions of a day, because serial numbers count
            // days.
            days = n / 24.0L;
            break;
        case fnIncMinutes:
            days = n / 24.0L / 60.0L;
            break;
        case fnIncSeconds:
            days = n / 24.0L / 60.0L / 60.0L;
            break;
        default:
            message = kUnknownFunction;
            return false;
    }
    const long double moved = serial + days;
    // Since n is never negative, only the upper end can be exceeded. The check also catches a sum
    // that became infinite.
    if (!IsFiniteReal(moved) || moved >= kEndOfDates) {
        message = kDateOutOfRange;
        return false;
    }
    result.Clear();
    result.Text = DateTimeToText(moved);
    return true;
}

}  // namespace qv
