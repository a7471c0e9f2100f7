# cmake -DOUTPUT=<file.cpp> -DNAMESPACE=<ns> -DINPUTS=<a|b|...> -P embed.cmake
#
# Defines, for every input file, a std::span over an array holding exactly that file's bytes
# (no terminating or padding byte). The name comes from the file name without its extension,
# upper-cased, other characters turned into '_': icons/cluster_role.svg -> CLUSTER_ROLE,
# symbols/xmark.circle.fill.svg -> XMARK_CIRCLE_FILL. The declarations live in assets/assets.h.
string(REPLACE "|" ";" inputs "${INPUTS}")
set(text "// Generated at build time by assets/embed.cmake.\n#include \"assets/assets.h\"\n\nnamespace ${NAMESPACE} {\n")
foreach(input IN LISTS inputs)
  get_filename_component(name "${input}" NAME)
  string(REGEX REPLACE "\\.(svg|png|otf)$" "" name "${name}")
  string(MAKE_C_IDENTIFIER "${name}" name)
  string(TOUPPER "${name}" name)
  file(READ "${input}" hex HEX)
  if(hex STREQUAL "")
    message(FATAL_ERROR "embed: ${input} is empty")
  endif()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
  string(APPEND text "namespace {\nconstexpr std::uint8_t ${name}_BYTES[] = {\n${bytes}};\n}  // namespace\n"
    "constinit const std::span<const std::uint8_t> ${name}{${name}_BYTES};\n\n")
endforeach()
string(APPEND text "}  // namespace ${NAMESPACE}\n")
file(WRITE "${OUTPUT}.tmp" "${text}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
