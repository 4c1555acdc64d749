# Places files into the executable's read-only data through the assembler's
# .incbin, so that megabytes of data never pass through the C++ compiler.
# velmora_embed(<target> <symbol> <file>) makes <symbol>_begin and <symbol>_end
# visible to C++ as `extern "C" const unsigned char`.
function(velmora_embed target symbol file)
  set(asm "${CMAKE_CURRENT_BINARY_DIR}/embed_${symbol}.S")
  file(WRITE "${asm}.in"
    ".section .rodata\n"
    ".global ${symbol}_begin\n"
    ".global ${symbol}_end\n"
    ".balign 16\n"
    "${symbol}_begin:\n"
    ".incbin \"${file}\"\n"
    "${symbol}_end:\n"
    ".byte 0\n"
    ".section .note.GNU-stack,\"\",@progbits\n")
  configure_file("${asm}.in" "${asm}" COPYONLY)
  set_source_files_properties("${asm}" PROPERTIES OBJECT_DEPENDS "${file}")
  target_sources(${target} PRIVATE "${asm}")
endfunction()
