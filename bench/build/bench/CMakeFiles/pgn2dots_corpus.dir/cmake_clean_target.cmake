file(REMOVE_RECURSE
  "libpgn2dots_corpus.a"
)
