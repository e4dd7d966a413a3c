// main - the demo program on the application skeleton; main thread.
#include <cstdio>
#include <string>

#include "Engine/Utility/demo/DemoApplication.h"

// Parses the options before building anything, so a bad one costs a usage line and exit code 2;
// otherwise the application is built, initialised, run and released in that order.
int main(int argc, char** argv) {
  using orvane::engine::DemoApplication;
  DemoApplication::Options options;
  std::string error;
  if (!DemoApplication::parseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "OrvaneDemo: %s\nusage: OrvaneDemo [--debug-draw] [--screenshot FILE.png]\n", error.c_str());
    return 2;
  }
  auto* application = new DemoApplication(options);
  application->initialize(60.0f);
  application->run();
  application->removeReference();
  return 0;
}
