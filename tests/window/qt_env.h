// One QApplication for a test binary, on the platform the test's ENV names,
// with the window system's services as the program starts them.
#pragma once

#include <gtest/gtest.h>
#include <QApplication>

#include "window/runtime.h"

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "window_tests";
    static char* argv[] = {name, nullptr};
    window::init_services(argc, argv);  // the application object ends with the process
  }
};

inline ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);
