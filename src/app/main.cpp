// The client `quintara`: reads the command line, then runs the client.

#include <malloc.h>

#include <cstdlib>
#include <iostream>

#include "app/ClientApp.h"
#include "app/CommandLine.h"

int main(int argc, char** argv) {
  using namespace quintara::app;
  // A fixed threshold: glibc would otherwise raise it to the size of the largest block freed,
  // so that rasters and samples made after a screen's are freed (some 4 MiB at 1280x720) came
  // from the heap, whose freed middle stays resident, instead of mappings returned at once.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  const CommandLineResult parsed =
      CommandLine::parse(argc, argv, [](const char* name) { return std::getenv(name); });
  if (!parsed.options) {
    (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.output << std::endl;
    return parsed.exitCode;
  }
  return ClientApp(*parsed.options).run();
}
