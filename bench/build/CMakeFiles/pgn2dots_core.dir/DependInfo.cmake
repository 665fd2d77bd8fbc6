
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/src/app/check_parameter.cpp" "CMakeFiles/pgn2dots_core.dir/src/app/check_parameter.cpp.o" "gcc" "CMakeFiles/pgn2dots_core.dir/src/app/check_parameter.cpp.o.d"
  "/work/main/src/app/driver.cpp" "CMakeFiles/pgn2dots_core.dir/src/app/driver.cpp.o" "gcc" "CMakeFiles/pgn2dots_core.dir/src/app/driver.cpp.o.d"
  "/work/main/src/app/help_screen.cpp" "CMakeFiles/pgn2dots_core.dir/src/app/help_screen.cpp.o" "gcc" "CMakeFiles/pgn2dots_core.dir/src/app/help_screen.cpp.o.d"
  "/work/main/src/braille/read_zuege.cpp" "CMakeFiles/pgn2dots_core.dir/src/braille/read_zuege.cpp.o" "gcc" "CMakeFiles/pgn2dots_core.dir/src/braille/read_zuege.cpp.o.d"
  "/work/main/src/platform/posix/console.cpp" "CMakeFiles/pgn2dots_core.dir/src/platform/posix/console.cpp.o" "gcc" "CMakeFiles/pgn2dots_core.dir/src/platform/posix/console.cpp.o.d"
  "/work/main/src/platform/posix/files.cpp" "CMakeFiles/pgn2dots_core.dir/src/platform/posix/files.cpp.o" "gcc" "CMakeFiles/pgn2dots_core.dir/src/platform/posix/files.cpp.o.d"
  "/work/main/src/platform/posix/process.cpp" "CMakeFiles/pgn2dots_core.dir/src/platform/posix/process.cpp.o" "gcc" "CMakeFiles/pgn2dots_core.dir/src/platform/posix/process.cpp.o.d"
  "/work/main/src/platform/posix/text.cpp" "CMakeFiles/pgn2dots_core.dir/src/platform/posix/text.cpp.o" "gcc" "CMakeFiles/pgn2dots_core.dir/src/platform/posix/text.cpp.o.d"
  "/work/main/src/reader/clean_up.cpp" "CMakeFiles/pgn2dots_core.dir/src/reader/clean_up.cpp.o" "gcc" "CMakeFiles/pgn2dots_core.dir/src/reader/clean_up.cpp.o.d"
  "/work/main/src/reader/game_record.cpp" "CMakeFiles/pgn2dots_core.dir/src/reader/game_record.cpp.o" "gcc" "CMakeFiles/pgn2dots_core.dir/src/reader/game_record.cpp.o.d"
  "/work/main/src/reader/game_stream.cpp" "CMakeFiles/pgn2dots_core.dir/src/reader/game_stream.cpp.o" "gcc" "CMakeFiles/pgn2dots_core.dir/src/reader/game_stream.cpp.o.d"
  "/work/main/src/reader/load_indatei.cpp" "CMakeFiles/pgn2dots_core.dir/src/reader/load_indatei.cpp.o" "gcc" "CMakeFiles/pgn2dots_core.dir/src/reader/load_indatei.cpp.o.d"
  "/work/main/src/reader/read_daten.cpp" "CMakeFiles/pgn2dots_core.dir/src/reader/read_daten.cpp.o" "gcc" "CMakeFiles/pgn2dots_core.dir/src/reader/read_daten.cpp.o.d"
  "/work/main/src/reader/text_decoder.cpp" "CMakeFiles/pgn2dots_core.dir/src/reader/text_decoder.cpp.o" "gcc" "CMakeFiles/pgn2dots_core.dir/src/reader/text_decoder.cpp.o.d"
  "/work/main/src/support/byte_source.cpp" "CMakeFiles/pgn2dots_core.dir/src/support/byte_source.cpp.o" "gcc" "CMakeFiles/pgn2dots_core.dir/src/support/byte_source.cpp.o.d"
  "/work/main/src/support/code_page.cpp" "CMakeFiles/pgn2dots_core.dir/src/support/code_page.cpp.o" "gcc" "CMakeFiles/pgn2dots_core.dir/src/support/code_page.cpp.o.d"
  "/work/main/src/support/kv_braille.cpp" "CMakeFiles/pgn2dots_core.dir/src/support/kv_braille.cpp.o" "gcc" "CMakeFiles/pgn2dots_core.dir/src/support/kv_braille.cpp.o.d"
  "/work/main/src/support/kv_files.cpp" "CMakeFiles/pgn2dots_core.dir/src/support/kv_files.cpp.o" "gcc" "CMakeFiles/pgn2dots_core.dir/src/support/kv_files.cpp.o.d"
  "/work/main/src/support/kv_konsole.cpp" "CMakeFiles/pgn2dots_core.dir/src/support/kv_konsole.cpp.o" "gcc" "CMakeFiles/pgn2dots_core.dir/src/support/kv_konsole.cpp.o.d"
  "/work/main/src/support/kv_parameter.cpp" "CMakeFiles/pgn2dots_core.dir/src/support/kv_parameter.cpp.o" "gcc" "CMakeFiles/pgn2dots_core.dir/src/support/kv_parameter.cpp.o.d"
  "/work/main/src/support/kv_replace.cpp" "CMakeFiles/pgn2dots_core.dir/src/support/kv_replace.cpp.o" "gcc" "CMakeFiles/pgn2dots_core.dir/src/support/kv_replace.cpp.o.d"
  "/work/main/src/support/kv_utils.cpp" "CMakeFiles/pgn2dots_core.dir/src/support/kv_utils.cpp.o" "gcc" "CMakeFiles/pgn2dots_core.dir/src/support/kv_utils.cpp.o.d"
  "/work/main/src/writer/save_outdatei.cpp" "CMakeFiles/pgn2dots_core.dir/src/writer/save_outdatei.cpp.o" "gcc" "CMakeFiles/pgn2dots_core.dir/src/writer/save_outdatei.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
