// The fixed regional formats, date-time serial numbers and their texts.
// A serial number is days since 30 December 1899 plus the time of day as a fraction; the day of
// any serial is its floor, so a serial before 1899 still has a time that grows with the serial.
#include "Globals/Regional.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>

namespace qv {

namespace {

constexpr std::int64_t kMsPerDay = 86400000;
// The day number of 30 December 1899 (serial 0), counting 1 January 0001 as day 1.
constexpr std::int64_t kDaysToSerialZero = 693594;
// Serials beyond this many days are not dates any more; decoding clamps them so that the
// millisecond count stays inside 64 bits.
constexpr long double kSerialLimit = 1.0e11L;

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

/// Days from 1 January 0001 to the first of the month (proleptic Gregorian calendar).
std::int64_t DaysBefore(int year, int month) {
    const std::int64_t y = year - 1;
    std::int64_t days = y * 365 + y / 4 - y / 100 + y / 400;
    for (int m = 1; m < month; ++m) {
        days += DaysInMonth(m, year);
    }
    return days;
}

/// The civil date of a day count from 1 March 0000; valid for any count (negative included).
void CivilFromDays(std::int64_t daysFromEpoch, std::int64_t& year, int& month, int& day) {
    // Days since 1 March 0000, split into 400-year eras of 146097 days.
    const std::int64_t z = daysFromEpoch;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;  // 0 = March
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// 1 March 0000 to 30 December 1899.
constexpr std::int64_t kCivilEpochToSerialZero = 693899;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return q;
}

void AppendNumber(std::string& out, std::int64_t number, int minDigits) {
    if (number < 0) {
        out.push_back('-');
        number = -number;
    }
    const std::string digits = std::to_string(number);
    for (int i = static_cast<int>(digits.size()); i < minDigits; ++i) {
        out.push_back('0');
    }
    out += digits;
}

/// The length of the run of `c` at `pos`.
std::size_t RunLength(std::string_view text, std::size_t pos, char c) {
    std::size_t n = 0;
    while (pos + n < text.size() && text[pos + n] == c) {
        ++n;
    }
    return n;
}

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

struct Broken {
    std::int64_t Year = 1899;
    int Month = 12;
    int Day = 30;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
};

Broken Decode(long double serial) {
    Broken b;
    if (!(serial == serial)) {
        return b;
    }
    if (serial > kSerialLimit) {
        serial = kSerialLimit;
    } else if (serial < -kSerialLimit) {
        serial = -kSerialLimit;
    }
    // Rounding the whole serial to milliseconds carries a time of 23:59:59.9996 into the next
    // day instead of showing a second that does not exist.
    const auto totalMs = static_cast<std::int64_t>(std::llroundl(serial * kMsPerDay));
    const std::int64_t days = FloorDiv(totalMs, kMsPerDay);
    std::int64_t msOfDay = totalMs - days * kMsPerDay;
    CivilFromDays(days + kCivilEpochToSerialZero, b.Year, b.Month, b.Day);
    b.Millisecond = static_cast<int>(msOfDay % 1000);
    msOfDay /= 1000;
    b.Second = static_cast<int>(msOfDay % 60);
    msOfDay /= 60;
    b.Minute = static_cast<int>(msOfDay % 60);
    b.Hour = static_cast<int>(msOfDay / 60);
    return b;
}

/// Writes a pattern run by run: `field` writes a run of one pattern letter and returns false
/// for a run that is not a field, which is copied as it stands.
template <typename FieldWriter>
std::string FormatPattern(std::string_view pattern, FieldWriter field) {
    std::string out;
    std::size_t pos = 0;
    while (pos < pattern.size()) {
        const char c = pattern[pos];
        const std::size_t run = RunLength(pattern, pos, c);
        if (!field(out, AsciiLower(c), run)) {
            out.append(run, c);
        }
        pos += run;
    }
    return out;
}

/// Writes the date fields of a pattern: d, dd, M, MM, yy, yyyy; "/" stands for the date
/// separator.
std::string FormatDate(const Broken& b, std::string_view pattern) {
    return FormatPattern(pattern, [&b](std::string& out, char letter, std::size_t run) {
        const int width = run >= 2 ? 2 : 1;
        if (letter == 'd') {
            AppendNumber(out, b.Day, width);
        } else if (letter == 'm') {
            AppendNumber(out, b.Month, width);
        } else if (letter == 'y') {
            if (run <= 2) {
                AppendNumber(out, ((b.Year % 100) + 100) % 100, 2);
            } else {
                AppendNumber(out, b.Year, 4);
            }
        } else if (letter == '/') {
            out.append(run, Formats().DateSeparator);
        } else {
            return false;
        }
        return true;
    });
}

/// Writes the time fields of a pattern: h, hh, m/n, mm/nn, s, ss, z, zzz; ":" stands for the
/// time separator.
std::string FormatTime(const Broken& b, std::string_view pattern) {
    return FormatPattern(pattern, [&b](std::string& out, char letter, std::size_t run) {
        const int width = run >= 2 ? 2 : 1;
        if (letter == 'h') {
            AppendNumber(out, b.Hour, width);
        } else if (letter == 'm' || letter == 'n') {
            AppendNumber(out, b.Minute, width);
        } else if (letter == 's') {
            AppendNumber(out, b.Second, width);
        } else if (letter == 'z') {
            AppendNumber(out, b.Millisecond, run >= 3 ? 3 : 1);
        } else if (letter == ':') {
            for (std::size_t i = 0; i < run; ++i) {
                out += Formats().TimeSeparator;
            }
        } else {
            return false;
        }
        return true;
    });
}

/// Reads a run of digits at `pos` (at least one). The value saturates above 100000, which is
/// beyond every field's range, so a long run cannot overflow.
bool ReadField(std::string_view text, std::size_t& pos, int& value) {
    const std::size_t start = pos;
    value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        if (value < 100000) {
            value = value * 10 + (text[pos] - '0');
        }
        ++pos;
    }
    return pos > start;
}

bool SkipText(std::string_view text, std::size_t& pos, std::string_view expected) {
    if (expected.empty() || text.substr(pos, expected.size()) != expected) {
        return false;
    }
    pos += expected.size();
    return true;
}

}  // namespace

