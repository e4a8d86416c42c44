#pragma once

#include "views/settings/settingsform.h"
