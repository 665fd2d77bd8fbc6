// Test helper for the end-to-end cases of the Windows program: holds a file open, as another
// program that is still reading or writing it would, while Pgn2Dots runs.
//
//   hold_open.exe read|write <file>
//
// Opens the existing <file> for reading or for writing and shares reading, writing and deleting
// with everyone, so that only the sharing mode of the program that opens the file second decides
// whether it gets in. Then writes "ready" and a line end to standard output and keeps the file
// open until standard input ends or a line arrives; then closes it and ends with exit code 0.
// Exit code 1: a wrong call, or the file cannot be opened. Since the hold ends with standard
// input, a caller that dies releases the file too.
//
// Built with MinGW-w64 by tests/e2e/run_wine.sh:
//   x86_64-w64-mingw32-g++ -municode -static -o hold_open.exe tests/e2e/hold_open.cpp

#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  const bool write = argc == 3 && std::wcscmp(argv[1], L"write") == 0;
  if (argc != 3 || (!write && std::wcscmp(argv[1], L"read") != 0)) {
    std::fputs("usage: hold_open.exe read|write <file>\n", stderr);
    return 1;
  }
  const HANDLE file = CreateFileW(argv[2], write ? GENERIC_WRITE : GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "hold_open: cannot open the file (error %lu)\n",
                 static_cast<unsigned long>(GetLastError()));
    return 1;
  }
  std::fputs("ready\n", stdout);
  std::fflush(stdout);

  char byte = 0;
  DWORD count = 0;
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  while (ReadFile(input, &byte, 1, &count, nullptr) && count == 1 && byte != '\n') {
  }
  CloseHandle(file);
  return 0;
}
