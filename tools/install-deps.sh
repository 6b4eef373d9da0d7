#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that dpkg says are missing,
# so a machine that has them all needs no root.
set -euo pipefail

# The compiler and build tools, the test and benchmark libraries, Qt 6 for the window, an X
# server with a font that has Latin, Cyrillic and "±" for the GUI tests and screenshots, xdotool,
# which types into the real program in its desktop test, the tools that build and validate the
# Debian package; libedit edits quorvel-cli's lines and Python drives its interactive test
# through a pseudo-terminal.
packages=(cmake ninja-build g++ make googletest libgtest-dev libgmock-dev libbenchmark-dev
          libedit-dev pkg-config python3
          qt6-base-dev qt6-qpa-plugins libgl-dev xvfb xauth xdotool fonts-dejavu-core
          dpkg-dev desktop-file-utils appstream "$@")
missing=()
for p in "${packages[@]}"; do
    if ! dpkg -s "$p" >/dev/null 2>&1; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends \
    -o DPkg::Lock::Timeout=600 "${missing[@]}"
