// The version text every component of the kit publishes: a packed 32-bit
// value read as four decimal bytes from the highest, joined by "."
// ($01020101 reads "1.2.1.1"). Assigning the text changes nothing.
#pragma once

#include <cstdint>
#include <string>

std::string VersionText(std::uint32_t packed);
