# Writes a C++ source that holds a text file's bytes as a NUL-terminated
# array, so the program carries the very text the build used elsewhere:
#   cmake -DIN=<file> -DOUT=<source> -DNAMESPACE=<ns> -DNAME=<array> -P EmbedText.cmake
file(READ "${IN}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
# A line of the source for each line of the text.
string(REPLACE "'\\x0a'," "'\\x0a',\n    " bytes "${bytes}")
get_filename_component(from "${IN}" NAME)
file(WRITE "${OUT}.new"
    "// Made by the build from ${from}; not to be edited.\n"
    "namespace ${NAMESPACE} {\n"
    "extern const char ${NAME}[];\n"
    "const char ${NAME}[] = {\n    ${bytes}'\\0'};\n"
    "}  // namespace ${NAMESPACE}\n")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
