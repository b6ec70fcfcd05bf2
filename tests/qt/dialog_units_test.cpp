#include "platform/qt/dialog_units.h"

#include <gtest/gtest.h>
