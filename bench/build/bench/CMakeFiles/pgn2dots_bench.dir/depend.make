# Empty dependencies file for pgn2dots_bench.
# This may be replaced when dependencies are built.
