// Linking test_support_qt gives a test binary one QApplication, made before
// its first test on the platform that the test's environment names
// (QT_QPA_PLATFORM), and kept until the process ends.
#pragma once

#include <QApplication>
