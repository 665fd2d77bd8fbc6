# Empty dependencies file for pgn2dots_corpus.
# This may be replaced when dependencies are built.
