# Empty compiler generated dependencies file for pgn2dots.
# This may be replaced when dependencies are built.
