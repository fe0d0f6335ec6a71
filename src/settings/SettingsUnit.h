#pragma once

// Chief header of the settings dialog.
#include "config/settings/TSettings.h"
