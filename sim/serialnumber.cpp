#include "sim/serialnumber.h"

#include <cstdio>
#include <cstdlib>

namespace varnosim {

std::string numberedSerial(const std::string& serial, std::size_t k)
{
    const std::size_t digits = serial.find_last_not_of("0123456789") + 1;
    if (digits == serial.size() || serial.size() - digits > 9)
        return serial + "-" + std::to_string(k + 1);
    const std::string width = std::to_string(serial.size() - digits);
    char number[16];
    std::snprintf(number, sizeof number, ("%0" + width + "lu").c_str(),
                  std::strtoul(serial.c_str() + digits, nullptr, 10) + k);
    return serial.substr(0, digits) + number;
}

} // namespace varnosim
