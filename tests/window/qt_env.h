// Kept so that existing includes still resolve; the environment is test_support_qt's.
#include <gtest/gtest.h>

#include "test_support/qt_app.h"
