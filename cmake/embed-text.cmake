# Writes OUTPUT, a C++ source whose function FUNCTION returns the name and
# the text of each file of INPUTS (separated by '|'): text files built into
# a program. Run as cmake -DOUTPUT=... -DINPUTS=... -DFUNCTION=... -DHEADER=... -P.
string(REPLACE "|" ";" inputs "${INPUTS}")
set(body "")
foreach(input ${inputs})
  file(READ ${input} text)
  if(text MATCHES "\\)EMBED\"")
    message(FATAL_ERROR "${input} holds the raw string's end )EMBED\"")
  endif()
  get_filename_component(name ${input} NAME)
  string(APPEND body "    {\"${name}\", R\"EMBED(${text})EMBED\"},\n")
endforeach()
file(WRITE ${OUTPUT} "// Written by cmake/embed-text.cmake; edit the files it names instead.
#include \"${HEADER}\"

namespace tool {

std::span<const embedded_text> ${FUNCTION}()
{
    static const embedded_text texts[] = {
${body}    };
    return texts;
}

} // namespace tool
")
