file(REMOVE_RECURSE
  "CMakeFiles/pgn2dots.dir/src/app/main.cpp.o"
  "CMakeFiles/pgn2dots.dir/src/app/main.cpp.o.d"
  "pgn2dots"
  "pgn2dots.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/pgn2dots.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
