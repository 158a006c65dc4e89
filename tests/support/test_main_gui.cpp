// The test main of the GUI tests: a QApplication on the offscreen platform.
#define KVZ_TEST_GUI 1
#include "test_main.cpp"
