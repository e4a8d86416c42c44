// Everything a client of the messaging and whiteboard library includes.
#pragma once

#include "mirel/em_records.h"
#include "mirel/em_engine.h"
#include "mirel/ewb_engine.h"
