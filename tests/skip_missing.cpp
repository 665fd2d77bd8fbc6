// Stands in for a check whose program is missing: says what is missing and exits with 77, which
// ctest counts as skipped. The arguments behind the first are those of the check, unused.

#include <cstdio>

int main(int argc, char** argv) {
  std::printf("skipped; missing: %s\n", argc > 1 ? argv[1] : "a program the check needs");
  return 77;
}
