# Checks the layers of the product folders (cmake/Layers.cmake) in the source tree ROOT:
#  - no file of a folder includes a header of a folder above it (which is also how an include
#    cycle between folders would show), nor any header by a path that climbs out of its folder
#    with "..";
#  - no source file defines a member function of a class whose header is in another folder.
# Run: cmake -DROOT=<source dir> -P cmake/check_layers.cmake (CTest runs it as check_layers);
# a relative ROOT is taken from the folder cmake runs in ("-DROOT=." in the source tree).
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

if(NOT ROOT)
  message(FATAL_ERROR "check_layers: pass -DROOT=<source dir>")
endif()
# The folders found below ROOT are named by full paths, from which each file's own path in the
# tree is taken.
get_filename_component(ROOT "${ROOT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")

set(name_re "[A-Za-z_][A-Za-z0-9_]*")
set(faults "")
list(LENGTH VQ_LAYERS count)
math(EXPR last "${count} - 1")

# Where each class is declared: class_<name> = its folder.
foreach(folder ${VQ_LAYERS})
  file(GLOB headers "${ROOT}/${folder}/*.h")
  foreach(header ${headers})
    file(STRINGS "${header}" declarations REGEX "^(class|struct)[ \t]+${name_re}[^;]*$")
    foreach(line ${declarations})
      string(REGEX REPLACE "^(class|struct)[ \t]+(${name_re}).*$" "\\2" class "${line}")
      set(class_${class} ${folder})
    endforeach()
  endforeach()
endforeach()

foreach(level RANGE ${last})
  list(GET VQ_LAYERS ${level} folder)
  file(GLOB_RECURSE sources "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  foreach(src ${sources})
    file(RELATIVE_PATH rel "${ROOT}" "${src}")
    file(STRINGS "${src}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*$" "\\1" path "${line}")
      if(path MATCHES "(^|/)\\.\\.(/|$)")
        string(APPEND faults "  ${rel} includes ${path}, a path out of its folder\n")
        continue()
      endif()
      if(NOT path MATCHES "/")
        continue()
      endif()
      string(REGEX REPLACE "/.*$" "" target "${path}")
      list(FIND VQ_LAYERS "${target}" target_level)
      if(target_level GREATER level)
        string(APPEND faults "  ${rel} (${folder}) includes ${path}, a layer above it\n")
      endif()
    endforeach()

    # Definitions start at the line's first column: "<type> Class::member(" or "Class::Class(".
    if(src MATCHES "\\.cpp$")
      file(STRINGS "${src}" definitions REGEX "^[A-Za-z_][^(;=]*::~?${name_re}[ \t]*\\(")
      foreach(line ${definitions})
        string(FIND "${line}" "(" open)
        math(EXPR upto "${open} + 1")
        string(SUBSTRING "${line}" 0 ${upto} head)
        if(head MATCHES "(${name_re})::~?${name_re}[ \t]*\\($")
          set(class ${CMAKE_MATCH_1})
          if(DEFINED class_${class} AND NOT class_${class} STREQUAL folder)
            string(APPEND faults
                   "  ${rel} (${folder}) defines a member of ${class}, whose header is in ${class_${class}}/\n")
          endif()
        endif()
      endforeach()
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Layering broken (layers from the bottom: ${VQ_LAYERS}):\n${faults}")
endif()
message(STATUS "Layering holds: ${VQ_LAYERS}")
