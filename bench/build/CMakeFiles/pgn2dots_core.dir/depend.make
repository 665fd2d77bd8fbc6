# Empty dependencies file for pgn2dots_core.
# This may be replaced when dependencies are built.
