file(REMOVE_RECURSE
  "libpgn2dots_core.a"
)
