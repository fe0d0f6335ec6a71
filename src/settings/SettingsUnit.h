#pragma once

// Chief header of the settings dialog.
#include "settings/TSettings.h"
