# Shared by the scripts: the Debian packages that building, testing and packaging need, and configuring and building.

VB_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# To build and play.
VB_PLAY_PACKAGES=(cmake g++ pkg-config libsdl2-dev libopenal-dev libgl-dev libgl1-mesa-dri)
# To run the tests: a virtual X display and its tools, picture and sound tools, the test frameworks, the validators
# of the packaging files.
VB_TEST_PACKAGES=(xvfb xauth xdotool x11-utils libstb-dev sox imagemagick openbox libgtest-dev libgmock-dev
                  libbenchmark-dev desktop-file-utils appstream groff-base)
# To build the Debian package: dpkg-shlibdeps, and file, with which CPack finds the executables.
VB_DEB_PACKAGES=(dpkg-dev file)

# Installs the named packages that are missing when run as root; otherwise names the command to run and fails.
vb_packages() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    [ ${#missing[@]} = 0 ] && return 0
    if [ "$(id -u)" != 0 ]; then
        echo "These Debian packages are missing. Install them with:" >&2
        echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
        return 1
    fi
    echo "Installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q && apt-get install -y -q "${missing[@]}" </dev/null
}

# Configures and builds into a folder: vb_build <folder> [cmake options...] [-- targets...]
vb_build() {
    local dir=$1
    shift
    local options=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        options+=("$1")
        shift
    done
    [ "${1:-}" = -- ] && shift
    local targets=()
    for target in "$@"; do
        targets+=(--target "$target")
    done
    cmake -S "$VB_ROOT" -B "$dir" -G "Unix Makefiles" "${options[@]}" >/dev/null &&
        cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
}

# The Windows build: the mingw-w64 cross compiler, Wine (32-bit, through i386 multiarch) with Mesa's 32-bit GL
# drivers, GoogleTest's sources, and what the Wine tests and the release archive need.
VB_WINDOWS_PACKAGES=(g++-mingw-w64-i686 wine wine32 wine64 libgl1-mesa-dri:i386 libglx-mesa0:i386 googletest
                     xvfb xauth xdotool imagemagick zip)

# Like vb_packages for the Windows build's packages, with the i386 architecture enabled first.
vb_windows_packages() {
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        if [ "$(id -u)" != 0 ]; then
            echo "The Windows build needs 32-bit packages. Enable them with:" >&2
            echo "  sudo dpkg --add-architecture i386" >&2
            return 1
        fi
        dpkg --add-architecture i386
    fi
    vb_packages "${VB_WINDOWS_PACKAGES[@]}"
}

# Configures and builds the Windows build: vb_build_windows <folder> [targets...]. It ships the data set that the
# Linux build generates, made first by a build of the generator alone in <folder>/host.
vb_build_windows() {
    local dir=$1
    shift
    vb_build "$dir/host" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -- vbdata || return 1
    vb_build "$dir" -DCMAKE_TOOLCHAIN_FILE="$VB_ROOT/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DVB_SHIPPED_DATA="$dir/host/run" -- "$@"
}

# The web build: Debian's Emscripten, Chromium for the browser tests, and npm for puppeteer-core, which drives it.
VB_WEB_PACKAGES=(emscripten chromium nodejs zip)

# Like vb_packages for the web build's packages, and npm unless the installed Node.js brings its own (NodeSource's
# does, and conflicts with Debian's npm package).
vb_web_packages() {
    vb_packages "${VB_WEB_PACKAGES[@]}" || return 1
    command -v npm >/dev/null || vb_packages npm
}

# Configures and builds the web page in <folder>/web: vb_build_web <folder> [cmake options...]. Like the Windows
# build, it ships the data set that a host build of the generator writes, in <folder>/host.
vb_build_web() {
    local dir=$1
    shift
    vb_build "$dir/host" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -- vbdata || return 1
    vb_build "$dir" -DCMAKE_TOOLCHAIN_FILE="$VB_ROOT/cmake/emscripten.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DVB_SHIPPED_DATA="$dir/host/run" "$@"
}
