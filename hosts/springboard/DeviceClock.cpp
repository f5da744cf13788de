/*
 * Gives fixed texts for the time and date; no clock is read.
 */
#include "hosts/springboard/DeviceClock.h"

namespace springboard::DeviceClock {

std::string timeText()
{
    return "9:41";
}

std::string dateText()
{
    return "Tuesday, March 11";
}

}
