# Run as a script (cmake -P) at build time. Makes the object of an ICU data
# package holding only ITEMS, out of the full package inside ARCHIVE
# (libicudata.a), so a program linked statically carries the few items it
# reads instead of every locale, converter and dictionary (about 30 MB).
#   ARCHIVE   the static ICU data library
#   ITEMS     ,-separated item names as icupkg lists them ("brkitr/char.brk")
#   WORK      a scratch folder
#   OUTPUT    the object file to write
#   AR OBJCOPY ICUPKG GENCCODE C_COMPILER   the tools
# The object defines the same entry point as the library's (icudt<major>_dat),
# so ICU finds it as it finds the full data.

foreach(var ARCHIVE ITEMS WORK OUTPUT AR OBJCOPY ICUPKG GENCCODE C_COMPILER)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "IcuDataSubset: ${var} is not set")
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE result
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "IcuDataSubset: ${ARGN} failed (${result}):\n${out}${err}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/items ${WORK}/out)

# The archive holds one member, icudt<major><l|b>_dat.o, whose read-only
# section is the package file itself.
execute_process(COMMAND ${AR} t ${ARCHIVE} OUTPUT_VARIABLE members RESULT_VARIABLE result)
string(REGEX MATCH "icudt[0-9]+[lbe]_dat\\.o" member "${members}")
if(NOT result EQUAL 0 OR NOT member)
  message(FATAL_ERROR "IcuDataSubset: no icudt*_dat.o in ${ARCHIVE}")
endif()
string(REGEX REPLACE "_dat\\.o$" "" package ${member})          # icudt72l
string(REGEX REPLACE "[lbe]$" "" entry ${package})             # icudt72
run(${AR} x ${ARCHIVE} ${member})
run(${OBJCOPY} -O binary --only-section=.rodata ${member} ${package}.dat)

string(REPLACE "," "\n" item_lines "${ITEMS}")
file(WRITE ${WORK}/items.txt "${item_lines}\n")
run(${ICUPKG} -x items.txt -d items ${package}.dat)
# The break iterators' root table names every rule file; only the ones listed
# are carried, so its references to the others are let go.
run(${ICUPKG} --ignore-deps -a items.txt -s items new out/${package}.dat)
run(${GENCCODE} -a gcc -e ${entry} -d out out/${package}.dat)
run(${C_COMPILER} -c out/${package}_dat.S -o ${OUTPUT})
