// Linking test_support_qt gives a test binary one QApplication, made before
// its first test on the platform that the test's environment names
// (QT_QPA_PLATFORM) with the window's services started as the program
// starts them, and kept until the process ends.
#pragma once

#include <QApplication>
