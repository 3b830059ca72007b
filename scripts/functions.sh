# shellcheck shell=bash
# The steps that run.sh and test.sh share, as functions; sourcing this runs nothing.

GLYPHTRACE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
GLYPHTRACE_BUILD="$GLYPHTRACE_ROOT/build"

# Installs those of the named Debian packages that are missing, with sudo when not root.
# Without root or sudo it names the packages and what to do, in one line, and fails.
glyphtrace_install_missing() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "Missing packages: ${missing[*]}. Run this as root, or have them installed first" \
                "(as root: apt-get install ${missing[*]})." >&2
            return 1
        fi
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

glyphtrace_build() {
    # The warnings-as-errors setting is passed only when asked for, so run.sh and test.sh share one build.
    # Everything CMake says goes to a log; only its warnings and errors also reach the terminal.
    local log="$GLYPHTRACE_BUILD/configure.log"
    mkdir -p "$GLYPHTRACE_BUILD"
    : >"$log"
    # shellcheck disable=SC2094 # CMake's output and the tee both append to the log, one line after another
    if ! (
        cd "$GLYPHTRACE_ROOT" || exit
        cmake --preset release ${GLYPHTRACE_WERROR:+-DGLYPHTRACE_WERROR="$GLYPHTRACE_WERROR"} 2>&1 1>&3 |
            tee -a "$log" >&2
        exit "${PIPESTATUS[0]}"
    ) 3>>"$log"; then
        echo "The build could not be configured (log: $log); the usual cause is a missing development package." >&2
        return 1
    fi
    cmake --build "$GLYPHTRACE_BUILD" -j "$(nproc)"
}

# Without a display the window would be invisible and the program would never
# end, so only an unattended run (switch B, V or K) goes ahead; otherwise this says
# how to run and fails.
glyphtrace_check_display() {
    if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
        return 0
    fi
    local argument
    for argument in "$@"; do
        case "$argument" in
        [-/][bBvVkK]) return 0 ;;
        esac
    done
    cat >&2 <<'TEXT'
No display: the window would stay invisible and the program would never end. Run unattended:
  ./run.sh /C /V    validate every candidate into a fresh validation log
  ./run.sh /C /B    benchmark every candidate into a fresh benchmark log
or start the window under a virtual display: xvfb-run ./run.sh (packages xvfb and xauth)
TEXT
    return 2
}
