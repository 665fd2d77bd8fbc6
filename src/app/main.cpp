/*
 * Prepares the process from its arguments, then returns the program's exit code.
 */
#include "app/driver.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  pgn2dots::platform::InitProcess(argc, argv);
  return pgn2dots::app::RunProgram();
}