RegionalFormats& Formats() {
    static RegionalFormats formats;
    return formats;
}

void ResetFormats() {
    Formats() = RegionalFormats{};
}

std::string GetDateFormatPattern() {
    return Formats().DateOrder == 0 ? "MM/dd/yyyy" : "dd.MM.yyyy";
}

int DaysInMonth(int month, int year) {
    switch (month) {
        case 1:
        case 3:
        case 5:
        case 7:
        case 8:
        case 10:
        case 12:
            return 31;
        case 4:
        case 6:
        case 9:
        case 11:
            return 30;
        case 2:
            return IsLeapYear(year) ? 29 : 28;
        default:
            return 0;
    }
}

bool EncodeDate(int year, int month, int day, long double& serial) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(month, year)) {
        return false;
    }
    serial = static_cast<long double>(DaysBefore(year, month) + day - kDaysToSerialZero);
    return true;
}

bool EncodeTime(int hour, int minute, int second, int millisecond, long double& fraction) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        millisecond < 0 || millisecond > 999) {
        return false;
    }
    const std::int64_t ms = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
    fraction = static_cast<long double>(ms) / static_cast<long double>(kMsPerDay);
    return true;
}

void DecodeDateTime(long double serial, int& year, int& month, int& day, int& hour, int& minute,
                    int& second, int& millisecond) {
    const Broken b = Decode(serial);
    year = static_cast<int>(b.Year);
    month = b.Month;
    day = b.Day;
    hour = b.Hour;
    minute = b.Minute;
    second = b.Second;
    millisecond = b.Millisecond;
}

std::string DateToText(long double serial) {
    return FormatDate(Decode(serial), Formats().ShortDateFormat);
}

std::string TimeToText(long double serial) {
    return FormatTime(Decode(serial), Formats().LongTimeFormat);
}

std::string DateTimeToText(long double serial) {
    const Broken b = Decode(serial);
    std::string text = FormatDate(b, Formats().ShortDateFormat);
    if (b.Hour != 0 || b.Minute != 0 || b.Second != 0 || b.Millisecond != 0) {
        text.push_back(' ');
        text += FormatTime(b, Formats().LongTimeFormat);
    }
    return text;
}

bool StrToDateTime(std::string_view text, std::string_view shortDateFormat, char dateSeparator,
                   long double& serial) {
    // The order of the fields is the order in which d, M and y first appear in the format.
    char order[3] = {0, 0, 0};
    int fieldCount = 0;
    for (char c : shortDateFormat) {
        const char lower = AsciiLower(c);
        if ((lower == 'd' || lower == 'm' || lower == 'y') && fieldCount < 3) {
            bool seen = false;
            for (int i = 0; i < fieldCount; ++i) {
                seen = seen || order[i] == lower;
            }
            if (!seen) {
                order[fieldCount++] = lower;
            }
        }
    }
    if (fieldCount != 3) {
        return false;
    }

    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ') {
        ++pos;
    }
    int fields[3] = {0, 0, 0};
    std::size_t yearDigits = 0;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (pos >= text.size() || text[pos] != dateSeparator) {
                return false;
            }
            ++pos;
        }
        const std::size_t start = pos;
        if (!ReadField(text, pos, fields[i])) {
            return false;
        }
        if (order[i] == 'y') {
            yearDigits = pos - start;
        }
    }
    int day = 0;
    int month = 0;
    int year = 0;
    for (int i = 0; i < 3; ++i) {
        (order[i] == 'd' ? day : order[i] == 'm' ? month : year) = fields[i];
    }
    if (yearDigits <= 2) {
        year += 2000;
    }
    long double date = 0.0L;
    if (!EncodeDate(year, month, day, date)) {
        return false;
    }

    // An optional time after one or more blanks: h:mm or h:mm:ss.
    long double time = 0.0L;
    std::size_t afterDate = pos;
    while (pos < text.size() && text[pos] == ' ') {
        ++pos;
    }
    if (pos < text.size()) {
        if (pos == afterDate) {
            return false;
        }
        const std::string& timeSeparator = Formats().TimeSeparator;
        int hour = 0;
        int minute = 0;
        int second = 0;
        if (!ReadField(text, pos, hour) || !SkipText(text, pos, timeSeparator) ||
            !ReadField(text, pos, minute)) {
            return false;
        }
        if (pos < text.size() && text[pos] != ' ') {
            if (!SkipText(text, pos, timeSeparator) || !ReadField(text, pos, second)) {
                return false;
            }
        }
        while (pos < text.size() && text[pos] == ' ') {
            ++pos;
        }
        if (pos != text.size() || !EncodeTime(hour, minute, second, 0, time)) {
            return false;
        }
    }
    serial = date + time;
    return true;
}

long double Now() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    long double date = 0.0L;
    long double time = 0.0L;
    if (!EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, date) ||
        !EncodeTime(local.tm_hour, local.tm_min, local.tm_sec < 60 ? local.tm_sec : 59,
                    static_cast<int>(ms < 0 ? 0 : ms), time)) {
        return 0.0L;
    }
    return date + time;
}

}  // namespace qv
