# The build's own options, shared by scripts/setup and scripts/test (sourced).
#   --sanitize        AddressSanitizer and UndefinedBehaviorSanitizer
#   --clang           clang++ instead of g++
#   --ci              as CI builds: warnings as errors, line tables only for
#                     debug information, lld as the linker, each test
#                     executable compiled as one file
#   --fuzz            the libFuzzer targets of fuzz/ too, with all code
#                     instrumented for them (clang); with --sanitize the
#                     tests run on the same objects, so that CI builds the
#                     code under the sanitizers once for both (scripts/fuzz
#                     --build-dir runs the targets of such a build)
#   --build-dir DIR   the build folder; by default build/, or build-ci/,
#                     build-clang/, build-sanitize/ and their combinations
#                     (build-ci-clang-sanitize-fuzz/) for the options above, so
#                     that no option is left behind in another build's cache
# Sets build_dir and cmake_flags, and leaves the arguments that are not the
# build's own, in their order, in other_arguments.

build_dir=
ci=
clang=
sanitize=
fuzz=
other_arguments=()
while [ $# -gt 0 ]; do
    case "$1" in
        --ci) ci=-ci ;;
        --clang) clang=-clang ;;
        --sanitize) sanitize=-sanitize ;;
        --fuzz) fuzz=-fuzz ;;
        --build-dir)
            [ $# -ge 2 ] || { echo "$0: --build-dir needs a folder" >&2; exit 2; }
            build_dir="$2"; shift ;;
        --) shift; other_arguments+=("$@"); break ;;
        *) other_arguments+=("$1") ;;
    esac
    shift
done
[ -n "$build_dir" ] || build_dir="build$ci$clang$sanitize$fuzz"

cmake_flags=()
if [ -n "$ci" ]; then
    cmake_flags+=(-DTESSALINE_WERROR=ON -DTESSALINE_DEBUG_INFO=lines -DTESSALINE_LINKER=lld -DTESSALINE_UNITY_TESTS=ON)
fi
if [ -n "$clang$fuzz" ]; then
    cmake_flags+=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
fi
if [ -n "$sanitize" ]; then
    cmake_flags+=(-DTESSALINE_SANITIZE=ON)
fi
if [ -n "$fuzz" ]; then
    cmake_flags+=(-DTESSALINE_FUZZ=ON)
fi
