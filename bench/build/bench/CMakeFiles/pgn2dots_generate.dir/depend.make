# Empty dependencies file for pgn2dots_generate.
# This may be replaced when dependencies are built.
