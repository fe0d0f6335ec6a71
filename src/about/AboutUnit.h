#pragma once

// Chief header of the About box.
#include "about/TAbout.h"
