/*
 * Returns the address that the build setting PIXOLEN_HOMEPAGE holds.
 */
#include "app/HomePage.h"

std::string HomePageAddress() { return PIXOLEN_HOMEPAGE; }
