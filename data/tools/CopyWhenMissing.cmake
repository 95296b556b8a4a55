# cmake -DSOURCE=<file> -DTARGET=<file> -P CopyWhenMissing.cmake: copies SOURCE to TARGET only
# when TARGET does not exist, so a file the programs have been using is never replaced.
if(NOT EXISTS "${TARGET}")
  file(COPY_FILE "${SOURCE}" "${TARGET}")
endif()
