#!/bin/sh
# Lists the functions of pravik's and tollisk's own code that neither program
# can reach: the functions a user never runs, whoever else calls them.
#   sh tools/unreached.sh [-j N]
# Builds the programs in build-reach/ (configured the first time, then built
# only where something changed), unoptimized so that no call is inlined
# away, every function in a section of its own, every inline function kept
# in each object that defines it, and every program linked with
# --gc-sections: the linker keeps only what is reached from main(), through
# calls, addresses taken and the tables of the virtual functions and of Qt's
# meta-objects of the classes it keeps. A function defined in a production
# library (or in a program's main.cpp) whose name neither pravik nor tollisk
# nor mkdata (which makes the shipped archive at the build) keeps is
# unreached. Left out: what moc declares in every class (tr) and the special
# members the compiler declares. Counted, not printed: the accessors of the
# windows, through which the tests look at a window and press its controls
# (a member function defined on one line of a header in a ui/ folder, shell/
# or widgets/, or of tollisk's window, whose whole body returns a data member
# of its class: the member, what it points to, an element of it by [],
# value() or at() with an index that calls nothing but a cast to a whole
# number, a field of it, or what its get() or data() hands out, and nothing
# else), and the test seams that tools/unreached-seams.txt names.
# Every other unreached function is printed as
#   <function>  <source file>  reached by: tests | fuzz | bench | nothing
# ("tests" when an object of the tests in build/ refers to it or its name
# stands in tests/, "fuzz" and "bench" when its name stands in those
# sources). What the linker cannot tell, a virtual function kept through its
# class's table whether called or not, is looked at by name: a virtual
# function no production source calls is printed too. The script exits
# non-zero when it prints any. -j N sets the jobs of the build: half the
# machine's processors unless given, as the machine may be shared.
set -eu
cd "$(dirname "$0")/.."
src=$(pwd)
folder=build-reach
jobs=$(($(nproc) / 2))
[ "$jobs" -ge 1 ] || jobs=1
case "${1:-}" in
    -j) jobs=$2; shift 2 ;;
    -j*) jobs=${1#-j}; shift ;;
esac

# Only the packages this build needs, and only when one is missing: the
# check is one question to dpkg.
sh tools/install-deps.sh programs
if [ ! -f "$folder/build.ninja" ]; then
    launcher=
    if command -v ccache >/dev/null 2>&1; then
        launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
    fi
    # shellcheck disable=SC2086
    cmake -S . -B "$folder" -G Ninja -DPRAVIK_BUILD_TESTS=OFF -DPRAVIK_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1 -ffunction-sections -fkeep-inline-functions" \
        -DCMAKE_EXE_LINKER_FLAGS="-Wl,--gc-sections" $launcher >/dev/null
fi
sh tools/build-quietly.sh "$folder" "$jobs" >&2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# "name<TAB>file<TAB>line" of every function defined in the given files
# whose source lies in the production folders (not in tests/, bench/, fuzz/
# or a generated file), with the line its definition starts on.
functions() {
    nm -l -C --defined-only "$@" 2>/dev/null | awk -v src="$src/" '
        BEGIN { FS = "\t" }
        NF >= 2 {
            split($1, head, " ")
            type = head[2]
            if (type !~ /^[TtWw]$/) next
            name = substr($1, length(head[1]) + length(type) + 3)
            file = $2
            line = 0
            if (match(file, /:[0-9]+( \(discriminator [0-9]+\))?$/)) {
                line = substr(file, RSTART + 1)
                sub(/ .*$/, "", line)
                file = substr(file, 1, RSTART - 1)
            }
            # "build-reach/../store/X.h" is "store/X.h".
            while (sub(/\/[^\/]+\/\.\.\//, "/", file)) {}
            if (index(file, src) != 1) next
            file = substr(file, length(src) + 1)
            if (file !~ /^(store|indicators|conditions|filter|bets|charts|omission|session|widgets|shell|repair)\//) next
            # A lambda lives and dies with the function around it.
            if (name ~ /\{lambda\(/) next
            print name "\t" file "\t" line
        }' | sort -t "$(printf '\t')" -u -k1,2
}

libraries=$(find "$folder" -name '*.a' | sort)
mains="$folder/shell/CMakeFiles/pravik.dir/main.cpp.o $folder/repair/CMakeFiles/tollisk.dir/main.cpp.o"
# shellcheck disable=SC2086
functions $libraries $mains >"$work/defined"
# The names the linker kept in either program, or in mkdata, which makes the
# shipped archive at the build (by name: the line lookups of a whole program
# take long, and a name kept is a name reached).
nm -C --defined-only "$folder/bin/pravik" "$folder/bin/tollisk" "$folder/data/mkdata" 2>/dev/null |
    sed -nE 's/^[0-9a-f]+ [TtWw] //p' | sort -u >"$work/kept"
# Left out: what moc declares in every class (tr) and the special members
# the compiler declares (an unused copy or move leads to no work).
awk -F '\t' 'NR == FNR { kept[$0] = 1; next } !($1 in kept)' "$work/kept" "$work/defined" |
    grep -vE '::tr\(char const\*, char const\*, int\)|(^|::)([A-Za-z_0-9]+)::\2\((([A-Za-z_0-9 ()]+::)*\2(&&| const&))?\)\s|::~|::operator=\(' \
        >"$work/unreached" || true

# Every name the tests' objects define or refer to.
find build/tests -name '*.o' -exec nm -C {} + 2>/dev/null |
    sed -E 's/^[0-9a-f ]{16} [A-Za-z] //; s/^ +[A-Za-z] //' | sort -u >"$work/tests"

# The accessors of the windows (see the top): the line the definition
# starts on, in a header of the windows, is the whole definition, and its
# body returns a data member and no more. The name must stand on that line,
# so that a line the compiler gave another function is not taken for it.
awk -F '\t' -v src="$src/" '
    BEGIN {
        # An index: plain names, figures and operators, or a cast to a whole number.
        index_ = "([^];{}()]|(size_t|int|qsizetype)\\([^;{}()]*\\))*"
        member = "(\\.[A-Za-z_][A-Za-z0-9_]*|->[A-Za-z_][A-Za-z0-9_]*|\\[" index_ "\\]|\\.(value|at)\\(" index_ "\\)|(\\.|->)(get|data)\\(\\))*"
        accessor = "\\)( const)?( override)? \\{ return \\*?m_[A-Za-z0-9_]+" member "; \\}$"
    }
    function text(file, line,    n, l, found) {
        n = 0
        found = ""
        while ((getline l <file) > 0)
            if (++n == line) { found = l; break }
        close(file)
        return found
    }
    $2 ~ /^([a-z]+\/ui|shell|widgets)\/[A-Za-z]+\.h$|^repair\/FormRepair\.h$/ {
        bare = $1
        sub(/\(.*$/, "", bare)
        sub(/.*::/, "", bare)
        definition = text(src $2, $3)
        if (index(definition, bare "(") &&
            definition ~ accessor) {
            accessors++
            next
        }
    }
    { print $1 "\t" $2 }
    END { printf "%d\n", accessors > "/dev/stderr" }' "$work/unreached" >"$work/unreached-other" 2>"$work/accessors"
echo "accessors of the windows: $(cat "$work/accessors")" >&2

# The test seams: what tools/unreached-seams.txt names (a line is a
# function as printed, or "re:" and an extended regular expression over
# "<function><TAB><source file>"; "#" starts a comment).
awk -F '\t' '
    NR == FNR {
        sub(/[ \t]*#.*$/, "")
        if ($0 == "") next
        if (substr($0, 1, 3) == "re:") patterns[++n] = substr($0, 4)
        else exact[$0] = 1
        next
    }
    {
        if ($1 in exact) { seams++; next }
        for (i = 1; i <= n; i++)
            if (($1 "\t" $2) ~ patterns[i]) { seams++; next }
        print
    }
    END { printf "%d\n", seams > "/dev/stderr" }' tools/unreached-seams.txt "$work/unreached-other" \
    >"$work/left" 2>"$work/seams"
echo "test seams (tools/unreached-seams.txt): $(cat "$work/seams")" >&2

count=0
while IFS="$(printf '\t')" read -r name file; do
    # The bare name, for the sources of the fuzz targets and the benchmarks:
    # "Cls::f(int) const" -> "f".
    bare=$(printf '%s\n' "$name" | sed -E 's/\(.*$//; s/.*:://')
    by=
    if grep -qxF -- "$name" "$work/tests" || grep -rqw -- "$bare" tests 2>/dev/null; then by="tests"; fi
    if grep -rqw -- "$bare" fuzz 2>/dev/null; then by="${by:+$by, }fuzz"; fi
    if grep -rqw -- "$bare" bench 2>/dev/null; then by="${by:+$by, }bench"; fi
    printf '%s\t%s\treached by: %s\n' "$name" "$file" "${by:-nothing}"
    count=$((count + 1))
done <"$work/left"
echo "other functions pravik and tollisk do not reach: $count" >&2

# The virtual functions the linker keeps through their tables: each name a
# production header declares virtual is looked for as a call in the
# production sources, apart from its declarations and definitions.
folders="store indicators conditions filter bets charts omission session widgets shell repair"
virtuals=0
# shellcheck disable=SC2086
for name in $(grep -rhoE 'virtual [^;{(]*[^A-Za-z_0-9~]([A-Za-z_0-9]+)\(' --include='*.h' $folders |
    sed -E 's/.*[^A-Za-z_0-9]([A-Za-z_0-9]+)\($/\1/' | sort -u); do
    if ! grep -rhE --include='*.cpp' --include='*.h' "$name\(" $folders |
        grep -vE "virtual |override|::$name\(" | grep -qE "(^|[^A-Za-z_0-9])$name\("; then
        printf 'virtual %s\tcalled by no production source\n' "$name"
        virtuals=$((virtuals + 1))
    fi
done
echo "virtual functions no production source calls: $virtuals" >&2
[ "$count" -eq 0 ] && [ "$virtuals" -eq 0 ]
