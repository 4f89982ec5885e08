# Debian 12 packages that the build, the tests and the demo need. Sourced by the other scripts.
INCUBATOR_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-translations-l10n libgl-dev
    qt6-tools-dev qt6-l10n-tools
    libasound2-dev libasound2-plugins pulseaudio pulseaudio-utils sox
    dbus-daemon
    libbenchmark-dev libqcustomplot-dev procps
    libmosquitto-dev mosquitto mosquitto-clients openssl
    libsystemd-dev
)

# Installs whichever of the packages are missing (as root, or through sudo).
incubator_install_missing() {
    local missing=()
    for package in "${INCUBATOR_PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    echo "Installing: ${missing[*]}"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
}

# What checks the Debian package (scripts/check-deb.sh, CI); not needed to build or test.
INCUBATOR_PACKAGE_TOOLS=(lintian appstream desktop-file-utils man-db systemd util-linux)
