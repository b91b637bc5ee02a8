// main() of the application test programs that show no QML.
#include "support/app/AppTestRun.h"

int main(int argc, char** argv) { return tarnwick::test::runAppTests(argc, argv); }
