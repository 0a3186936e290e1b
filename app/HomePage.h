// The maker's web page: the home-page button and the info box's link open it. Its address is
// the build setting PIXOLEN_HOMEPAGE.
#pragma once

#include <string>

std::string HomePageAddress();
