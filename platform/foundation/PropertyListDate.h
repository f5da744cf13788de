#pragma once

#include <optional>

namespace platform::PropertyListDate {

// A moment as the XML form writes it, "YYYY-MM-DDTHH:MM:SSZ", in the
// proleptic Gregorian calendar, UTC.
struct Civil {
    int year;
    int month;
    int day;
    int hour;
    int minute;
    int second;
};

// Seconds since 2001-01-01T00:00:00Z of the moment; nullopt when a field is
// out of its range (years 1 to 9999, the four digits of the form).
std::optional<double> secondsFromCivil(const Civil&);

// The whole second at or before `seconds`; nullopt for a moment outside
// years 1 to 9999 or not a number. Both readers refuse such dates, and the
// writer cannot write them.
std::optional<Civil> civilFromSeconds(double seconds);

bool isInRange(double seconds);

}
