/*
 * Converts between calendar fields in UTC and seconds counted from the start of 2001, by way of
 * whole day numbers. Both directions go through days since 1970 and shift them by referenceDay.
 * The accepted span is years 1 to 9999, and input outside it yields nullopt before any conversion
 * is done.
 */
#include "platform/foundation/PropertyListDate.h"

#include <cmath>
#include <cstdint>

namespace platform::PropertyListDate {

namespace {

// Days since 1970-01-01 of a civil date, and back (H. Hinnant's algorithms,
// exact for every date of the proleptic Gregorian calendar).
constexpr int64_t daysFromCivil(int64_t year, int64_t month, int64_t day)
{
    // Years are taken to begin in March, which puts the leap day last. For 2001-01-01 the year
    // becomes 2000, the era 5 and the day of the year 306, and the result is 5 * 146097 + 306 -
    // 719468 = 11323.
    year -= month <= 2;
    int64_t era = (year >= 0 ? year : year - 399) / 400;
    int64_t yearOfEra = year - era * 400;
    int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

constexpr void civilFromDays(int64_t days, int& year, int& month, int& day)
{
    days += 719468;
    int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    int64_t dayOfEra = days - era * 146097;
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2));
}

constexpr int64_t secondsPerDay = 86400;
constexpr int64_t referenceDay = daysFromCivil(2001, 1, 1);
constexpr double earliest = double((daysFromCivil(1, 1, 1) - referenceDay) * secondsPerDay);
constexpr double end = double((daysFromCivil(10000, 1, 1) - referenceDay) * secondsPerDay);

int daysInMonth(int year, int month)
{
    static constexpr int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

}

bool isInRange(double seconds)
{
    // Not a number fails both comparisons, so it counts as out of range.
    return seconds >= earliest && seconds < end;
}

std::optional<double> secondsFromCivil(const Civil& c)
{
    // The month is checked before daysInMonth uses it as an index. A leap second, 60, is refused.
    if (c.year < 1 || c.year > 9999 || c.month < 1 || c.month > 12 || c.day < 1 || c.day > daysInMonth(c.year, c.month)
        || c.hour < 0 || c.hour > 23 || c.minute < 0 || c.minute > 59 || c.second < 0 || c.second > 59)
        return std::nullopt;
    int64_t days = daysFromCivil(c.year, c.month, c.day) - referenceDay;
    return double(days * secondsPerDay + c.hour * 3600 + c.minute * 60 + c.second);
}

std::optional<Civil> civilFromSeconds(double seconds)
{
    if (!isInRange(seconds))
        return std::nullopt;
    auto whole = static_cast<int64_t>(std::floor(seconds));
    // Rounds towards the earlier day, where plain division would round towards zero: -0.5 floors
    // to -1, giving day -1 and 86399 seconds into it, 2000-12-31T23:59:59.
    int64_t days = whole >= 0 ? whole / secondsPerDay : -((-whole + secondsPerDay - 1) / secondsPerDay);
    int64_t inDay = whole - days * secondsPerDay;
    Civil c {};
    civilFromDays(days + referenceDay, c.year, c.month, c.day);
    c.hour = static_cast<int>(inDay / 3600);
    c.minute = static_cast<int>(inDay / 60 % 60);
    c.second = static_cast<int>(inDay % 60);
    return c;
}

}
