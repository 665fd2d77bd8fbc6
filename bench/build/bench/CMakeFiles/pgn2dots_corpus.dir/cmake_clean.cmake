file(REMOVE_RECURSE
  "CMakeFiles/pgn2dots_corpus.dir/corpus_generator.cpp.o"
  "CMakeFiles/pgn2dots_corpus.dir/corpus_generator.cpp.o.d"
  "libpgn2dots_corpus.a"
  "libpgn2dots_corpus.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/pgn2dots_corpus.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
