# The layering check on small trees of its own: each case writes a tree into WORK, runs the
# check on it and compares the outcome with what the case expects.
# Run: cmake -DCHECK=<cmake/check_layers.cmake> -DWORK=<scratch folder> -P check_layers_cases.cmake

set(failures "")

# layer_case(<name> <expected: holds | a text the report must contain> [RUN_IN <folder> ROOT <root>]
#            <file> <content> ...)
# In a content ' stands for " and % for ; (a CMake list cannot hold a ;). The check runs on the
# case's tree, given by its full path; with RUN_IN and ROOT it runs in the folder RUN_IN (relative
# to the tree) and is given ROOT as written, as a person types it.
function(layer_case name expected)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "RUN_IN;ROOT" "")
  set(root "${WORK}/${name}")
  file(REMOVE_RECURSE "${root}")
  set(files ${arg_UNPARSED_ARGUMENTS})
  list(LENGTH files n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET files ${i} path)
    list(GET files ${j} content)
    string(REPLACE "'" "\"" content "${content}")
    string(REPLACE "%" ";" content "${content}")
    file(WRITE "${root}/${path}" "${content}\n")
  endforeach()
  set(given "${root}")
  set(folder "${root}")
  if(DEFINED arg_ROOT)
    set(given "${arg_ROOT}")
    get_filename_component(folder "${root}/${arg_RUN_IN}" ABSOLUTE)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${given} -P ${CHECK} WORKING_DIRECTORY "${folder}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \t\r\n]+" " " report "${out}${err}")
  if(expected STREQUAL "holds")
    if(NOT result EQUAL 0)
      string(APPEND failures "  ${name}: expected to hold, got: ${report}\n")
    endif()
  elseif(result EQUAL 0)
    string(APPEND failures "  ${name}: expected a fault (${expected}), the check passed\n")
  else()
    string(FIND "${report}" "${expected}" at)
    if(at LESS 0)
      string(APPEND failures "  ${name}: expected \"${expected}\" in: ${report}\n")
    endif()
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

layer_case(downward holds
  "refdata/Records.h" "class clsSkill {}%"
  "editor/Rules.cpp" "#include 'sheet/Page.h'\n#include 'refdata/Records.h'\n#include <QtCore/QString>"
  "sheet/Page.h" "class Page {}%")
layer_case(upward "sheet/Page.cpp (sheet) includes editor/Editor.h, a layer above it"
  "sheet/Page.cpp" "#include 'editor/Editor.h'")
layer_case(upward_by_angle "controls/List.cpp (controls) includes frame/Main.h, a layer above it"
  "controls/List.cpp" "  #  include <frame/Main.h>")
layer_case(cycle "refdata/Loader.cpp (refdata) includes services/MsgBox.h, a layer above it"
  "refdata/Loader.cpp" "#include 'services/MsgBox.h'"
  "services/MsgBox.cpp" "#include 'refdata/Loader.h'")
layer_case(climbing_out "sheet/Page.cpp includes ../editor/Editor.h, a path out of its folder"
  "sheet/Page.cpp" "#include '../editor/Editor.h'")
layer_case(member_elsewhere "sheet/Composer.cpp (sheet) defines a member of frmEditor, whose header is in editor/"
  "editor/frmEditor.h" "class frmEditor : public QWidget {\n    void compose()%\n}%"
  "sheet/Composer.cpp" "void frmEditor::compose()\n{\n}")
layer_case(constructor_elsewhere "frame/Start.cpp (frame) defines a member of Host, whose header is in services/"
  "services/Host.h" "struct Host {\n    Host()%\n}%"
  "frame/Start.cpp" "Host::Host() = default%")
layer_case(members_at_home holds
  "editor/frmEditor.h" "class frmEditor%\nclass frmEditor {\n    int f()%\n}%"
  "editor/Skills.cpp" "int frmEditor::f()\n{\n    return Tools::g(1)%\n}"
  "sheet/Page.h" "class frmEditor%"
  "sheet/Page.cpp" "namespace Tools {\nint g(int v) { return v% }\n}\nint Tools::h(int v) { return v% }")
# A relative ROOT, as the README's command gives it from the source folder, and from elsewhere.
layer_case(relative_dot "sheet/Page.cpp (sheet) includes editor/Editor.h, a layer above it" RUN_IN . ROOT .
  "sheet/Page.cpp" "#include 'editor/Editor.h'"
  "editor/frmEditor.h" "class frmEditor {}%")
layer_case(relative_from_above "frame/Start.cpp (frame) defines a member of Host, whose header is in services/"
  RUN_IN .. ROOT relative_from_above
  "services/Host.h" "struct Host {\n    Host()%\n}%"
  "frame/Start.cpp" "Host::Host() = default%")
layer_case(relative_holds holds RUN_IN sheet ROOT ../
  "refdata/Records.h" "class clsSkill {}%"
  "sheet/Page.cpp" "#include 'refdata/Records.h'")

if(failures)
  message(FATAL_ERROR "The layering check misjudged:\n${failures}")
endif()
message(STATUS "The layering check judges every case as expected")
