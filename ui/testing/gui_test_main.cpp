#include <gtest/gtest.h>

#include "ui/application.h"

// Runs a test program's tests inside the application object, headless unless a platform is set.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();  // listing needs no display
  TApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
