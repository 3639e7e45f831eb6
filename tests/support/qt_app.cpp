#include "test_support/qt_app.h"

#include <gtest/gtest.h>

namespace {

class QtApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "xhy_tests";
    static char* argv[] = {name, nullptr};
    // Never deleted: widgets of the tests may outlive the environment.
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
};

::testing::Environment* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

}  // namespace
