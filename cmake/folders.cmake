# hrx_add_folders(FOLDER ...): adds each listed sub-folder of the current one. A listed folder that does not exist or
# has no CMakeLists.txt stops the configuration, so a misspelt or moved folder cannot drop its targets unnoticed.
# A macro, so that the folders see the variables of the caller, as a plain add_subdirectory does.
macro(hrx_add_folders)
  foreach(hrx_folder ${ARGN})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${hrx_folder}/CMakeLists.txt)
      message(FATAL_ERROR "${CMAKE_CURRENT_LIST_FILE} lists the folder '${hrx_folder}', but "
        "${CMAKE_CURRENT_SOURCE_DIR}/${hrx_folder}/CMakeLists.txt does not exist.")
    endif()
    add_subdirectory(${hrx_folder})
  endforeach()
endmacro()
