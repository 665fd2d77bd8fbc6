file(REMOVE_RECURSE
  "CMakeFiles/pgn2dots_generate.dir/generate_corpus.cpp.o"
  "CMakeFiles/pgn2dots_generate.dir/generate_corpus.cpp.o.d"
  "pgn2dots_generate"
  "pgn2dots_generate.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/pgn2dots_generate.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
