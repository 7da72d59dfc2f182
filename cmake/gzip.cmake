# mervo_gzip(<file>.gz <source>): compresses a copy of the source as Debian
# keeps documents; gzip -n leaves out the name and time stamp, so a rebuild
# gives the same bytes.
find_program(GZIP_PROGRAM gzip REQUIRED)
function(mervo_gzip output source)
  string(REGEX REPLACE "\\.gz$" "" plain "${output}")
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${plain}
    COMMAND ${GZIP_PROGRAM} -9nf ${plain}
    DEPENDS ${source}
    VERBATIM)
endfunction()
