#include "test_support/qt_app.h"

#include <gtest/gtest.h>

#include "window/runtime.h"

namespace {

class QtApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "xhy_tests";
    static char* argv[] = {name, nullptr};
    // The application object as the program makes it, with the embedded
    // faces registered, so the tests draw what the program draws. Never
    // deleted: widgets of the tests may outlive the environment.
    window::init_services(argc, argv);
  }
};

::testing::Environment* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

}  // namespace
