file(REMOVE_RECURSE
  "CMakeFiles/pgn2dots_bench.dir/convert_bench.cpp.o"
  "CMakeFiles/pgn2dots_bench.dir/convert_bench.cpp.o.d"
  "pgn2dots_bench"
  "pgn2dots_bench.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/pgn2dots_bench.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
