// The fixed regional formats (dates, times, separators) and the calendar helpers.
// Nothing here reads the user's locale.
#pragma once

#include <string>
#include <string_view>

namespace qv {

/// Process-wide formats, set at start-up; reading a value never changes them.
struct RegionalFormats {
    int DateOrder = 1;  ///< 1 day first ("dd.MM.yyyy"), 0 month first
    char DateSeparator = '.';
    std::string TimeSeparator = ":";
    std::string ShortDateFormat = "dd.MM.yyyy";
    std::string LongDateFormat = "dd.MM.yyyy";
    std::string LongTimeFormat = "hh:mm:ss";
    char DecimalSeparator = '.';
};

RegionalFormats& Formats();
/// Puts the formats back to their start-up values (start-up and tests only).
void ResetFormats();

/// "MM/dd/yyyy" when DateOrder is 0, else "dd.MM.yyyy".
std::string GetDateFormatPattern();
/// Days in the month; 0 for month 0 and months above 12.
int DaysInMonth(int month, int year);

/// Date-time serial numbers: days since 30 December 1899, the fraction the time of day.
[[nodiscard]] bool EncodeDate(int year, int month, int day, long double& serial);
[[nodiscard]] bool EncodeTime(int hour, int minute, int second, int millisecond,
                              long double& fraction);
/// Splits a serial number; the time of day is rounded to the nearest millisecond first
/// (carrying into the next day). The day is the floor of the serial, so before 30 December 1899
/// too the fraction counts forwards from midnight (-1.25 is 28.12.1899 18:00).
void DecodeDateTime(long double serial, int& year, int& month, int& day, int& hour, int& minute,
                    int& second, int& millisecond);

/// The date in the short date format of the current formats.
std::string DateToText(long double serial);
/// The time in the long time format ("hh:mm:ss").
std::string TimeToText(long double serial);
/// The date, then a blank and the time unless the time is midnight.
std::string DateTimeToText(long double serial);

/// Reads a date, optionally followed by a blank and a time (h:mm or h:mm:ss), under the given
/// short date format and date separator. One- and two-digit years read as 2000 + year.
/// False on a conversion failure.
[[nodiscard]] bool StrToDateTime(std::string_view text, std::string_view shortDateFormat,
                                 char dateSeparator, long double& serial);

/// The current local date and time as a serial number.
long double Now();

}  // namespace qv
