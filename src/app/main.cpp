// The client `quintara`: reads the command line, then runs the client.

#include <cstdlib>
#include <iostream>

#include "app/ClientApp.h"
#include "app/CommandLine.h"

int main(int argc, char** argv) {
  using namespace quintara::app;
  const CommandLineResult parsed =
      CommandLine::parse(argc, argv, [](const char* name) { return std::getenv(name); });
  if (!parsed.options) {
    (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.output << std::endl;
    return parsed.exitCode;
  }
  return ClientApp(*parsed.options).run();
}
