# The layer order, read from layers.txt beside this file. Sets MERVO_LAYERS,
# the chain lowest first; MERVO_BESIDE, the program folders beside it; and for
# each of those, MERVO_BESIDE_<folder>, the layers it stands on.
set(MERVO_LAYER_FILE ${CMAKE_CURRENT_LIST_DIR}/layers.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MERVO_LAYER_FILE})
file(STRINGS ${MERVO_LAYER_FILE} mervo_layer_lines)
set(MERVO_LAYERS)
set(MERVO_BESIDE)
foreach(line IN LISTS mervo_layer_lines)
  string(REGEX REPLACE "#.*" "" line "${line}")
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  elseif(line MATCHES "^([a-z_]+):(.*)$")
    list(APPEND MERVO_BESIDE ${CMAKE_MATCH_1})
    separate_arguments(MERVO_BESIDE_${CMAKE_MATCH_1} UNIX_COMMAND "${CMAKE_MATCH_2}")
  elseif(line MATCHES "^[a-z_]+$")
    list(APPEND MERVO_LAYERS ${line})
  else()
    message(FATAL_ERROR "${MERVO_LAYER_FILE}: not a layer: ${line}")
  endif()
endforeach()
if(NOT MERVO_LAYERS)
  message(FATAL_ERROR "${MERVO_LAYER_FILE} names no layer")
endif()

# Fails the configuration when the library of a folder (mervo_<folder>) links
# another layer's library that it may not build on.
function(mervo_check_links folder allowed)
  get_target_property(links mervo_${folder} LINK_LIBRARIES)
  foreach(link IN LISTS links)
    if(link MATCHES "^mervo_(.+)$" AND NOT CMAKE_MATCH_1 IN_LIST allowed)
      message(FATAL_ERROR "mervo_${folder} links ${link}, which ${MERVO_LAYER_FILE} "
                          "does not set below it")
    endif()
  endforeach()
endfunction()

# Holds every layer's library and every library beside the chain to the order.
function(mervo_check_layer_links)
  set(below)
  foreach(layer IN LISTS MERVO_LAYERS)
    mervo_check_links(${layer} "${below}")
    list(APPEND below ${layer})
  endforeach()
  foreach(folder IN LISTS MERVO_BESIDE)
    mervo_check_links(${folder} "${MERVO_BESIDE_${folder}}")
  endforeach()
endfunction()
