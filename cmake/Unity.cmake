# Unity (jumbo) builds: a target's sources are compiled a batch at a time, so the headers, the
# precompiled header and the templates they instantiate are worked through once per batch
# instead of once per source. Names of a source's anonymous namespace must therefore be unique
# within its target; a test source whose helpers share names with others' (At, Day, Hour …)
# keeps them in a namespace named after the source.
set(VARDEX_UNITY_BATCH 8 CACHE STRING "Sources per unity batch")
function(vardex_unity target)
  if(VARDEX_UNITY AND TARGET ${target})
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VARDEX_UNITY_BATCH})
    # A source included into a batch counts as a header to the compiler, which then takes a
    # test fixture of its anonymous namespace under a test class for a linkage fault.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()
